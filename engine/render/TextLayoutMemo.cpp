/*
 * Keeps measured layouts in two hash maps; a hit in the older one is moved into the newer, so a
 * layout still in use outlives the next rotation.
 */
#include "engine/render/TextLayoutMemo.h"

#include <functional>
#include <utility>

namespace eng {

std::size_t TextLayoutMemo::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::string>{}(k.text);
  h = h * 1000003u ^ std::hash<std::string>{}(k.font);
  h = h * 1000003u ^ std::hash<int>{}(k.pixelSize);
  return h * 1000003u ^ std::hash<float>{}(k.wrapWidth);
}

const TextLayout* TextLayoutMemo::find(const Key& key) {
  if (auto it = newer_.find(key); it != newer_.end()) return &it->second;
  auto it = older_.find(key);
  if (it == older_.end()) return nullptr;
  TextLayout layout = std::move(it->second);
  older_.erase(it);
  // This may rotate the generations, so the layout is taken out of older_ first and looked up in
  // newer_ afterwards.
  keep(key, layout);
  return &newer_.find(key)->second;
}

void TextLayoutMemo::keep(const Key& key, const TextLayout& layout) {
  if (newer_.size() >= kEntries) {
    older_ = std::move(newer_);
    newer_.clear();
  }
  newer_.insert_or_assign(key, layout);
}

}  // namespace eng
