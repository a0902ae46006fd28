#pragma once
// Who a timer, transition, frame callback or listener belongs to. A scene or a display object
// hands out a weak handle to itself; once that owner is gone, whatever it owned ends quietly:
// it is dropped without being called. An empty Owner means "the app": it lives as long as the
// engine. Owners are compared by identity, also after they have expired.
#include <memory>

namespace eng {

using Owner = std::weak_ptr<const void>;

// True for an owner that was given (whether or not it is still alive).
inline bool hasOwner(const Owner& owner) {
  const Owner none;
  return owner.owner_before(none) || none.owner_before(owner);
}

inline bool sameOwner(const Owner& a, const Owner& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Given and gone: what it owned must not run any more.
inline bool ownerGone(const Owner& owner) { return hasOwner(owner) && owner.expired(); }

}  // namespace eng
