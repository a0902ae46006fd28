/*
 * Creates scenes on demand, moves between them and lays one overlay at a time above the current
 * one, sending their events as it goes. Requests hand their work to run(), which keeps operations
 * from nesting: one asked for inside another waits in queued_. An animated effect has two parts: a
 * method starts a transition, and its completion comes back through run() with a token to finish
 * the job. change_ and overlayAnim_ hold the effect in flight, while current_ already names the
 * new scene from the start of a change.
 */
#include "engine/scenes/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/input/Input.h"

namespace eng {

namespace {

// Invisible and hit-testable over the whole content: swallows every touch and tap beneath a
// modal overlay.
class ModalBlocker : public DisplayObject {
 public:
  static std::shared_ptr<ModalBlocker> make() {
    auto b = std::shared_ptr<ModalBlocker>(new ModalBlocker());
    b->isVisible = false;
    b->isHitTestable = true;
    b->name = "modalBlocker";
    b->addTouchListener([](TouchEvent&) { return true; });
    b->addTapListener([](TapEvent&) { return true; });
    return b;
  }
  // Every point counts as a hit, so the blocker needs no size and none has to follow the
  // content's.
  bool hitsLocal(Point) const override { return true; }
};

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): the JSON member's move is flagged, not ours
struct SceneManager::Change {
  // Empty when no scene was current, as on the first change; find() then yields no old scene to
  // hide.
  std::string from;
  std::string to;
  nlohmann::json params;
  // Length of each half of a fade in ms: a time of 500 gives 250 out and 250 in. Zero means no
  // fade.
  double half = 0;
  // False until the old view is hidden. finishChange reads it to know whether the old scene's half
  // is still owed.
  bool fadingIn = false;
  TransitionId transition = 0;
  unsigned token = 0;
};

// NOLINTNEXTLINE(bugprone-exception-escape): as above
struct SceneManager::OverlayAnim {
  bool showing = true;
  OverlayOptions options;
  TransitionId transition = 0;
  unsigned token = 0;
};

// The stage, transitions, input and store are held by reference and must outlive the manager,
// whose destructor still cancels transitions.
SceneManager::SceneManager(SceneHost host, Group& stage, Transitions& transitions, Input& input,
                           SharedStore& shared, float contentHeight)
    : host_(std::move(host)),
      stage_(stage),
      transitions_(transitions),
      input_(input),
      height_(contentHeight),
      shared_(shared) {
  group_ = Group::create();
  group_->name = "sceneManager";
  stage_.insert(group_);
}

SceneManager::~SceneManager() { discardAll(); }

void SceneManager::discardAll() {
  // Set before anything is released, so that a request made by a scene on its way out is dropped
  // by run().
  closing_ = true;
  change_.reset();
  overlayAnim_.reset();
  queued_.clear();
  current_.clear();
  overlay_.clear();
  for (auto& [name, scene] : scenes_) {
    transitions_.cancelFor(scene->viewHandle().get());
    if (host_.endOwner) host_.endOwner(scene->owner());
    scene->view().removeSelf();
  }
  // Moved out first: a scene's destructor may still ask the manager what it holds.
  auto scenes = std::move(scenes_);
  scenes_.clear();
  scenes.clear();
}

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
  // Registering a name again replaces its factory; a scene already created from the old one stays
  // until it is destroyed.
  factories_[name] = std::move(factory);
}

