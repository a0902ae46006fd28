#pragma once
// A group holds children drawn in order (first at the back). Its own size is the union of its
// children's bounds; its anchors are ignored unless anchorChildren is set.
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Measurer.h"

namespace eng {

class Group : public DisplayObject {
 public:
  static std::shared_ptr<Group> create(Group* parent = nullptr);
  Group() = default;
  // Children that outlive the group (held elsewhere) are left without a parent, not with a
  // pointer to the group that is gone.
  ~Group() override;
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  // Appends (on top); an object that has a parent is moved here. Returns the object.
  // In a group with a content group (a scrolling list) the object goes into the content.
  template <typename T>
  std::shared_ptr<T> insert(std::shared_ptr<T> child) {
    insertObject(child);
    return child;
  }
  void insertObject(const std::shared_ptr<DisplayObject>& child);
  void insertAt(size_t index, const std::shared_ptr<DisplayObject>& child);
  void remove(DisplayObject* child);

  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
  size_t numChildren() const { return children_.size(); }

  float width() const override;
  float height() const override;
  Point rectOrigin() const override;  // top-left of the children's union, in local space
  LocalBox localBox() const override;
  bool hitsLocal(Point local) const override {
    (void)local;
    return false;
  }

  ObjectKind kind() const override { return ObjectKind::Group; }

  // When set, the children are shifted so that the point (anchorX, anchorY) of their union
  // lies on the group's reference point (x, y).
  bool anchorChildren = false;
  // The shift applied to every child's placement; zero unless anchorChildren is set.
  Point childShift() const;
  // When set, children are drawn and hit only inside this rectangle of the group's local
  // space (axis-aligned on screen: under a rotation its screen bounds are used). Scrolling
  // lists use it for their viewport.
  std::optional<Bounds> clip;
  // On a tree's root (an engine's stage): what sizes the texts and images made in the tree.
  Measurer* measurer = nullptr;

  // Where insertions land: the content group when there is one, else this group.
  Group& insertionTarget();

 protected:
  // From now on every insertion into this group, by any call, goes into `content` (one of
  // this group's own children), so that what callers add scrolls with the content. The
  // group's own parts must be inserted before this is set.
  void setContentGroup(Group* content) { content_ = content; }

 private:
  friend class DisplayObject;
  Bounds localChildBounds() const;
  Point shiftFor(const Bounds& childBounds) const;
  std::vector<std::shared_ptr<DisplayObject>> children_;
  Group* content_ = nullptr;
};

}  // namespace eng
