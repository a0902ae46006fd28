// Touch, tap, key and custom-event dispatch.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/display/Shapes.h"

namespace eng {
namespace {

using Names = std::vector<std::string>;

// The switch has no default, which lets a compiler warn about an unlisted phase; the final return
// serves values outside the enumerators.
std::string phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      return "cancelled";
  }
  return "?";
}

// Listeners append to one shared log and the tests compare the whole log, so a missing, extra or
// misplaced call fails. Tests that loop over cases with listeners build a new Engine and clear the
// log for each case, so nothing carries over.
class InputTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{200, 400, nullptr}};
  Names calls;

  // The position is the centre: a default rect at (100, 100) covers 80 to 120 on both axes.
  std::shared_ptr<RectShape> rect(Group* parent, const std::string& name, float x, float y,
                                  float w = 40, float h = 40) {
    auto r = RectShape::create(parent, x, y, w, h);
    r->name = name;
    return r;
  }
  // Records "<name>:<phase>" and reports handled when asked to.
  void listen(DisplayObject& o, bool handles) {
    // The object is captured by reference and its name is read at call time, so it must outlive
    // any dispatch that can reach this listener.
    o.addTouchListener([this, &o, handles](TouchEvent& e) {
      calls.push_back(o.name + ":" + phaseName(e.phase));
      return handles;
    });
  }
  void listenTaps(DisplayObject& o, bool handles) {
    o.addTapListener([this, &o, handles](TapEvent& e) {
      calls.push_back(o.name + ":tap" + std::to_string(e.numTaps));
      return handles;
    });
  }
  // A press at one point, lasting 16 ms, which is short and still enough to count as a tap.
  void press(Point p, int id = 0) {
    engine.touch(id, TouchPhase::Began, p);
    engine.advance(16);
    engine.touch(id, TouchPhase::Ended, p);
  }
};

// Which object a touch at the centre of "leaf" (inside group "panel") reaches.
TEST_F(InputTest, HitTestingFollowsVisibilityAlphaAndHitTestable) {
  struct Case {
    const char* what;
    std::function<void(Group& panel, DisplayObject& leaf)> setup;
    bool hit;
  };
  // The flag on the leaf overrides the leaf's own alpha 0 or invisibility, but not a hidden group
  // above it. Alpha 0.01 still counts as shown. Halving the group's scale puts the leaf's centre
  // at (50, 50) and its box at 40 to 60, so the touch at (100, 100) misses.
  const Case cases[] = {
      {"visible", [](Group&, DisplayObject&) {}, true},
      {"leaf alpha 0", [](Group&, DisplayObject& l) { l.alpha = 0; }, false},
      {"leaf invisible", [](Group&, DisplayObject& l) { l.isVisible = false; }, false},
      {"leaf alpha 0, hit-testable",
       [](Group&, DisplayObject& l) {
         l.alpha = 0;
         l.isHitTestable = true;
       },
       true},
      {"leaf invisible, hit-testable",
       [](Group&, DisplayObject& l) {
         l.isVisible = false;
         l.isHitTestable = true;
       },
       true},
      {"group hidden", [](Group& g, DisplayObject&) { g.isVisible = false; }, false},
      {"group alpha 0", [](Group& g, DisplayObject&) { g.alpha = 0; }, false},
      {"group hidden hides a hit-testable child",
       [](Group& g, DisplayObject& l) {
         g.isVisible = false;
         l.isHitTestable = true;
       },
       false},
      {"group alpha 0.01", [](Group& g, DisplayObject&) { g.alpha = 0.01f; }, true},
      {"leaf moved away", [](Group&, DisplayObject& l) { l.x += 100; }, false},
      {"group scaled about its origin", [](Group& g, DisplayObject&) { g.setScale(0.5f); }, false},
  };
  for (const Case& c : cases) {
    // Each case changes properties of the tree, so it starts from an untouched engine instead of
    // the fixture's.
    Engine e{EngineConfig{200, 400, nullptr}};
    auto panel = Group::create(&e.stage());
    panel->name = "panel";
    auto leaf = rect(panel.get(), "leaf", 100, 100);
    c.setup(*panel, *leaf);
    const auto hits = e.input().hitTest({100, 100});
    // The front of the list is the topmost hit. The empty check must come first, since front() on
    // an empty vector is undefined.
    const bool leafHit = !hits.empty() && hits.front().get() == leaf.get();
    EXPECT_EQ(leafHit, c.hit) << c.what;
  }
}

