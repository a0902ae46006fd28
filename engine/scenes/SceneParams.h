#pragma once
// The parameters a scene change or an overlay hands to the scenes' events: one JSON value,
// held behind a shared pointer so that the options that carry it (and the scene manager's
// header) need only the JSON type's declaration. Copies share the value; it is never changed.
#include <initializer_list>
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace eng {

class SceneParams {
 public:
  SceneParams() = default;  // null
  // Not explicit, so that options take a JSON value as it is.
  SceneParams(nlohmann::json value);
  // A braced list names its type, as in `.params = nlohmann::json{{"key", 1}}`: bare braces
  // would be this class's own, and `{{"key", 1}}` would arrive as the array ["key", 1].
  SceneParams(std::initializer_list<nlohmann::json>) = delete;

  // The value; a null JSON value when none was given.
  const nlohmann::json& value() const;

 private:
  std::shared_ptr<const nlohmann::json> value_;
};

}  // namespace eng
