#pragma once
// The whole app with the model screen's view of the diagram: everything shown, the zoom
// gestures on, the info cards allowed (and on the phone build multitouch on), as the model
// screen sets them up. The diagram is built from a small fixture layout
// (fixtureVariableLayout) with a plot image for its graphical input, so the tests do not
// depend on how the shipped layout is tuned.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/workspace/onTapManager.h"
#include "app/workspace/visualEditor.h"
#include "app/workspace/visualManager.h"
#include "app/workspace/zoomModule.h"
#include "fixtureResources.h"
#include "fullApp.h"

namespace app::testing {

inline eng::HeadlessOptions phoneBuild() {
  eng::HeadlessOptions options;
  options.environment = "simulator";
  return options;
}

class workspaceView {
 public:
  explicit workspaceView(eng::HeadlessOptions options = {})
      : full(withFixture(std::move(options))) {
    appContext& c = full.ctx();
    c.visualManager->showEverything(true);
    c.visualManager->onTapInfoAllowed = true;
    c.zoomModule->toggleSensor(true);
    if (!c.isChromeBuild) full.engine().input().setMultitouch(true);
    full.app().frames(1);
  }

  appContext& ctx() { return full.ctx(); }
  eng::HeadlessApp& app() { return full.app(); }
  zoomModule& zoom() { return *ctx().zoomModule; }
  onTapManagerModule& card() { return *ctx().onTapManager; }
  visualManagerModule& diagram() { return *ctx().visualManager; }
  eng::DisplayObject& thing() { return *diagram().visualsGroup; }
  float W() { return ctx().W; }
  float H() { return ctx().H; }

  // The centre of a named object; fails the test when it is missing.
  eng::Point at(const std::string& name) {
    eng::DisplayObject* object = full.find(name);
    EXPECT_NE(object, nullptr) << "no object named " << name;
    return object != nullptr ? eng::HeadlessApp::centreOf(*object) : eng::Point{};
  }

  // A point of the diagram's empty area: the first object there that takes taps is the
  // sensor. Searched from the given side of the content (share of W and H).
  eng::Point emptySpot(float fromX = 0.1f, float fromY = 0.5f) {
    for (float dy = 0; dy < 0.5f; dy += 0.02f) {
      for (float sign : {1.0f, -1.0f}) {
        eng::Point p{fromX * W(), (fromY + sign * dy) * H()};
        if (firstTapTaker(p) == diagram().zoomSensor.get()) return p;
      }
    }
    ADD_FAILURE() << "no empty spot on the diagram";
    return {};
  }

  eng::DisplayObject* firstTapTaker(eng::Point p) {
    for (const auto& object : app().hitTest(p)) {
      if (object->hasTapListeners()) return object.get();
    }
    return nullptr;
  }

  // The app-wide info card events seen so far ("shown", "hidden").
  std::vector<std::string> cardEvents() const { return *events_; }
  void listenToCard() {
    auto events = events_;
    full.engine().input().addEventListener(
        onTapManagerModule::kEventName,
        [events](const nlohmann::json& e) { events->push_back(e.value("phase", "?")); });
  }

  fixtureResources resources{{"variableImageData.json"}};
  fullApp full;

 private:
  eng::HeadlessOptions withFixture(eng::HeadlessOptions options) {
    resources.writeJSON("variableImageData.json", fixtureVariableLayout());
    for (int sizeClass : {800, 1600, 3200}) {
      resources.writePNG("images/testPlot" + std::to_string(sizeClass) + ".png", sizeClass / 4,
                         sizeClass / 6);
    }
    options.resources = resources.dir();
    return options;
  }

  std::shared_ptr<std::vector<std::string>> events_ = std::make_shared<std::vector<std::string>>();
};

inline bool finite(const eng::DisplayObject& o) {
  return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.xScale) &&
         std::isfinite(o.yScale);
}

}  // namespace app::testing
