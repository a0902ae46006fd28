#include "app/shell/appFields.h"

namespace app {

appFields& appFieldStore::of(eng::DisplayObject& object) {
  Key key = object.weak_from_this();
  auto it = records_.find(key);
  if (it != records_.end()) return it->second;
  // Records of removed objects are swept now and then so the store does not grow without end.
  if (++insertsSinceSweep_ >= 64) dropExpired();
  return records_[key];
}

const appFields* appFieldStore::find(const eng::DisplayObject& object) const {
  auto it = records_.find(object.weak_from_this());
  return it == records_.end() ? nullptr : &it->second;
}

void appFieldStore::dropExpired() {
  insertsSinceSweep_ = 0;
  for (auto it = records_.begin(); it != records_.end();) {
    it = it->first.expired() ? records_.erase(it) : std::next(it);
  }
}

}  // namespace app
