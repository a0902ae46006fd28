/*
 * Finds a measurer at the root of the parent's tree, or else on a per-thread stack that
 * MeasurerScope objects push to and erase from.
 */
#include "engine/display/Measurer.h"

#include <algorithm>

#include "engine/display/Group.h"

namespace eng {

namespace {

std::vector<Measurer*>& scopes() {
  thread_local std::vector<Measurer*> stack;
  return stack;
}

}  // namespace

Measurer* measurerFor(const Group* parent) {
  const DisplayObject* root = parent;
  while (root != nullptr && root->parent() != nullptr) root = root->parent();
  if (const auto* group = static_cast<const Group*>(root); group && group->measurer != nullptr) {
    return group->measurer;
  }
  const auto& stack = scopes();
  return stack.empty() ? nullptr : stack.back();
}

MeasurerScope::MeasurerScope(Measurer* measurer) : measurer_(measurer) {
  scopes().push_back(measurer);
}

MeasurerScope::~MeasurerScope() {
  auto& stack = scopes();
  // The newest entry of this scope's measurer: scopes of one measurer are interchangeable.
  auto it = std::find(stack.rbegin(), stack.rend(), measurer_);
  // A reverse iterator's base() lies one element further on, so stepping first makes erase hit the
  // entry found.
  if (it != stack.rend()) stack.erase(std::next(it).base());
}

}  // namespace eng
