/*
 * Keeps at most one alert on the stage as a group that is built from scratch for each request and
 * removed on closing. Whether that group exists is the whole state: show() builds it or queues the
 * request, and press() drops it and builds the next one in the order asked. Keys and touches both
 * end in press(), so the queue moves on the same way whichever closes the alert.
 */
#include "engine/app/AlertView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/render/Resources.h"

namespace eng {

namespace {

constexpr Color kBackdrop{0, 0, 0, 0.4f};
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kText{0.1f, 0.1f, 0.1f, 1};
constexpr Color kButtonText{0.1f, 0.4f, 0.9f, 1};
constexpr Color kDivider{0.8f, 0.8f, 0.8f, 1};

}  // namespace

AlertView::AlertView(Group& stage, Input& input, float contentWidth, float contentHeight)
    : stage_(stage), input_(input), width_(contentWidth), height_(contentHeight) {
  keys_ = input_.addKeyListener([this](const KeyEvent& key) {
    if (!showing()) return false;
    // Acts on the release; the key's other phases are swallowed below without effect.
    if (key.phase == KeyPhase::Up && buttons_ > 0) {
      if (key.name == "return") press(0);
      if (key.name == "back") press(buttons_ - 1);
    }
    return true;  // while it shows, the keys are the alert's
  });
}

AlertView::~AlertView() {
  input_.removeListener(keys_);
  if (group_) group_->removeSelf();
}

void AlertView::show(const AlertRequest& alert) {
  if (showing()) {
    waiting_.push_back(alert);
    return;
  }
  build(alert);
}

void AlertView::press(size_t button) {
  (void)button;  // the app's alerts only inform: every button just closes it
  if (group_) group_->removeSelf();
  group_.reset();
  buttons_ = 0;
  if (!waiting_.empty()) {
    // Moved out before the pop, which destroys the queue's element.
    AlertRequest next = std::move(waiting_.front());
    waiting_.pop_front();
    build(next);
  }
}

void AlertView::build(const AlertRequest& alert) {
  std::vector<std::string> labels = alert.buttons;
  // An alert without buttons still gets one, so that a touch can close it and buttons_ - 1 stays a
  // valid index.
  if (labels.empty()) labels.emplace_back("OK");
  buttons_ = labels.size();

  group_ = Group::create(&stage_);
  group_->name = "alert";
  auto backdrop = RectShape::create(group_.get(), width_ / 2, height_ / 2, width_, height_);
  backdrop->setFillColor(kBackdrop);
  backdrop->name = "alert.backdrop";
  backdrop->addTouchListener([](TouchEvent&) { return true; });
  backdrop->addTapListener([](TapEvent&) { return true; });

  // All sizes derive from this: 640 x 1136 gives 639, while a landscape 1136 x 640 gives 360, so
  // the card stays phone-sized.
  const float unit = std::min(width_, height_ * 0.5625f);  // a portrait phone's width
  const float cardW = unit * 0.8f;
  const float pad = unit * 0.05f;
  const float textW = cardW - 2 * pad;
  TextOptions title{alert.title, 0, 0, kSystemFont, unit * 0.05f, textW, TextAlign::Centre};
  TextOptions message{alert.message, 0, 0, kSystemFont, unit * 0.04f, textW, TextAlign::Centre};
  // The texts are made before the card because its height depends on their heights once wrapped to
  // textW.
  auto titleText = TextObject::create(group_.get(), title);
  auto messageText = TextObject::create(group_.get(), message);
  const float rowH = unit * 0.12f;
  // With unit 400, a title 30 high and a message 60 high: 20 + 30 + 10 + 60 + 20 + 48 = 188.
  const float cardH = pad + titleText->height() + pad / 2 + messageText->height() + pad + rowH;
  const float top = height_ / 2 - cardH / 2;

  auto card =
      RoundedRectShape::create(group_.get(), width_ / 2, height_ / 2, cardW, cardH, unit * 0.03f);
  card->setFillColor(kCard);
  card->name = "alert.card";
  card->addTouchListener([](TouchEvent&) { return true; });
  // The texts go above the card.
  titleText->toFront();
  messageText->toFront();
  titleText->x = width_ / 2;
  titleText->y = top + pad + titleText->height() / 2;
  titleText->setFillColor(kText);
  titleText->name = "alert.title";
  messageText->x = width_ / 2;
  messageText->y = top + pad + titleText->height() + pad / 2 + messageText->height() / 2;
  messageText->setFillColor(kText);
  messageText->name = "alert.message";

  auto divider =
      RectShape::create(group_.get(), width_ / 2, top + cardH - rowH, cardW, unit * 0.003f);
  divider->setFillColor(kDivider);
  // The buttons share the card's width equally: a card 320 wide centred at 200 starts at 40, so
  // two buttons are 160 wide with centres at 120 and 280.
  const float buttonW = cardW / static_cast<float>(labels.size());
  const float left = width_ / 2 - cardW / 2;
  for (size_t i = 0; i < labels.size(); ++i) {
    const float cx = left + buttonW * (static_cast<float>(i) + 0.5f);
    const float cy = top + cardH - rowH / 2;
    auto area = RectShape::create(group_.get(), cx, cy, buttonW, rowH);
    // Never drawn, yet it takes touches over its whole cell, not just over the label.
    area->isVisible = false;
    area->isHitTestable = true;
    // Names count from 1, while press() takes the index from 0.
    area->name = "alert.button" + std::to_string(i + 1);
    auto label = TextObject::create(group_.get(), labels[i], cx, cy, kSystemFont, unit * 0.045f);
    label->setFillColor(kButtonText);
    label->name = "alert.buttonText" + std::to_string(i + 1);
    DisplayObject* self = area.get();
    area->addTouchListener([this, i, self](TouchEvent& e) {
      // The focus ties this touch to the button, so its end arrives here even when the finger has
      // slid off; the hit test below then leaves the alert open.
      if (e.phase == TouchPhase::Began) input_.setFocus(self, e.id);
      if (e.phase == TouchPhase::Ended) {
        const Point local = self->contentToLocal(e.pos);
        input_.setFocus(nullptr, e.id);
        // Pressed after this dispatch: closing removes the object whose listener runs.
        if (self->hitsLocal(local)) input_.whenIdle([this, i] { press(i); });
      }
      if (e.phase == TouchPhase::Cancelled) input_.setFocus(nullptr, e.id);
      return true;
    });
  }
  group_->toFront();
}

}  // namespace eng
