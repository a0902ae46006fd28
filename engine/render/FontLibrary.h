#pragma once
// The fonts of one engine. Each font file is read into memory once; handles at a pixel size
// are opened from that memory (no file descriptor each) and kept in a small least-recently-used
// set, so a text that zooms through many sizes never piles up open fonts.
#include <SDL_ttf.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

class FontLibrary {
 public:
  // How many sized handles stay open at most.
  static constexpr size_t kMaxOpenHandles = 6;

  // `fontFile` finds the file of a font name (empty when there is none).
  explicit FontLibrary(std::function<std::filesystem::path(const std::string&)> fontFile);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font at a whole pixel size (clamped to 1..2000), or nullptr when its file is missing or
  // unreadable (logged once per font name as "Font not found: <name>"). The handle stays valid
  // until the next call asks for a font or size that is not open.
  TTF_Font* font(const std::string& name, int pixelSize);

  size_t openHandles() const { return handles_.size(); }
  // Handles opened so far (a new size, or one evicted and asked for again).
  long handlesOpened() const { return opened_; }

 private:
  struct Handle {
    std::string name;
    int pixelSize;
    TTF_Font* font;
  };
  const std::vector<char>* fileBytes(const std::string& name);

  std::function<std::filesystem::path(const std::string&)> fontFile_;
  bool initialised_ = false;
  // Font file contents by name; an empty vector for a font that could not be read.
  std::map<std::string, std::unique_ptr<std::vector<char>>, std::less<>> files_;
  std::list<Handle> handles_;  // most recently used first
  std::set<std::string, std::less<>> reported_;
  long opened_ = 0;
};

}  // namespace eng
