#pragma once
// A table function: a piecewise-linear lookup of 11 equally spaced output points over the
// input range of one variable.
#include <array>
#include <vector>

#include "app/model/variableClass.h"

namespace app {

class tableFnClass : public variableClass {
 public:
  static constexpr int kPoints = 11;

  std::string inputVarKey;
  double minInputValue = 0;
  double maxInputValue = 0;
  // Position 0 is the output at the minimum input, position 10 at the maximum.
  std::array<std::optional<double>, kPoints> outputArray;

  explicit tableFnClass(const variableDescription& d = {}) : variableClass("tableFn", d) {}
  static std::shared_ptr<tableFnClass> newTableFnObject(const variableDescription& d = {}) {
    return std::make_shared<tableFnClass>(d);
  }

  void setInputVariable(const std::string& key, double minimum, double maximum);
  // The k-th number goes to position k - 1. Each missing number is logged and leaves its
  // position empty; numbers beyond the eleventh are ignored.
  void setOutputArray(const std::vector<double>& outputs);
  double getTableMinInput() const { return minInputValue; }
  double getTableMaxInput() const { return maxInputValue; }
  const std::string& getTableInputKey() const { return inputVarKey; }
  const std::array<std::optional<double>, kPoints>& getOutputArray() const { return outputArray; }
  // value := none.
  void initialize() override { value.reset(); }
};

}  // namespace app
