/*
 * Builds the whole model in its constructor: settings first, then the variables, then the links
 * and equations that refer to them by key. The model and the shared store take their settings from
 * the same constants, so the two agree.
 */
#include "app/model/theModelFile.h"

namespace app {

theModelFileModule::theModelFileModule(evalModule& eval, eng::SharedStore& shared)
    : modelClass(eval) {
  setRunTime(kRunTime);
  setTimeStep(kTimeStep);
  shared.set("runTime", kRunTime);
  shared.set("timeStep", kTimeStep);
  shared.set("timeUnits", std::vector<std::string>{"yr", "yrs"});

  // The run needs this stock and its unitTime flow. At an inflow of 1, each step of 0.25 adds
  // 0.25.
  newStock({.name = "time", .init = 0});
  newFlow({.name = "dt", .eqnStmt = evalModule::textForm(kTimeStep)});
  newFlow({.name = "unitTime", .eqnStmt = "1"});
  addInflow("time", "unitTime");

  newStock({.name = "salary"});
  newStock({.name = "price"});
  newFlow({.name = "salaryIncrease"});
  newFlow({.name = "priceIncrease"});
  newAux({.name = "annualRaise"});
  newAux({.name = "annualInflation"});
  newAux({.name = "purchasingPower"});

  setInitValue("salary", 25000);
  setInitValue("price", 25000);
  addInflow("salary", "salaryIncrease");
  addInflow("price", "priceIncrease");

  // Every equation is set once all variables exist, so each name is found.
  setEquation("annualRaise", "6");
  setEquation("annualInflation", "8");
  // At the start this gives 25000 * 6 / 100 = 1500 a year.
  setEquation("salaryIncrease", "salary*annualRaise/100");
  setEquation("priceIncrease", "price*annualInflation/100");
  setEquation("purchasingPower", "salary*100/price");
}

}  // namespace app
