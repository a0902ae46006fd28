/*
 * Stores listeners with their names; dispatch walks the whole list and calls those whose name
 * matches.
 */
#include "engine/input/EventBus.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace eng {

void EventBus::add(ListenerId id, std::string name, EventListener listener, Owner owner) {
  listeners_.add(id, {std::move(name), std::move(listener)}, std::move(owner));
}

void EventBus::dispatch(const std::string& name, const nlohmann::json& payload) {
  listeners_.walk([&](const NamedListener& l) {
    if (l.name == name && l.listener) l.listener(payload);
    // False whether or not the listener was called.
    return false;
  });
}

}  // namespace eng