Scene* SceneManager::find(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

// Runs op now, or later when that would nest. A gotoScene from a show handler finds busy_ above
// zero and is queued; the outermost run() calls it once the current operation has returned.
// Requests queued while draining are picked up by the same loop, in the order they were made.
void SceneManager::run(std::function<void()> op) {
  if (closing_) return;
  if (busy_ > 0) {
    queued_.push_back(std::move(op));
    return;
  }
  if (input_.dispatching()) {
    // Goes through run() again instead of calling op directly, since the manager may be busy or
    // closing by the time input is idle.
    input_.whenIdle([this, op = std::move(op)]() mutable { run(std::move(op)); });
    return;
  }
  ++busy_;
  op();
  while (!queued_.empty()) {
    // Taken out of the vector before it is called: the operation may queue more, which can move
    // the vector's elements.
    auto next = std::move(queued_.front());
    queued_.erase(queued_.begin());
    next();
  }
  --busy_;
}

void SceneManager::emit(Scene& scene, void (Scene::*handler)(SceneEvent&), ScenePhase phase,
                        const nlohmann::json& params, const std::string& parent) {
  // The event's own copy: a handler may end the change or overlay that holds the caller's.
  const nlohmann::json own = params;
  // The event refers to `own`, so its params last only for this call; a handler that needs them
  // later must copy them.
  SceneEvent event{phase, own, parent};
  (scene.*handler)(event);
  if (host_.requestRedraw) host_.requestRedraw();
}

Scene* SceneManager::ensureCreated(const std::string& name, const nlohmann::json& params) {
  // A scene that already exists is returned as it is: no create event, and the params go unused.
  if (Scene* s = find(name)) return s;
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  std::unique_ptr<Scene> scene = it->second ? it->second() : nullptr;
  if (!scene) {
    logLine("SceneManager: scene \"" + name + "\" could not be made");
    return nullptr;
  }
  scene->name_ = name;
  scene->engine_ = host_.engine;
  scene->view_ = Group::create();
  scene->view_->name = name;
  scene->view_->isVisible = false;
  group().insert(scene->view_);
  Scene* raw = scene.get();
  // Stored before the create event, so that find() already knows the scene inside its own handler.
  scenes_[name] = std::move(scene);
  emit(*raw, &Scene::create, ScenePhase::Did, params);
  return raw;
}

void SceneManager::placeBlocker(bool on) {
  if (!on) {
    if (blocker_) blocker_->removeSelf();
    return;
  }
  if (!blocker_) blocker_ = ModalBlocker::make();
  Scene* overlay = find(overlay_);
  // The blocker goes in first and the overlay is raised after it; the other way round the blocker
  // would take the overlay's own touches. overlay_ must already name the overlay.
  group().insertObject(blocker_);
  if (overlay != nullptr) overlay->view().toFront();
}

bool SceneManager::gotoScene(const std::string& name, SceneOptions options) {
  if (!isRegistered(name)) {
    logLine("SceneManager: no scene named \"" + name + "\"");
    return false;
  }
  // Name and options are copied into the operation because it may run after the caller has
  // returned. The true below tells only that the name is registered, not that the scene has been
  // shown.
  run([this, name, options = std::move(options)] { doGoto(name, options); });
  return true;
}

void SceneManager::doGoto(const std::string& name, const SceneOptions& options) {
  // Settles the running change first, so the old scene below is one fully shown. Asking again for
  // the scene that is fading in thus ends its fade at once and then returns.
  if (change_) finishChange();
  if (name == current_) return;
  // Default options mean no effect and no keep: a scene at rest as the overlay is destroyed here,
  // and built afresh if it is also the target.
  if (!overlay_.empty()) doHideOverlay({});
  Scene* old = find(current_);
  if (old != nullptr) emit(*old, &Scene::hide, ScenePhase::Will, options.params.value());
  Scene* next = ensureCreated(name, options.params.value());
  if (next == nullptr) {
    // The factory failed: nothing changes (the old scene stays on screen).
    if (old != nullptr) emit(*old, &Scene::show, ScenePhase::Did, options.params.value());
    return;
  }
  const std::string from = current_;
  current_ = name;
  next->view().toFront();
  emit(*next, &Scene::show, ScenePhase::Will, options.params.value());

  change_ = std::make_unique<Change>();
  change_->from = from;
  change_->to = name;
  change_->params = options.params.value();
  change_->token = nextToken_++;
  const bool fade = options.effect == "fade" && options.time > 0;
  change_->half = fade ? options.time / 2 : 0;
  if (old != nullptr && fade) {
    const unsigned token = change_->token;
    TransitionOptions t;
    t.system = true;
    t.time = change_->half;
    t.alpha = 0;
    t.onComplete = [this, token] {
      run([this, token] {
        // A completion may arrive after its change was finished early. The token rejects one
        // belonging to an earlier change, and fadingIn one whose first half is already done.
        if (change_ && change_->token == token && !change_->fadingIn) {
          completeOut(true);
        }
      });
    };
    change_->transition = transitions_.to(old->viewHandle(), std::move(t));
    return;
  }
  // Reached without a fade, or with one but no old scene; then only the fade in runs, still over
  // half the time.
  completeOut(fade);
}

// The old view is gone: hide it, then bring the new one in (faded when asked).
void SceneManager::completeOut(bool fadeIn) {
  if (Scene* old = find(change_->from)) {
    transitions_.cancelFor(old->viewHandle().get());
    old->view().isVisible = false;
    // The scene stays created, so its faded view must be opaque again for its next entry.
    old->view().alpha = 1;
    emit(*old, &Scene::hide, ScenePhase::Did, change_->params);
  }
  change_->fadingIn = true;
  Scene* next = find(change_->to);
  if (next == nullptr) {
    change_.reset();
    return;
  }
  next->view().isVisible = true;
  if (fadeIn && change_->half > 0) {
    next->view().alpha = 0;
    const unsigned token = change_->token;
    TransitionOptions t;
    t.system = true;
    t.time = change_->half;
    t.alpha = 1;
    t.onComplete = [this, token] {
      run([this, token] {
        if (change_ && change_->token == token) completeIn();
      });
    };
    change_->transition = transitions_.to(next->viewHandle(), std::move(t));
    return;
  }
  completeIn();
}

void SceneManager::completeIn() {
  Scene* next = find(change_->to);
  // Copied out because the change is dropped before the event: inside show Did, this change no
  // longer counts as running.
  const nlohmann::json params = change_->params;
  change_.reset();
  if (next == nullptr) return;
  transitions_.cancelFor(next->viewHandle().get());
  next->view().isVisible = true;
  next->view().alpha = 1;
  emit(*next, &Scene::show, ScenePhase::Did, params);
}

void SceneManager::finishChange() {
  if (!change_) return;
  transitions_.cancel(change_->transition);
  // Interrupted while fading out, completeOut(false) goes on through completeIn and clears
  // change_. Interrupted while fading in, only completeIn is left. Either way the events keep
  // their usual order.
  if (!change_->fadingIn) completeOut(false);
  if (change_) completeIn();
}

bool SceneManager::showOverlay(const std::string& name, OverlayOptions options) {
  if (!isRegistered(name)) {
    logLine("SceneManager: no scene named \"" + name + "\"");
    return false;
  }
  run([this, name, options = std::move(options)] { doShowOverlay(name, options); });
  return true;
}

void SceneManager::hideOverlay(OverlayOptions options) {
  run([this, options = std::move(options)] { doHideOverlay(options); });
}

void SceneManager::doShowOverlay(const std::string& name, const OverlayOptions& options) {
  if (change_) finishChange();
  if (name == current_) return;  // a scene cannot lie over itself
  // Also applies when the same overlay is asked for again: at rest, it is hidden, destroyed and
  // created anew.
  if (!overlay_.empty()) doHideOverlay({});
  Scene* scene = ensureCreated(name, options.params.value());
  if (scene == nullptr) return;
  overlay_ = name;
  overlayModal_ = options.isModal;
  Group& view = scene->view();
  view.isVisible = true;
  view.toFront();
  placeBlocker(options.isModal);
  emit(*scene, &Scene::show, ScenePhase::Will, options.params.value(), current_);
  if (overlay_ != name) return;  // hidden again by its own show handler

  // An unknown effect name or a time of zero shows the overlay at once, with show Did right after
  // show Will.
  const bool animate =
      options.time > 0 && (options.effect == "fade" || options.effect == "fromBottom");
  if (!animate) {
    emit(*scene, &Scene::show, ScenePhase::Did, options.params.value(), current_);
    return;
  }
  TransitionOptions t;
  if (options.effect == "fade") {
    view.alpha = 0;
    t.alpha = 1;
  } else {
    // Starts one content height down and slides to 0: with a height of 480, y runs from 480 to 0.
    view.y = height_;
    t.y = 0;
  }
  animateOverlay(*scene, true, options, std::move(t));
}

void SceneManager::doHideOverlay(const OverlayOptions& options) {
  // A show in progress is completed first, so its show Did precedes hide Will. A hide in progress
  // is completed too, which empties overlay_ and ends this call without a second hide Will.
  if (overlayAnim_) finishOverlayAnim();
  if (overlay_.empty()) return;
  Scene* scene = find(overlay_);
  if (scene == nullptr) {
    overlay_.clear();
    placeBlocker(false);
    return;
  }
  emit(*scene, &Scene::hide, ScenePhase::Will, options.params.value(), current_);
  const bool animate =
      options.time > 0 && (options.effect == "fade" || options.effect == "slideDown");
  if (!animate) {
    // No transition is started; the record only lets finishOverlayAnim do the same closing steps
    // as after an animated hide.
    overlayAnim_ = std::make_unique<OverlayAnim>();
    overlayAnim_->showing = false;
    overlayAnim_->options = options;
    finishOverlayAnim();
    return;
  }
  TransitionOptions t;
  if (options.effect == "fade") {
    t.alpha = 0;
  } else {
    t.y = height_;
  }
  animateOverlay(*scene, false, options, std::move(t));
}

void SceneManager::animateOverlay(Scene& scene, bool showing, const OverlayOptions& options,
                                  TransitionOptions t) {
  overlayAnim_ = std::make_unique<OverlayAnim>();
  overlayAnim_->showing = showing;
  overlayAnim_->options = options;
  overlayAnim_->token = nextToken_++;
  t.system = true;
  t.time = options.time;
  const unsigned token = overlayAnim_->token;
  t.onComplete = [this, token] {
    run([this, token] {
      if (overlayAnim_ && overlayAnim_->token == token) finishOverlayAnim();
    });
  };
  overlayAnim_->transition = transitions_.to(scene.viewHandle(), std::move(t));
}

void SceneManager::finishOverlayAnim() {
  // Moved out first, so that handlers called below no longer see an animation running.
  std::unique_ptr<OverlayAnim> anim = std::move(overlayAnim_);
  if (!anim) return;
  transitions_.cancel(anim->transition);
  Scene* scene = find(overlay_);
  if (scene == nullptr) return;
  Group& view = scene->view();
  // Both are reset whatever the effect was, so a kept overlay starts from its resting place when
  // shown again.
  view.alpha = 1;
  view.y = 0;
  if (anim->showing) {
    emit(*scene, &Scene::show, ScenePhase::Did, anim->options.params.value(), current_);
    return;
  }
  view.isVisible = false;
  placeBlocker(false);
  // Saved because overlay_ is emptied before hide Did, while destroyScene still needs the name.
  const std::string name = overlay_;
  overlay_.clear();
  emit(*scene, &Scene::hide, ScenePhase::Did, anim->options.params.value(), current_);
  if (!anim->options.keep) destroyScene(name);
}

bool SceneManager::loadScene(const std::string& name) { return loadScene(name, nlohmann::json()); }

bool SceneManager::loadScene(const std::string& name, const nlohmann::json& params) {
  if (!isRegistered(name)) {
    logLine("SceneManager: no scene named \"" + name + "\"");
    return false;
  }
  run([this, name, params] { ensureCreated(name, params); });
  return true;
}

void SceneManager::removeHidden() {
  run([this] {
    // Names are gathered first, since destroyScene erases from the map being walked.
    std::vector<std::string> hidden;
    for (const auto& [name, scene] : scenes_) {
      const bool inChange = change_ && (change_->from == name || change_->to == name);
      if (name != current_ && name != overlay_ && !inChange) hidden.push_back(name);
    }
    for (const std::string& name : hidden) destroyScene(name);
  });
}

bool SceneManager::removeScene(const std::string& name) {
  if (find(name) == nullptr || name == current_ || name == overlay_) return false;
  run([this, name] {
    // Checked again because the operation may have waited, and the scene may have been shown
    // meanwhile.
    const bool inChange = change_ && (change_->from == name || change_->to == name);
    if (name != current_ && name != overlay_ && !inChange) destroyScene(name);
  });
  return true;
}

void SceneManager::destroyScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) return;
  std::unique_ptr<Scene> scene = std::move(it->second);
  // Out of the map before the destroy event, so find() no longer returns it; the local pointer
  // keeps it alive to the end. Its owner is ended after the handler, which catches anything the
  // handler itself started under that owner.
  scenes_.erase(it);
  emit(*scene, &Scene::destroy, ScenePhase::Did, {});
  transitions_.cancelFor(scene->viewHandle().get());
  if (host_.endOwner) host_.endOwner(scene->owner());
  scene->view().removeSelf();
}

}  // namespace eng
