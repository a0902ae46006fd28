#include "engine/display/Group.h"

#include <algorithm>
#include <limits>

namespace eng {

std::shared_ptr<Group> Group::create(Group* parent) {
  auto g = std::make_shared<Group>();
  if (parent != nullptr) parent->insertObject(g);
  return g;
}

namespace {

// True when `candidate` is `group` or one of its ancestors: inserting it would make a cycle.
bool isSelfOrAncestor(const DisplayObject* candidate, const Group* group) {
  for (const DisplayObject* p = group; p != nullptr; p = p->parent()) {
    if (p == candidate) return true;
  }
  return false;
}

}  // namespace

void Group::insertObject(const std::shared_ptr<DisplayObject>& child) {
  insertAt(children_.size(), child);
}

Group& Group::insertionTarget() {
  Group* target = this;
  while (target->content_ != nullptr) target = target->content_;
  return *target;
}

void Group::insertAt(size_t index, const std::shared_ptr<DisplayObject>& child) {
  if (content_ != nullptr && child.get() != content_) {
    insertionTarget().insertAt(index, child);
    return;
  }
  if (!child || isSelfOrAncestor(child.get(), this)) return;
  // `child` may refer into the old parent's list, which the removal below changes: work on a
  // handle of our own from here on.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const std::shared_ptr<DisplayObject> keep = child;
  if (keep->parent_ != nullptr) keep->parent_->remove(keep.get());
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->parent_ = this;
}

Group::~Group() {
  for (const auto& child : children_) child->parent_ = nullptr;
}

void Group::remove(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Keep the object alive until the list is consistent again; whoever holds another handle
  // keeps it after that.
  const std::shared_ptr<DisplayObject> keep = *it;
  keep->parent_ = nullptr;
  children_.erase(it);
}

Bounds Group::localChildBounds() const {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Bounds b{kInf, kInf, -kInf, -kInf};
  bool any = false;
  for (const auto& c : children_) {
    // The child's own placement without any anchoring shift of this group.
    const LocalBox box = c->localBox();
    const Bounds child =
        mappedRectBounds(c->localToParentUnshifted(), box.origin, box.width, box.height);
    b.include({child.xMin, child.yMin});
    b.include({child.xMax, child.yMax});
    any = true;
  }
  if (!any) return {};
  return b;
}

Point Group::childShift() const {
  if (!anchorChildren) return {};
  return shiftFor(localChildBounds());
}

Point Group::shiftFor(const Bounds& b) const {
  if (!anchorChildren) return {};
  return {-(b.xMin + anchorX * b.width()), -(b.yMin + anchorY * b.height())};
}

float Group::width() const { return localChildBounds().width(); }
float Group::height() const { return localChildBounds().height(); }

Point Group::rectOrigin() const {
  const Bounds b = localChildBounds();
  const Point shift = shiftFor(b);
  return {b.xMin + shift.x, b.yMin + shift.y};
}

DisplayObject::LocalBox Group::localBox() const {
  const Bounds b = localChildBounds();
  const Point shift = shiftFor(b);
  return {{b.xMin + shift.x, b.yMin + shift.y}, b.width(), b.height()};
}

}  // namespace eng