TEST_F(InputTest, HitTestingUsesLocalCoordinatesOfTransformedGroups) {
  auto panel = Group::create(&engine.stage());
  panel->x = 100;
  panel->y = 100;
  panel->rotation = 90;
  panel->setScale(2);
  // Local (20, 0), 10x10: after scale 2 and a quarter turn clockwise it covers content
  // (90..110, 130..150).
  auto leaf = rect(panel.get(), "leaf", 20, 0, 10, 10);
  // The leaf's centre (20, 0) doubles to (40, 0), turns to (0, 40) and lands on (100, 140). The
  // second point is where it would lie without the rotation, the third is close to a corner inside
  // the box, and the last is 5 units below it.
  const struct {
    Point p;
    bool hit;
  } cases[] = {{{100, 140}, true}, {{140, 100}, false}, {{108, 132}, true}, {{100, 155}, false}};
  for (const auto& c : cases) {
    const auto hits = engine.input().hitTest(c.p);
    const bool leafHit = !hits.empty() && hits.front().get() == leaf.get();
    EXPECT_EQ(leafHit, c.hit) << c.p.x << "," << c.p.y;
  }
}

// An object scaled to 0 (itself or through its group) covers nothing: no touch reaches it,
// neither at its place nor near the content origin.
TEST_F(InputTest, AnObjectScaledToZeroIsNeverHit) {
  const struct {
    const char* what;
    bool scaleGroup;
    float xScale, yScale;
  } cases[] = {{"button scale 0", false, 0, 0},
               {"button x scale 0", false, 0, 1},
               {"group scale 0", true, 0, 0}};
  for (const auto& c : cases) {
    Engine e{EngineConfig{1080, 1920, nullptr}};
    auto panel = Group::create(&e.stage());
    auto button = rect(panel.get(), "button", 500, 500, 40, 40);
    // Set so that a miss must come from the zero scale: even the flag that overrides invisibility
    // does not bring a squashed object back.
    button->isHitTestable = true;
    // One reference lets the same two assignments squash either the group or the button. The cast
    // gives both branches of the conditional a common type.
    DisplayObject& squashed = c.scaleGroup ? static_cast<DisplayObject&>(*panel) : *button;
    squashed.xScale = c.xScale;
    squashed.yScale = c.yScale;
    // Two points at or near the content origin and the button's own centre. The button has no area
    // left, so the hit list must be empty at each of them.
    for (const Point p : {Point{10, 10}, Point{0, 0}, Point{500, 500}}) {
      EXPECT_TRUE(e.input().hitTest(p).empty()) << c.what << " at " << p.x << "," << p.y;
    }
  }
}

// Three overlapping rectangles in a group; the topmost that handles stops the touch.
TEST_F(InputTest, TouchPropagatesDownUntilHandled) {
  struct Case {
    const char* what;
    bool top, middle, group;
    Names expected;
  };
  // When nobody handles the touch it visits the group's children from top to bottom, then the
  // group itself, then the object behind the group, and at last the app-wide listeners. A true at
  // one step cuts off the rest of that path.
  const Case cases[] = {
      {"top handles", true, false, false, {"top:began"}},
      {"middle handles", false, true, false, {"top:began", "middle:began"}},
      {"group handles", false, false, true, {"top:began", "middle:began", "panel:began"}},
      {"nobody handles",
       false,
       false,
       false,
       {"top:began", "middle:began", "panel:began", "bottom:began", "app:began"}},
  };
  for (const Case& c : cases) {
    Engine e{EngineConfig{200, 400, nullptr}};
    calls.clear();
    // Creation order is stacking order: bottom lies behind the panel, and top lies above silent
    // and middle within it. Reordering these lines changes the expected logs.
    auto bottom = rect(&e.stage(), "bottom", 100, 100, 100, 100);
    auto panel = Group::create(&e.stage());
    panel->name = "panel";
    auto middle = rect(panel.get(), "middle", 100, 100);
    auto silent = rect(panel.get(), "silent", 100, 100);  // no listeners: skipped
    auto top = rect(panel.get(), "top", 100, 100);
    listen(*bottom, false);
    listen(*middle, c.middle);
    listen(*top, c.top);
    listen(*panel, c.group);
    // Registered on the input and not on an object, so it is called after the objects under the
    // touch have declined it.
    e.input().addTouchListener([this](TouchEvent& ev) {
      calls.push_back("app:" + phaseName(ev.phase));
      return false;
    });
    e.touch(0, TouchPhase::Began, {100, 100});
    EXPECT_EQ(calls, c.expected) << c.what;
  }
}

