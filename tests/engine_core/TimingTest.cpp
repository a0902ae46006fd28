// Timers, transitions and frame callbacks on the virtual clock, through the engine's advance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/display/Shapes.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Viewport.h"

namespace eng {
namespace {

using Names = std::vector<std::string>;

class TimingTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{200, 400, nullptr}};
  Names fired;

  void at(double ms, const std::string& name) {
    engine.timers().after(ms, [this, name] {
      fired.push_back(name + "@" + std::to_string(static_cast<int>(engine.now())));
    });
  }
};

TEST_F(TimingTest, TimersFireInDueOrderAtTheirOwnTimeAndCancelledOnesNever) {
  at(300, "c");
  at(100, "a");
  at(100, "b");  // same due time: creation order
  const TimerId cancelled = engine.timers().after(200, [this] { fired.push_back("never"); });
  at(1000, "late");
  EXPECT_TRUE(engine.timers().cancel(cancelled));
  EXPECT_FALSE(engine.timers().cancel(cancelled)) << "a second cancel reports nothing to stop";
  EXPECT_EQ(engine.msUntilNextTimer(), 100);

  engine.advance(500);  // one call crossing several timers
  EXPECT_EQ(fired, (Names{"a@100", "b@100", "c@300"}));
  EXPECT_EQ(engine.now(), 500);
  EXPECT_EQ(engine.msUntilNextTimer(), 500);
  engine.advance(499);
  EXPECT_EQ(fired.size(), 3u) << "not due until 1000";
  engine.advance(1);
  EXPECT_EQ(fired.back(), "late@1000");
  EXPECT_EQ(engine.msUntilNextTimer(), std::nullopt);
}

TEST_F(TimingTest, TimerMadeInACallbackForNowWaitsForTheNextStep) {
  int runs = 0;
  std::function<void()> rearm = [&] {
    ++runs;
    engine.timers().after(0, rearm);  // would loop forever if it fired in the same step
  };
  engine.timers().after(10, rearm);
  engine.advance(16);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(engine.msUntilNextTimer(), 0) << "the re-armed timer is due at once";
  engine.advance(16);
  EXPECT_EQ(runs, 2);

  // A later timer made in a callback still fires within the same long step, in order.
  fired.clear();
  engine.timers().after(10, [this] { at(50, "chained"); });
  at(100, "after");
  engine.advance(200);
  EXPECT_EQ(fired, (Names{"chained@92", "after@132"}));
}

TEST_F(TimingTest, TransitionsReachTheirEndValuesAtTheirEndTime) {
  struct Case {
    const char* what;
    std::function<void(TransitionOptions&)> set;
    std::function<float(const RectShape&)> get;
    float start, end;
  };
  const Case cases[] = {
      {"x", [](TransitionOptions& o) { o.x = 150; }, [](const RectShape& r) { return r.x; }, 50,
       150},
      {"y", [](TransitionOptions& o) { o.y = -50; }, [](const RectShape& r) { return r.y; }, 50,
       -50},
      {"alpha", [](TransitionOptions& o) { o.alpha = 0; },
       [](const RectShape& r) { return r.alpha; }, 1, 0},
      {"scale", [](TransitionOptions& o) { o.xScale = 3; },
       [](const RectShape& r) { return r.xScale; }, 1, 3},
      {"rotation", [](TransitionOptions& o) { o.rotation = 180; },
       [](const RectShape& r) { return r.rotation; }, 0, 180},
  };
  for (const Case& c : cases) {
    Engine e{EngineConfig{200, 400, nullptr}};
    auto r = RectShape::create(&e.stage(), 50, 50, 10, 10);
    bool done = false;
    TransitionOptions o;
    o.time = 400;
    o.onComplete = [&] { done = true; };
    c.set(o);
    e.transitions().to(r, o);
    e.advance(200);
    EXPECT_NEAR(c.get(*r), (c.start + c.end) / 2, 1e-3) << c.what << ": linear by default";
    e.advance(199);
    EXPECT_FALSE(done) << c.what;
    e.advance(1);
    EXPECT_EQ(c.get(*r), c.end) << c.what;
    EXPECT_TRUE(done) << c.what;
    EXPECT_FALSE(e.isAnimating()) << c.what;
  }
}

TEST_F(TimingTest, DelayEasingAndSetterProperties) {
  auto r = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  TransitionOptions o;
  o.time = 100;
  o.delay = 50;
  o.easing = easing::outQuad;
  o.x = 100;
  o.extra.push_back(tweenVia(r, &ShapeObject::width, &ShapeObject::setWidth, 30));
  engine.transitions().to(r, o);
  EXPECT_TRUE(engine.isAnimating()) << "a delayed transition counts as animating";
  r->x = 20;  // changed during the delay: the transition starts from here
  engine.advance(50);
  EXPECT_EQ(r->x, 20);
  engine.advance(50);
  EXPECT_NEAR(r->x, 20 + 80 * easing::outQuad(0.5f), 1e-3);
  EXPECT_NEAR(r->width(), 10 + 20 * 0.75f, 1e-3);
  engine.advance(60);
  EXPECT_EQ(r->x, 100);
  EXPECT_EQ(r->width(), 30);
}

