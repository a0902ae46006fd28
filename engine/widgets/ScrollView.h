#pragma once
// A vertical scroll view holding any display objects (see ScrollArea for the scrolling).
// Objects inserted are placed in the view's content space: (0, 0) is the top-left corner of
// the viewport at scroll position 0. There is no horizontal scrolling. The scroll height is
// the bottom of the content's bounds (and at least scrollHeight when one is given).
#include <memory>

#include "engine/widgets/ScrollArea.h"

namespace eng {

struct ScrollViewOptions : ScrollAreaOptions {
  float scrollHeight = 0;  // least height of the content
};

class ScrollView : public ScrollArea {
 public:
  static std::shared_ptr<ScrollView> create(Engine& engine, Group* parent,
                                            const ScrollViewOptions& options);

  template <typename T>
  std::shared_ptr<T> insert(std::shared_ptr<T> object) {
    insertContent(object);
    return object;
  }
  void insertContent(const std::shared_ptr<DisplayObject>& object);

 protected:
  float contentExtent() const override;

 private:
  float scrollHeight_ = 0;
};

}  // namespace eng
