/*
 * Moves object fields and custom properties from a start value to an end value over clock time. to
 * builds a Running with one channel per property; step then advances those in active_, and
 * completions run after the walk from completing_. Transitions created during the walk wait in
 * added_, and cancelling during it only marks entries done, so active_ keeps its order and size
 * until the walk ends. When two transitions move the same property, the one that starts later
 * takes it over.
 */
#include "engine/timing/Transitions.h"

#include <algorithm>

namespace eng {

namespace {

// Pairs an optional end value with the member it drives, so one loop in to can build the channels
// for all six fields.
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
  r.owner = std::move(options.owner);
  r.tag = std::move(options.tag);
  r.system = options.system;
  r.start = clock_.now() + std::max(0.0, options.delay);
  r.time = std::max(0.0, options.time);
  r.easing = options.easing ? std::move(options.easing) : Easing(easing::linear);
  r.onComplete = std::move(options.onComplete);
  r.onStep = std::move(options.onStep);
  const Named named[] = {{&options.x, &DisplayObject::x},
                         {&options.y, &DisplayObject::y},
                         {&options.xScale, &DisplayObject::xScale},
                         {&options.yScale, &DisplayObject::yScale},
                         {&options.rotation, &DisplayObject::rotation},
                         {&options.alpha, &DisplayObject::alpha}};
  if (object) {
    for (const Named& n : named) {
      if (!n.value->has_value()) continue;
      // The address of the field identifies the property, which lets takeOver recognise two
      // transitions that move the same field of the same object.
      const PropertyTarget target{&((*object).*n.field), 0};
      r.channels.push_back({n.field, {}, 0, **n.value, target});
    }
  }
  for (TweenProperty& p : options.extra) {
    if (!p.get || !p.set) continue;
    const float target = p.to;
    const PropertyTarget where = p.target;
    r.channels.push_back({nullptr, std::move(p), 0, target, where});
  }

  // This case enters no list: the callbacks run before to returns, so the caller does not have the
  // id yet and running never reports it.
  if (r.time <= 0 && r.start <= clock_.now()) {
    // Nothing to animate: the end values hold at once, over whatever ran on them.
    takeOver(r);
    apply(r, object.get(), 1);
    if (r.onStep) r.onStep(1);
    if (r.onComplete) r.onComplete();
    return r.id;
  }
  // Without a delay the start values are the ones at creation; with one, those at its start.
  if (r.start <= clock_.now()) begin(r, object.get());
  const TransitionId id = r.id;
  (stepping_ ? added_ : active_).push_back(std::move(r));
  return id;
}

// An object at x 100 with options.x 0 is put at 0 and options.x becomes 100, so to moves it from 0
// back to 100. The jump happens at once even with a delay, and the object waits at the given
// values until the start.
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
    if (c.taken) continue;
    const float v = c.from + (c.to - c.from) * eased;
    if (c.field != nullptr) {
      // Exact end values, free of rounding in the interpolation.
      if (object != nullptr) object->*c.field = eased >= 1 ? c.to : v;
    } else {
      c.custom.set(eased >= 1 ? c.to : v);
    }
  }
}

// takeOver comes first so that older transitions let go of the properties; the start values are
// then read from where those left them, and the movement continues without a jump.
void Transitions::begin(Running& r, DisplayObject* object) {
  takeOver(r);
  for (Channel& c : r.channels) {
    c.from = c.field != nullptr ? (object != nullptr ? object->*c.field : 0) : c.custom.get();
  }
  r.started = true;
}

// Takes single channels, not whole transitions: if an older one moves x and y and the newer one
// moves x, the older goes on with y alone.
void Transitions::takeOver(const Running& newer) {
  for (auto* list : {&active_, &added_}) {
    for (Running& older : *list) {
      // A delayed transition that has not started keeps its channels; it does its own takeover
      // when it begins.
      if (older.done || !older.started || older.id == newer.id) continue;
      bool touched = false;
      bool left = false;
      for (Channel& c : older.channels) {
        if (c.taken) continue;
        // A custom property without a target object is never matched, so several transitions may
        // drive it at once.
        const bool same = c.target.object != nullptr &&
                          std::any_of(newer.channels.begin(), newer.channels.end(),
                                      [&](const Channel& n) { return n.target == c.target; });
        if (same) {
          c.taken = true;
          touched = true;
        } else {
          left = true;
        }
      }
      // Nothing left to move: it is cancelled, so its completion never runs.
      if (touched && !left) older.done = true;
    }
  }
}