TEST_F(InputTest, FocusSendsLaterPhasesOnlyToTheOwner) {
  auto a = rect(&engine.stage(), "a", 50, 50);
  auto b = rect(&engine.stage(), "b", 150, 150);
  // The listener takes the focus itself; handling the touch with true would not by itself tie
  // later phases to the object.
  a->addTouchListener([this, &a](TouchEvent& e) {
    calls.push_back("a:" + phaseName(e.phase));
    if (e.phase == TouchPhase::Began) engine.input().setFocus(a.get(), e.id);
    return true;
  });
  listen(*b, true);
  engine.touch(0, TouchPhase::Began, {50, 50});
  // This point lies on b, which would handle it. The move still going to a shows that the focus
  // replaces hit testing for the touch.
  engine.touch(0, TouchPhase::Moved, {150, 150});
  engine.touch(0, TouchPhase::Ended, {150, 150});
  EXPECT_EQ(calls, (Names{"a:began", "a:moved", "a:ended"}));
  EXPECT_EQ(engine.input().focus(0), nullptr) << "the end of the touch releases the focus";

  // Released mid-touch: later phases are hit-tested again.
  calls.clear();
  engine.touch(0, TouchPhase::Began, {50, 50});
  // A null target gives up the focus for touch 0 while the finger is still down, so the end at
  // (150, 150) goes to b, though b had no began.
  engine.input().setFocus(nullptr, 0);
  engine.touch(0, TouchPhase::Ended, {150, 150});
  EXPECT_EQ(calls, (Names{"a:began", "b:ended"}));

  // A press whose release was lost: the next press on the id cancels it for the owner first.
  calls.clear();
  engine.touch(0, TouchPhase::Began, {50, 50});
  // The id still belongs to a when it is pressed again. The owner first gets a cancelled to close
  // its open touch, then the new press is hit-tested at its own position.
  engine.touch(0, TouchPhase::Began, {150, 150});
  EXPECT_EQ(calls, (Names{"a:began", "a:cancelled", "b:began"}));
}

TEST_F(InputTest, TouchWhoseFocusOwnerLeftTheStageIsDropped) {
  auto a = rect(&engine.stage(), "a", 50, 50);
  auto under = rect(&engine.stage(), "under", 100, 100, 200, 200);
  // It was created after a and covers the area from 0 to 200, so without this step it would lie
  // above a and take the first press.
  under->toBack();
  listen(*under, true);
  a->addTouchListener([this, &a](TouchEvent& e) {
    calls.push_back("a:" + phaseName(e.phase));
    engine.input().setFocus(a.get(), e.id);
    return true;
  });
  engine.touch(0, TouchPhase::Began, {50, 50});
  // The local shared_ptr keeps the object alive, so what ends the delivery is its leaving the
  // stage and not its destruction. The rest of the touch is dropped instead of being hit-tested
  // again.
  a->removeSelf();
  engine.touch(0, TouchPhase::Moved, {60, 60});
  engine.touch(0, TouchPhase::Ended, {60, 60});
  EXPECT_EQ(calls, (Names{"a:began"})) << "nothing beneath gets an 'ended' it never began";
}

