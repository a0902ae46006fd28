#pragma once
// The simulation run: orders the live model's variables once into the run array, then
// computes every variable at every time point from 0 to the run time, rounding each value to
// three decimals. A finished run goes to the diagram (takeRunData), then to the graphs
// (takeRunData, setScales), then into baselineRun.json in the documents folder.
//
// A model that cannot be run (no time stock or unitTime flow, a flow or factor missing from
// the model, a cycle of flows, auxiliaries and table functions through no stock, an equation
// that gives no number, a time step that is not above zero) is logged; the run stops, the
// variables are initialized again and the previous run data stays.
#include <memory>
#include <vector>

#include "app/core/data.h"
#include "app/core/runData.h"
#include "app/core/runTimeGrid.h"
#include "app/model/flowOrAuxClass.h"
#include "app/model/modelClass.h"
#include "app/model/runDataConsumer.h"
#include "app/model/stockClass.h"
#include "app/model/tableFnClass.h"

namespace app {

class runModule {
 public:
  static constexpr const char* kRunFileName = "baselineRun.json";
  // A run of more steps than this is refused (a run time far beyond the time step).
  static constexpr long kMaxSteps = 1'000'000;

  // `data` receives baselineRun.json after each run; nullptr writes nothing.
  explicit runModule(dataModule* data = nullptr);

  void setDiagram(runDataConsumer* diagram) { diagram_ = diagram; }
  void setGraphs(runDataConsumer* graphs) { graphs_ = graphs; }

  // Makes the model the live model. With prepareOnly it only initializes the variables (or
  // builds the run array when there is none yet); otherwise it runs. The first call in the
  // life of this module then asks the diagram for its default state. Returns false when the
  // model could not be run or prepared.
  bool setLiveModel(std::shared_ptr<modelClass> model, bool prepareOnly = false);

  // One full run of the live model. Returns false, leaving runData as it was, when the model
  // cannot be run.
  bool run();

  const std::vector<variablePtr>& giveRunArray() const { return runArray; }

  // Computes one variable once, as a step of the run does. False when it cannot (a missing
  // flow or input, an equation without a number).
  bool calculateVar(variableClass& var);

  runDataPtr runData;
  std::vector<variablePtr> runArray;
  bool runArraySetupDone = false;
  bool notFirstSetLiveModel = false;

 private:
  // One variable of the run array as the run computes it: its kind and the variables it reads
  // looked up once, so that every time point only computes.
  struct runStep {
    variableClass* var = nullptr;
    stockClass* stock = nullptr;
    tableFnClass* table = nullptr;
    flowOrAuxClass* formula = nullptr;  // a flow or auxiliary whose equation is no number
    preparedEquation equation;          // the formula's
    std::vector<variableClass*> inflows;
    std::vector<variableClass*> outflows;
    variableClass* input = nullptr;  // of a table function
    bool missing = false;            // a flow or input that is not in the model
    size_t slot = 0;                 // the place of its name in a record
  };

  runStep stepOf(variableClass& var) const;
  bool calculateStep(const runStep& step);
  void stepStock(stockClass& stock, double net) const;
  static void stepTable(tableFnClass& table, double input);
  bool stepFormula(flowOrAuxClass& fa, const preparedEquation& equation);
  static void logMissingFlow(const stockClass& stock);
  static void logMissingInput(const tableFnClass& table);
  bool takeSettings();
  bool buildRunArray();
  bool place(const variablePtr& var, std::vector<const variableClass*>& inProgress);
  void initializeAll();

  dataModule* data_;
  runDataConsumer* diagram_ = nullptr;
  runDataConsumer* graphs_ = nullptr;
  std::shared_ptr<modelClass> liveModel_;
  double timeStep_ = 0.25;
  double runTime_ = 0;
  runTimeGrid grid_;  // the time points of the run
  const varMap* vars_ = nullptr;
  std::vector<runStep> steps_;  // of the current run
};

// The nearest thousandth, halves rounded up: floor(1000 v + 0.5) / 1000.
double roundTo3(double v);

}  // namespace app
