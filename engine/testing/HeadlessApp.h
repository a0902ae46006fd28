#pragma once
// Runs an app headless for tests: an Engine with RecordingServices, a fresh temporary documents
// folder (removed afterwards) or a given one, the build's resource folder, and a virtual clock
// that only moves when the test says so.
//
//   eng::HeadlessApp app(myEntry, {.width = 1080, .height = 1920});
//   app.advance(500);                              // in frames of 1000/60 ms
//   app.tapOn(app.findText("AGREE & CONTINUE"));   // down, one frame, up at its centre
//   app.drag({100, 100}, {300, 100}, 10);
//   EXPECT_TRUE(app.log().contains("..."));
//   app.capturePNG("out.png");
//
// Touches go in at content points. Nothing here sleeps; every wait is virtual time.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/SystemServices.h"
#include "engine/display/TextObject.h"

namespace eng {

struct HeadlessOptions {
  int width = 640;
  int height = 1136;
  std::filesystem::path documents{};  // empty: a fresh temporary folder, removed at the end
  std::filesystem::path resources{};  // empty: the build's resource folder
  std::string platform = "headless";
  std::string environment = "device";
  std::string store = "none";
};

class HeadlessApp {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;

  explicit HeadlessApp(const AppEntry& entry = {}, const HeadlessOptions& options = {});
  ~HeadlessApp();
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  Engine& engine() { return *engine_; }
  Group& stage() { return engine_->stage(); }
  RecordingServices& services() { return *services_; }
  SceneManager& scenes() { return engine_->scenes(); }
  const std::filesystem::path& documentsDir() const { return documents_; }
  const std::filesystem::path& resourceDir() const { return resources_; }

  // Time: whole frames of kFrameMs, the last one shortened to land exactly on now + ms.
  void advance(double ms);
  void frames(int count);
  // Frame by frame until done() holds (checked before each frame) or maxMs have passed;
  // returns whether it holds.
  bool advanceUntil(const std::function<bool()>& done, double maxMs);
  double now() const { return engine_->now(); }
  // Called after every frame of advance(), frames() and advanceUntil(), as a window would draw.
  void setAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }

  // Touches at content points (id 0 is the mouse).
  void touchBegan(Point p, int id = 0);
  void touchMoved(Point p, int id = 0);
  void touchEnded(Point p, int id = 0);
  void touchCancelled(Point p, int id = 0);
  // Down, one frame, up: a tap of count 1 (or more when one came just before nearby).
  void tap(Point p, int id = 0);
  void doubleTap(Point p);
  // Taps at the object's centre; false (and nothing injected) for a null object.
  bool tapOn(const DisplayObject* object);
  bool tapOn(const std::shared_ptr<DisplayObject>& object) { return tapOn(object.get()); }
  // Began at from, steps moves along the line (a frame apart), ended at to.
  void drag(Point from, Point to, int steps = 10, int id = 0);
  // Two fingers from the given points moving to the given points (multitouch must be on).
  void pinch(Point a0, Point b0, Point a1, Point b1, int steps = 10);

  // Keys: one phase, or down then up; true when a listener handled it.
  bool key(const std::string& name, KeyPhase phase);
  bool key(const KeyEvent& event);
  // Down then up; with the modifiers held, or as the desktop's Escape ("back", marked escape).
  bool pressKey(const std::string& name, KeyModifiers modifiers = {});
  bool pressEscape();

  // The tree, in drawing order (parents before children, back to front).
  DisplayObject* find(const std::string& name) const;
  TextObject* findText(const std::string& text) const;
  DisplayObject* findIf(const std::function<bool(const DisplayObject&)>& pred) const;
  std::vector<DisplayObject*> findAll(const std::function<bool(const DisplayObject&)>& pred) const;
  template <typename T>
  T* findAs(const std::string& name) const {
    return dynamic_cast<T*>(find(name));
  }
  // Centre of the object's drawn bounds, in content coordinates.
  static Point centreOf(const DisplayObject& object);
  // Drawn: visible up the tree with effective alpha above 0 and on the stage.
  bool isShown(const DisplayObject* object) const;
  // The objects a touch at p would be offered to, topmost first.
  std::vector<std::shared_ptr<DisplayObject>> hitTest(Point p) const;

  // Renders the stage at scale (pixels per content unit) into a PNG.
  bool capturePNG(const std::filesystem::path& file, float scale = 1) const;
  // The colour drawn at a content point (renders the stage once at scale 1).
  Color pixelAt(Point p) const;

  const LogCapture& log() const { return log_; }
  const std::vector<AlertRequest>& alerts() const { return services_->alerts; }
  const std::vector<std::string>& openedURLs() const { return services_->openedURLs; }

 private:
  LogCapture log_;  // first: it catches the lines of the whole start-up
  std::filesystem::path documents_;
  std::filesystem::path resources_;
  bool ownDocuments_ = false;
  std::unique_ptr<RecordingServices> services_;
  std::unique_ptr<Engine> engine_;
  std::function<void()> afterFrame_;
  void step(double ms);
};

}  // namespace eng
