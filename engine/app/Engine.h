#pragma once
// The engine facade: one stage, input, the virtual clock with its timers, transitions and
// frame callbacks, and the scene manager. The platform loop (a real window) and the headless
// harness both drive it through touch(), key() and advance(), all in content coordinates and
// virtual milliseconds, then draw() when needsRedraw().
//
// advance(ms) moves the clock to now + ms. Timers due on the way fire in due order, each at its
// own due time, with transitions stepped to that time first; at the end transitions are
// stepped to the final time and the frame callbacks run once.
//
// A step longer than kStallMs is a stall (a blocking call, a suspended process), not time the
// app lived through: the clock jumps to its end, transitions are stepped there, and each timer
// that came due meanwhile fires once, in due order, at the new time. A timer that re-arms
// itself (a playback tick) therefore fires once and goes on from there instead of in a burst.
//
// Shutdown: the scenes go first (what they owned ends with them), then every timer,
// transition, frame callback and app-wide listener, then the shared store (the app's state,
// which scenes and listeners may reach to the end), then the stage.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/SharedStore.h"
#include "engine/base/SystemServices.h"
#include "engine/display/Group.h"
#include "engine/display/Measurer.h"
#include "engine/input/Input.h"
#include "engine/input/KeyboardFocus.h"
#include "engine/timing/Clock.h"
#include "engine/timing/FrameCallbacks.h"
#include "engine/timing/Timers.h"
#include "engine/timing/Transitions.h"

struct SDL_Renderer;
struct SDL_Rect;

namespace eng {

struct Viewport;
class StageRenderer;
class ImagePrefetch;
class AlertView;
class Resources;
class SceneManager;

struct EngineConfig {
  int contentWidth = 640;
  int contentHeight = 1136;
  SystemServices* services = nullptr;  // not owned; must outlive the engine. When null the
                                       // engine records requests in its own RecordingServices.
};

class Engine {
 public:
  static constexpr double kStallMs = 250;
  // Copies the renderer keeps for a zoom that may go on, and the sheets it decoded ahead of one,
  // are let go once no frame has been drawn for this long.
  static constexpr double kZoomCopiesIdleMs = 500;

  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Group& stage() { return *stage_; }
  const std::shared_ptr<Group>& stageHandle() const { return stage_; }
  int contentWidth() const { return config_.contentWidth; }
  int contentHeight() const { return config_.contentHeight; }

  SystemServices& services() { return *services_; }
  // The fonts, image sizes and resource folder of this engine (the services' resource
  // folder); they measure the texts and images of its stage.
  Resources& resources() { return *resources_; }
  // The name of the widget theme of this engine (see engine/widgets/Theme.h).
  const std::string& widgetTheme() const { return widgetTheme_; }
  void setWidgetTheme(std::string name) { widgetTheme_ = std::move(name); }
  SharedStore& shared() { return shared_; }

  SceneManager& scenes() { return *scenes_; }
  Timers& timers() { return timers_; }
  Transitions& transitions() { return transitions_; }
  FrameCallbacks& frames() { return frames_; }
  Input& input() { return *input_; }
  // The keyboard's focus ring (Tab, Shift+Tab, Enter and Space); it hears every key first.
  KeyboardFocus& focus() { return *focus_; }

  // Driven by the platform or the harness.
  void touch(int id, TouchPhase phase, Point pos);
  bool key(const std::string& name, KeyPhase phase);  // true: handled, skip the default
  bool wheel(Point pos, float notches);               // true: a listener handled it
  bool key(const KeyEvent& event);
  void advance(double ms);
  double now() const { return clock_.now(); }

  // Draws an alert over the stage (the services' presenter of a real window); see AlertView.
  AlertView& alerts() { return *alerts_; }

  // Ends every timer, transition, frame callback and app-wide listener of the owner.
  void endOwner(const Owner& owner);

  bool isAnimating() const;  // a transition (also one waiting on its delay) or frame callback
  std::optional<double> msUntilNextTimer() const;  // 0 when one is already due
  bool multitouchEnabled() const { return input_->multitouchEnabled(); }

  // Something happened since the last draw: input, a custom event, a timer, a transition step,
  // a frame callback or a scene change.
  bool needsRedraw() const { return dirty_ || input_->eventCount() != drawnEvents_; }
  void requestRedraw() { dirty_ = true; }
  // The next draw redraws the whole output, not only what changed: the window's pixels were
  // lost (exposed, resized) or drawn over.
  void requestWholeRedraw();
  // Pictures being decoded ahead of their first use (see ImagePrefetch.h).
  void usePrefetchedImages(std::shared_ptr<ImagePrefetch> prefetch);
  // The parts of the output the last draw redrew, or nullptr when it redrew all of it.
  const std::vector<SDL_Rect>* lastRedrawnParts() const;
  // Draws the stage through the display renderer (what changed since the last draw, where the
  // output keeps its pixels); does not present.
  void draw(SDL_Renderer* renderer, const Viewport& viewport);
  // Frames drawn so far: with the clock, the frames a second that a measurement from outside
  // cannot see in a window.
  long framesDrawn() const { return framesDrawn_; }
  // The clock at the last frame drawn: where a burst of frames ended.
  double lastFrameMs() const { return lastDrawMs_; }
  // The output still holds the frame the last draw left in it (a window shown by copying
  // parts of its back buffer, not by swapping buffers; see StageRenderer).
  void setOutputKeepsShownFrame(bool keeps) { outputKeepsShownFrame_ = keeps; }
  // Drops the textures made for the renderer of the last draw. Call it before destroying that
  // SDL renderer: a new renderer may be given the same address.
  void releaseRenderer();

 private:
  // Lets the renderer's copies and sheets decoded ahead for a zoom go once no frame has been
  // drawn for kZoomCopiesIdleMs, checking again `ms` after now.
  void dropZoomCopiesWhenIdle(double ms);

  EngineConfig config_;
  std::unique_ptr<SystemServices> ownServices_;
  SystemServices* services_ = nullptr;
  SharedStore shared_;  // before everything that may reach it, so it is destroyed after them
  std::unique_ptr<Resources> resources_;
  // Objects made outside the stage while this engine lives are measured by its resources.
  std::unique_ptr<MeasurerScope> measurerScope_;
  std::string widgetTheme_ = "light";
  std::shared_ptr<Group> stage_;
  Clock clock_;
  Timers timers_;
  Transitions transitions_;
  FrameCallbacks frames_;
  long framesDrawn_ = 0;
  std::unique_ptr<Input> input_;
  std::unique_ptr<KeyboardFocus> focus_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<AlertView> alerts_;
  std::unique_ptr<StageRenderer> renderer_;
  bool outputKeepsShownFrame_ = false;
  SDL_Renderer* rendererFor_ = nullptr;
  bool dirty_ = true;
  std::uint64_t drawnEvents_ = 0;
  double lastDrawMs_ = 0;
  TimerId zoomCopiesCheck_ = 0;
};

using AppEntry = std::function<void(Engine&)>;  // the app's entry module

}  // namespace eng
