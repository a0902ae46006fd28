#pragma once
// A screen of the app. The scene manager creates it from its factory on first entry, builds
// its view (a group kept for the scene's life) in create, and calls show/hide on every entry
// and exit, each with the phase Will (before any effect) and Did (after it).
//
// What a scene starts with owner() (timers, transitions, frame callbacks, app-wide listeners)
// belongs to it: the manager ends it all when it discards the scene, right after destroy, so
// nothing fires on a scene that is gone.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/Group.h"
#include "engine/timing/Owner.h"

namespace eng {

class Engine;
class SceneManager;

enum class ScenePhase { Will, Did };

struct SceneEvent {
  ScenePhase phase = ScenePhase::Will;
  // Given to gotoScene / showOverlay / loadScene; the manager keeps it while the event lasts.
  const nlohmann::json& params;
  std::string parent;  // for an overlay: the scene under it
};

class Scene {
 public:
  virtual ~Scene() = default;

  virtual void create(SceneEvent& event) { (void)event; }
  virtual void show(SceneEvent& event) { (void)event; }
  virtual void hide(SceneEvent& event) { (void)event; }
  virtual void destroy(SceneEvent& event) { (void)event; }

  Group& view() const { return *view_; }
  const std::shared_ptr<Group>& viewHandle() const { return view_; }
  const std::string& name() const { return name_; }
  Engine& engine() const { return *engine_; }
  // The handle to give as owner of whatever belongs to this scene.
  Owner owner() const { return life_; }

 private:
  friend class SceneManager;
  std::shared_ptr<const void> life_ = std::make_shared<char>();
  std::shared_ptr<Group> view_;
  std::string name_;
  Engine* engine_ = nullptr;
};

}  // namespace eng
