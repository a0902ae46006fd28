#pragma once
// The decorations the shared UI helpers put on a caller's object (its background, underlines,
// resting scale, touch area), kept beside the object because display objects have no free
// fields. Records are keyed by the object's identity, not its address: a record never passes
// to a later object that happens to reuse the memory of a removed one.
#include <map>
#include <memory>
#include <optional>

#include "engine/display/DisplayObject.h"
#include "engine/display/Shapes.h"

namespace app {

struct appFields {
  std::shared_ptr<eng::RoundedRectShape> bkg;      // textModule.addBkg
  std::shared_ptr<eng::RectShape> underline;       // textModule.underline
  std::optional<float> distFactor;                 // textModule.underline
  std::shared_ptr<eng::RectShape> coolUnderline1;  // textModule.addCoolUnderline, left
  std::shared_ptr<eng::RectShape> coolUnderline2;  // textModule.addCoolUnderline, right
  std::optional<float> refXScale;                  // effects.click, taken at the first press
  std::optional<float> refYScale;
  std::shared_ptr<eng::DisplayObject> buffer;  // effects.addBuffer
};

class appFieldStore {
 public:
  // The object's record, made empty on first use.
  appFields& of(eng::DisplayObject& object);
  // The object's record, or nullptr when nothing was put on it.
  const appFields* find(const eng::DisplayObject& object) const;
  std::size_t size() const { return records_.size(); }

 private:
  void dropExpired();
  using Key = std::weak_ptr<const eng::DisplayObject>;
  std::map<Key, appFields, std::owner_less<Key>> records_;
  std::size_t insertsSinceSweep_ = 0;
};

}  // namespace app
