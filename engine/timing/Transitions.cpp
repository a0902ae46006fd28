#include "engine/timing/Transitions.h"

#include <algorithm>

namespace eng {

namespace {

struct Named {
  const std::optional<float>* value;
  float DisplayObject::*field;
};

}  // namespace

TransitionId Transitions::to(const std::shared_ptr<DisplayObject>& object,
                             TransitionOptions options) {
  Running r;
  r.id = nextId_++;
  r.object = object;
  r.hasObject = object != nullptr;
  r.start = clock_.now() + std::max(0.0, options.delay);
  r.time = std::max(0.0, options.time);
  r.easing = options.easing ? std::move(options.easing) : Easing(easing::linear);
  r.onComplete = std::move(options.onComplete);
  const Named named[] = {{&options.x, &DisplayObject::x},
                         {&options.y, &DisplayObject::y},
                         {&options.xScale, &DisplayObject::xScale},
                         {&options.yScale, &DisplayObject::yScale},
                         {&options.rotation, &DisplayObject::rotation},
                         {&options.alpha, &DisplayObject::alpha}};
  if (object) {
    for (const Named& n : named) {
      if (n.value->has_value()) r.channels.push_back({n.field, {}, 0, **n.value});
    }
  }
  for (TweenProperty& p : options.extra) {
    if (!p.get || !p.set) continue;
    const float target = p.to;
    r.channels.push_back({nullptr, std::move(p), 0, target});
  }

  if (r.time <= 0 && r.start <= clock_.now()) {
    // Nothing to animate: the end values hold at once.
    apply(r, object.get(), 1);
    if (r.onComplete) r.onComplete();
    return r.id;
  }
  // Without a delay the start values are the ones at creation; with one, those at its start.
  if (r.start <= clock_.now()) begin(r, object.get());
  const TransitionId id = r.id;
  (stepping_ ? added_ : active_).push_back(std::move(r));
  return id;
}

TransitionId Transitions::from(const std::shared_ptr<DisplayObject>& object,
                               TransitionOptions options) {
  // Swap: the object jumps to the given values now and moves back to where it was.
  auto swap = [&](std::optional<float>& v, float& field) {
    if (v) std::swap(*v, field);
  };
  if (object) {
    swap(options.x, object->x);
    swap(options.y, object->y);
    swap(options.xScale, object->xScale);
    swap(options.yScale, object->yScale);
    swap(options.rotation, object->rotation);
    swap(options.alpha, object->alpha);
  }
  for (TweenProperty& p : options.extra) {
    if (!p.get || !p.set) continue;
    const float current = p.get();
    p.set(p.to);
    p.to = current;
  }
  return to(object, std::move(options));
}

void Transitions::apply(Running& r, DisplayObject* object, float eased) {
  for (Channel& c : r.channels) {
    const float v = c.from + (c.to - c.from) * eased;
    if (c.field != nullptr) {
      if (object != nullptr) object->*c.field = v;
    } else {
      c.custom.set(eased >= 1 ? c.to : v);
    }
  }
  if (eased >= 1 && object != nullptr) {
    // Exact end values, free of rounding in the interpolation.
    for (Channel& c : r.channels) {
      if (c.field != nullptr) object->*c.field = c.to;
    }
  }
}

void Transitions::begin(Running& r, DisplayObject* object) {
  for (Channel& c : r.channels) {
    c.from = c.field != nullptr ? (object != nullptr ? object->*c.field : 0) : c.custom.get();
  }
  r.started = true;
}

bool Transitions::step() {
  if (stepping_) return false;
  stepping_ = true;
  const double now = clock_.now();
  bool changed = false;
  std::vector<std::function<void()>> completions;
  for (Running& r : active_) {
    if (r.done) continue;
    std::shared_ptr<DisplayObject> object = r.object.lock();
    if (r.hasObject && !object) {
      r.done = true;  // the object is gone: the transition just ends
      changed = true;
      continue;
    }
    if (now < r.start) continue;
    if (!r.started) begin(r, object.get());
    const double t = r.time <= 0 ? 1 : std::clamp((now - r.start) / r.time, 0.0, 1.0);
    const float eased = t >= 1 ? 1 : r.easing(static_cast<float>(t));
    apply(r, object.get(), eased);
    changed = true;
    if (t >= 1) {
      r.done = true;
      if (r.onComplete) completions.push_back(std::move(r.onComplete));
    }
  }
  std::erase_if(active_, [](const Running& r) { return r.done; });
  stepping_ = false;
  // Completions may start or cancel transitions; they run with the list settled.
  for (auto& fn : completions) fn();
  for (Running& r : added_) active_.push_back(std::move(r));
  added_.clear();
  return changed;
}

bool Transitions::cancel(TransitionId id) {
  for (auto* list : {&active_, &added_}) {
    for (Running& r : *list) {
      if (r.id == id && !r.done) {
        r.done = true;
        if (!stepping_) std::erase_if(*list, [](const Running& x) { return x.done; });
        return true;
      }
    }
  }
  return false;
}

void Transitions::cancelAll() {
  for (auto* list : {&active_, &added_}) {
    for (Running& r : *list) r.done = true;
    if (!stepping_) list->clear();
  }
}

int Transitions::cancelFor(const DisplayObject* object) {
  int n = 0;
  for (auto* list : {&active_, &added_}) {
    for (Running& r : *list) {
      if (!r.done && r.hasObject && r.object.lock().get() == object) {
        r.done = true;
        ++n;
      }
    }
    if (!stepping_) std::erase_if(*list, [](const Running& x) { return x.done; });
  }
  return n;
}

bool Transitions::running(TransitionId id) const {
  for (const auto* list : {&active_, &added_}) {
    for (const Running& r : *list) {
      if (r.id == id && !r.done) return true;
    }
  }
  return false;
}

}  // namespace eng
