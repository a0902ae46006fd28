// Timers, transitions and frame callbacks on the virtual clock, through the engine's advance.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/display/Shapes.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Viewport.h"

namespace eng {
namespace {

using Names = std::vector<std::string>;

// Each test gets an engine of its own whose clock starts at zero and moves only when advance is
// called, so exact times can be expected.
class TimingTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{200, 400, nullptr}};
  Names fired;

  // Logs the name with the clock as the callback sees it, such as "a@50". That shows whether the
  // timer ran at its own due time or only at the end of the step.
  void at(double ms, const std::string& name) {
    engine.timers().after(ms, [this, name] {
      fired.push_back(name + "@" + std::to_string(static_cast<int>(engine.now())));
    });
  }
};

TEST_F(TimingTest, TimersFireInDueOrderAtTheirOwnTimeAndCancelledOnesNever) {
  at(150, "c");
  at(50, "a");
  at(50, "b");  // same due time: creation order
  const TimerId cancelled = engine.timers().after(100, [this] { fired.push_back("never"); });
  at(1000, "late");
  EXPECT_TRUE(engine.timers().cancel(cancelled));
  // The same answer serves for a timer that has already been stopped, so a caller may cancel twice
  // without harm.
  EXPECT_FALSE(engine.timers().cancel(cancelled)) << "a second cancel reports nothing to stop";
  EXPECT_EQ(engine.msUntilNextTimer(), 50);

  engine.advance(200);  // one call crossing several timers
  // The clock stops at each due time on the way to 200, so the callbacks read 50 and 150 instead
  // of 200.
  EXPECT_EQ(fired, (Names{"a@50", "b@50", "c@150"}));
  EXPECT_EQ(engine.now(), 200);
  // Due at 1000 with the clock at 200. The cancelled timer, due at 100, no longer counts.
  EXPECT_EQ(engine.msUntilNextTimer(), 800);
  engine.advance(799);
  EXPECT_EQ(fired.size(), 3u) << "not due until 1000";
  engine.advance(1);
  EXPECT_EQ(fired.back(), "late@1000");
  // No value means that nothing is pending, which differs from 0, a timer already due.
  EXPECT_EQ(engine.msUntilNextTimer(), std::nullopt);
}

TEST_F(TimingTest, TimerMadeInACallbackForNowWaitsForTheNextStep) {
  int runs = 0;
  // Captured by reference so that the function can hand itself to the timers again.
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
  // The clock is at 32 here. This timer runs at 42 and the one it makes counts from there, so it
  // is due at 92, ahead of the other at 132. Counting from the end of the step would have put it
  // at 282.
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
  // Each row sets one property and reads the same one back. The start column must match the object
  // created in the loop, at (50, 50) with the other values at their defaults.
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
    // 200 of 400 ms is half way, for example x = (50 + 150) / 2 = 100.
    EXPECT_NEAR(c.get(*r), (c.start + c.end) / 2, 1e-3) << c.what << ": linear by default";
    // One millisecond short of the end, so a completion that comes early is caught.
    e.advance(199);
    EXPECT_FALSE(done) << c.what;
    e.advance(1);
    // Compared exactly, while the middle has a tolerance: the last step must land on the end value
    // with no rounding left over.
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
  // Width has no field to write directly, so this tween reads it through the getter and writes it
  // through the setter. It shares the delay and the easing of the other properties.
  o.extra.push_back(tweenVia(r, &ShapeObject::width, &ShapeObject::setWidth, 30));
  engine.transitions().to(r, o);
  EXPECT_TRUE(engine.isAnimating()) << "a delayed transition counts as animating";
  r->x = 20;  // changed during the delay: the transition starts from here
  // Ends exactly at the end of the delay, where the transition is at progress 0 and x still has
  // its starting value.
  engine.advance(50);
  EXPECT_EQ(r->x, 20);
  engine.advance(50);
  // outQuad gives 0.75 at half time, so x is 20 + 80 * 0.75 = 80 and the width 10 + 20 * 0.75 =
  // 25.
  EXPECT_NEAR(r->x, 20 + 80 * easing::outQuad(0.5f), 1e-3);
  EXPECT_NEAR(r->width(), 10 + 20 * 0.75f, 1e-3);
  // The clock reaches 160 while the transition ends at 150. The excess must not carry the values
  // past their ends.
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
  // Both are due at 100 within one long advance. The object has to be moved up to the timer's time
  // before the callback runs, or it would read a stale x.
  engine.timers().after(100, [&] { seen = r->x; });
  engine.advance(1000);
  EXPECT_EQ(seen, 100);
}

