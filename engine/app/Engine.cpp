#include "engine/app/Engine.h"

#include "engine/app/AlertView.h"
#include "engine/render/Resources.h"
#include "engine/render/StageRenderer.h"
#include "engine/scenes/SceneManager.h"

namespace eng {

Engine::Engine(EngineConfig config)
    : config_(config), stage_(Group::create()), timers_(clock_), transitions_(clock_) {
  stage_->name = "stage";
  services_ = config_.services;
  if (services_ == nullptr) {
    ownServices_ =
        std::make_unique<RecordingServices>(std::filesystem::path{}, std::filesystem::path{});
    services_ = ownServices_.get();
  }
  resources_ = std::make_unique<Resources>(services_->resourceDir());
  stage_->measurer = resources_.get();
  measurerScope_ = std::make_unique<MeasurerScope>(resources_.get());
  input_ = std::make_unique<Input>(*stage_, clock_, static_cast<float>(config_.contentWidth));
  focus_ =
      std::make_unique<KeyboardFocus>(*stage_, *input_, static_cast<float>(config_.contentWidth),
                                      static_cast<float>(config_.contentHeight));
  input_->setKeyFilter([this](const KeyEvent& key) { return focus_->onKey(key); });
  SceneHost host;
  host.engine = this;
  host.requestRedraw = [this] { requestRedraw(); };
  host.endOwner = [this](const Owner& owner) { endOwner(owner); };
  scenes_ = std::make_unique<SceneManager>(std::move(host), *stage_, transitions_, *input_, shared_,
                                           static_cast<float>(config_.contentHeight));
  alerts_ = std::make_unique<AlertView>(*stage_, *input_, static_cast<float>(config_.contentWidth),
                                        static_cast<float>(config_.contentHeight));
  // A real window's alerts are drawn here, so they never hold up the loop.
  services_->setAlertPresenter([this](const AlertRequest& alert) {
    alerts_->show(alert);
    requestRedraw();
  });
}

Engine::~Engine() {
  services_->setAlertPresenter({});  // the services outlive the engine
  // Scenes first: their destructors may still reach timers, transitions, input and the store.
  scenes_->discardAll();
  auto endEverything = [this] {
    transitions_.clear();
    timers_.cancelAll();
    frames_.clear();
    input_->clearListeners();
  };
  endEverything();
  // The app's state next, while the stage and the engine's parts still exist; whatever its
  // destructors start ends with it.
  shared_.clear();
  endEverything();
  scenes_.reset();
  alerts_.reset();
  // The stage may outlive the engine in a caller's handle; its measurer does not.
  stage_->measurer = nullptr;
  renderer_.reset();
}

void Engine::endOwner(const Owner& owner) {
  timers_.cancelOwner(owner);
  transitions_.cancelOwner(owner);
  frames_.removeOwner(owner);
  input_->removeOwner(owner);
}

void Engine::touch(int id, TouchPhase phase, Point pos) {
  // A click or a finger takes over from the keyboard: the ring goes.
  if (phase == TouchPhase::Began && id != KeyboardFocus::kKeyTouchId) focus_->pointerTouched();
  input_->touch(id, phase, pos);
  dirty_ = true;
}

bool Engine::key(const std::string& name, KeyPhase phase) {
  KeyEvent event;
  event.name = name;
  event.phase = phase;
  return key(event);
}

bool Engine::key(const KeyEvent& event) {
  const bool handled = input_->key(event);
  focus_->follow();
  dirty_ = true;
  return handled;
}

bool Engine::wheel(Point pos, float notches) {
  const bool handled = input_->wheel(pos, notches);
  dirty_ = true;
  return handled;
}

void Engine::advance(double ms) {
  const double target = clock_.now() + (ms > 0 ? ms : 0);
  timers_.beginStep();
  if (ms > kStallMs) {
    // A stall: no catching up tick by tick.
    clock_.set(target);
    if (transitions_.step()) dirty_ = true;
    if (timers_.fireOverdueOnce() > 0) dirty_ = true;
    if (transitions_.step()) dirty_ = true;
    if (!frames_.empty()) {
      frames_.run(clock_.now());
      dirty_ = true;
    }
    if (focus_->follow()) dirty_ = true;
    return;
  }
  // Every timer due on the way fires at its own time, with transitions stepped to it first.
  for (;;) {
    const std::optional<double> due = timers_.nextDue();
    if (!due || *due > target) break;
    clock_.set(*due);
    if (transitions_.step()) dirty_ = true;
    if (timers_.fireDue() > 0) dirty_ = true;
  }
  clock_.set(target);
  if (transitions_.step()) dirty_ = true;
  if (!frames_.empty()) {
    frames_.run(clock_.now());
    dirty_ = true;
  }
  if (focus_->follow()) dirty_ = true;
}

bool Engine::isAnimating() const { return !transitions_.empty() || !frames_.empty(); }

std::optional<double> Engine::msUntilNextTimer() const {
  if (timers_.size() == 0) return std::nullopt;
  const std::optional<double> due = timers_.nextDue();
  if (!due) return 0.0;  // only timers held back for the next step: due now
  return *due > clock_.now() ? *due - clock_.now() : 0.0;
}

void Engine::draw(SDL_Renderer* renderer, const Viewport& viewport) {
  if (renderer == nullptr) return;
  if (!renderer_ || rendererFor_ != renderer) {
    renderer_ = std::make_unique<StageRenderer>(renderer, *resources_);
    renderer_->clearColor = {1, 1, 1, 1};  // an empty stage is white, like a blank page
    rendererFor_ = renderer;
  }
  renderer_->outputKeepsShownFrame = outputKeepsShownFrame_;
  renderer_->draw(*stage_, viewport);
  ++framesDrawn_;
  // A text shown scaled in the middle of a zoom is drawn sharp in the frame after it rests.
  dirty_ = renderer_->wantsSharpFrame();
  drawnEvents_ = input_->eventCount();
  lastDrawMs_ = clock_.now();
  if ((renderer_->holdsSteppedCopies() || renderer_->holdsDecodesAhead()) &&
      !timers_.pending(zoomCopiesCheck_)) {
    dropZoomCopiesWhenIdle(kZoomCopiesIdleMs);
  }
}

void Engine::dropZoomCopiesWhenIdle(double ms) {
  zoomCopiesCheck_ = timers_.afterWithoutRedraw(ms, [this] {
    zoomCopiesCheck_ = 0;
    if (!renderer_ || !(renderer_->holdsSteppedCopies() || renderer_->holdsDecodesAhead())) {
      return;
    }
    const double idle = clock_.now() - lastDrawMs_;
    if (idle < kZoomCopiesIdleMs) {
      dropZoomCopiesWhenIdle(kZoomCopiesIdleMs - idle);
      return;
    }
    renderer_->dropSteppedCopies();
    renderer_->letGoOfDecodesAhead();
  });
}

const std::vector<SDL_Rect>* Engine::lastRedrawnParts() const {
  if (!renderer_ || renderer_->lastRedrawnWhole()) return nullptr;
  return &renderer_->lastRedrawnParts();
}

void Engine::usePrefetchedImages(std::shared_ptr<ImagePrefetch> prefetch) {
  resources_->setPrefetch(std::move(prefetch));
}

void Engine::requestWholeRedraw() {
  dirty_ = true;
  if (renderer_) renderer_->invalidate();
}

void Engine::releaseRenderer() {
  renderer_.reset();
  rendererFor_ = nullptr;
}

}  // namespace eng
