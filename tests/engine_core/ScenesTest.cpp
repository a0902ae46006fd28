// The scene manager: lifecycle, fades, overlays, building ahead, discarding, unknown names.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/display/Shapes.h"
#include "engine/scenes/SceneManager.h"

namespace eng {
namespace {

using Names = std::vector<std::string>;

// Records every lifecycle call as "<scene>:<event>"; builds a full-screen rectangle that
// records touches and taps.
class RecordingScene : public Scene {
 public:
  explicit RecordingScene(Names& log) : log_(log) {}
  // The rectangle is centred at (100, 200) and fills the 200 x 400 content, so any touch that gets
  // through to the scene lands on it. Only the Began phase is logged, so one tap leaves two
  // entries, touch and then tap.
  void create(SceneEvent& e) override {
    log_.push_back(name() + ":create" + paramText(e));
    auto r = RectShape::create(&view(), 100, 200, 200, 400);
    r->name = name() + "-area";
    r->addTouchListener([this](TouchEvent& t) {
      if (t.phase == TouchPhase::Began) log_.push_back(name() + ":touch");
      return true;
    });
    r->addTapListener([this](TapEvent&) {
      log_.push_back(name() + ":tap");
      return true;
    });
  }
  // Runs twice for one showing, before and after the view has come in. The parameters are logged
  // both times, which shows that they reach both phases.
  void show(SceneEvent& e) override {
    log_.push_back(name() + (e.phase == ScenePhase::Will ? ":show will" : ":show did") +
                   paramText(e));
  }
  void hide(SceneEvent& e) override {
    log_.push_back(name() + (e.phase == ScenePhase::Will ? ":hide will" : ":hide did"));
  }
  void destroy(SceneEvent&) override { log_.push_back(name() + ":destroy"); }

 private:
  static std::string paramText(const SceneEvent& e) {
    // Null parameters add nothing, so plain calls log just "a:create". Others follow in compact
    // JSON, as in a:create {"n":1}.
    return e.params.is_null() ? "" : " " + e.params.dump();
  }
  Names& log_;
};

class ScenesTest : public ::testing::Test {
 protected:
  // Registering stores only the factory; the first log entry a test sees is the create of the
  // scene it goes to. All four names share one class, and the scene's own name tells them apart in
  // the log.
  ScenesTest() {
    for (const char* n : {"a", "b", "menu", "overlay"}) {
      scenes().registerScene(n, [this] { return std::make_unique<RecordingScene>(log); });
    }
  }
  SceneManager& scenes() { return engine.scenes(); }
  // Null when the scene has not been built yet or was discarded. Tests that dereference the result
  // at once rely on the scene being alive.
  Group* viewOf(const std::string& name) {
    Scene* s = scenes().find(name);
    return s != nullptr ? &s->view() : nullptr;
  }
  // Touch and release at the same point make a tap. The clock moves on by 16 ms in between, which
  // counts towards any transition running at the time.
  void tapAt(Point p) {
    engine.touch(0, TouchPhase::Began, p);
    engine.advance(16);
    engine.touch(0, TouchPhase::Ended, p);
  }