TEST_F(TimingTest, CancellingLeavesValuesWhereTheyAreAndSkipsCompletion) {
  auto a = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  auto b = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  int completions = 0;
  // Starts a move of x that counts its completion, and gives back the id so that a test can stop
  // it.
  auto move = [&](const std::shared_ptr<RectShape>& r, float to) {
    TransitionOptions o;
    o.time = 100;
    o.x = to;
    o.onComplete = [&] { ++completions; };
    return engine.transitions().to(r, o);
  };
  const TransitionId one = move(a, 100);
  TransitionOptions down;  // a second one on a, of another property, for cancelFor
  down.time = 100;
  down.y = 100;
  down.onComplete = [&] { ++completions; };
  engine.transitions().to(a, down);
  move(b, 100);
  engine.advance(50);
  EXPECT_TRUE(engine.transitions().cancel(one));
  EXPECT_FALSE(engine.transitions().running(one));
  // One and not two, because the move of x on a was cancelled just before and no longer counts.
  EXPECT_EQ(engine.transitions().cancelFor(a.get()), 1);
  engine.advance(100);
  EXPECT_NEAR(a->x, 50, 1e-3) << "a stays where the cancel left it";
  EXPECT_NEAR(a->y, 50, 1e-3);
  EXPECT_EQ(b->x, 100);
  // Only b's move ran to its end; neither kind of cancel calls the completion.
  EXPECT_EQ(completions, 1);

  // a sets out from 50, where the cancel left it, and b from 100. After 10 of 100 ms they stand at
  // 45 and 90.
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
  // With zero time both the value and the completion are settled before the call returns, with no
  // advance in between.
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
  // Taken off the stage first, since the parent shares ownership. After the reset below the object
  // is gone, which shows that a running transition does not keep its target alive.
  r->removeSelf();
  r.reset();  // nobody holds it now
  engine.advance(200);
  // An object's end counts as a cancel and not as a completion.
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
  // Runs inside the step that ends the first move, so the set of transitions grows while it is
  // being worked on.
  first.onComplete = [&] { engine.transitions().to(r, second); };
  engine.transitions().to(r, first);
  engine.advance(100);
  EXPECT_EQ(r->x, 100);
  // The second move counts from 100, the time of the completion, so 50 ms later it is half way.
  engine.advance(50);
  EXPECT_NEAR(r->y, 50, 1e-3);
  engine.advance(50);
  EXPECT_EQ(r->y, 100);
}

