// The platform's input reaching the zoom module: SDL events translated as the window loop does
// and handed to the whole app's engine. The phone build pinches with two touchscreen fingers
// and with the launcher's mouse-and-modifier pinch; the desktop build zooms with the wheel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/platform/EventTranslator.h"
#include "workspaceView.h"

namespace app {
namespace {

using testing::phoneBuild;
using testing::workspaceView;

// Feeds SDL events to the app as the platform loop does, a frame apart.
class platformInput {
 public:
  explicit platformInput(workspaceView& v, bool phone)
      : v_(v), translator_(static_cast<int>(v.W()), static_cast<int>(v.H()), phone) {}

  void send(const SDL_Event& event, SDL_Keymod mods = KMOD_NONE) {
    eng::Engine& engine = v_.ctx().engine;
    for (const eng::PlatformEvent& e :
         translator_.translate(event, {engine.multitouchEnabled(), mods})) {
      if (e.kind == eng::PlatformEvent::Kind::Touch) engine.touch(e.touchId, e.phase, e.pos);
      if (e.kind == eng::PlatformEvent::Kind::Wheel) engine.wheel(e.pos, e.notches);
    }
    v_.app().frames(1);
  }
  void mouse(Uint32 type, eng::Point p, SDL_Keymod mods = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(p.x);
      e.motion.y = static_cast<int>(p.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(p.x);
      e.button.y = static_cast<int>(p.y);
    }
    send(e, mods);
  }
  void finger(Uint32 type, SDL_FingerID id, eng::Point p) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = p.x / v_.W();
    e.tfinger.y = p.y / v_.H();
    send(e);
  }
  void wheel(eng::Point p, float notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.mouseX = static_cast<int>(p.x);
    e.wheel.mouseY = static_cast<int>(p.y);
    send(e);
  }

 private:
  workspaceView& v_;
  eng::EventTranslator translator_;
};

TEST(ZoomPlatformInputTest, TwoTouchscreenFingersPinchTheDiagram) {
  workspaceView v(phoneBuild());
  platformInput in(v, true);
  const eng::Point c = v.at("salary.image");
  in.finger(SDL_FINGERDOWN, 11, {c.x - 40, c.y});
  in.finger(SDL_FINGERDOWN, 12, {c.x + 40, c.y});
  for (int i = 1; i <= 8; ++i) {
    in.finger(SDL_FINGERMOTION, 11, {c.x - 40.0f - 10.0f * i, c.y});
    in.finger(SDL_FINGERMOTION, 12, {c.x + 40.0f + 10.0f * i, c.y});
  }
  in.finger(SDL_FINGERUP, 11, {c.x - 120, c.y});
  in.finger(SDL_FINGERUP, 12, {c.x + 120, c.y});
  EXPECT_NEAR(v.thing().xScale, v.zoom().refZoomValue * 3, 0.01f) << "spread 80 to 240";
  EXPECT_TRUE(v.zoom().touches().empty());
}

TEST(ZoomPlatformInputTest, TheLaunchersModifierPinchZoomsAboutThePressPoint) {
  workspaceView v(phoneBuild());
  platformInput in(v, true);
  // A whole pixel: the platform's mouse events carry whole window pixels.
  const eng::Point at = v.at("price.image");
  const eng::Point c{std::round(at.x), std::round(at.y)};
  const eng::Point local = v.thing().contentToLocal(c);
  // The second finger starts on the first, at the press point, and mirrors it; the spread
  // counts from the first step with a distance (the mouse alone 20 from the press point,
  // fingers 20 apart) to the last (80 apart).
  in.mouse(SDL_MOUSEBUTTONDOWN, c, KMOD_LCTRL);
  for (float dx : {20.0f, 25.0f, 30.0f, 35.0f, 40.0f}) in.mouse(SDL_MOUSEMOTION, {c.x + dx, c.y});
  in.mouse(SDL_MOUSEBUTTONUP, {c.x + 40, c.y});
  EXPECT_NEAR(v.thing().xScale, v.zoom().refZoomValue * 4, 0.01f);
  const eng::Point still = v.thing().localToContent(local);
  EXPECT_NEAR(still.x, c.x, 1);
  EXPECT_NEAR(still.y, c.y, 1);
}

TEST(ZoomPlatformInputTest, TheDesktopWheelZoomsInAndOut) {
  workspaceView v;
  platformInput in(v, false);
  const eng::Point c = v.at("salary.image");
  const float ref = v.zoom().refZoomValue;
  in.wheel(c, 2);
  EXPECT_FLOAT_EQ(v.thing().xScale, ref * 1.1f * 1.1f);
  in.wheel(c, -5);
  EXPECT_FLOAT_EQ(v.thing().xScale, ref);
}

}  // namespace
}  // namespace app
