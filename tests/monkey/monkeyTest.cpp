// The monkey: seeded random input driving the whole app from a fresh start. It taps what the
// display tree shows (so it finds every screen the app's start-up registers without being
// told about them), taps and double-taps anywhere, drags, pinches with two fingers, lays
// several fingers down at once, presses keys (Escape, back, w, s, space) and lets time pass.
// Now and then it follows a burst of guided steps (screenExplorer.h) that lead to screens and
// objects it has not tried yet, so that every registered screen is reached in each run, the
// far end of the story included. It fails on a crash or a sanitizer report, on a position,
// scale or rotation in the tree that is not finite, on a frame that moves the clock by more
// than a second, and (in a run of the default length or longer) on a registered screen that
// was never shown; on failure it prints its seed and the last events.
//
//   PENNYRISE_MONKEY_SEED=7 PENNYRISE_MONKEY_EVENTS=100000 build/tests/monkey/monkey_tests
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry/appStartHooks.h"
#include "app/shell/mainModule.h"
#include "engine/display/Group.h"
#include "engine/scenes/SceneManager.h"
#include "engine/testing/HeadlessApp.h"
#include "tests/monkey/screenExplorer.h"

// The sanitizers' hook for a last word before they end the process; absent without them.
extern "C" void __sanitizer_set_death_callback(  // NOLINT(bugprone-reserved-identifier)
    void (*callback)()) __attribute__((weak));

namespace {

// The last events, kept in a plain buffer so that a crash handler can still print them.
class eventTrail {
 public:
  static constexpr size_t kKept = 40;
  void add(std::string line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(std::move(line));
    if (lines_.size() > kKept) lines_.pop_front();
    std::string all;
    for (const std::string& l : lines_) all += "  " + l + "\n";
    std::snprintf(printed_.data(), printed_.size(), "%s", all.c_str());
  }
  std::string text() const { return printed_.data(); }
  const char* c_str() const { return printed_.data(); }

 private:
  std::deque<std::string> lines_;
  std::array<char, 16384> printed_{};
};

eventTrail gTrail;
unsigned long gSeed = 0;

void printTrail() {
  std::fprintf(stderr, "monkey: seed %lu; last events:\n%s", gSeed, gTrail.c_str());
}

void onFatalSignal(int signal) {
  printTrail();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

unsigned long envNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoul(text, nullptr, 10);
}

// Every object of the tree, parents first.
void collect(eng::DisplayObject& object, std::vector<eng::DisplayObject*>& into) {
  into.push_back(&object);
  if (auto* group = dynamic_cast<eng::Group*>(&object)) {
    for (const auto& child : group->children()) collect(*child, into);
  }
}

class monkey {
 public:
  monkey(unsigned long seed, eng::HeadlessOptions options)
      : random_(seed), options_(std::move(options)) {
    options_.documents = documents_;
    start();
  }
  ~monkey() {
    app_.reset();
    std::error_code ec;
    std::filesystem::remove_all(documents_, ec);
  }
  monkey(const monkey&) = delete;
  monkey& operator=(const monkey&) = delete;

  // The screens and overlays that were shown in some frame.
  const std::set<std::string>& screens() const { return screens_; }
  std::vector<std::string> registeredScreens() const { return app_->scenes().registeredNames(); }

  // One random event and the frames after it; false when the tree or the clock went wrong
  // (`problem` says how).
  bool step(std::string& problem) {
    const double before = app_->now();
    act();
    if (!checkTree(problem)) return false;
    if (app_->now() < before) {
      problem = "the clock went back";
      return false;
    }
    noteScreen();
    if (app_->services().quitRequested) {
      gTrail.add("(the app asked to end; starting it again on the same documents)");
      start();
    }
    return true;
  }

 private:
  void start() {
    app_.reset();
    app_ =
        std::make_unique<eng::HeadlessApp>(app::mainModule::entry(app::appStartHooks()), options_);
    registered_ = app_->scenes().registeredNames();
  }

  // The screen the user sees: the overlay when one is up, else the current scene.
  std::string screen() const {
    const std::string overlay = app_->scenes().overlayName();
    return overlay.empty() ? app_->scenes().currentScene() : overlay;
  }
  void noteScreen() {
    screens_.insert(app_->scenes().currentScene());
    const std::string overlay = app_->scenes().overlayName();
    if (!overlay.empty()) screens_.insert(overlay);
  }

  // The shown objects that take touches or taps.
  std::vector<eng::DisplayObject*> touchables() {
    std::vector<eng::DisplayObject*> all;
    collect(app_->stage(), all);
    std::vector<eng::DisplayObject*> touchable;
    for (eng::DisplayObject* o : all) {
      if ((o->hasTouchListeners() || o->hasTapListeners()) && app_->isShown(o)) {
        touchable.push_back(o);
      }
    }
    return touchable;
  }