TEST_F(TimingTest, TheNewestStartOfAPropertyWins) {
  auto r = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  // Starts a fade of alpha alone, so each new one competes with the earlier ones for a single
  // property.
  auto fade = [&](float to, double time, double delay = 0) {
    TransitionOptions o;
    o.time = time;
    o.delay = delay;
    o.alpha = to;
    return engine.transitions().to(r, o);
  };

  // A screen hides everything at once and shows some of it at once, in one frame, while an
  // earlier fade of the same object still runs: the shows hold.
  fade(0, 200);
  engine.advance(16);
  // Each of these takes effect during the call. The first takes alpha from the running fade, which
  // has nothing else to move and ends, and the second has the last word.
  fade(0, 0);
  fade(1, 0);
  EXPECT_EQ(r->alpha, 1);
  engine.advance(16);
  EXPECT_EQ(r->alpha, 1) << "the older fade went on writing";
  EXPECT_TRUE(engine.transitions().empty());

  // A fade chained after another by its delay takes over when it begins, not before.
  r->alpha = 1;
  fade(0, 100);
  // Starts now but begins only at 100, exactly when the fade before it ends. It takes its starting
  // value then, so it climbs from 0.
  const TransitionId back = fade(1, 100, 100);
  engine.advance(50);
  EXPECT_NEAR(r->alpha, 0.5f, 1e-3) << "the delayed one must not stop the running one";
  // The clock is 150 ms on: the first fade ended at 100 and the second has run for 50.
  engine.advance(100);
  EXPECT_NEAR(r->alpha, 0.5f, 1e-3) << "half way back up";
  engine.advance(100);
  EXPECT_EQ(r->alpha, 1);
  EXPECT_FALSE(engine.transitions().running(back));

  // Taking one property leaves the others of the older transition running, and its
  // completion with them; one that loses every property is cancelled.
  int completions = 0;
  TransitionOptions both;
  both.time = 100;
  both.x = 100;
  both.alpha = 0;
  both.onComplete = [&] { ++completions; };
  engine.transitions().to(r, both);
  // Takes alpha from the running transition at its start and ends at 0.5 after 50 ms. The older
  // one must not pull it on towards 0 in the remaining 50.
  const TransitionId alphaOnly = fade(0.5f, 50);
  engine.advance(100);
  EXPECT_EQ(r->x, 100);
  EXPECT_EQ(r->alpha, 0.5f);
  // The count comes from the older transition, which finished with x alone.
  EXPECT_EQ(completions, 1);
  TransitionOptions xOnly;
  xOnly.time = 100;
  xOnly.x = 0;
  xOnly.onComplete = [&] { ++completions; };
  const TransitionId lost = engine.transitions().to(r, xOnly);
  // Takes the only property the running move has, so that move is cancelled and its completion
  // never counts.
  engine.transitions().to(r, TransitionOptions{.time = 0, .x = 50});
  EXPECT_FALSE(engine.transitions().running(lost));
  engine.advance(200);
  EXPECT_EQ(r->x, 50);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(engine.transitions().running(alphaOnly));

  // Setter properties take part too.
  engine.transitions().to(
      r, {.time = 100, .extra = {tweenVia(r, &ShapeObject::width, &ShapeObject::setWidth, 40)}});
  // The two tweens are built separately, yet the second displaces the first, so they are matched
  // by object and property. Otherwise the older one would have moved the width again by 50 ms.
  engine.transitions().to(
      r, {.time = 0, .extra = {tweenVia(r, &ShapeObject::width, &ShapeObject::setWidth, 5)}});
  engine.advance(50);
  EXPECT_EQ(r->width(), 5);
}

TEST_F(TimingTest, CancellingHoldsFromInsideACompletionOfTheSameStep) {
  auto r = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  Names done;
  // Declared ahead of the callback, which reads it when it runs; the id is known only after the
  // first transition has been started.
  TransitionId second = 0;
  bool cancelled = false;
  TransitionOptions first{.time = 100, .x = 10};
  first.onComplete = [&] {
    done.push_back("first");
    cancelled = engine.transitions().cancel(second);
  };
  engine.transitions().to(r, first);
  TransitionOptions other{.time = 100, .y = 10};
  other.onComplete = [&] { done.push_back("second"); };
  second = engine.transitions().to(r, other);
  engine.advance(100);  // both end in this step
  // The second had reached its end time too, but its completion had not run, so it could still be
  // stopped. If completions were gathered first and called blindly, it would run regardless.
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(done, Names{"first"});

  // The same for the cancels by object, tag and owner, and cancelAll.
  auto owner = std::make_shared<int>(0);
  // One way of cancelling: mark puts on the transition what the cancel looks for, and cancel
  // returns how many it stopped.
  struct Case {
    const char* what;
    std::function<void(TransitionOptions&)> mark;
    std::function<int()> cancel;
  };
  const Case cases[] = {
      {"object", [](TransitionOptions&) {},
       [&] { return engine.transitions().cancelFor(r.get()); }},
      {"tag", [](TransitionOptions& o) { o.tag = "story"; },
       [&] { return engine.transitions().cancelTag("story"); }},
      {"owner", [&](TransitionOptions& o) { o.owner = owner; },
       [&] { return engine.transitions().cancelOwner(owner); }},
      {"all", [](TransitionOptions&) {}, [&] { return engine.transitions().cancelAll(); }},
  };
  for (const Case& c : cases) {
    done.clear();
    int stopped = 0;
    TransitionOptions a{.time = 100, .x = 20};
    a.onComplete = [&] {
      done.push_back("a");
      stopped = c.cancel();
    };
    // This one has no object, so cancelling by object finds only b. It is started first so that
    // its completion runs first.
    engine.transitions().to(nullptr, {.time = 100, .onComplete = a.onComplete});
    TransitionOptions b{.time = 100, .y = 20};
    b.onComplete = [&] { done.push_back("b"); };
    c.mark(b);
    engine.transitions().to(r, b);
    engine.advance(100);
    EXPECT_EQ(done, Names{"a"}) << c.what;
    // The transition whose completion is running is not counted, not even by cancelAll.
    EXPECT_EQ(stopped, 1) << c.what;
  }
}