  Engine engine{EngineConfig{200, 400, nullptr}};
  Names log;
};

TEST_F(ScenesTest, LifecycleRunsInOrderAndViewsAreKept) {
  // Without an effect the whole change is over when the call returns, so the log is complete
  // without advancing the clock.
  scenes().gotoScene("a", {.params = nlohmann::json{{"n", 1}}});
  EXPECT_EQ(log, (Names{"a:create {\"n\":1}", "a:show will {\"n\":1}", "a:show did {\"n\":1}"}));
  EXPECT_EQ(scenes().currentScene(), "a");
  Group* aView = viewOf("a");

  log.clear();
  scenes().gotoScene("b");
  scenes().gotoScene("a");
  // The old scene hears "hide will" before the new one is built, and "hide did" only after the new
  // one's "show will".
  EXPECT_EQ(log, (Names{"a:hide will", "b:create", "b:show will", "a:hide did", "b:show did",
                        "b:hide will", "a:show will", "b:hide did", "a:show did"}))
      << "a's view is kept: no second create";
  EXPECT_EQ(viewOf("a"), aView);
  EXPECT_TRUE(aView->isVisible);
  EXPECT_FALSE(viewOf("b")->isVisible);

  log.clear();
  scenes().gotoScene("a");
  EXPECT_TRUE(log.empty()) << "going to the current scene changes nothing";
}

TEST_F(ScenesTest, FadeOutThenInWithAlphaAtMidFade) {
  scenes().gotoScene("a");
  log.clear();
  // The time covers both halves: the old view fades out during the first 200 ms and the new one
  // fades in during the last 200. Each step of 100 ms below therefore stops at a middle or at an
  // end.
  scenes().gotoScene("b", {.effect = "fade", .time = 400});
  // The two "did" events are still to come: each waits for its own half of the fade.
  EXPECT_EQ(log, (Names{"a:hide will", "b:create", "b:show will"}));
  engine.advance(100);
  EXPECT_NEAR(viewOf("a")->alpha, 0.5f, 1e-3) << "the old view fades out over the first half";
  EXPECT_FALSE(viewOf("b")->isVisible);
  engine.advance(100);
  EXPECT_EQ(log.back(), "a:hide did");
  EXPECT_FALSE(viewOf("a")->isVisible);
  engine.advance(100);
  EXPECT_TRUE(viewOf("b")->isVisible);
  EXPECT_NEAR(viewOf("b")->alpha, 0.5f, 1e-3) << "then the new one fades in";
  engine.advance(100);
  EXPECT_EQ(log.back(), "b:show did");
  EXPECT_EQ(viewOf("b")->alpha, 1);
  EXPECT_EQ(viewOf("a")->alpha, 1) << "a hidden view gets its alpha back for its next entry";
  EXPECT_FALSE(scenes().changing());
}

TEST_F(ScenesTest, AChangeDuringAFadeFinishesTheRunningOneFirst) {
  scenes().gotoScene("a");
  scenes().gotoScene("b", {.effect = "fade", .time = 400});
  // Stops early in the first half, while b is still invisible, so finishing the change has to skip
  // b's whole fade-in.
  engine.advance(50);
  log.clear();
  scenes().gotoScene("menu");
  // The first two entries complete the cut-short change, and only then does b leave in its turn. b
  // gets a full show and hide although it was never seen.
  EXPECT_EQ(log, (Names{"a:hide did", "b:show did", "b:hide will", "menu:create", "menu:show will",
                        "b:hide did", "menu:show did"}));
  EXPECT_FALSE(viewOf("a")->isVisible);
  EXPECT_FALSE(viewOf("b")->isVisible);
  EXPECT_EQ(viewOf("b")->alpha, 1);
  // Well past the 350 ms the old fade had left, so a completion still waiting would have added to
  // the log by now.
  engine.advance(1000);
  EXPECT_EQ(log.back(), "menu:show did") << "no stale completion from the cut-short fade";
}

TEST_F(ScenesTest, UnregisteredSceneLogsAndChangesNothing) {
  scenes().gotoScene("a");
  log.clear();
  LogCapture capture;
  // The fade is asked for on purpose: had it begun before the name was looked up, the 200 ms below
  // would have faded or hidden a.
  EXPECT_FALSE(scenes().gotoScene("nowhere", {.effect = "fade", .time = 100}));
  EXPECT_FALSE(scenes().showOverlay("nowhere"));
  EXPECT_FALSE(scenes().loadScene("nowhere"));
  engine.advance(200);
  EXPECT_TRUE(capture.contains("SceneManager: no scene named \"nowhere\""));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(scenes().currentScene(), "a");
  EXPECT_TRUE(viewOf("a")->isVisible);
  EXPECT_EQ(viewOf("a")->alpha, 1);
}

TEST_F(ScenesTest, ModalOverlaySwallowsTouchesAndTapsBeneath) {
  struct Case {
    bool modal;
    Names expected;
  };
  // The overlay's own area covers only the top half; the tap lands in the bottom half.
  const Case cases[] = {{true, {}}, {false, {"a:touch", "a:tap"}}};
  for (const Case& c : cases) {
    // Each case has an engine of its own, so neither an overlay nor a touch carries over from the
    // other case.
    Engine e{EngineConfig{200, 400, nullptr}};
    Names got;
    auto make = [&got] { return std::make_unique<RecordingScene>(got); };
    e.scenes().registerScene("a", make);
    e.scenes().registerScene("overlay", make);
    e.scenes().gotoScene("a");
    e.scenes().showOverlay("overlay", {.isModal = c.modal});
    // The area is the first child because the scene's create adds it to an empty view.
    DisplayObject* area = e.scenes().find("overlay")->view().children().front().get();
    auto* rect = dynamic_cast<RectShape*>(area);
    // Height 200 centred at y = 100 covers 0 to 200, so the tap at y = 300 misses the overlay's
    // area. What stops it in the modal case must then be the blocker.
    rect->setHeight(200);
    rect->y = 100;
    got.clear();
    e.touch(0, TouchPhase::Began, {100, 300});
    e.advance(16);
    e.touch(0, TouchPhase::Ended, {100, 300});
    EXPECT_EQ(got, c.expected) << (c.modal ? "modal" : "not modal");

    // Without an effect the overlay is gone at once, so the same tap has to reach the scene in
    // both cases.
    e.scenes().hideOverlay();
    got.clear();
    e.touch(0, TouchPhase::Began, {100, 300});
    e.advance(16);
    e.touch(0, TouchPhase::Ended, {100, 300});
    EXPECT_EQ(got, (Names{"a:touch", "a:tap"})) << "after the overlay has gone";
  }
}

TEST_F(ScenesTest, OverlayEffectsAndItsDiscardOnHide) {
  scenes().gotoScene("menu");
  log.clear();
  scenes().showOverlay(
      "overlay",
      {.isModal = true, .effect = "fromBottom", .time = 400, .params = nlohmann::json{{"k", 2}}});
  EXPECT_EQ(log, (Names{"overlay:create {\"k\":2}", "overlay:show will {\"k\":2}"}));
  EXPECT_EQ(scenes().overlayName(), "overlay");
  engine.advance(200);
  // The slide starts 400 below its resting place and is linear, so half the time leaves half the
  // way, 200.
  EXPECT_NEAR(viewOf("overlay")->y, 200, 1e-3) << "halfway up from one content height below";
  tapAt({100, 100});  // above the sliding view, on the blocker
  EXPECT_EQ(log.size(), 2u) << "the blocker already swallows while the overlay slides in";
  // With the 16 ms of the tap the clock is now at 416, past the end of the slide.
  engine.advance(200);
  EXPECT_EQ(log.back(), "overlay:show did {\"k\":2}");

  log.clear();
  scenes().hideOverlay({.effect = "slideDown", .time = 400});
  engine.advance(100);
  // A quarter of the time has moved the view down a quarter of the content height.
  EXPECT_NEAR(viewOf("overlay")->y, 100, 1e-3);
  engine.advance(300);
  EXPECT_EQ(log, (Names{"overlay:hide will", "overlay:hide did", "overlay:destroy"}));
  EXPECT_EQ(scenes().find("overlay"), nullptr) << "built afresh on its next showing";
  EXPECT_EQ(scenes().overlayName(), "");
  EXPECT_EQ(scenes().currentScene(), "menu");

  log.clear();
  scenes().showOverlay("overlay", {.effect = "fade", .time = 200});
  // An overlay's fade uses its whole time in one direction, so 100 of 200 ms is the middle. A
  // scene change would need only 100 of 400.
  engine.advance(100);
  EXPECT_NEAR(viewOf("overlay")->alpha, 0.5f, 1e-3);
  // With keep, the scene outlives its hiding: the view goes invisible and no destroy follows.
  scenes().hideOverlay({.effect = "fade", .time = 200, .keep = true});
  EXPECT_EQ(log,
            (Names{"overlay:create", "overlay:show will", "overlay:show did", "overlay:hide will"}))
      << "hiding during the fade-in completes it first";
  engine.advance(200);
  EXPECT_NE(scenes().find("overlay"), nullptr) << "kept when asked";
  EXPECT_FALSE(viewOf("overlay")->isVisible);
}

TEST_F(ScenesTest, ShowingAnOverlayReplacesTheShownOneAndAChangeRemovesIt) {
  scenes().gotoScene("a");
  scenes().showOverlay("overlay", {.isModal = true});
  log.clear();
  // A scene serves as overlay or as main scene under the same name. The old overlay is hidden and
  // destroyed before the new one is created, so two are never up together.
  scenes().showOverlay("menu", {.isModal = true});
  EXPECT_EQ(log, (Names{"overlay:hide will", "overlay:hide did", "overlay:destroy", "menu:create",
                        "menu:show will", "menu:show did"}));
  log.clear();
  scenes().gotoScene("b");
  // The overlay leaves before the scene beneath it begins to change.
  EXPECT_EQ(log.front(), "menu:hide will");
  EXPECT_EQ(scenes().overlayName(), "");
  tapAt({100, 300});
  EXPECT_EQ(log.back(), "b:tap") << "no blocker is left behind";
}

TEST_F(ScenesTest, LoadSceneBuildsAheadAndRemoveHiddenDiscards) {
  scenes().gotoScene("a");
  // Only create runs, with the parameters given here. The view stays invisible and a remains the
  // current scene.
  scenes().loadScene("b", {{"ahead", true}});
  EXPECT_EQ(log.back(), "b:create {\"ahead\":true}");
  ASSERT_NE(viewOf("b"), nullptr);
  EXPECT_FALSE(viewOf("b")->isVisible);
  scenes().gotoScene("menu");
  log.clear();
  scenes().removeHidden();
  // Both the scene left behind and the one that was built ahead but never shown are discarded; the
  // current one stays.
  EXPECT_EQ(log, (Names{"a:destroy", "b:destroy"}));
  EXPECT_EQ(scenes().find("a"), nullptr);
  EXPECT_EQ(scenes().group().numChildren(), 1u) << "their views left the tree";
  log.clear();
  scenes().gotoScene("a");
  // Entry 0 is menu's "hide will", so the rebuilding comes second.
  EXPECT_EQ(log[1], "a:create") << "a discarded scene is built again";
}

TEST_F(ScenesTest, SceneChangesFromHandlersRunAfterTheDispatch) {
  scenes().gotoScene("a");
  auto button = RectShape::create(&engine.stage(), 100, 200, 200, 400);  // above the scenes
  // The button lies over the scenes and takes the touches, so a logs none of its own. The change
  // is asked for on release, in the middle of the dispatch, where the current scene must still be
  // a.
  button->addTouchListener([this](TouchEvent& e) {
    if (e.phase != TouchPhase::Ended) return true;
    scenes().gotoScene("b");
    log.push_back("still in a: " + scenes().currentScene());
    return true;
  });
  log.clear();
  tapAt({100, 100});
  EXPECT_EQ(log.front(), "still in a: a");
  EXPECT_EQ(scenes().currentScene(), "b");

  // From a show handler: the change waits for the running one to end.
  struct Hop : Scene {
    // Asks for another change while the one to hop is still running.
    void show(SceneEvent& e) override {
      if (e.phase == ScenePhase::Will) engine().scenes().gotoScene("a");
    }
  };
  scenes().registerScene("hop", [] { return std::make_unique<Hop>(); });
  log.clear();
  scenes().gotoScene("hop");
  EXPECT_EQ(scenes().currentScene(), "a");
  // hop records nothing itself, so only its neighbours show in the log. b has finished leaving
  // before a begins to enter, and a has no second create because its view was kept.
  EXPECT_EQ(log, (Names{"b:hide will", "b:hide did", "a:show will", "a:show did"}));
}

TEST_F(ScenesTest, SceneGroupIsOnTheStageBeforeTheAppAddsAnything) {
  ASSERT_EQ(engine.stage().numChildren(), 1u);
  EXPECT_EQ(engine.stage().children()[0].get(), &scenes().group());
  auto later = RectShape::create(&engine.stage(), 100, 200, 200, 400);
  scenes().gotoScene("a");
  // Scene views go into the manager's group and not onto the stage itself, so a scene built later
  // still comes out beneath what the app added.
  EXPECT_EQ(engine.stage().children().back(), later) << "a shared view stays above the scenes";
}

TEST_F(ScenesTest, SharedStoreBelongsToTheManager) {
  engine.shared().set("runTime", 10.0);
  ASSERT_NE(scenes().shared().get<double>("runTime"), nullptr);
  EXPECT_EQ(*scenes().shared().get<double>("runTime"), 10.0);
  // The type has to match what was stored: a double asked for as an int gives null, not a
  // converted value.
  EXPECT_EQ(scenes().shared().get<int>("runTime"), nullptr);
}

}  // namespace
}  // namespace eng