TEST_F(InputTest, StealingFocusCancelsThePreviousOwnerAndSuppressesTheTap) {
  // A scroller (a group) with a button in it. The button takes the focus on "began"; the
  // scroller takes the touch over once it has moved far enough.
  auto scroller = Group::create(&engine.stage());
  scroller->name = "scroller";
  auto button = rect(scroller.get(), "button", 100, 100);
  button->addTouchListener([this, &button](TouchEvent& e) {
    calls.push_back("button:" + phaseName(e.phase));
    if (e.phase == TouchPhase::Began) engine.input().setFocus(button.get(), e.id);
    // The distance is measured from the start of the touch: y 104 gives 4 and stays with the
    // button, y 115 gives 15 and hands the touch over.
    if (e.phase == TouchPhase::Moved && e.pos.y - e.startPos.y > 10) {
      // Called from inside the button's own moved. That phase is already logged and is not sent
      // again to the scroller, whose first event is the move to y 130.
      engine.input().stealFocus(button->parent(), e.id);
    }
    return true;
  });
  // This listener would log a tap, so the absence of one in the expected list shows that the steal
  // suppressed it.
  listenTaps(*button, true);
  listen(*scroller, true);
  engine.touch(0, TouchPhase::Began, {100, 100});
  engine.touch(0, TouchPhase::Moved, {100, 104});
  engine.touch(0, TouchPhase::Moved, {100, 115});
  engine.touch(0, TouchPhase::Moved, {100, 130});
  engine.touch(0, TouchPhase::Ended, {100, 130});
  EXPECT_EQ(calls, (Names{"button:began", "button:moved", "button:moved", "button:cancelled",
                          "scroller:moved", "scroller:ended"}));

  // Without focus: the object that handled the latest phase is the one cancelled, and a
  // short steal still blocks the tap.
  calls.clear();
  // Placed at (30, 30), clear of the button, whose box starts at 80. It handles the touch without
  // taking the focus.
  auto other = rect(&engine.stage(), "other", 30, 30);
  listen(*other, true);
  listenTaps(*other, true);
  engine.touch(0, TouchPhase::Began, {30, 30});
  // Press, steal and release happen at one point with no time passing, which would otherwise be a
  // plain tap.
  engine.input().stealFocus(scroller.get(), 0);
  engine.touch(0, TouchPhase::Ended, {30, 30});
  EXPECT_EQ(calls, (Names{"other:began", "other:cancelled", "scroller:ended"}));
}

// Two presses at the given gap and distance; the tap counts they produce.
TEST_F(InputTest, TapCounts) {
  struct Case {
    const char* what;
    double holdMs;   // how long each press lasts
    double gapMs;    // from the first release to the second press
    float secondDx;  // where the second press lands, from the first
    float moveDx;    // how far each press slides before release
    Names expected;
  };
  // The values lie well to either side of the limits instead of on them. A second press 2 units
  // away after 100 ms counts as tap 2; after 600 ms, or 30 units away, the count restarts at 1. A
  // press held for 600 ms or slid by 20 units gives no tap.
  const Case cases[] = {
      {"double tap", 50, 100, 2, 0, {"t:tap1", "t:tap2"}},
      {"second too slow", 50, 600, 0, 0, {"t:tap1", "t:tap1"}},
      {"second too far", 50, 100, 30, 0, {"t:tap1", "t:tap1"}},
      {"press held too long", 600, 100, 0, 0, {}},
      {"press slid away", 50, 100, 0, 20, {}},
  };
  for (const Case& c : cases) {
    Engine e{EngineConfig{200, 400, nullptr}};  // slop: 6 units, double-tap reach 12
    calls.clear();
    auto t = rect(&e.stage(), "t", 100, 100, 100, 100);
    listenTaps(*t, true);
    for (int i = 0; i < 2; ++i) {
      // The presses start at x 80 to 110 and end at 110 at most, inside the rect's 50 to 150. A
      // missing tap therefore comes from the tap rules and not from a missed hit.
      const Point p{80 + i * c.secondDx, 100};
      e.touch(0, TouchPhase::Began, p);
      e.advance(c.holdMs);
      e.touch(0, TouchPhase::Ended, {p.x + c.moveDx, p.y});
      e.advance(c.gapMs);
    }
    EXPECT_EQ(calls, c.expected) << c.what;
  }
}

TEST_F(InputTest, TapComesAfterEndedAndPropagatesToAppListeners) {
  auto top = rect(&engine.stage(), "top", 100, 100);
  listen(*top, true);
  // Returning false passes the tap on to the app's listener. The touch listener's true does not
  // hold the tap back, because taps are dispatched apart from touches.
  listenTaps(*top, false);
  engine.input().addTapListener([this](TapEvent& e) {
    calls.push_back("app:tap" + std::to_string(e.numTaps));
    return true;
  });
  press({100, 100});
  EXPECT_EQ(calls, (Names{"top:began", "top:ended", "top:tap1", "app:tap1"}));

  calls.clear();
  engine.touch(0, TouchPhase::Began, {100, 100});
  // Same place and no delay, so the phase is the one thing that separates this from a tap.
  engine.touch(0, TouchPhase::Cancelled, {100, 100});
  EXPECT_EQ(calls, (Names{"top:began", "top:cancelled"})) << "a cancelled touch is no tap";
}

