/*
 * Runs an app without a window: it builds recording services and an engine, then lets the caller
 * drive time, touches and keys by hand. Time moves only through step(), so a gesture advances the
 * engine by the frames it contains and leaves it there. Lookups walk the live stage from its root,
 * and pictures are drawn on demand into a canvas made for that one call.
 */
#include "engine/testing/HeadlessApp.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Viewport.h"

#ifndef ENG_DEFAULT_RESOURCE_DIR
#define ENG_DEFAULT_RESOURCE_DIR ""
#endif

namespace eng {

namespace {

// mkdtemp replaces the X's in `pattern` itself, so the same string is then the folder's path. An
// empty path reports failure.
std::filesystem::path makeTempFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "headless-docs-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// Visits a parent before its children. A true from `visit` skips that object's children only; its
// siblings are still visited.
void walk(DisplayObject& object, const std::function<bool(DisplayObject&)>& visit) {
  if (visit(object)) return;
  if (auto* group = dynamic_cast<Group*>(&object)) {
    // A copy: a visitor may not change the tree, but be safe against it anyway.
    const auto children = group->children();
    for (const auto& child : children) walk(*child, visit);
  }
}

}  // namespace

HeadlessApp::HeadlessApp(const AppEntry& entry, const HeadlessOptions& options) {
  documents_ = options.documents;
  if (documents_.empty()) {
    documents_ = makeTempFolder();
    // Only a folder made here is removed at the end; one given by the caller is left in place.
    ownDocuments_ = !documents_.empty();
  } else {
    std::error_code ec;
    std::filesystem::create_directories(documents_, ec);
  }
  resources_ = options.resources.empty() ? std::filesystem::path(ENG_DEFAULT_RESOURCE_DIR)
                                         : options.resources;
  services_ = std::make_unique<RecordingServices>(documents_, resources_);
  services_->platform = options.platform;
  services_->env = options.environment;
  services_->store = options.store;
  // The engine is given a raw pointer to the services, so they are made and filled in before it.
  engine_ = std::make_unique<Engine>(EngineConfig{options.width, options.height, services_.get()});
  // The harness's window is its content at one pixel per unit.
  services_->windowPictureWriter = [this](const std::filesystem::path& file) {
    return capturePNG(file, 1);
  };
  if (entry) entry(*engine_);
}

HeadlessApp::~HeadlessApp() {
  // The engine ends first, while its services still exist and before the documents folder is
  // removed.
  engine_.reset();
  if (ownDocuments_) {
    std::error_code ec;
    std::filesystem::remove_all(documents_, ec);
  }
}

void HeadlessApp::step(double ms) {
  engine_->advance(ms);
  if (afterFrame_) afterFrame_();
}

// Cuts the time into frames of at most kFrameMs: were that 16, 40 ms would run as 16, 16 and 8.
// The small tolerance keeps a rounding remainder from becoming a frame of its own.
void HeadlessApp::advance(double ms) {
  double left = ms;
  while (left > 1e-9) {
    const double frame = left < kFrameMs ? left : kFrameMs;
    step(frame);
    left -= frame;
  }
}

void HeadlessApp::frames(int count) {
  for (int i = 0; i < count; ++i) step(kFrameMs);
}

// Asks `done` before the first step, so a condition already met costs no time, and once more after
// the last step. The final frame is shortened to end on the limit.
bool HeadlessApp::advanceUntil(const std::function<bool()>& done, double maxMs) {
  const double end = engine_->now() + maxMs;
  while (!done()) {
    const double left = end - engine_->now();
    if (left <= 1e-9) return false;
    step(left < kFrameMs ? left : kFrameMs);
  }
  return true;
}

void HeadlessApp::touchBegan(Point p, int id) { engine_->touch(id, TouchPhase::Began, p); }
void HeadlessApp::touchMoved(Point p, int id) { engine_->touch(id, TouchPhase::Moved, p); }
void HeadlessApp::touchEnded(Point p, int id) { engine_->touch(id, TouchPhase::Ended, p); }
void HeadlessApp::touchCancelled(Point p, int id) { engine_->touch(id, TouchPhase::Cancelled, p); }

void HeadlessApp::tap(Point p, int id) {
  touchBegan(p, id);
  // One frame passes between press and release; none follows the release, so the caller must step
  // on for whatever the tap starts.
  frames(1);
  touchEnded(p, id);
}

void HeadlessApp::doubleTap(Point p) {
  tap(p);
  frames(1);
  tap(p);
}

// Touches the object's centre without checking that it is visible or uncovered; true means only
// that there was an object.
bool HeadlessApp::tapOn(const DisplayObject* object) {
  if (object == nullptr) return false;
  tap(centreOf(*object));
  return true;
}

// Moves in equal steps, each after a frame: from x 0 to 100 in 4 steps gives 25, 50, 75 and 100.
// One more frame passes at the end point before the release, five in all.
void HeadlessApp::drag(Point from, Point to, int steps, int id) {
  if (steps < 1) steps = 1;
  touchBegan(from, id);
  for (int i = 1; i <= steps; ++i) {
    frames(1);
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    touchMoved({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, id);
  }
  frames(1);
  touchEnded(to, id);
}

void HeadlessApp::pinch(Point a0, Point b0, Point a1, Point b1, int steps) {
  if (steps < 1) steps = 1;
  touchBegan(a0, 0);
  touchBegan(b0, 1);
  for (int i = 1; i <= steps; ++i) {
    frames(1);
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    // Both fingers move within the same frame, so no frame runs with only one of them moved.
    touchMoved({a0.x + (a1.x - a0.x) * t, a0.y + (a1.y - a0.y) * t}, 0);
    touchMoved({b0.x + (b1.x - b0.x) * t, b0.y + (b1.y - b0.y) * t}, 1);
  }
  frames(1);
  touchEnded(a1, 0);
  touchEnded(b1, 1);
}

bool HeadlessApp::key(const std::string& name, KeyPhase phase) { return engine_->key(name, phase); }

bool HeadlessApp::key(const KeyEvent& event) { return engine_->key(event); }

bool HeadlessApp::pressKey(const std::string& name, KeyModifiers modifiers) {
  KeyEvent event;
  event.name = name;
  event.modifiers = modifiers;
  const bool down = key(event);
  event.phase = KeyPhase::Up;
  // Kept apart from the press: joined in one || expression, a handled press would skip the
  // release.
  const bool up = key(event);
  return down || up;
}

bool HeadlessApp::pressEscape() {
  KeyEvent event;
  event.name = "back";
  event.escape = true;
  const bool down = key(event);
  event.phase = KeyPhase::Up;
  const bool up = key(event);
  return down || up;
}

DisplayObject* HeadlessApp::findIf(const std::function<bool(const DisplayObject&)>& pred) const {
  DisplayObject* found = nullptr;
  walk(engine_->stage(), [&](DisplayObject& o) {
    if (found == nullptr && pred(o)) found = &o;
    // Once something is found this is true for every later object, so the rest of the walk neither
    // descends nor calls `pred`.
    return found != nullptr;
  });
  return found;
}

std::vector<DisplayObject*> HeadlessApp::findAll(
    const std::function<bool(const DisplayObject&)>& pred) const {
  std::vector<DisplayObject*> out;
  walk(engine_->stage(), [&](DisplayObject& o) {
    if (pred(o)) out.push_back(&o);
    return false;
  });
  return out;
}

DisplayObject* HeadlessApp::find(const std::string& name) const {
  return findIf([&](const DisplayObject& o) { return o.name == name; });
}

TextObject* HeadlessApp::findText(const std::string& text) const {
  return dynamic_cast<TextObject*>(findIf([&](const DisplayObject& o) {
    const auto* t = dynamic_cast<const TextObject*>(&o);
    return t != nullptr && t->text() == text;
  }));
}

Point HeadlessApp::centreOf(const DisplayObject& object) { return object.contentBounds().centre(); }

bool HeadlessApp::isShown(const DisplayObject* object) const {
  if (object == nullptr) return false;
  const DisplayObject* top = object;
  while (top->parent() != nullptr) top = top->parent();
  // An object taken off the stage has another root, and so is not shown however visible it is
  // itself.
  return top == &engine_->stage() && object->effectivelyVisible() && object->effectiveAlpha() > 0;
}

std::vector<std::shared_ptr<DisplayObject>> HeadlessApp::hitTest(Point p) const {
  return engine_->input().hitTest(p);
}

bool HeadlessApp::capturePNG(const std::filesystem::path& file, float scale) const {
  if (scale <= 0) return false;
  // Rounded to whole pixels: a width of 375 at scale 1.5 is 562.5 and gives 563.
  const int w = static_cast<int>(std::lround(engine_->contentWidth() * scale));
  const int h = static_cast<int>(std::lround(engine_->contentHeight() * scale));
  HeadlessCanvas canvas(w, h);
  if (!canvas.ok()) return false;
  engine_->draw(canvas.renderer(), Viewport{scale, 0, 0, w, h});
  engine_->releaseRenderer();  // the canvas and its renderer end with this call
  return canvas.savePNG(file);
}

// Draws the whole content for each call, at one pixel per unit. Coordinates are truncated, so x
// 10.9 reads column 10; without a canvas the answer is transparent black.
Color HeadlessApp::pixelAt(Point p) const {
  const int w = engine_->contentWidth();
  const int h = engine_->contentHeight();
  HeadlessCanvas canvas(w, h);
  if (!canvas.ok()) return {0, 0, 0, 0};
  engine_->draw(canvas.renderer(), Viewport{1, 0, 0, w, h});
  engine_->releaseRenderer();
  return canvas.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

}  // namespace eng
