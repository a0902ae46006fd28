// The diagram's range calibration: each variable visual's smallest and largest value over the
// run's time points (the range its picture is drawn against), and one range for all members
// of a calibration group, so that pictures of like quantities compare.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/core/runTimeGrid.h"
#include "app/model/modelClass.h"
#include "app/model/runModule.h"
#include "app/model/theModelFile.h"
#include "app/shell/appContext.h"
#include "app/workspace/visualManager.h"

namespace app {

namespace {

// The live model as the controller publishes it.
const modelClass* sharedModel(eng::SharedStore& shared) {
  if (auto* m = shared.get<std::shared_ptr<modelClass>>("theModel")) return m->get();
  if (auto* m = shared.get<std::shared_ptr<theModelFileModule>>("theModel")) return m->get();
  return nullptr;
}

double sharedNumber(eng::SharedStore& shared, const char* key, double fallback) {
  const double* v = shared.get<double>(key);
  return v != nullptr ? *v : fallback;
}

// The keys of the time points a run of the published settings records; without a usable
// grid, the start only.
std::vector<std::string> runTimeKeys(eng::SharedStore& shared) {
  const double T = sharedNumber(shared, "runTime", theModelFileModule::kRunTime);
  const double dt = sharedNumber(shared, "timeStep", theModelFileModule::kTimeStep);
  std::vector<std::string> keys;
  if (const std::optional<runTimeGrid> grid = timeGridOf(T, dt, runModule::kMaxSteps)) {
    for (long i = 0; i < grid->points; ++i) keys.push_back(timeKey(grid->at(i)));
  } else {
    keys.push_back(timeKey(0));
  }
  return keys;
}

struct valueRange {
  double min = 0;
  double max = 0;
};

// A variable's values at those keys. Not-a-number says nothing of the range, and time keys or
// values the run lacks are skipped; infinities stay in, and a range that holds one draws the
// default size. Without any value the range is 0 to 0.
valueRange rangeOver(const runDataMap* data, const std::vector<std::string>& keys,
                     const std::string& variableKey) {
  double m = std::numeric_limits<double>::infinity();
  double M = -std::numeric_limits<double>::infinity();
  bool any = false;
  if (data != nullptr) {
    for (const std::string& t : keys) {
      auto record = data->find(t);
      if (record == data->end()) continue;
      auto value = record->second.find(variableKey);
      if (value == record->second.end() || std::isnan(value->second)) continue;
      m = std::min(m, value->second);
      M = std::max(M, value->second);
      any = true;
    }
  }
  if (!any) return {};
  return {m, M};
}

// One range for the members of a calibration group: from the lowest finite start to the
// highest finite end among them. A member with an infinite end keeps its own range, so it does
// not blow up the others'.
void shareRange(const visualManagerModule& diagram, const std::vector<std::string>& members) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  for (const std::string& key : members) {
    const variableVisual* v = diagram.variable(key);
    if (v == nullptr) continue;
    if (std::isfinite(v->baselineMinValue)) lo = std::min(lo, v->baselineMinValue);
    if (std::isfinite(v->baselineMaxValue)) hi = std::max(hi, v->baselineMaxValue);
  }
  for (const std::string& key : members) {
    variableVisual* v = diagram.variable(key);
    if (v == nullptr || !std::isfinite(v->baselineMinValue) ||
        !std::isfinite(v->baselineMaxValue)) {
      continue;
    }
    v->baselineMinValue = lo;
    v->baselineMaxValue = hi;
  }
}

}  // namespace

void visualManagerModule::takeRunData(const runDataPtr& data) {
  runData = data;
  for (auto& [key, visual] : list) {
    if (auto* v = variable(key)) v->runData = runData.get();
  }
  calibrateVisuals();
}

void visualManagerModule::calibrateVisuals() {
  eng::SharedStore& shared = ctx_.engine.shared();
  const std::vector<std::string> keys = runTimeKeys(shared);
  const modelClass* model = sharedModel(shared);

  missingVariable = false;
  for (auto& [key, visual] : list) {
    variableVisual* v = variable(key);
    if (v == nullptr || v->variableKey.empty()) continue;
    if (model == nullptr || model->getVarsTable().count(v->variableKey) == 0) {
      missingVariable = true;
      v->baselineMaxValue = 0;
      continue;
    }
    const valueRange range = rangeOver(runData.get(), keys, v->variableKey);
    v->baselineMinValue = v->personalMinValue = v->minCalibrationValue.value_or(range.min);
    v->baselineMaxValue = v->personalMaxValue = v->maxCalibrationValue.value_or(range.max);
    if (!v->baselinePersonalMaxValue) {
      v->baselinePersonalMaxValue = v->personalMaxValue;
      v->baselinePersonalMinValue = v->personalMinValue;
    }
  }
  if (missingVariable) return;
  for (auto& [group, members] : groupList) shareRange(*this, members);
}

void visualManagerModule::eraseBaselineCalibration() {
  for (auto& [key, visual] : list) {
    if (auto* v = variable(key)) {
      v->baselinePersonalMaxValue.reset();
      v->baselinePersonalMinValue.reset();
    }
  }
}

}  // namespace app
