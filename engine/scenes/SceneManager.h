#pragma once
// Named scenes, scene changes, overlays and the shared-variable store.
//
// The manager's group holds the scene views, then above them the overlay. It is put on the
// stage when the manager is made, before the app starts, so that stage objects the app adds
// later lie above the scenes unless it sends them back (toBack, insertAt).
//
// gotoScene(B) from A runs: A hide Will, B create (first entry only), B show Will, the effect,
// A hide Did, B show Did. With "fade" of time t, A's view fades out over t/2 and is hidden
// (A hide Did), then B's view fades in over t/2 (B show Did). A change asked for while one is
// running first finishes the running one at once. A change asked for from inside a scene event
// or an input dispatch runs right after it. Going to the current scene does nothing.
//
// Overlays: one at a time, above the current scene; hiding one destroys its scene unless the
// options say keep, so an overlay is built afresh each time it is shown. A modal overlay puts an
// invisible full-screen blocker under its view that takes every touch and tap. Effects in: "fade"
// (alpha 0 to 1) and "fromBottom" (from one content height below); out: "fade" and
// "slideDown". Events: overlay show Will/Did, hide Will/Did, with the parent scene's name.
//
// An unregistered name logs "SceneManager: no scene named \"<name>\"" and changes nothing.
//
// The manager's own fades are system transitions: Transitions::cancelAll() leaves them alone.
// Discarding a scene ends everything it owned (Scene::owner()) through the host's endOwner.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/SharedStore.h"
#include "engine/display/Group.h"
#include "engine/scenes/Scene.h"
#include "engine/scenes/SceneParams.h"
#include "engine/timing/Transitions.h"

namespace eng {

class Input;

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

// What the manager needs of the engine that holds it.
struct SceneHost {
  Engine* engine = nullptr;                    // handed to the scenes (Scene::engine)
  std::function<void()> requestRedraw;         // after every scene event
  std::function<void(const Owner&)> endOwner;  // ends what a discarded scene owned
};

struct SceneOptions {
  std::string effect{};  // "" (at once) or "fade"
  double time = 0;       // ms, the whole effect
  SceneParams params{};
};

struct OverlayOptions {
  bool isModal = false;
  std::string effect{};  // show: "", "fade", "fromBottom"; hide: "", "fade", "slideDown"
  double time = 0;
  SceneParams params{};
  bool keep = false;  // hide: keep the overlay scene (hidden) instead of destroying it
};

class SceneManager {
 public:
  SceneManager(SceneHost host, Group& stage, Transitions& transitions, Input& input,
               SharedStore& shared, float contentHeight);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  void registerScene(const std::string& name, SceneFactory factory);
  bool isRegistered(const std::string& name) const { return factories_.count(name) != 0; }
  std::vector<std::string> registeredNames() const {
    std::vector<std::string> names;
    for (const auto& entry : factories_) names.push_back(entry.first);
    return names;
  }

  // false when the name is not registered (logged, nothing changes).
  bool gotoScene(const std::string& name, SceneOptions options = {});
  bool showOverlay(const std::string& name, OverlayOptions options = {});
  void hideOverlay(OverlayOptions options = {});
  // Creates the scene and its view (hidden) without showing it.
  bool loadScene(const std::string& name);
  bool loadScene(const std::string& name, const nlohmann::json& params);
  // Destroys every created scene that is neither current nor the shown overlay.
  void removeHidden();
  // Destroys one hidden scene; false when it is shown or not created.
  bool removeScene(const std::string& name);

  std::string currentScene() const { return current_; }
  std::string overlayName() const { return overlay_; }
  bool changing() const { return change_ != nullptr || overlayAnim_ != nullptr; }
  Scene* find(const std::string& name) const;  // created scenes only
  Group& group() { return *group_; }

  SharedStore& shared() { return shared_; }  // the engine's; outlives every scene
  // The engine's shutdown: ends what every scene owned and releases the scenes, without
  // destroy events (the app is ending); asks for scene changes are ignored from here on.
  void discardAll();

 private:
  struct Change;
  struct OverlayAnim;
  Scene* ensureCreated(const std::string& name, const nlohmann::json& params);
  void emit(Scene& scene, void (Scene::*handler)(SceneEvent&), ScenePhase phase,
            const nlohmann::json& params, const std::string& parent = {});
  void run(std::function<void()> op);  // defers while busy
  void finishChange();
  void completeOut(bool fadeIn);
  void completeIn();
  // Starts the overlay's show or hide over options.time with t's targets; when it ends (and
  // no later animation has replaced it) finishOverlayAnim completes it.
  void animateOverlay(Scene& scene, bool showing, const OverlayOptions& options,
                      TransitionOptions t);
  void finishOverlayAnim();
  void doGoto(const std::string& name, const SceneOptions& options);
  void doShowOverlay(const std::string& name, const OverlayOptions& options);
  void doHideOverlay(const OverlayOptions& options);
  void destroyScene(const std::string& name);
  void placeBlocker(bool on);

  SceneHost host_;
  Group& stage_;
  Transitions& transitions_;
  Input& input_;
  float height_;  // an overlay comes "fromBottom" and goes "slideDown" over this
  std::shared_ptr<Group> group_;
  std::shared_ptr<DisplayObject> blocker_;
  std::map<std::string, SceneFactory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
  std::string current_;
  std::string overlay_;
  bool overlayModal_ = false;
  std::unique_ptr<Change> change_;
  std::unique_ptr<OverlayAnim> overlayAnim_;
  std::vector<std::function<void()>> queued_;
  int busy_ = 0;
  bool closing_ = false;
  // Tells a finished fade or slide from a later one that replaced it; each manager counts
  // its own (two engines share nothing).
  unsigned nextToken_ = 1;
  SharedStore& shared_;
};

}  // namespace eng
