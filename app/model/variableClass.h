#pragma once
// Fields and operations common to all model variables. Variables refer to each other by key
// (the name with all whitespace removed), never by pointer.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/model/baseClass.h"

namespace app {

// What a variable is made from: any field left empty keeps its default. The fields that do
// not belong to the kind being made are ignored.
struct variableDescription {
  std::optional<std::string> name = std::nullopt;
  std::optional<double> init = std::nullopt;          // stock
  std::optional<std::string> eqnStmt = std::nullopt;  // flow, aux
  std::optional<double> xPos = std::nullopt;
  std::optional<double> yPos = std::nullopt;
};

class variableClass : public baseClass {
 public:
  std::string name;
  std::string type;
  std::optional<double> value;
  std::optional<keyList> factors;
  keyList affects;
  std::optional<bool> runArrayChecked;
  double xPos = 0;
  double yPos = 0;

  void setRunArrayCheckedStatus(bool flag) { runArrayChecked = flag; }
  std::optional<bool> getRunArrayCheckedStatus() const { return runArrayChecked; }
  // Creates the empty list when missing.
  keyList& getFactorList();
  std::optional<double> getValue() const { return value; }
  void setValue(double v) { value = v; }
  const std::string& getType() const { return type; }
  void setRelativePositions(double x, double y) {
    xPos = x;
    yPos = y;
  }
  void addToAffectsList(const std::string& key) { affects.push_back(key); }

  // Brings the variable back to its start value; each kind has its own.
  virtual void initialize() = 0;
  // Appends a factor. Stocks take factors only through their inflows and outflows and refuse
  // (returning false).
  virtual bool addFactor(const std::string& key);

 protected:
  variableClass(std::string typeName, const variableDescription& d);
  std::optional<keyList>* listField(std::string_view field) override;
};

using variablePtr = std::shared_ptr<variableClass>;
// The model's variables by key.
using varMap = std::map<std::string, variablePtr, std::less<>>;

// The key of a name: the name with every whitespace character removed.
std::string keyOf(std::string_view name);

}  // namespace app
