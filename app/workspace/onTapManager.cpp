/*
 * Builds one card, parks it below the screen and moves it by a single slide at a time, with a
 * countdown that hides it again. A tap on a picture goes through fillFrom and then show, at once
 * or after a short delay; onArrived starts the countdown, and hide undoes all of it, the plot view
 * included. Slides and timers are cancelled before new ones start, and their callbacks check a
 * generation number and the alive_ token before touching the object.
 */
#include "app/workspace/onTapManager.h"

#include <utility>

#include "app/shell/appContext.h"
#include "app/workspace/visualEditor.h"
#include "app/workspace/zoomModule.h"

namespace app {
namespace {

constexpr eng::Color kRuleColour = eng::Color::rgb255(17, 103, 127);
constexpr eng::Color kBandColour = eng::Color::rgb255(13, 140, 175);

}  // namespace

// The closing hide() also raises "hidden" once during construction, before a card has been shown.
onTapManagerModule::onTapManagerModule(appContext& ctx) : ctx_(ctx) {
  build();
  hide();
}

onTapManagerModule::~onTapManagerModule() = default;

float onTapManagerModule::eqnSize() const { return 0.035f * ctx_.W * ctx_.ARCorrection(); }
float onTapManagerModule::smallEqnSize() const { return 0.03f * ctx_.W * ctx_.ARCorrection(); }

void onTapManagerModule::build() {
  const float W = ctx_.W;
  const float H = ctx_.H;
  const float arc = ctx_.ARCorrection();
  // The body is laid out in its raised place and the group's y moves it: 0 is up, C_ is parked.
  // With W 400 and a correction of 1, C_ is 208, so the panel covers the lowest 208 units or
  // starts exactly at the bottom edge.
  C_ = 0.52f * W * arc;

  onTapGroup = eng::Group::create(&ctx_.engine.stage());
  onTapGroup->name = "onTapGroup";
  onTapGroup->y = C_;
  onTapGroup->isVisible = false;
  body_ = eng::Group::create(onTapGroup.get());
  body_->name = "onTapGroup.body";
  swallowInput(*body_);

  auto panel = eng::RectShape::create(body_.get(), W / 2, H - C_ / 2, W, C_);
  panel->name = "onTapGroup.panel";
  panel->setFillColor({1, 1, 1, 1});
  // The centre lies half the rule's thickness below the panel's top, so the two top edges meet.
  auto rule = eng::RectShape::create(body_.get(), W / 2, H - C_ + 0.005f * C_, W, 0.01f * C_);
  rule->name = "onTapGroup.rule";
  rule->setFillColor(kRuleColour);

  titleText = eng::TextObject::create(body_.get(), "", W / 2, H - 0.92f * C_, eng::kSystemFont,
                                      0.04f * W * arc);
  titleText->name = "titleText";
  titleText->setFillColor({0, 0, 0, 0.9f});

  const float eqnY = H - 0.73f * C_;
  // "Ag" is there only to measure a line with a tall letter and a descender; it is cleared once
  // the band's height is known. The band is created after the text, so the text has to be brought
  // to the front again.
  eqnText = eng::TextObject::create(body_.get(), "Ag", W / 2, eqnY, eng::kSystemFont, eqnSize());
  const float lineHeight = eqnText->height();
  eqnText->setText("");
  eqnBand_ = eng::RectShape::create(body_.get(), W / 2, eqnY, W, 2 * lineHeight);
  eqnBand_->name = "onTapGroup.eqnBand";
  eqnBand_->setFillColor(kBandColour);
  eqnText->toFront();
  eqnText->name = "eqnText";
  eqnText->setFillColor({1, 1, 1, 1});

  eng::TextOptions info;
  info.x = W / 2;
  info.y = H - 0.57f * C_;
  info.font = eng::kSystemFont;
  info.fontSize = 0.035f * W * arc;
  info.wrapWidth = 0.9f * W;
  info.align = eng::TextAlign::Left;
  infoText = eng::TextObject::create(body_.get(), info);
  infoText->name = "infoText";
  infoText->anchorY = 0;  // its top edge on the line
  infoText->setFillColor({0, 0, 0, 0.7f});

  // Takes over the description's place and wrapping; fillFrom moves it below the description,
  // whose height is known only once its text is set.
  eng::TextOptions now = info;
  now.text = "";
  valueNowText = eng::TextObject::create(body_.get(), now);
  valueNowText->name = "valueNowText";
  valueNowText->anchorY = 0;
  valueNowText->setFillColor({13 / 255.0f, 140 / 255.0f, 175 / 255.0f, 1});  // the band's blue

  // Sits on the equation's line, and fillFrom makes it visible only for a table function. This
  // first wording gives way to kShowPlotText once closePlot has run.
  showHideText = eng::TextObject::create(body_.get(), ctx_.text(kFirstShowPlotText), W / 2, eqnY,
                                         eng::kSystemFont, 0.035f * W * arc);
  showHideText->name = "showHideText";
  showHideText->setFillColor({1, 1, 1, 1});
  showHideText->isVisible = false;
  std::weak_ptr<int> alive = alive_;
  showHideText->addTapListener([this, alive](eng::TapEvent&) {
    if (!alive.expired()) toggleGraph();
    return true;
  });
}

void onTapManagerModule::swallowInput(eng::DisplayObject& object) {
  object.addTouchListener([](eng::TouchEvent&) { return true; });
  object.addTapListener([](eng::TapEvent&) { return true; });
}

void onTapManagerModule::raise(const char* phase) {
  ctx_.engine.input().dispatchEvent(kEventName, {{"phase", phase}});
}

bool onTapManagerModule::areYouEnabled() const {
  return !(ctx_.visualEditor && ctx_.visualEditor->editorEnabled);
}

// --- slides and timers ----------------------------------------------------------------------

void onTapManagerModule::cancelSlide() {
  ++slideGen_;
  if (slide_ != 0) ctx_.engine.transitions().cancel(slide_);
  slide_ = 0;
}

// Starts the only slide of the card, replacing one under way. arrived runs when this slide
// completes, and not at all if another slide or a cancel came in between.
void onTapManagerModule::slideTo(float y, std::function<void()> arrived) {
  cancelSlide();
  const unsigned gen = slideGen_;
  std::weak_ptr<int> alive = alive_;
  eng::TransitionOptions options;
  options.time = kSlideMs;
  options.y = y;
  options.onComplete = [this, alive, gen, arrived = std::move(arrived)] {
    if (alive.expired() || gen != slideGen_) return;
    // Cleared before arrived() runs, so a slide started from there would keep its own id.
    slide_ = 0;
    arrived();
  };
  slide_ = ctx_.engine.transitions().to(onTapGroup, std::move(options));
}

void onTapManagerModule::cancelAutoHide() {
  ++timerGen_;
  if (autoHide_ != 0) ctx_.engine.timers().cancel(autoHide_);
  autoHide_ = 0;
}

// Replaces a countdown already running, so at most one can hide the card. clearsMark is set for
// the fast countdown, whose end takes hideFasterOn down before hide() runs.
void onTapManagerModule::startAutoHide(double ms, bool clearsMark) {
  cancelAutoHide();
  const unsigned gen = timerGen_;
  std::weak_ptr<int> alive = alive_;
  autoHide_ = ctx_.engine.timers().after(ms, [this, alive, gen, clearsMark] {
    if (alive.expired() || gen != timerGen_) return;
    autoHide_ = 0;
    if (clearsMark) hideFasterOn = false;
    hide();
  });
}

void onTapManagerModule::cancelPendingShows() {
  for (eng::TimerId id : pendingShows_) ctx_.engine.timers().cancel(id);
  pendingShows_.clear();
}

// --- show and hide --------------------------------------------------------------------------

void onTapManagerModule::show() {
  if (!areYouEnabled()) return;
  onTapGroup->isVisible = true;
  onTapGroup->toFront();
  // A countdown left from the previous card would otherwise hide this one early; the new one
  // starts in onArrived, so the time of the slide does not count.
  cancelAutoHide();
  hideFasterOn = false;
  slidingIn_ = true;
  slideTo(0, [this] { onArrived(); });
}

void onTapManagerModule::onArrived() {
  slidingIn_ = false;
  raise("shown");
  infoShown = true;
  startAutoHide(kAutoHideMs, false);
}

// Does its full work even when the card is already down, so "hidden" is raised on each call.
// Callers that want no event in that case use hideIfShown.
void onTapManagerModule::hide() {
  raise("hidden");
  hideFasterOn = false;
  infoShown = false;
  slidingIn_ = false;
  // A delayed show still waiting would bring the card back over whatever screen comes next.
  cancelPendingShows();
  // The card stays visible until it has left the screen. A show() during the slide replaces it,
  // and this completion then no longer makes the card invisible.
  slideTo(C_, [this] { onTapGroup->isVisible = false; });
  cancelAutoHide();
  // Else the next tap on the toggle would only "hide" the plot.
  if (tableFnShown || graphPlot) closePlot();
}

void onTapManagerModule::hideIfShown() {
  // A card on its way in goes too: left alone it would arrive over whatever asked for it to go
  // (the help tour, a run), and stay for a minute. A show still waiting never starts.
  if (cardUp()) {
    hide();
  } else {
    cancelPendingShows();
  }
}

void onTapManagerModule::hideFaster() {
  // The mark keeps further calls from restarting the 2.5 s, which a long drag would otherwise keep
  // pushing back. With no countdown running, as while the card slides in, the call has no effect.
  if (hideFasterOn || autoHide_ == 0) return;
  startAutoHide(kFastHideMs, true);
  hideFasterOn = true;
}

// --- the pictures' tap handler -------------------------------------------------------------

void onTapManagerModule::fillFrom(const onTapInfo& info) {
  titleText->setText(info.titleText);
  // Back to the normal size first: the previous equation may have left the small one, and the
  // width test below has to measure at the normal size.
  eqnText->setFontSize(eqnSize());
  eqnText->setText(info.eqnText);
  if (eqnText->width() > 0.9f * ctx_.W) eqnText->setFontSize(smallEqnSize());
  infoText->setText(info.infoText);
  valueNowText->setText(valueNow ? valueNow(info.varKey) : "");
  // One line below the description, however many lines that took.
  valueNowText->y = infoText->y + infoText->height() + 0.03f * C_;
  showHideText->isVisible = info.isTableFn;
  plotImageKey = info.plotImageKey;
}

void onTapManagerModule::addTapHandler(const std::shared_ptr<eng::DisplayObject>& picture,
                                       onTapInfo info, std::function<bool()> allowed) {
  if (!picture) return;
  auto pending = std::make_shared<eng::TimerId>(0);  // this picture's delayed show
  std::weak_ptr<int> alive = alive_;
  picture->addTapListener([this, alive, info = std::move(info), allowed = std::move(allowed),
                           pending](eng::TapEvent& event) {
    if (alive.expired()) return true;
    eng::Timers& timers = ctx_.engine.timers();
    // The first tap of a double tap has already arrived as a single one and may have a show
    // waiting, which is dropped here.
    if (event.numTaps == 2) {
      if (*pending != 0) timers.cancel(*pending);
      *pending = 0;
      // Zooming belongs to the screens that turn the zoom sensor on (the model screen), not
      // to the story, whose camera moves the diagram itself.
      if (ctx_.isChromeBuild && ctx_.zoomModule && ctx_.zoomModule->sensorOn()) {
        ctx_.zoomModule->handleDoubleTapEvent(event);
      }
      return true;
    }
    // Taps beyond the second, and taps while allowed() is false, are taken without effect: the
    // card keeps its old texts.
    if (event.numTaps != 1 || !allowed || !allowed()) return true;
    fillFrom(info);
    // Outside the desktop build a double tap does not zoom, so there is nothing to wait for.
    if (!ctx_.isChromeBuild) {
      show();
      return true;
    }
    if (*pending != 0) timers.cancel(*pending);
    *pending = timers.after(kDelayedShowMs, [this, alive, allowed, pending] {
      if (alive.expired()) return;
      // The id is read when the timer fires, from the shared slot that the assignment filled; a
      // fired timer needs no cancelling, so it leaves both places.
      std::erase(pendingShows_, *pending);
      *pending = 0;
      // The screen may have changed meanwhile.
      if (allowed()) show();
    });
    pendingShows_.push_back(*pending);
    return true;
  });
}

}  // namespace app