TEST_F(InputTest, MultitouchOffDeliversOnlyTheFirstFinger) {
  auto a = rect(&engine.stage(), "a", 100, 100, 200, 200);
  // Logs the touch id instead of the object's name, because both fingers land on the same rect.
  a->addTouchListener([this](TouchEvent& e) {
    calls.push_back(std::to_string(e.id) + ":" + phaseName(e.phase));
    return true;
  });
  EXPECT_FALSE(engine.multitouchEnabled());
  engine.touch(0, TouchPhase::Began, {50, 50});
  engine.touch(1, TouchPhase::Began, {60, 60});
  // The second finger's began was ignored, so its move is ignored too and leaves no entry in the
  // log.
  engine.touch(1, TouchPhase::Moved, {70, 70});
  engine.touch(0, TouchPhase::Ended, {50, 50});
  engine.touch(1, TouchPhase::Ended, {70, 70});  // its began was ignored: so is its end
  engine.touch(1, TouchPhase::Began, {60, 60});  // the first finger is up: now it counts
  engine.touch(1, TouchPhase::Ended, {60, 60});
  EXPECT_EQ(calls, (Names{"0:began", "0:ended", "1:began", "1:ended"}));

  calls.clear();
  // With multitouch on, the same two fingers interleave, and the end of touch 0 does not disturb
  // touch 1, which still gets its own end.
  engine.input().setMultitouch(true);
  engine.touch(0, TouchPhase::Began, {50, 50});
  engine.touch(1, TouchPhase::Began, {60, 60});
  engine.touch(1, TouchPhase::Moved, {70, 70});
  engine.touch(0, TouchPhase::Ended, {50, 50});
  engine.touch(1, TouchPhase::Ended, {70, 70});
  EXPECT_EQ(calls, (Names{"0:began", "1:began", "1:moved", "0:ended", "1:ended"}));
}

TEST_F(InputTest, KeysReachEveryListenerAndHandledSuppressesTheDefault) {
  Input& in = engine.input();
  in.addKeyListener([this](const KeyEvent& k) {
    calls.push_back("first:" + k.name + (k.phase == KeyPhase::Down ? ":down" : ":up"));
    // Unlike a touch, a handled key does not stop here: the second listener hears back as well.
    // The true decides what engine.key returns, and for x, which both decline, that is false.
    return k.name == "back";
  });
  in.addKeyListener([this](const KeyEvent& k) {
    calls.push_back("second:" + k.name);
    return false;
  });
  EXPECT_TRUE(engine.key("back", KeyPhase::Up));
  EXPECT_FALSE(engine.key("x", KeyPhase::Down));
  EXPECT_EQ(calls, (Names{"first:back:up", "second:back", "first:x:down", "second:x"}));

  // Escape arrives as the back key, marked, with the modifiers held.
  KeyEvent seen;
  in.addKeyListener([&](const KeyEvent& k) {
    // Copied out because the listener only borrows the event through a reference, while the checks
    // run after the dispatch.
    seen = k;
    return false;
  });
  KeyEvent escape{.name = "back", .modifiers = {.shift = true}, .escape = true};
  EXPECT_TRUE(engine.key(escape)) << "still the back key for the first listener";
  EXPECT_TRUE(seen.escape);
  EXPECT_TRUE(seen.modifiers.shift);
  EXPECT_FALSE(seen.modifiers.ctrl);
}

