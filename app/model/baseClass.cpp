/*
 * Creates missing list fields, which derived classes expose by overriding listField.
 */
#include "app/model/baseClass.h"

namespace app {

void baseClass::checkTable(std::string_view field) {
  // An existing list, even an empty one, stays untouched.
  if (std::optional<keyList>* list = listField(field); list && !list->has_value()) list->emplace();
}

std::optional<keyList>* baseClass::listField(std::string_view /*field*/) { return nullptr; }

}  // namespace app
