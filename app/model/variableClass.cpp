/*
 * Gives all kinds of variable their common start values, their factor list and the lookup of a
 * list by its field name.
 */
#include "app/model/variableClass.h"

#include <cctype>

namespace app {

variableClass::variableClass(std::string typeName, const variableDescription& d)
    : name(d.name.value_or("")), type(std::move(typeName)) {
  if (d.xPos) xPos = *d.xPos;
  if (d.yPos) yPos = *d.yPos;
}

keyList& variableClass::getFactorList() {
  // Must come before the dereference, since the list may not exist yet.
  checkTable("factors");
  return *factors;
}

bool variableClass::addFactor(const std::string& key) {
  getFactorList().push_back(key);
  return true;
}

std::optional<keyList>* variableClass::listField(std::string_view field) {
  if (field == "factors") return &factors;
  return nullptr;
}

std::string keyOf(std::string_view name) {
  std::string key;
  key.reserve(name.size());
  for (char c : name) {
    // The cast matters because isspace is undefined for negative char values.
    if (!std::isspace(static_cast<unsigned char>(c))) key.push_back(c);
  }
  return key;
}

}  // namespace app
