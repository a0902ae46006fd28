/*
 * Looks a font up first among the open handles, then opens it from the file's bytes, which are
 * read on first use and stay in memory as long as the library. Open handles go on reading from
 * those bytes, so a stored buffer must not be changed or freed while a handle uses it.
 */
#include "engine/render/FontLibrary.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <system_error>
#include <utility>

#include "engine/base/Log.h"

namespace eng {

FontLibrary::FontLibrary(std::function<std::filesystem::path(const std::string&)> fontFile)
    : fontFile_(std::move(fontFile)) {
  // SDL_ttf counts its initialisations: every library holds one of its own.
  initialised_ = TTF_Init() == 0;
}

FontLibrary::~FontLibrary() {
  // Fonts are closed while SDL_ttf is still initialised and before the members holding their bytes
  // are destroyed.
  for (const Handle& h : handles_) TTF_CloseFont(h.font);
  if (initialised_) TTF_Quit();
}

const std::vector<char>* FontLibrary::fileBytes(const std::string& name) {
  auto it = files_.find(name);
  if (it == files_.end()) {
    auto bytes = std::make_unique<std::vector<char>>();
    const std::filesystem::path file = fontFile_(name);
    if (!file.empty()) {
      // One read of the whole file: a font is up to a megabyte, and taking it a character at
      // a time through a stream iterator costs milliseconds at start.
      std::error_code ec;
      const std::uintmax_t size = std::filesystem::file_size(file, ec);
      std::ifstream in(file, std::ios::binary);
      // SDL_RWFromConstMem takes its size as an int, so a larger file is left empty and counts as
      // unreadable.
      if (!ec && in && size <= static_cast<std::uintmax_t>(INT_MAX)) {
        bytes->resize(static_cast<std::size_t>(size));
        in.read(bytes->data(), static_cast<std::streamsize>(size));
        bytes->resize(static_cast<std::size_t>(in.gcount()));
      }
    }
    // A failed read is stored too, as an empty vector, so a missing font costs one lookup on disk
    // and not one per call.
    it = files_.emplace(name, std::move(bytes)).first;
  }
  return it->second->empty() ? nullptr : it->second.get();
}

TTF_Font* FontLibrary::font(const std::string& name, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 2000);
  for (auto it = handles_.begin(); it != handles_.end(); ++it) {
    if (it->pixelSize == pixelSize && it->name == name) {
      // Splicing relinks the node without copying it, so the iterator still points at the same
      // handle on the next line.
      handles_.splice(handles_.begin(), handles_, it);
      return it->font;
    }
  }
  TTF_Font* font = nullptr;
  if (const std::vector<char>* bytes = initialised_ ? fileBytes(name) : nullptr) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (rw != nullptr) font = TTF_OpenFontRW(rw, 1, pixelSize);
  }
  if (font == nullptr) {
    if (reported_.insert(name).second) logLine("Font not found: " + name);
    return nullptr;
  }
  ++opened_;
  // With six handles open, the one at the back, unused for longest, is closed before the seventh
  // goes in.
  if (handles_.size() >= kMaxOpenHandles) {
    TTF_CloseFont(handles_.back().font);
    handles_.pop_back();
  }
  handles_.push_front({name, pixelSize, font});
  return font;
}

}  // namespace eng
