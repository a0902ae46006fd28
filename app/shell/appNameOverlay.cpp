/*
 * Builds the about overlay and slides it away again. create places the fixed parts (card, scroll
 * view, badge, close button) from the content size, and fillContent stacks the scrolling parts
 * downwards, each placed from the measured heights of those before it. A release on the close
 * button runs close, where closing_ blocks a second hide until the next showing clears it.
 */
#include "app/shell/appNameOverlay.h"

#include <algorithm>
#include <string>

#include "app/shell/appFonts.h"
#include "app/shell/appName.h"
#include "app/shell/appSettings.h"
#include "app/shell/effects.h"
#include "engine/display/ImageObject.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/SceneManager.h"

namespace app {

namespace {

constexpr eng::Color kGrey{0.45f, 0.45f, 0.45f, 1};
constexpr eng::Color kGreen = eng::Color::rgb255(100, 221, 23);

// The catalogue text leaves a place for the app's name, filled from nameString here, so the name
// is not repeated in each language.
std::string description(const appContext& ctx) {
  return ctx.texts.format("about.description", {{"app", appNameModule::nameString}});
}

std::string seriesSentence(const appContext& ctx) {
  return ctx.texts.format("about.series", {{"app", appNameModule::nameString}});
}

// Makes a text that belongs to no group yet: the caller reads its height to place what follows,
// then inserts it. With both anchors at 0, left and top are the text's upper left corner, so
// positions can be summed from plain heights.
std::shared_ptr<eng::TextObject> wrappedText(const std::string& text, const char* font, float size,
                                             float left, float top, float width,
                                             eng::TextAlign align = eng::TextAlign::Left) {
  eng::TextOptions o;
  o.text = text;
  o.font = font;
  o.fontSize = size;
  o.wrapWidth = width;
  o.align = align;
  o.x = left;
  o.y = top;
  auto t = eng::TextObject::create(nullptr, o);
  t->anchorX = 0;
  t->anchorY = 0;
  return t;
}

}  // namespace

void appNameOverlay::create(eng::SceneEvent& /*event*/) {
  const float w = ctx_.W;
  const float h = ctx_.H;
  const float c = ctx_.ARCorrection();
  // The upper edge of the card and also the centre of the badge, so the lower half of the badge,
  // 0.1 W c, hangs over the card. The card's height has 0.1 W extra and its centre is moved down
  // by half of that, which keeps the upper edge exactly here and puts the lower one at H + 0.1 W.
  const float top = 0.15f * w * c;
  appNameModule appName(ctx_);

  // The card reaches past the bottom edge, so only its upper corners are rounded on screen.
  auto card = eng::RoundedRectShape::create(&view(), w / 2, top + (h - top) / 2 + 0.05f * w,
                                            w - 0.02f * w, h - top + 0.1f * w, 0.04f * w * c);
  card->setFillColor({1, 1, 1, 1});
  card->strokeColor = appNameModule::frameColor;
  card->strokeWidth = 0.006f * w * c;
  card->name = "aboutCard";

  eng::ScrollViewOptions options;
  options.left = 0.06f * w;
  // Starts 0.01 W c below the badge's lower edge, so scrolled text is clipped before it reaches
  // the badge.
  options.top = top + 0.11f * w * c;
  options.width = 0.88f * w;
  // Reads options.top, which must be set before it; the view then ends at the bottom of the
  // content area.
  options.height = h - options.top;
  options.hideBackground = true;
  options.hideScrollBar = true;
  options.isBounceEnabled = false;
  auto scroll = eng::ScrollView::create(ctx_.engine, &view(), options);
  scroll->name = "aboutScroll";
  fillContent(*scroll, options.width);

  auto badge = appName.makeBadge();
  badge->x = w / 2;
  badge->y = top;
  view().insertObject(badge);

  auto closeButton = ctx_.frameImage(&view(), kIconsAtlas, "showHideIcon");
  closeButton->name = "aboutCloseButton";
  closeButton->rotation = 180;
  closeButton->setScale(ctx_.ARScaleFactor());
  closeButton->x = 0.08f * w * c;
  closeButton->y = 0.07f * w * c;
  closeButton->addTouchListener(onRelease([this] { close(); }));
  closeButton->addTouchListener(ctx_.effects.clickListener());
  // Comes after the scale and position are set, because the touch area copies them at this moment.
  ctx_.effects.addBuffer(*closeButton, 1.4f);
}

void appNameOverlay::fillContent(eng::ScrollView& scroll, float viewWidth) {
  const float w = ctx_.W;
  // A small inset on the right keeps the last glyph of a wrapped line off the view's clip.
  const float width = viewWidth - 0.02f * w;
  const float c = ctx_.ARCorrection();
  const float icon = 0.3f * w * c;
  const float gap = 0.04f * w * c;

  auto artwork = eng::ImageObject::createSized(nullptr, "iTunesArtwork.png", icon, icon);
  artwork->anchorX = 0;
  artwork->anchorY = 0;
  artwork->name = "aboutArtwork";
  scroll.insert(artwork);

  // The quotation and its attribution form a column to the right of the artwork. With W = 320 and
  // c = 1 the icon is 96 and the gap 12.8, so the column starts at 108.8; the view is 281.6 wide,
  // less the inset 275.2, which leaves 166.4 for the text.
  const float quoteLeft = icon + gap;
  auto quote =
      wrappedText(ctx_.text(kQuotation), kHandlee, 0.045f * w * c, quoteLeft, 0, width - quoteLeft);
  quote->setFillColor({0, 0, 0, 1});
  quote->name = "aboutQuotation";
  scroll.insert(quote);
  auto attribution =
      wrappedText(ctx_.text(kAttribution), kRoboto, 0.035f * w * c, quoteLeft,
                  quote->height() + 0.01f * w * c, width - quoteLeft, eng::TextAlign::Right);
  attribution->setFillColor(kGrey);
  attribution->name = "aboutAttribution";
  scroll.insert(attribution);

  // Continues below whichever column is taller, since the wrapped height of the quotation varies
  // with the language. With an icon of 96 and a gap of 12.8, an attribution ending at 80 gives
  // 108.8 and one ending at 120 gives 132.8.
  float y = std::max(icon, attribution->y + attribution->height()) + gap;
  auto about = wrappedText(description(ctx_), kRoboto, 0.045f * w * c, 0, y, width);
  about->setFillColor({0, 0, 0, 1});
  about->name = "aboutDescription";
  scroll.insert(about);
  y += about->height() + gap;

  // Placed by its centre, unlike the texts. It is so thin that y moves on by the gap alone.
  auto divider = eng::RectShape::create(nullptr, width / 2, y, width, 0.004f * w * c);
  divider->setFillColor({appNameModule::frameColor.r, appNameModule::frameColor.g,
                         appNameModule::frameColor.b, 0.3f});
  divider->name = "aboutDivider";
  scroll.insert(divider);
  y += gap;

  auto series = wrappedText(seriesSentence(ctx_), kRoboto, 0.04f * w * c, 0, y, width);
  series->setFillColor(kGrey);
  series->name = "aboutSeries";
  scroll.insert(series);
  y += series->height() + 1.5f * gap;

  // The button: a group so the press effect shrinks the frame and its text together.
  auto button = eng::Group::create();
  button->name = "getMoreAppsButton";
  button->x = width / 2;
  // The group is placed by its centre: 0.06 W c is half the frame's height, so the frame's upper
  // edge lies at y.
  button->y = y + 0.06f * w * c;
  auto label =
      eng::TextObject::create(nullptr, ctx_.text(kGetMoreApps), 0, 0, kRoboto, 0.05f * w * c);
  auto frame = eng::RoundedRectShape::create(button.get(), 0, 0, label->width() + 0.12f * w * c,
                                             0.12f * w * c, 0.03f * w * c);
  frame->setFillColor(kGreen);
  frame->strokeColor = {1, 1, 1, 1};
  frame->strokeWidth = 0.005f * w * c;
  frame->name = "getMoreAppsButton.frame";
  label->setFillColor({1, 1, 1, 1});
  label->name = "getMoreAppsButton.text";
  button->insertObject(label);
  eng::SystemServices* services = &ctx_.engine.services();
  button->addTouchListener(onRelease([services] { services->openURL(settings::kSeriesPage); }));
  button->addTouchListener(ctx_.effects.clickListener());
  scroll.insert(button);
}

void appNameOverlay::show(eng::SceneEvent& event) {
  if (event.phase == eng::ScenePhase::Will) {
    // Cleared before the overlay appears, so its close button works in this showing whatever
    // happened in an earlier one.
    closing_ = false;
    return;
  }
  view().toFront();
  ctx_.screenShown(kName);
}

void appNameOverlay::close() {
  if (closing_) return;
  // Set before the hide starts, so another release during the slide does not ask for a second one.
  closing_ = true;
  ctx_.engine.scenes().hideOverlay({.effect = "slideDown", .time = appNameModule::kSlideMs});
}

}  // namespace app
