/*
 * Builds each help page from its number and moves between pages by showing the next one as an
 * overlay. The scene manager makes a page through the registered factory, create lays out its
 * captions and controls, and show then adapts them to the current state and starts the guard time.
 * Chevrons, arrow keys and the closing text all end in goTo or endTour, which share mayAct, so one
 * showing leads to one action at most. The simulation controls are made inactive on each page and
 * active again in endTour.
 */
#include "app/screens/helpTour.h"

#include "app/atlas/frameTable.h"
#include "app/screens/modelKeys.h"
#include "app/shell/appFonts.h"
#include "app/shell/effects.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/simController.h"
#include "engine/display/LineShape.h"
#include "engine/display/Shapes.h"
#include "engine/input/Input.h"
#include "engine/scenes/SceneManager.h"

namespace app {

namespace {
constexpr eng::Color kWhite{1, 1, 1, 1};
}

void helpTour::registerPages(appContext& ctx) {
  // The factories outlive this call and hold the context by pointer, so it must outlive them. The
  // page number is copied, giving each factory its own.
  appContext* c = &ctx;
  for (int page = 1; page <= kPages; ++page) {
    ctx.engine.scenes().registerScene(pageName(page),
                                      [c, page] { return std::make_unique<helpTour>(*c, page); });
  }
}

void helpTour::create(eng::SceneEvent& /*event*/) {
  const float w = ctx_.W;
  const float h = ctx_.H;
  const bool desktop = ctx_.isChromeBuild;
  simControllerModule* sim = ctx_.simController.get();

  auto backdrop = eng::RectShape::create(&view(), w / 2, h / 2, w, h);
  backdrop->setFillColor({0, 0, 0, 0.8f});
  backdrop->name = "helpBackdrop";
  backdrop->addTapListener([](eng::TapEvent&) { return true; });
  backdrop->addTouchListener([](eng::TouchEvent&) { return true; });

  // Takes a pointer to a member so that the controller is checked in one place. Without a
  // controller the result is null, and the caption is written without a line.
  auto control = [sim](const std::shared_ptr<eng::DisplayObject> simControllerModule::*field) {
    return sim != nullptr ? (sim->*field).get() : nullptr;
  };
  switch (page_) {
    case 1:
      caption("help.play", 0.3f * w, 0.26f * h, control(&simControllerModule::playIcon));
      caption("help.reset", 0.68f * w, 0.4f * h, control(&simControllerModule::resetIcon));
      break;
    case 2:
      caption("help.graphs", 0.36f * w, 0.7f * h, control(&simControllerModule::showGraphIcon));
      if (!desktop) {
        caption("help.screenshot", 0.64f * w, 0.56f * h, control(&simControllerModule::cameraIcon));
      }
      caption("help.sliders", 0.66f * w, 0.28f * h, control(&simControllerModule::slidersIcon));
      break;
    case 3:
      caption(desktop ? "help.zoomDesktop" : "help.zoomPhone", 0.5f * w, 0.45f * h, nullptr);
      break;
    default:
      caption(desktop ? "help.cardsDesktop" : "help.cardsPhone", 0.5f * w, 0.45f * h, nullptr);
      addGotIt();
      break;
  }
  if (page_ > 1) back_ = chevron(false);
  if (page_ < kPages) forward_ = chevron(true);
  // The arrow keys go where a shown chevron goes, Enter is "Got it!"; the page's listener ends
  // with the page.
  ctx_.engine.input().addKeyListener(
      [this](const eng::KeyEvent& event) {
        if (event.phase != eng::KeyPhase::Down) return false;
        // Enter presses "Got it!" where the page has it, as a click would.
        if ((event.name == "return" || event.name == "keypad enter") && gotIt_) {
          return shownOnStage(gotIt_.get(), ctx_.engine.stage()) &&
                 ctx_.engine.focus().press(*gotIt_, event);
        }
        const bool forward = event.name == "right";
        if (!forward && event.name != "left") return false;
        const auto& target = forward ? forward_ : back_;
        // back_ is empty on page 1 and forward_ on page 4, so shownOnStage gets null there and has
        // to answer false; otherwise goTo would ask for page 0 or 5.
        if (!shownOnStage(target.get(), ctx_.engine.stage())) return false;
        // The key counts as used even when goTo refuses it during the guard time.
        goTo(forward ? page_ + 1 : page_ - 1);
        return true;
      },
      owner());
}

void helpTour::caption(const std::string& textId, float x, float y,
                       const eng::DisplayObject* control) {
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  eng::TextOptions o;
  o.text = ctx_.text(textId);
  o.x = x;
  o.y = y;
  o.font = kHandlee;
  o.fontSize = 0.06f * w * c;
  o.wrapWidth = 0.8f * w;
  o.align = eng::TextAlign::Centre;
  auto label = eng::TextObject::create(&view(), o);
  // A short caption is as wide as its text, so the line meets the text itself.
  if (label->layout().lines.size() == 1) {
    label->setWrapWidth(0);
  }
  label->setFillColor(kWhite);
  label->name = ctx_.texts.englishText(textId);  // the same name in every language
  // The page shows or hides its controls as it appears (the reset control on the first page),
  // so the line goes to where the control stands, whatever it shows right now.
  if (control == nullptr) return;

  // Both bounds are read after the wrap width is final, because changing it can move the label's
  // edges.
  const eng::Bounds from = control->contentBounds();
  const eng::Bounds to = label->contentBounds();
  const float gap = 0.015f * w * c;
  const float fromX = (from.xMin + from.xMax) / 2;
  // With y growing downwards, a control ending at 40, a caption starting at 200 and a gap of 5
  // give a line from 45 to 195. A caption that overlaps the control counts as above it.
  const bool below = to.yMin > from.yMax;  // the caption lies below the control
  const eng::Point start{fromX, below ? from.yMax + gap : from.yMin - gap};
  const eng::Point end{(to.xMin + to.xMax) / 2, below ? to.yMin - gap : to.yMax + gap};
  auto line = eng::LineShape::create(&view(), start, end);
  line->strokeColor = kWhite;
  line->strokeWidth = 0.005f * w * c;
  line->name = label->name + ".line";
}

std::shared_ptr<eng::DisplayObject> helpTour::chevron(bool forward) {
  auto icon = ctx_.frameImage(&view(), kIconsAtlas, "whiteChevron");
  icon->name = forward ? "nextChevron" : "prevChevron";
  icon->setScale(ctx_.ARScaleFactor());
  const float margin = 0.07f * ctx_.W;
  icon->x = forward ? ctx_.W - margin : margin;
  icon->y = ctx_.H / 2;
  // One frame serves both directions: the forward chevron is the back one turned half round.
  if (forward) icon->rotation = 180;
  const int target = forward ? page_ + 1 : page_ - 1;
  icon->addTouchListener(onRelease([this, target] { goTo(target); }));
  icon->addTouchListener(ctx_.effects.clickListener());
  ctx_.effects.addBuffer(*icon);
  return icon;
}

void helpTour::addGotIt() {
  const float w = ctx_.W;
  gotIt_ = eng::TextObject::create(&view(), ctx_.text(kGotIt), 0.5f * w, 0.8f * ctx_.H, kRoboto,
                                   0.08f * w * ctx_.ARCorrection());
  gotIt_->setFillColor(kWhite);
  gotIt_->name = "gotIt";
  ctx_.textModule.underline(*gotIt_);
  gotIt_->addTouchListener(onRelease([this] { endTour(); }));
  gotIt_->addTouchListener(ctx_.effects.clickListener());
}

void helpTour::show(eng::SceneEvent& event) {
  simControllerModule* sim = ctx_.simController.get();
  if (event.phase == eng::ScenePhase::Will) {
    // A page object can be shown more than once, so each showing gets a fresh action and a fresh
    // guard time.
    acted_ = false;
    shownAt_ = ctx_.engine.now();
    if (sim != nullptr) {
      sim->setInactive(true);
      sim->showResetUIButton(page_ == 1);
      if (page_ == 1) sim->showSliderUIButton(true);
    }
    // With the cards off, page 4 has nothing to explain, so this page loses its way forward and
    // gets the closing text instead.
    if (page_ == 3 && ctx_.onTapManager && !ctx_.onTapManager->areYouEnabled()) {
      if (forward_) {
        forward_->isVisible = false;
        // The buffer is an object of its own and does not follow the chevron's visibility, so it
        // is hidden separately.
        if (const appFields* f = ctx_.fields.find(*forward_); f != nullptr && f->buffer) {
          f->buffer->isVisible = false;
        }
      }
      // create makes no closing text on page 3; the test prevents a second one when the page is
      // shown again.
      if (!gotIt_) addGotIt();
    }
    return;
  }
  if (page_ > 1) view().toFront();
  ctx_.screenShown(pageName(page_));
}

bool helpTour::mayAct() {
  // A refused early tap leaves acted_ false, so the control works once the guard time is over. A
  // tap exactly kDoubleTapMs after the start is accepted.
  if (acted_ || ctx_.engine.now() - shownAt_ < eng::kDoubleTapMs) return false;
  acted_ = true;
  return true;
}

void helpTour::goTo(int page) {
  if (!mayAct()) return;
  ctx_.engine.scenes().showOverlay(pageName(page), {.isModal = true});
}

// Only this way out stores helpShown; moving between pages leaves it as it was.
void helpTour::endTour() {
  if (!mayAct()) return;
  ctx_.engine.scenes().hideOverlay({.effect = "fade", .time = kEndFadeMs});
  if (ctx_.simController) ctx_.simController->setInactive(false);
  ctx_.appData.set("helpShown", true);
  ctx_.appData.save();
}

}  // namespace app
