/*
 * Builds a model's variables and edits the links between them. New variables go through add, which
 * names and makes one and hands it to store, where the map and the order list are kept in step.
 * The editing methods look a variable up by key; when it is missing or, where the kind matters, of
 * the wrong kind, they log a line and return. The factors recorded here are what runModule follows
 * to compute a variable after those it needs.
 */
#include "app/model/modelClass.h"

#include "engine/base/Log.h"

namespace app {
namespace {

std::string numberText(double v) { return evalModule::textForm(v); }

void nameIfMissing(variableDescription& d, const char* prefix, int count) {
  if (!d.name) d.name = std::string(prefix) + std::to_string(count + 1);
}

}  // namespace

modelClass::modelClass(evalModule& eval, const modelDescription& description) : eval_(eval) {
  if (description.timeStep) timeStep = *description.timeStep;
  if (description.runTime) runTime = *description.runTime;
  if (description.speed) speed = *description.speed;
  for (const auto& [key, desc] : description.vars) {
    variableDescription d = desc.fields;
    // The listed key is only a fallback name: store files the variable under keyOf of its name, so
    // a description with its own name may end up under a different key.
    if (!d.name) d.name = key;
    if (desc.type == "stock") {
      newStock(d);
    } else if (desc.type == "flow") {
      newFlow(d);
    } else if (desc.type == "aux") {
      newAux(d);
    }
  }
}

std::shared_ptr<modelClass> modelClass::newModelObject(evalModule& eval,
                                                       const modelDescription& description) {
  return std::make_shared<modelClass>(eval, description);
}

variableClass* modelClass::find(std::string_view key) const {
  auto it = vars.find(key);
  // The pointer is borrowed from the map; replacing the variable under this key can destroy what
  // it points at.
  return it == vars.end() ? nullptr : it->second.get();
}

void modelClass::store(const variablePtr& v) {
  std::string key = keyOf(v->name);
  auto [it, inserted] = vars.insert_or_assign(key, v);
  // A replaced variable must not add its key again, or a walk over the order would meet it twice.
  // Each key in the order also has an entry in the map, which runModule counts on when it uses
  // lookups of these keys unchecked.
  if (inserted) order_.push_back(key);
}

template <typename T>
std::shared_ptr<T> modelClass::add(variableDescription d, const char* prefix, int& count,
                                   std::shared_ptr<T> (*make)(const variableDescription&)) {
  // Naming comes before the count goes up, so the first unnamed flow is "flow 1". The count also
  // rises when a variable replaces another under the same key, so it numbers additions, not
  // variables held.
  nameIfMissing(d, prefix, count);
  auto v = make(d);
  store(v);
  ++count;
  return v;
}

std::shared_ptr<stockClass> modelClass::newStock(variableDescription d) {
  return add(std::move(d), "stock ", stockCount, &stockClass::newStockObject);
}

std::shared_ptr<flowClass> modelClass::newFlow(variableDescription d) {
  return add(std::move(d), "flow ", flowCount, &flowClass::newFlowObject);
}

std::shared_ptr<auxClass> modelClass::newAux(variableDescription d) {
  return add(std::move(d), "aux ", auxCount, &auxClass::newAuxObject);
}

std::shared_ptr<tableFnClass> modelClass::newTableFn(variableDescription d) {
  return add(std::move(d), "tableFn ", tableFnCount, &tableFnClass::newTableFnObject);
}

void modelClass::addInflow(const std::string& stockKey, const std::string& flowKey) {
  // Casting a null pointer gives null, so an absent key and a variable that is no stock both take
  // the branch below.
  auto* stock = dynamic_cast<stockClass*>(find(stockKey));
  if (!stock) {
    eng::logLine("ModelClass: No such stock, not adding inflow\t" + stockKey + "\t" + flowKey);
    return;
  }
  stock->addInflow(flowKey);
  // The flow may be absent: the stock still lists its key, and only the link back from the flow is
  // left out.
  if (variableClass* flow = find(flowKey)) flow->addToAffectsList(stockKey);
}

void modelClass::addOutflow(const std::string& stockKey, const std::string& flowKey) {
  auto* stock = dynamic_cast<stockClass*>(find(stockKey));
  if (!stock) {
    eng::logLine("ModelClass: No such stock, not adding outflow\t" + stockKey + "\t" + flowKey);
    return;
  }
  stock->addOutflow(flowKey);
  if (variableClass* flow = find(flowKey)) flow->addToAffectsList(stockKey);
}

void modelClass::setInitValue(const std::string& stockKey, double v) {
  auto* stock = dynamic_cast<stockClass*>(find(stockKey));
  if (!stock) {
    eng::logLine("ModelClass: No such stock, not setting init value\t" + stockKey + "\t" +
                 numberText(v));
    return;
  }
  stock->setInitValue(v);
}

void modelClass::setEquation(const std::string& key, const std::string& text) {
  auto* var = dynamic_cast<flowOrAuxClass*>(find(key));
  if (!var) {
    eng::logLine("ModelClass:No such variable to set equation\t" + key + "\t" + text);
    return;
  }
  var->setEquation(text);
  // Factors sees the variables present now. When it returns nothing, as for a constant equation,
  // the factor list stays as it was.
  if (std::optional<keyList> named = eval_.Factors(text, vars, var->name)) {
    for (const std::string& f : *named) var->addFactor(f);
  }
}

void modelClass::addFactorTable(const std::string& key, const keyList& factorKeys) {
  variableClass* var = find(key);
  if (!var) {
    eng::logLine("ModelClass: No such variable, not adding factors\t" + key);
    return;
  }
  for (const std::string& f : factorKeys) var->getFactorList().push_back(f);
}

void modelClass::addFactor(const std::string& key, const std::string& factorKey) {
  variableClass* var = find(key);
  // The factor must be accepted first, so that a refused one gets no affects entry pointing at
  // this variable.
  if (!var || !var->addFactor(factorKey)) {
    eng::logLine("ModelClass: No such flow, aux or table function, not adding factor\t" + key +
                 "\t" + factorKey);
    return;
  }
  if (variableClass* factor = find(factorKey)) factor->addToAffectsList(key);
}

void modelClass::setTableFnInputs(const std::string& key, const std::string& inputKey,
                                  double minimum, double maximum) {
  auto* table = dynamic_cast<tableFnClass*>(find(key));
  if (!table) {
    eng::logLine("ModelClass: No such table function, not setting inputs\t" + key);
    return;
  }
  table->setInputVariable(inputKey, minimum, maximum);
  // The input is a factor too, so that runModule places it before the table that reads its value.
  addFactor(key, inputKey);
}

void modelClass::setTableFnOutputs(const std::string& key, const std::vector<double>& outputs) {
  auto* table = dynamic_cast<tableFnClass*>(find(key));
  if (!table) {
    eng::logLine("ModelClass: No such table function, not setting outputs\t" + key);
    return;
  }
  table->setOutputArray(outputs);
}

}  // namespace app
