/*
 * Provides a scrolling viewport for arbitrary display objects, supplying the scrolling base with a
 * content height measured from whatever has been inserted.
 */
#include "engine/widgets/ScrollView.h"

#include <algorithm>

namespace eng {

std::shared_ptr<ScrollView> ScrollView::create(Engine& engine, Group* parent,
                                               const ScrollViewOptions& options) {
  std::shared_ptr<ScrollView> view(new ScrollView());
  view->name = "scrollView";
  view->scrollHeight_ = std::max(0.0f, options.scrollHeight);
  if (parent != nullptr) parent->insertObject(view);
  view->build(engine, options);
  return view;
}

void ScrollView::insertContent(const std::shared_ptr<DisplayObject>& object) {
  if (!object) return;
  insertObject(object);
}

float ScrollView::contentExtent() const {
  // Measured each time: texts and shapes inside may change size after they were inserted.
  const Group& c = content();
  if (c.numChildren() == 0) return scrollHeight_;
  // Content that starts at y 50 and is 100 high ends at 150; with a scrollHeight of 300 the extent
  // is still 300.
  const float bottom = c.rectOrigin().y + c.height();
  return std::max(scrollHeight_, bottom);
}

}  // namespace eng
