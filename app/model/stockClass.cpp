/*
 * Keeps a stock's two flow lists in step with its factor list: a flow key goes into both, so code
 * that walks the factors meets each flow too.
 */
#include "app/model/stockClass.h"

namespace app {

stockClass::stockClass(const variableDescription& d) : variableClass("stock", d) {
  if (d.init) init = *d.init;
}

std::shared_ptr<stockClass> stockClass::newStockObject(const variableDescription& d) {
  return std::make_shared<stockClass>(d);
}

void stockClass::addInflow(const std::string& flowKey) {
  checkTable("inflows");
  inflows->push_back(flowKey);
  getFactorList().push_back(flowKey);
}

void stockClass::addOutflow(const std::string& flowKey) {
  checkTable("outflows");
  outflows->push_back(flowKey);
  getFactorList().push_back(flowKey);
}

void stockClass::initialize() {
  value = init;
  // A net inflow left from an earlier run would otherwise enter the first step of the next one.
  netPrevInflow.reset();
}

bool stockClass::addFactor(const std::string& /*key*/) { return false; }

std::optional<keyList>* stockClass::listField(std::string_view field) {
  if (field == "inflows") return &inflows;
  if (field == "outflows") return &outflows;
  return variableClass::listField(field);
}

}  // namespace app
