#include "app/model/runModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace app {
namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

double roundTo3(double v) { return std::floor(1000 * v + 0.5) / 1000; }

runModule::runModule(dataModule* data) : data_(data) {}

bool runModule::setLiveModel(std::shared_ptr<modelClass> model, bool prepareOnly) {
  liveModel_ = std::move(model);
  bool ok = false;
  if (prepareOnly) {
    // The settings always come from the model, so that preparing before any full run works.
    ok = takeSettings();
    if (ok) {
      if (runArraySetupDone) {
        initializeAll();
      } else {
        ok = buildRunArray();
      }
    }
  } else {
    ok = run();
  }
  if (!notFirstSetLiveModel) {
    notFirstSetLiveModel = true;
    if (diagram_) diagram_->updateVisual("defaults");
  }
  return ok;
}

bool runModule::takeSettings() {
  if (!liveModel_) {
    eng::logLine("runModule: cannot run, no live model");
    return false;
  }
  timeStep_ = liveModel_->getTimeStep();
  runTime_ = liveModel_->getRunTime();
  vars_ = &liveModel_->getVarsTable();
  if (!(timeStep_ > 0) || !std::isfinite(timeStep_) || std::isnan(runTime_) ||
      runTime_ / timeStep_ > kMaxTimePoints) {
    eng::logLine("runModule: cannot run, time step " + evalModule::textForm(timeStep_) +
                 " and run time " + evalModule::textForm(runTime_) + " give no run");
    return false;
  }
  if (!liveModel_->find("time") || !liveModel_->find("unitTime")) {
    eng::logLine("runModule: cannot run, the model needs a stock time and a flow unitTime");
    return false;
  }
  return true;
}

void runModule::initializeAll() {
  for (const std::string& key : liveModel_->order()) {
    if (variableClass* v = liveModel_->find(key)) v->initialize();
  }
}

double runModule::currentValue(std::string_view key, bool& ok) const {
  auto it = vars_->find(key);
  if (it == vars_->end()) {
    ok = false;
    return kNaN;
  }
  return it->second->value.value_or(kNaN);
}

bool runModule::calculateVar(variableClass& var) {
  if (auto* stock = dynamic_cast<stockClass*>(&var)) {
    bool ok = true;
    double net = 0;
    if (stock->inflows) {
      for (const std::string& f : *stock->inflows) net += currentValue(f, ok);
    }
    if (stock->outflows) {
      for (const std::string& f : *stock->outflows) net -= currentValue(f, ok);
    }
    if (!ok) {
      eng::logLine("runModule: cannot run, a flow of stock " + keyOf(stock->name) +
                   " is not in the model");
      return false;
    }
    double prev = stock->netPrevInflow.value_or(net);
    stock->netPrevInflow = net;
    double old = stock->value.value_or(stock->init);
    stock->value = roundTo3(old + (net + prev) * 0.5 * timeStep_);
    return true;
  }
  if (auto* table = dynamic_cast<tableFnClass*>(&var)) {
    bool ok = true;
    double input = currentValue(table->inputVarKey, ok);
    if (!ok) {
      eng::logLine("runModule: cannot run, the input of table function " + keyOf(table->name) +
                   " is not in the model");
      return false;
    }
    double x = roundTo3((input - table->minInputValue) * 10 /
                        (table->maxInputValue - table->minInputValue));
    const auto& out = table->outputArray;
    auto at = [&](int k) { return out[k].value_or(kNaN); };
    double w = std::trunc(x);
    double f = x - w;
    if (std::isnan(x)) {
      table->value = kNaN;
    } else if (w >= 10) {
      table->value = at(10);
    } else if (w <= 0 && f <= 0) {
      table->value = at(0);
    } else {
      int k = static_cast<int>(w);
      table->value = at(k) * (1 - f) + at(k + 1) * f;
    }
    return true;
  }
  if (auto* fa = dynamic_cast<flowOrAuxClass*>(&var)) {
    if (fa->equationNumber()) return true;  // set by initialize
    std::string text = liveModel_->evaluator().String(fa->eqnStmt, *vars_);
    std::optional<double> v = evalModule::toNumber(text);
    if (!v) {
      eng::logLine("runModule: cannot run, the equation of " + keyOf(fa->name) +
                   " gives no number: " + text);
      return false;
    }
    fa->value = roundTo3(*v);
    return true;
  }
  return true;
}

// Places one variable: first every factor that has no value yet (depth first), then the
// variable itself, computed once so that the variables after it see a value. A factor met
// again while it is still being placed closes a cycle that no stock breaks.
bool runModule::place(const variablePtr& var, std::vector<const variableClass*>& inProgress) {
  if (var->runArrayChecked.value_or(false)) return true;
  if (std::find(inProgress.begin(), inProgress.end(), var.get()) != inProgress.end()) {
    std::string cycle;
    auto from = std::find(inProgress.begin(), inProgress.end(), var.get());
    for (auto it = from; it != inProgress.end(); ++it) cycle += keyOf((*it)->name) + " -> ";
    cycle += keyOf(var->name);
    eng::logLine("runModule: cannot run, cycle without a stock: " + cycle);
    return false;
  }
  inProgress.push_back(var.get());
  if (var->factors) {
    for (const std::string& key : *var->factors) {
      auto it = vars_->find(key);
      if (it == vars_->end()) {
        eng::logLine("runModule: cannot run, " + keyOf(var->name) + " needs " + key +
                     ", which is not in the model");
        return false;
      }
      if (!it->second->value && !place(it->second, inProgress)) return false;
    }
  }
  inProgress.pop_back();
  runArray.push_back(var);
  if (!calculateVar(*var)) return false;
  var->runArrayChecked = true;
  return true;
}

bool runModule::buildRunArray() {
  initializeAll();
  runArray.clear();
  for (const std::string& key : liveModel_->order()) {
    liveModel_->find(key)->runArrayChecked = false;
  }
  variablePtr time = vars_->find("time")->second;
  variablePtr unitTime = vars_->find("unitTime")->second;
  time->runArrayChecked = true;
  unitTime->runArrayChecked = true;
  std::vector<const variableClass*> inProgress;
  bool ok = true;
  for (const std::string& key : liveModel_->order()) {
    inProgress.clear();
    if (!place(vars_->find(key)->second, inProgress)) {
      ok = false;
      break;
    }
  }
  if (ok) {
    runArray.push_back(unitTime);
    runArray.push_back(time);
    runArraySetupDone = true;
  } else {
    runArray.clear();
  }
  initializeAll();
  return ok;
}

bool runModule::run() {
  if (!takeSettings()) return false;
  if (runArraySetupDone) {
    initializeAll();
  } else if (!buildRunArray()) {
    return false;
  }
  auto data = std::make_shared<runDataMap>();
  for (double t = 0; t <= runTime_; t += timeStep_) {
    runRecord& record = (*data)[timeKey(t)];
    for (const variablePtr& v : runArray) {
      bool isStock = v->type == "stock";
      if (isStock) record[v->name] = v->value.value_or(kNaN);
      if (!calculateVar(*v)) {
        initializeAll();
        return false;
      }
      if (!isStock) record[v->name] = v->value.value_or(kNaN);
    }
  }
  runData = std::move(data);
  if (diagram_) diagram_->takeRunData(runData);
  if (graphs_) {
    graphs_->takeRunData(runData);
    graphs_->setScales();
  }
  if (data_) data_->saveJSONData(runDataToJSON(*runData), kRunFileName);
  initializeAll();
  return true;
}

}  // namespace app