  // One step of the guide: an untried object of this screen, or the way to a screen with one;
  // then time for the screen change it starts (fades, a story run that plays to its end).
  void guidedStep() {
    const std::string from = screen();
    // Lessons are learnt between screen changes, not during one; and a screen just entered
    // gets a moment to show its controls (a chevron that fades in) before anything else on
    // it is tried (a picture's info card would cover them).
    if (app_->scenes().changing() || from != lastGuidedScreen_) {
      lastGuidedScreen_ = from;
      wait(1000);
      return;
    }
    // Only what a tap at its centre can reach: a panel parked below the screen is shown but
    // out of reach, and a modal overlay's blocker covers the screen beneath.
    std::vector<eng::DisplayObject*> objects = touchables();
    std::erase_if(objects, [this](const eng::DisplayObject* o) {
      const eng::Point c = eng::HeadlessApp::centreOf(*o);
      if (c.x < 0 || c.y < 0 || c.x > static_cast<float>(options_.width) ||
          c.y > static_cast<float>(options_.height)) {
        return true;
      }
      for (const auto& hit : app_->hitTest(c)) {
        if (hit.get() == o) return false;
        if (hit->name == "modalBlocker") return true;
      }
      return false;
    });
    std::vector<std::string> names;
    names.reserve(objects.size());
    for (const eng::DisplayObject* o : objects) names.push_back(o->name);
    // Bursts take turns: one follows the road through the story, the next learns.
    std::string action = bursts_ % 2 == 1 ? roadAhead(from, names) : "";
    if (action.empty()) action = explorer_.choose(from, names, random_);
    if (action.empty()) {
      // Nothing to learn from here: random input until the next burst.
      gTrail.add("guided: nothing new on " + from);
      guidedLeft_ = 0;
      wait(500);
      return;
    }
    if (action == screenExplorer::kBackKey) {
      gTrail.add("guided: key back on " + from);
      app_->pressKey("back");
    } else if (action == kQuitKey) {
      gTrail.add("guided: key Ctrl+Q on " + from);
      app_->pressKey("q", {.ctrl = true});
    } else {
      auto named = std::find_if(objects.begin(), objects.end(),
                                [&](const eng::DisplayObject* o) { return o->name == action; });
      if (named == objects.end()) {
        // The first step of a known way, not on show now (yet): give it a moment.
        gTrail.add("guided: waiting for " + action + " on " + from);
        wait(500);
        return;
      }
      const eng::Point p = eng::HeadlessApp::centreOf(**named);
      gTrail.add("guided: tap " + action + " on " + from + " at " + at(p));
      app_->tap(p);
    }
    wait(1200);
    explorer_.observed(from, action, screen());
  }

  // Ctrl+Q, which ends the app on the desktop (where the back key leaves the menu open).
  static constexpr const char* kQuitKey = "key:ctrl+q";

  // The roads: while some story scene has not been shown, the road through the story, which
  // the learning guide alone walks too slowly (every scene offers a dozen objects, and a back
  // button beside the chevron): the next chevron (and the help tour's last button, and the
  // terms' agreement), the play button of a play scene, the main menu's road to the story, the
  // back button from anywhere else. Then the main menu's other roads, and the keys that end
  // the app (it starts again as a returning user).
  std::string roadAhead(const std::string& from, const std::vector<std::string>& offered) {
    const bool storyLeft = std::any_of(registered_.begin(), registered_.end(), [&](const auto& s) {
      return s.rfind("storyScenes.", 0) == 0 && screens_.count(s) == 0;
    });
    auto has = [&offered](const char* name) {
      return std::find(offered.begin(), offered.end(), name) != offered.end();
    };
    if (!storyLeft) {
      // The main menu's other roads in turn, the back key (which ends the app, to start again
      // as a returning user) among them; from anywhere else, back to the menu.
      if (from == "mainMenu") {
        static const char* const kRoads[] = {"infoIcon", "appNameBadge", "modelButton",
                                             screenExplorer::kBackKey, kQuitKey};
        const char* road = kRoads[roads_++ % std::size(kRoads)];
        return road == std::string(screenExplorer::kBackKey) || road == std::string(kQuitKey) ||
                       has(road)
                   ? road
                   : "";
      }
      for (const char* back : {"aboutCloseButton", "gotIt", "backIcon.buffer", "backIcon"}) {
        if (has(back)) return back;
      }
      return "";
    }
    const bool inStory = from.rfind("storyScenes.", 0) == 0;
    for (const char* forward : {"nextChevron", "tickButton", "gotIt", "agreeButton"}) {
      if (has(forward)) return forward;
    }
    if (inStory && has("playIcon.buffer")) return "playIcon.buffer";
    if (inStory && has("playIcon")) return "playIcon";
    if (from == "mainMenu" && has("storyButton")) return "storyButton";
    if (!inStory && from != "mainMenu") {
      for (const char* back : {"aboutCloseButton", "backIcon.buffer", "backIcon"}) {
        if (has(back)) return back;
      }
    }
    return "";
  }

