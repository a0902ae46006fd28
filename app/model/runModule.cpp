#include "app/model/runModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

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
  const std::optional<runTimeGrid> grid = timeGridOf(runTime_, timeStep_, kMaxSteps);
  if (!grid) {
    eng::logLine("runModule: cannot run, time step " + evalModule::textForm(timeStep_) +
                 " and run time " + evalModule::textForm(runTime_) + " give no run");
    return false;
  }
  grid_ = *grid;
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

// One integration step of a stock from its net inflow.
void runModule::stepStock(stockClass& stock, double net) const {
  double prev = stock.netPrevInflow.value_or(net);
  stock.netPrevInflow = net;
  double old = stock.value.value_or(stock.init);
  stock.value = roundTo3(old + (net + prev) * 0.5 * timeStep_);
}

void runModule::stepTable(tableFnClass& table, double input) {
  // The input's place among the table's points, 0 at the first and kLast at the last.
  constexpr int kLast = tableFnClass::kPoints - 1;
  double x =
      roundTo3((input - table.minInputValue) * kLast / (table.maxInputValue - table.minInputValue));
  const auto& out = table.outputArray;
  auto at = [&](int k) { return out[k].value_or(kNaN); };
  double w = std::trunc(x);
  double f = x - w;
  if (std::isnan(x)) {
    table.value = kNaN;
  } else if (w >= kLast) {
    table.value = at(kLast);
  } else if (w <= 0 && f <= 0) {
    table.value = at(0);
  } else {
    int k = static_cast<int>(w);
    table.value = at(k) * (1 - f) + at(k + 1) * f;
  }
}

bool runModule::stepFormula(flowOrAuxClass& fa, const preparedEquation& equation) {
  std::string text = liveModel_->evaluator().String(equation);
  std::optional<double> v = evalModule::toNumber(text);
  if (!v) {
    eng::logLine("runModule: cannot run, the equation of " + keyOf(fa.name) +
                 " gives no number: " + text);
    return false;
  }
  fa.value = roundTo3(*v);
  return true;
}

void runModule::logMissingFlow(const stockClass& stock) {
  eng::logLine("runModule: cannot run, a flow of stock " + keyOf(stock.name) +
               " is not in the model");
}

void runModule::logMissingInput(const tableFnClass& table) {
  eng::logLine("runModule: cannot run, the input of table function " + keyOf(table.name) +
               " is not in the model");
}

bool runModule::calculateVar(variableClass& var) { return calculateStep(stepOf(var)); }

runModule::runStep runModule::stepOf(variableClass& var) const {
  runStep step;
  step.var = &var;
  auto resolve = [this, &step](const std::optional<keyList>& keys,
                               std::vector<variableClass*>& into) {
    if (!keys) return;
    for (const std::string& key : *keys) {
      auto it = vars_->find(key);
      if (it == vars_->end()) {
        step.missing = true;
      } else {
        into.push_back(it->second.get());
      }
    }
  };
  if (auto* stock = dynamic_cast<stockClass*>(&var)) {
    step.stock = stock;
    resolve(stock->inflows, step.inflows);
    resolve(stock->outflows, step.outflows);
  } else if (auto* table = dynamic_cast<tableFnClass*>(&var)) {
    step.table = table;
    auto it = vars_->find(table->inputVarKey);
    if (it == vars_->end()) {
      step.missing = true;
    } else {
      step.input = it->second.get();
    }
  } else if (auto* fa = dynamic_cast<flowOrAuxClass*>(&var)) {
    // An equation that is a number was set by initialize and stays.
    if (!fa->equationNumber()) {
      step.formula = fa;
      step.equation = liveModel_->evaluator().prepare(fa->eqnStmt, *vars_);
    }
  }
  return step;
}

bool runModule::calculateStep(const runStep& step) {
  auto valueOf = [](const variableClass* v) { return v->value.value_or(kNaN); };
  if (step.stock) {
    if (step.missing) {
      logMissingFlow(*step.stock);
      return false;
    }
    double net = 0;
    for (const variableClass* f : step.inflows) net += valueOf(f);
    for (const variableClass* f : step.outflows) net -= valueOf(f);
    stepStock(*step.stock, net);
    return true;
  }
  if (step.table) {
    if (step.missing) {
      logMissingInput(*step.table);
      return false;
    }
    stepTable(*step.table, valueOf(step.input));
    return true;
  }
  if (step.formula) return stepFormula(*step.formula, step.equation);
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
  // Kinds and references are looked up once per run. Every record holds the same names, so
  // each is a copy of one template record whose values are then written through their
  // places, found by walking the copy in its (name) order. The steps keep their room from
  // run to run: a fresh block that large each run would make the allocator merge the many
  // small blocks the last run data freed, and then cut every record's nodes out anew.
  std::vector<runStep>& steps = steps_;
  steps.clear();
  steps.reserve(runArray.size());
  runRecord recordTemplate;
  for (const variablePtr& v : runArray) {
    steps.push_back(stepOf(*v));
    recordTemplate.emplace(v->name, 0.0);
  }
  for (runStep& step : steps) {
    step.slot = static_cast<size_t>(
        std::distance(recordTemplate.begin(), recordTemplate.find(step.var->name)));
  }
  std::vector<double*> slots(recordTemplate.size());
  auto data = std::make_shared<runDataMap>();
  for (long i = 0; i < grid_.points; ++i) {
    // Time points come in increasing order, so each key goes at the end.
    runRecord& record =
        data->emplace_hint(data->end(), timeKey(grid_.at(i)), recordTemplate)->second;
    size_t k = 0;
    for (auto& entry : record) slots[k++] = &entry.second;
    for (const runStep& step : steps) {
      double* slot = slots[step.slot];
      if (step.stock) *slot = step.var->value.value_or(kNaN);
      if (!calculateStep(step)) {
        initializeAll();
        return false;
      }
      if (!step.stock) *slot = step.var->value.value_or(kNaN);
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