TEST_F(TimingTest, StepCallbackTagsOwnersAndTheSystemsOwnFades) {
  auto r = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  std::vector<float> progress;
  engine.transitions().to(r, {.time = 100,
                              .easing = easing::inQuad,
                              .onStep = [&](float p) { progress.push_back(p); },
                              .x = 100});
  for (int i = 0; i < 3; ++i) engine.advance(50);
  // The callback gets the eased progress, so half time gives 0.5 * 0.5 = 0.25. The third advance
  // comes after the end and adds no call.
  EXPECT_EQ(progress, (std::vector<float>{0.25f, 1}));

  auto scene = std::make_shared<char>();
  // The three move different properties, so none displaces another and each can end only by its
  // own mark.
  const TransitionId story = engine.transitions().to(r, {.time = 100, .x = 0, .tag = "story"});
  const TransitionId owned = engine.transitions().to(r, {.time = 100, .y = 9, .owner = scene});
  const TransitionId fade = engine.transitions().to(r, {.time = 100, .alpha = 0, .system = true});
  EXPECT_EQ(engine.transitions().cancelTag("story"), 1);
  EXPECT_EQ(engine.transitions().cancelTag("story"), 0);
  EXPECT_TRUE(engine.transitions().running(owned));
  // This was the last reference, so a transition does not keep its owner alive either.
  scene.reset();  // its owner is gone: it ends quietly
  engine.advance(10);
  EXPECT_FALSE(engine.transitions().running(owned));
  EXPECT_FALSE(engine.transitions().running(story));
  // The tagged and the owned one have gone already, and the system's fade is passed over, so there
  // is nothing to count.
  EXPECT_EQ(engine.transitions().cancelAll(), 0) << "the system's fade is not the app's";
  EXPECT_TRUE(engine.transitions().running(fade));
}

TEST_F(TimingTest, WhatAnOwnerStartedEndsWithIt) {
  // Two owners, to try both ways of ending: one is dropped and the other is ended by name while it
  // is still alive.
  auto owner = std::make_shared<char>();
  auto other = std::make_shared<char>();
  int calls = 0;
  engine.timers().after(
      10, [&] { ++calls; }, owner);
  engine.timers().after(
      10, [&] { ++calls; }, other);
  engine.frames().add([&](double) { ++calls; }, owner);
  // Would answer true if it ran, so the false from engine.key below also shows that no listener
  // took the key.
  engine.input().addKeyListener([&](const KeyEvent&) { return ++calls > 0; }, owner);
  engine.input().addEventListener(
      "e", [&](const nlohmann::json&) { ++calls; }, owner);

  // other is still held here, so its timer can be stopped only by this call and not by the owner's
  // going away.
  engine.endOwner(other);
  owner.reset();
  engine.advance(20);
  EXPECT_FALSE(engine.key("a", KeyPhase::Down));
  engine.input().dispatchEvent("e");
  EXPECT_EQ(calls, 0);
  // A frame callback left behind would still count as animating.
  EXPECT_FALSE(engine.isAnimating());
}

TEST_F(TimingTest, AfterAStallEachTimerFiresOnceAndPlaybackGoesOn) {
  int ticks = 0;
  // Makes its next timer from inside the callback, so the interval counts from the time this tick
  // ran.
  std::function<void()> tick = [&] {
    ++ticks;
    engine.timers().after(20, tick);  // the 20 ms playback tick
  };
  engine.timers().after(20, tick);
  at(500, "once");
  engine.advance(100);
  // Ticks at 20, 40, 60, 80 and 100.
  EXPECT_EQ(ticks, 5) << "short steps fire every tick on the way";

  engine.advance(3000);  // a blocking call held the loop for three seconds
  EXPECT_EQ(ticks, 6) << "one tick for the stall, not a burst of 150";
  // Due at 500 but run at 3100: after a stall the callbacks see the time that has been reached and
  // not their own due times, unlike in a short step.
  EXPECT_EQ(fired, Names{"once@3100"});
  // The tick made its next timer at 3100, so it is due at 3120 and the missed ones are not made
  // up.
  EXPECT_EQ(engine.msUntilNextTimer(), 20);
  engine.advance(40);
  EXPECT_EQ(ticks, 8) << "and the playback goes on from there";
}