  float randomIn(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
  }
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  eng::Point anywhere() {
    return {randomIn(0, static_cast<float>(options_.width)),
            randomIn(0, static_cast<float>(options_.height))};
  }

  // A point on something shown that takes touches or taps, or anywhere when nothing does.
  eng::Point onSomething(std::string& what) {
    std::vector<eng::DisplayObject*> touchable = touchables();
    if (touchable.empty()) {
      what = "anywhere";
      return anywhere();
    }
    eng::DisplayObject* target =
        touchable[static_cast<size_t>(pick(static_cast<int>(touchable.size())))];
    what = target->name.empty() ? "an unnamed object" : target->name;
    return eng::HeadlessApp::centreOf(*target);
  }

  static std::string at(eng::Point p) {
    std::ostringstream s;
    s << "(" << std::lround(p.x) << "," << std::lround(p.y) << ")";
    return s.str();
  }

  // Frames one at a time, so that each frame's step of the clock can be checked.
  void wait(double ms) {
    gTrail.add("wait " + std::to_string(std::lround(ms)) + " ms");
    double left = ms;
    while (left > 1e-9) {
      const double frame = left < eng::HeadlessApp::kFrameMs ? left : eng::HeadlessApp::kFrameMs;
      const double before = app_->now();
      app_->advance(frame);
      const double moved = app_->now() - before;
      if (moved > 1000) {
        clockProblem_ = "a frame moved the clock by " + std::to_string(moved) + " ms";
      }
      noteScreen();
      left -= frame;
    }
  }

  void act() {
    // About half of the events are guided, in bursts long enough to walk the story.
    if (guidedLeft_ == 0 && pick(kGuidedBurstEvery) == 0) {
      guidedLeft_ = kGuidedBurst;
      ++bursts_;
    }
    if (guidedLeft_ > 0) {
      --guidedLeft_;
      guidedStep();
      return;
    }
    std::string what;
    const int kind = pick(100);
    if (kind < 34) {
      eng::Point p = onSomething(what);
      gTrail.add("tap " + what + " at " + at(p));
      app_->tap(p);
    } else if (kind < 40) {
      eng::Point p = anywhere();
      gTrail.add("tap at " + at(p));
      app_->tap(p);
    } else if (kind < 46) {
      eng::Point p = pick(2) == 0 ? onSomething(what) : anywhere();
      gTrail.add("double tap at " + at(p));
      app_->doubleTap(p);
    } else if (kind < 58) {
      eng::Point from = pick(2) == 0 ? onSomething(what) : anywhere();
      eng::Point to = pick(3) == 0
                          ? anywhere()
                          : eng::Point{from.x + randomIn(-300, 300), from.y + randomIn(-300, 300)};
      int steps = 1 + pick(20);
      gTrail.add("drag " + at(from) + " to " + at(to) + " in " + std::to_string(steps));
      app_->drag(from, to, steps);
    } else if (kind < 66) {
      eng::Point c = anywhere();
      float d0 = randomIn(20, 300);
      float d1 = randomIn(20, 600);
      float angle = randomIn(0, 3.14159f);
      eng::Point dir{std::cos(angle), std::sin(angle)};
      eng::Point a0{c.x - dir.x * d0, c.y - dir.y * d0};
      eng::Point b0{c.x + dir.x * d0, c.y + dir.y * d0};
      eng::Point a1{c.x - dir.x * d1, c.y - dir.y * d1};
      eng::Point b1{c.x + dir.x * d1, c.y + dir.y * d1};
      gTrail.add("pinch about " + at(c) + " from " + std::to_string(std::lround(d0)) + " to " +
                 std::to_string(std::lround(d1)));
      app_->pinch(a0, b0, a1, b1, 1 + pick(12));
    } else if (kind < 72) {
      // Several fingers down at once, moved, and lifted (or cancelled) in some order.
      int fingers = 2 + pick(3);
      std::vector<eng::Point> at0;
      at0.reserve(static_cast<size_t>(fingers));
      for (int f = 0; f < fingers; ++f) at0.push_back(anywhere());
      gTrail.add(std::to_string(fingers) + " fingers down");
      for (int f = 0; f < fingers; ++f) app_->touchBegan(at0[f], f + 1);
      app_->frames(1);
      for (int f = 0; f < fingers; ++f) {
        app_->touchMoved({at0[f].x + randomIn(-80, 80), at0[f].y + randomIn(-80, 80)}, f + 1);
      }
      app_->frames(1);
      for (int f = fingers - 1; f >= 0; --f) {
        if (pick(6) == 0) {
          app_->touchCancelled(at0[f], f + 1);
        } else {
          app_->touchEnded(at0[f], f + 1);
        }
      }
    } else if (kind < 84) {
      static const char* keys[] = {"back", "w", "s", "space", "b", "a", "d", "up", "down"};
      if (pick(4) == 0) {
        gTrail.add("key Escape");
        app_->pressEscape();
      } else {
        const char* name = keys[pick(static_cast<int>(std::size(keys)))];
        gTrail.add(std::string("key ") + name);
        app_->pressKey(name);
      }
    } else if (kind < 96) {
      wait(randomIn(0, 1500));
    } else {
      // Long enough for the screens' own waits (3.5 s, 7.5 s) and a whole run's playback.
      wait(randomIn(1500, 9000));
    }
    if (kind < 84) wait(eng::HeadlessApp::kFrameMs * (1 + pick(6)));
  }

