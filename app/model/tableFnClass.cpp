/*
 * Stores a table function's input range as given and rewrites all eleven output positions on each
 * call, so none keeps an earlier value.
 */
#include "app/model/tableFnClass.h"

#include "engine/base/Log.h"

namespace app {

void tableFnClass::setInputVariable(const std::string& key, double minimum, double maximum) {
  inputVarKey = key;
  minInputValue = minimum;
  maxInputValue = maximum;
}

void tableFnClass::setOutputArray(const std::vector<double>& outputs) {
  for (int k = 0; k < kPoints; ++k) {
    // Nine outputs fill positions 0 to 8; positions 9 and 10 are emptied, with one log line each.
    if (static_cast<size_t>(k) < outputs.size()) {
      outputArray[k] = outputs[k];
    } else {
      outputArray[k].reset();
      eng::logLine("Correct the outputTable and try again!!!!");
    }
  }
}

}  // namespace app