TEST_F(TimingTest, FrameCallbacksRunOncePerAdvanceWithTheFrameTime) {
  std::vector<double> times;
  FrameId id = 0;
  // The callback uses id to remove itself, and add returns it only after the callback has been
  // made, so it is captured by reference.
  id = engine.frames().add([&](double t) {
    times.push_back(t);
    if (times.size() == 3) engine.frames().remove(id);
  });
  EXPECT_TRUE(engine.isAnimating());
  for (int i = 0; i < 5; ++i) engine.advance(10);
  // The third call removes the callback while the frame is being handled. The remaining two
  // advances add nothing.
  EXPECT_EQ(times, (std::vector<double>{10, 20, 30}));
  EXPECT_FALSE(engine.isAnimating());
}

TEST_F(TimingTest, RedrawIsDueAfterEveryKindOfChange) {
  auto r = RectShape::create(&engine.stage(), 0, 0, 10, 10);
  // One kind of change and whether it must ask for a redraw. The cases share one engine and run in
  // order.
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
      {"a timer that changes nothing shown",
       [&] {
         engine.timers().afterWithoutRedraw(5, [] {});
         engine.advance(16);
       },
       false},
      {"a timer that changes nothing shown, after a stall",
       [&] {
         // A stall takes timers by another route, so the promise of no redraw is tried there as
         // well.
         engine.timers().afterWithoutRedraw(5, [] {});
         engine.advance(5000);
       },
       false},
      {"a timer that changes nothing shown beside one that may",
       [&] {
         engine.timers().afterWithoutRedraw(5, [] {});
         // One ordinary timer in the step is enough to ask for a frame, whatever else ran beside
         // it.
         engine.timers().after(6, [] {});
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
    // Ends the transition left by an earlier case, and the advance and the draw that follow use up
    // what it had asked for. Without this a case could pass on its predecessor's redraw.
    engine.transitions().cancelAll();
    engine.advance(16);
    engine.draw(canvas.renderer(), Viewport{1, 0, 0, 200, 400});
    // Asserted, since the check after the act means nothing if a redraw was already due.
    ASSERT_FALSE(engine.needsRedraw()) << c.what << ": a draw clears it";
    c.act();
    EXPECT_EQ(engine.needsRedraw(), c.due) << c.what;
  }
}

// A zoom's frames end a few frames after its objects rest: the copies it was drawn from wait
// for it to go on without frames drawn only to age them, and a check without a frame lets them
// go after a while.
TEST_F(TimingTest, AZoomAsksForFramesOnlyUntilItRests) {
  auto zoomed = Group::create(&engine.stage());
  zoomed->x = 100;
  zoomed->y = 200;
  auto box = RoundedRectShape::create(zoomed.get(), 0, 0, 60, 40, 9);
  box->setFillColor({0.2f, 0.5f, 0.9f, 0.6f});
  HeadlessCanvas canvas(200, 400);
  ASSERT_TRUE(canvas.ok());
  const Viewport vp{1, 0, 0, 200, 400};
  // The scale grows from 1.06 to 1.72 over twelve frames, each of them drawn, so the engine sees a
  // zoom in progress and not one jump.
  for (int i = 1; i <= 12; ++i) {
    zoomed->setScale(1 + 0.06f * static_cast<float>(i));
    engine.advance(16);
    engine.draw(canvas.renderer(), vp);
  }
  ASSERT_TRUE(engine.needsRedraw()) << "frames follow while the box is drawn from a copy";
  int restFrames = 0;
  // The limit of 60 turns an engine that never settles into a failure below instead of an endless
  // loop.
  while (engine.needsRedraw() && restFrames < 60) {
    ++restFrames;
    engine.advance(16);
    engine.draw(canvas.renderer(), vp);
  }
  EXPECT_LE(restFrames, 4) << "frames asked for at rest";
  ASSERT_TRUE(engine.msUntilNextTimer().has_value()) << "the copies wait to be let go";
  // The wait began no later than now, so advancing by its full length is sure to reach the timer.
  engine.advance(Engine::kZoomCopiesIdleMs);
  EXPECT_FALSE(engine.needsRedraw()) << "letting them go draws nothing";
  EXPECT_EQ(engine.msUntilNextTimer(), std::nullopt) << "nothing left to wait for";
}

}  // namespace
}  // namespace eng
