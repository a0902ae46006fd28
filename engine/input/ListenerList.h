#pragma once
// An ordered list of app-wide listeners, each with an id and an owner, that stays still while
// it is walked. While the list is held (a dispatch is in progress), a listener added waits and
// is first called by the next walk, and one removed is only marked: it is not called again and
// leaves the list when the last hold ends. A listener whose owner is gone is dropped uncalled.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/timing/Owner.h"

namespace eng {

template <class Listener>
class ListenerList {
 public:
  void hold() { ++holds_; }
  void release() {
    if (--holds_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    for (Entry& e : waiting_) {
      if (!e.removed) entries_.push_back(std::move(e));
    }
    waiting_.clear();
  }

  void add(ListenerId id, Listener listener, Owner owner) {
    (holds_ > 0 ? waiting_ : entries_).push_back({id, std::move(listener), std::move(owner)});
  }

  bool remove(ListenerId id) {
    for (auto* list : {&entries_, &waiting_}) {
      for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->id != id || it->removed) continue;
        if (holds_ > 0) {
          it->removed = true;
        } else {
          list->erase(it);
        }
        return true;
      }
    }
    return false;
  }

  // Returns how many were removed.
  int removeOwner(const Owner& owner) {
    if (!hasOwner(owner)) return 0;
    int n = 0;
    for (auto* list : {&entries_, &waiting_}) {
      for (Entry& e : *list) {
        if (!e.removed && sameOwner(e.owner, owner)) {
          e.removed = true;
          ++n;
        }
      }
      if (holds_ == 0) std::erase_if(*list, [](const Entry& e) { return e.removed; });
    }
    return n;
  }

  void clear() {
    for (auto* list : {&entries_, &waiting_}) {
      for (Entry& e : *list) e.removed = true;
      if (holds_ == 0) list->clear();
    }
  }

  // Calls visit with each listener that was in the list when the walk began and may still be
  // called, in the order added, until visit returns true. The list is held meanwhile, so the
  // listener visit is given stays in place even when its own call removes it.
  template <class Visit>
  void walk(Visit&& visit) {
    hold();
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      Entry& e = entries_[i];
      if (e.removed) continue;
      if (ownerGone(e.owner)) {
        e.removed = true;
        continue;
      }
      if (visit(std::as_const(e.listener))) break;
    }
    release();
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Listener listener;
    Owner owner;
    bool removed = false;
  };

  std::vector<Entry> entries_;
  std::vector<Entry> waiting_;
  int holds_ = 0;
};

}  // namespace eng
