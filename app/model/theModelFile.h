#pragma once
// The inflation model: a salary and a price, each growing by a yearly percentage, and the
// purchasing power their ratio gives. Building it publishes the run settings as shared
// variables: runTime (double, 10), timeStep (double, 0.25) and timeUnits
// (std::vector<std::string>, "yr", "yrs").
#include <string>
#include <vector>

#include "app/model/modelClass.h"
#include "engine/base/SharedStore.h"

namespace app {

class theModelFileModule : public modelClass {
 public:
  static constexpr double kRunTime = 10;
  static constexpr double kTimeStep = 0.25;

  theModelFileModule(evalModule& eval, eng::SharedStore& shared);
};

}  // namespace app
