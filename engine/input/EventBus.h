#pragma once
// The app-wide event bus: custom events go, by name, to their listeners in the order added,
// each with a JSON payload. The bus follows the input's dispatch rules: while any dispatch is
// in progress (the input holds the bus), a listener added is first called by the next event
// and one removed is not called again, and a listener whose owner is gone is dropped uncalled.
// Listener ids come from the input, so that one removeListener takes either kind.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/ListenerList.h"

namespace eng {

using EventListener = std::function<void(const nlohmann::json& payload)>;

class EventBus {
 public:
  void add(ListenerId id, std::string name, EventListener listener, Owner owner);
  bool remove(ListenerId id) { return listeners_.remove(id); }
  int removeOwner(const Owner& owner) { return listeners_.removeOwner(owner); }
  void clear() { listeners_.clear(); }

  // Every listener of the name hears the payload, in the order added.
  void dispatch(const std::string& name, const nlohmann::json& payload);

  // Kept still from the first hold to the last release (see ListenerList).
  void hold() { listeners_.hold(); }
  void release() { listeners_.release(); }

 private:
  struct NamedListener {
    std::string name;
    EventListener listener;
  };
  ListenerList<NamedListener> listeners_;
};

}  // namespace eng