  bool checkTree(std::string& problem) {
    if (!clockProblem_.empty()) {
      problem = clockProblem_;
      return false;
    }
    std::vector<eng::DisplayObject*> all;
    collect(app_->stage(), all);
    for (const eng::DisplayObject* o : all) {
      for (float v : {o->x, o->y, o->xScale, o->yScale, o->rotation}) {
        if (!std::isfinite(v)) {
          problem = "object \"" + o->name + "\" has x " + std::to_string(o->x) + ", y " +
                    std::to_string(o->y) + ", scale " + std::to_string(o->xScale) + " x " +
                    std::to_string(o->yScale) + ", rotation " + std::to_string(o->rotation);
          return false;
        }
      }
    }
    return true;
  }

  const std::filesystem::path documents_ =
      std::filesystem::temp_directory_path() /
      ("pennyrise-monkey-" + std::to_string(std::random_device{}()));
  std::mt19937 random_;
  eng::HeadlessOptions options_;
  std::unique_ptr<eng::HeadlessApp> app_;
  std::string clockProblem_;
  std::set<std::string> screens_;
  static constexpr int kGuidedBurst = 60;
  static constexpr int kGuidedBurstEvery = 60;
  screenExplorer explorer_;
  int guidedLeft_ = 0;
  std::string lastGuidedScreen_;
  std::vector<std::string> registered_;
  int bursts_ = 0;
  size_t roads_ = 0;
};

struct build {
  const char* name;
  eng::HeadlessOptions options;
};

// Half the events on the desktop build (drags and double clicks), half on the phone build
// (multitouch, pinches), each from a fresh start.
TEST(monkey, RandomInputOnEveryScreenBreaksNothing) {
  gSeed = envNumber("PENNYRISE_MONKEY_SEED", 20261223);
  constexpr unsigned long kDefaultEvents = 20000;
  const unsigned long events = envNumber("PENNYRISE_MONKEY_EVENTS", kDefaultEvents);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(printTrail);
  std::signal(SIGSEGV, onFatalSignal);
  std::signal(SIGABRT, onFatalSignal);
  std::signal(SIGFPE, onFatalSignal);

  const build builds[] = {
      {"desktop build", {.width = 1080, .height = 1920}},
      {"phone build", {.width = 1536, .height = 2048, .environment = "simulator"}},
  };
  unsigned long seed = gSeed;
  for (const build& b : builds) {
    gTrail.add(std::string("start the ") + b.name + " with seed " + std::to_string(seed));
    monkey m(seed++, b.options);
    for (unsigned long i = 0; i < events / std::size(builds); ++i) {
      std::string problem;
      if (!m.step(problem)) {
        FAIL() << b.name << ", event " << i << ": " << problem << "\nseed " << gSeed
               << " (PENNYRISE_MONKEY_SEED); last events:\n"
               << gTrail.text();
      }
    }
    std::string seen;
    for (const std::string& screen : m.screens()) seen += " " + screen;
    std::string never;
    const std::vector<std::string> registered = m.registeredScreens();
    for (const std::string& screen : registered) {
      if (m.screens().count(screen) == 0) never += " " + screen;
    }
    std::printf(
        "monkey: %s reached %zu of %zu registered screens:%s\n", b.name,
        registered.size() - static_cast<size_t>(std::count(never.begin(), never.end(), ' ')),
        registered.size(), seen.c_str());
    if (!never.empty()) std::printf("monkey: %s never showed%s\n", b.name, never.c_str());
    // A short run (a quick local check) need not get everywhere; a full one must.
    if (events >= kDefaultEvents) {
      EXPECT_TRUE(never.empty()) << b.name << " never showed" << never << " (seed " << seed - 1
                                 << ")";
    }
  }
}

}  // namespace
