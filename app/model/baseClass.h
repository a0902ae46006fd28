#pragma once
// Root of the model object classes. Every model class derives from it; checkTable makes sure
// that a list field exists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

using keyList = std::vector<std::string>;

class baseClass {
 public:
  virtual ~baseClass() = default;

  // If the list field of that name is missing, sets it to an empty list. Names that are not a
  // list field of the object are ignored.
  void checkTable(std::string_view field);

 protected:
  baseClass() = default;
  baseClass(const baseClass&) = default;
  baseClass& operator=(const baseClass&) = default;

  // The optional list field called `field`, or nullptr when the object has none by that name.
  virtual std::optional<keyList>* listField(std::string_view field);
};

}  // namespace app