TEST_F(TimingTest, ATimerAtATransitionsEndSeesItFinished) {
  auto r = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  TransitionOptions o;
  o.time = 100;
  o.x = 100;
  engine.transitions().to(r, o);
  float seen = -1;
  engine.timers().after(100, [&] { seen = r->x; });
  engine.advance(1000);
  EXPECT_EQ(seen, 100);
}

TEST_F(TimingTest, CancellingLeavesValuesWhereTheyAreAndSkipsCompletion) {
  auto a = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  auto b = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  int completions = 0;
  auto move = [&](const std::shared_ptr<RectShape>& r, float to) {
    TransitionOptions o;
    o.time = 100;
    o.x = to;
    o.onComplete = [&] { ++completions; };
    return engine.transitions().to(r, o);
  };
  const TransitionId one = move(a, 100);
  move(a, 100);  // a second one on a, for cancelFor
  move(b, 100);
  engine.advance(50);
  EXPECT_TRUE(engine.transitions().cancel(one));
  EXPECT_FALSE(engine.transitions().running(one));
  EXPECT_EQ(engine.transitions().cancelFor(a.get()), 1);
  engine.advance(100);
  EXPECT_NEAR(a->x, 50, 1e-3) << "a stays where the cancel left it";
  EXPECT_EQ(b->x, 100);
  EXPECT_EQ(completions, 1);

  move(a, 0);
  move(b, 0);
  engine.advance(10);
  engine.transitions().cancelAll();
  engine.advance(200);
  EXPECT_NEAR(a->x, 45, 1e-3);
  EXPECT_NEAR(b->x, 90, 1e-3);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(engine.isAnimating());
}

TEST_F(TimingTest, ZeroLengthFinishesAtOnceAndDroppedObjectsEndTheirTransitions) {
  auto r = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  bool done = false;
  TransitionOptions now;
  now.time = 0;
  now.alpha = 0.25f;
  now.onComplete = [&] { done = true; };
  engine.transitions().to(r, now);
  EXPECT_EQ(r->alpha, 0.25f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(engine.isAnimating());

  done = false;
  TransitionOptions slow;
  slow.time = 100;
  slow.x = 100;
  slow.onComplete = [&] { done = true; };
  engine.transitions().to(r, slow);
  r->removeSelf();
  r.reset();  // nobody holds it now
  engine.advance(200);
  EXPECT_FALSE(done);
  EXPECT_FALSE(engine.isAnimating());
}

TEST_F(TimingTest, CompletionMayStartTheNextTransition) {
  auto r = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  TransitionOptions second;
  second.time = 100;
  second.y = 100;
  TransitionOptions first;
  first.time = 100;
  first.x = 100;
  first.onComplete = [&] { engine.transitions().to(r, second); };
  engine.transitions().to(r, first);
  engine.advance(100);
  EXPECT_EQ(r->x, 100);
  engine.advance(50);
  EXPECT_NEAR(r->y, 50, 1e-3);
  engine.advance(50);
  EXPECT_EQ(r->y, 100);
}

TEST_F(TimingTest, FrameCallbacksRunOncePerAdvanceWithTheFrameTime) {
  std::vector<double> times;
  FrameId id = 0;
  id = engine.frames().add([&](double t) {
    times.push_back(t);
    if (times.size() == 3) engine.frames().remove(id);
  });
  EXPECT_TRUE(engine.isAnimating());
  for (int i = 0; i < 5; ++i) engine.advance(10);
  EXPECT_EQ(times, (std::vector<double>{10, 20, 30}));
  EXPECT_FALSE(engine.isAnimating());
}

TEST_F(TimingTest, RedrawIsDueAfterEveryKindOfChange) {
  auto r = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  struct Case {
    const char* what;
    std::function<void()> act;
    bool due;
  };
  const Case cases[] = {
      {"nothing happens", [&] { engine.advance(16); }, false},
      {"a touch",
       [&] {
         engine.touch(0, TouchPhase::Began, {1, 1});
       },
       true},
      {"a key", [&] { engine.key("a", KeyPhase::Down); }, true},
      {"a custom event", [&] { engine.input().dispatchEvent("someEvent", {}); }, true},
      {"a timer",
       [&] {
         engine.timers().after(5, [] {});
         engine.advance(16);
       },
       true},
      {"a transition step",
       [&] {
         TransitionOptions o;
         o.time = 100;
         o.x = 5;
         engine.transitions().to(r, o);
         engine.advance(16);
       },
       true},
  };
  HeadlessCanvas canvas(200, 400);
  ASSERT_TRUE(canvas.ok());
  for (const Case& c : cases) {
    engine.transitions().cancelAll();
    engine.advance(16);
    engine.draw(canvas.renderer(), Viewport{1, 0, 0, 200, 400});
    ASSERT_FALSE(engine.needsRedraw()) << c.what << ": a draw clears it";
    c.act();
    EXPECT_EQ(engine.needsRedraw(), c.due) << c.what;
  }
}

}  // namespace
}  // namespace eng