TEST_F(InputTest, OneListenerOfAnObjectIsRemovedByItsHandle) {
  auto a = rect(&engine.stage(), "a", 100, 100);
  // Declared before the first listener, which captures it by reference. It is still 0 at that
  // moment and holds the real handle by the time the touch is dispatched.
  ListenerId second = 0;
  const ListenerId first = a->addTouchListener([&](TouchEvent&) {
    calls.push_back("first");
    EXPECT_TRUE(a->removeListener(second)) << "removed during the dispatch";
    // False lets the touch go on, so the second listener would be called and logged if its removal
    // took effect only after the dispatch.
    return false;
  });
  second = a->addTouchListener([&](TouchEvent&) {
    calls.push_back("second");
    return true;
  });
  const ListenerId tap = a->addTapListener([&](TapEvent&) {
    calls.push_back("tap");
    return true;
  });
  engine.touch(0, TouchPhase::Began, {100, 100});
  EXPECT_EQ(calls, Names{"first"}) << "a removed listener is not called later in the dispatch";
  // Already removed inside the dispatch, so the handle is no longer known and the answer is false.
  EXPECT_FALSE(a->removeListener(second));
  // One removal call serves touch and tap handles alike. Taking away the last touch listener
  // clears that query but leaves the tap one true until its own handle is removed.
  EXPECT_TRUE(a->removeListener(first));
  EXPECT_FALSE(a->hasTouchListeners());
  EXPECT_TRUE(a->hasTapListeners());
  EXPECT_TRUE(a->removeListener(tap));
  EXPECT_FALSE(a->hasTapListeners());
}

TEST_F(InputTest, WheelGoesToListenersUntilOneHandlesIt) {
  Input& in = engine.input();
  // Builds a listener that owns a copy of its name, so it does not depend on the argument still
  // existing when the wheel turns.
  auto listener = [this](const std::string& name, bool handles) {
    return [this, name, handles](const WheelEvent& w) {
      calls.push_back(name + ":" + std::to_string(static_cast<int>(w.notches)) + "@" +
                      std::to_string(static_cast<int>(w.pos.x)));
      return handles;
    };
  };
  // Registered first and handling everything: if its removal failed, it would be the only name in
  // the log.
  const ListenerId gone = in.addWheelListener(listener("gone", true));
  in.addWheelListener(listener("first", false));
  in.addWheelListener(listener("second", true));
  in.addWheelListener(listener("third", true));
  in.removeListener(gone);
  // The first listener declines and the second handles, so the third is not asked. Each entry
  // holds the notches and the x position, which gives -2@50.
  EXPECT_TRUE(engine.wheel({50, 60}, -2));
  EXPECT_EQ(calls, (Names{"first:-2@50", "second:-2@50"}));
}

TEST_F(InputTest, ListenerChangesDuringADispatchApplyAfterIt) {
  Input& in = engine.input();
  ListenerId second = 0;
  ListenerId added = 0;
  in.addEventListener("pingEvent", [&](const nlohmann::json& p) {
    calls.push_back("first:" + p.value("n", std::string()));
    // Takes effect within the running dispatch: second is registered for the same event but is not
    // called even for the first ping. The second ping repeats the call with a handle that is
    // already gone.
    in.removeListener(second);
    // The guard keeps the second ping from registering another copy, which would go beyond the one
    // added entry expected from later pings.
    if (added == 0) {
      // A listener added while an event is being dispatched waits for the next one, so added is
      // missing after first:1 and appears after first:2.
      added = in.addEventListener("pingEvent",
                                  [&](const nlohmann::json&) { calls.push_back("added"); });
    }
  });
  second =
      in.addEventListener("pingEvent", [&](const nlohmann::json&) { calls.push_back("second"); });
  in.addEventListener("otherEvent", [&](const nlohmann::json&) { calls.push_back("other"); });
  in.dispatchEvent("pingEvent", {{"n", "1"}});
  in.dispatchEvent("pingEvent", {{"n", "2"}});
  EXPECT_EQ(calls, (Names{"first:1", "first:2", "added"}));
}

TEST_F(InputTest, AddingListenersOnAnObjectDuringItsDispatchIsSafe) {
  auto a = rect(&engine.stage(), "a", 100, 100);
  int calledAdded = 0;
  a->addTouchListener([&](TouchEvent&) {
    // Twenty additions are enough to make a growing container move its contents while one of its
    // own listeners is still running.
    for (int i = 0; i < 20; ++i) {
      a->addTouchListener([&](TouchEvent&) {
        ++calledAdded;
        return true;
      });
    }
    return false;
  });
  engine.touch(0, TouchPhase::Began, {100, 100});
  EXPECT_EQ(calledAdded, 0);
  engine.touch(0, TouchPhase::Ended, {100, 100});
  // The original listener runs again and declines, then the first of the twenty added earlier
  // handles the touch and stops it. The count is therefore 1 and not 20.
  EXPECT_EQ(calledAdded, 1);
}

}  // namespace
}  // namespace eng
