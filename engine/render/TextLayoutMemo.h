#pragma once
// Layouts of texts already measured, by what they were measured from. Measuring a text asks the
// font's shaper (HarfBuzz under SDL_ttf) for the width of every line, some tens of microseconds
// a text; a playback sets the value texts anew at every tick, and playing a run again shows the
// same strings in the same order. The layout of the same text in the same font, size and wrap
// width is the same, so it is measured once and then taken from here.
//
// Bounded: once a generation holds kEntries layouts it becomes the older one and the one before
// it goes, so at most 2 x kEntries are kept; a layout taken from the older generation moves to
// the newer one.
#include <cstddef>
#include <string>
#include <unordered_map>

#include "engine/display/Measurer.h"

namespace eng {

class TextLayoutMemo {
 public:
  static constexpr std::size_t kEntries = 1024;

  struct Key {
    std::string text;
    std::string font;
    int pixelSize = 0;
    float wrapWidth = 0;
    bool operator==(const Key&) const = default;
  };

  // The layout kept for the key, or null; it stays valid until the next call that keeps one.
  const TextLayout* find(const Key& key);
  void keep(const Key& key, const TextLayout& layout);
  std::size_t size() const { return newer_.size() + older_.size(); }

 private:
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  using Generation = std::unordered_map<Key, TextLayout, KeyHash>;
  Generation newer_;
  Generation older_;
};

}  // namespace eng
