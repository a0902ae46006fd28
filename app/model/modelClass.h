#pragma once
// A system-dynamics model: run settings and the variables by key, with the operations that
// build and change it. Variables are kept in the order they were added; that order decides
// the run order. The model owns its variables for its whole life.
#include <string>
#include <utility>
#include <vector>

#include "app/model/evalModule.h"
#include "app/model/flowOrAuxClass.h"
#include "app/model/stockClass.h"
#include "app/model/tableFnClass.h"

namespace app {

// A variable described for newModelObject, with its kind: "stock", "flow" or "aux" (other
// kinds are not added).
struct typedVariableDescription {
  std::string type;
  variableDescription fields;
};

struct modelDescription {
  std::optional<double> timeStep;
  std::optional<double> runTime;
  std::optional<double> speed;
  // Key and description, added in this order.
  std::vector<std::pair<std::string, typedVariableDescription>> vars;
};

class modelClass : public baseClass {
 public:
  double timeStep = 0.25;
  double runTime = 50;
  double speed = 1;
  int stockCount = 0;
  int flowCount = 0;
  int auxCount = 0;
  int tableFnCount = 0;

  // `eval` finds the factors of equations as they are set; it must outlive the model.
  explicit modelClass(evalModule& eval, const modelDescription& description = {});
  static std::shared_ptr<modelClass> newModelObject(evalModule& eval,
                                                    const modelDescription& description = {});

  double getTimeStep() const { return timeStep; }
  void setTimeStep(double v) { timeStep = v; }
  double getRunTime() const { return runTime; }
  void setRunTime(double v) { runTime = v; }

  // Add a variable; a missing name becomes "stock 3" and the like. A key already in use is
  // replaced (keeping its place in the order).
  std::shared_ptr<stockClass> newStock(variableDescription d = {});
  std::shared_ptr<flowClass> newFlow(variableDescription d = {});
  std::shared_ptr<auxClass> newAux(variableDescription d = {});
  std::shared_ptr<tableFnClass> newTableFn(variableDescription d = {});

  void addInflow(const std::string& stockKey, const std::string& flowKey);
  void addOutflow(const std::string& stockKey, const std::string& flowKey);
  void setInitValue(const std::string& stockKey, double v);
  // Stores the equation and appends the variables it names to the factors.
  void setEquation(const std::string& key, const std::string& text);
  void addFactorTable(const std::string& key, const keyList& factorKeys);
  void addFactor(const std::string& key, const std::string& factorKey);
  void setTableFnInputs(const std::string& key, const std::string& inputKey, double minimum,
                        double maximum);
  void setTableFnOutputs(const std::string& key, const std::vector<double>& outputs);

  const varMap& getVarsTable() const { return vars; }
  // Keys in the order the variables were added.
  const keyList& order() const { return order_; }
  // The variable under key, or nullptr.
  variableClass* find(std::string_view key) const;
  evalModule& evaluator() const { return eval_; }

 private:
  void store(const variablePtr& v);
  // Names the description when it has no name ("stock 1", ...), makes the variable with the
  // kind's factory, stores it and counts it.
  template <typename T>
  std::shared_ptr<T> add(variableDescription d, const char* prefix, int& count,
                         std::shared_ptr<T> (*make)(const variableDescription&));

  evalModule& eval_;
  varMap vars;
  keyList order_;
};

}  // namespace app