bool Transitions::step() {
  if (stepping_) return false;
  stepping_ = true;
  const double now = clock_.now();
  bool changed = false;
  // Indexed: callbacks may start transitions (they wait in added_) but never reorder this list.
  for (size_t i = 0; i < active_.size(); ++i) {
    Running& r = active_[i];
    if (r.done) continue;
    std::shared_ptr<DisplayObject> object = r.object.lock();
    // hasObject tells an object that has gone from one that was never given; a transition of
    // custom properties alone goes on without an object.
    if ((r.hasObject && !object) || ownerGone(r.owner)) {
      r.done = true;  // the object or owner is gone: the transition just ends
      changed = true;
      continue;
    }
    if (now < r.start) continue;
    if (!r.started) begin(r, object.get());
    // With start 100 and time 200, a clock at 150 gives t 0.25. A time of 0 is answered first to
    // avoid dividing by it.
    const double t = r.time <= 0 ? 1 : std::clamp((now - r.start) / r.time, 0.0, 1.0);
    const float eased = t >= 1 ? 1 : r.easing(static_cast<float>(t));
    apply(r, object.get(), eased);
    changed = true;
    if (r.onStep) {
      auto onStep = r.onStep;  // a copy: the callback may cancel this very transition
      onStep(eased);
    }
    // Read again through the list because onStep may have cancelled this transition, in which case
    // its completion must not run.
    if (t >= 1 && !active_[i].done) {
      Running& ended = active_[i];
      ended.done = true;
      if (ended.onComplete) {
        // The id, object, owner and tag go along so that cancelWhere can still match the
        // transition while its completion waits.
        Running finishing;
        finishing.id = ended.id;
        finishing.object = ended.object;
        finishing.hasObject = ended.hasObject;
        finishing.owner = ended.owner;
        finishing.tag = ended.tag;
        finishing.system = ended.system;
        finishing.onComplete = std::move(ended.onComplete);
        finishing.started = true;
        completing_.push_back(std::move(finishing));
      }
    }
  }
  std::erase_if(active_, [](const Running& r) { return r.done; });
  stepping_ = false;
  // Runs with stepping_ already off, so a transition started by a completion goes straight into
  // active_, ahead of those waiting in added_.
  runCompletions();
  for (Running& r : added_) {
    if (!r.done) active_.push_back(std::move(r));
  }
  added_.clear();
  return changed;
}

// Completions may start or cancel transitions, also each other: each runs only if nothing
// cancelled it since its transition ended.
void Transitions::runCompletions() {
  while (!completing_.empty()) {
    // Taken off the list before the call, because the completion may cancel others or look up its
    // own id, which then no longer counts as running.
    Running next = std::move(completing_.front());
    completing_.erase(completing_.begin());
    if (next.done || !next.onComplete) continue;
    next.onComplete();
  }
}

int Transitions::cancelWhere(const std::function<bool(const Running&)>& match) {
  int n = 0;
  for (auto* list : {&active_, &added_, &completing_}) {
    for (Running& r : *list) {
      if (!r.done && match(r)) {
        r.done = true;
        ++n;
      }
    }
  }
  // During a step the entries stay, as step still holds an index and a reference into active_.
  // Marked entries in completing_ are dropped by runCompletions instead.
  if (!stepping_) {
    for (auto* list : {&active_, &added_}) {
      std::erase_if(*list, [](const Running& x) { return x.done; });
    }
  }
  return n;
}

bool Transitions::cancel(TransitionId id) {
  return cancelWhere([id](const Running& r) { return r.id == id; }) > 0;
}

// Spares transitions marked system, which clear cancels too.
int Transitions::cancelAll() {
  return cancelWhere([](const Running& r) { return !r.system; });
}

int Transitions::cancelFor(const DisplayObject* object) {
  return cancelWhere(
      [object](const Running& r) { return r.hasObject && r.object.lock().get() == object; });
}

int Transitions::cancelTag(const std::string& tag) {
  return cancelWhere([&tag](const Running& r) { return r.tag == tag; });
}

int Transitions::cancelOwner(const Owner& owner) {
  if (!hasOwner(owner)) return 0;
  return cancelWhere([&owner](const Running& r) { return sameOwner(r.owner, owner); });
}

void Transitions::clear() {
  cancelWhere([](const Running&) { return true; });
}

bool Transitions::running(TransitionId id) const {
  for (const auto* list : {&active_, &added_, &completing_}) {
    for (const Running& r : *list) {
      if (r.id == id && !r.done) return true;
    }
  }
  return false;
}

// Transitions that have ended and only await their completion are not counted, although running
// still reports them.
std::size_t Transitions::size() const {
  std::size_t n = 0;
  for (const auto* list : {&active_, &added_}) {
    n += static_cast<std::size_t>(
        std::count_if(list->begin(), list->end(), [](const Running& r) { return !r.done; }));
  }
  return n;
}

}  // namespace eng
