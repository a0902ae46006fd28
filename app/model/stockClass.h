#pragma once
// A stock: a value that changes only by integrating its inflows minus its outflows.
#include "app/model/variableClass.h"

namespace app {

class stockClass : public variableClass {
 public:
  double init = 0;
  std::optional<keyList> inflows;
  std::optional<keyList> outflows;
  // Net inflow of the previous integration step; none after initialize.
  std::optional<double> netPrevInflow;

  explicit stockClass(const variableDescription& d = {});
  static std::shared_ptr<stockClass> newStockObject(const variableDescription& d = {});

  // Append the flow key to the inflows (outflows) and to the factors.
  void addInflow(const std::string& flowKey);
  void addOutflow(const std::string& flowKey);
  void setInitValue(double v) { init = v; }
  // value := init, netPrevInflow := none.
  void initialize() override;
  bool addFactor(const std::string& key) override;

  const std::optional<keyList>& getInflows() const { return inflows; }
  const std::optional<keyList>& getOutflows() const { return outflows; }
  void setNetPrevInflow(double v) { netPrevInflow = v; }
  std::optional<double> getNetPrevInflow() const { return netPrevInflow; }

 protected:
  std::optional<keyList>* listField(std::string_view field) override;
};

}  // namespace app
