/*
 * Turns resource names into paths under one folder and answers text and image measurements from
 * two memos. A miss goes to the font or the image file, and what is learned is kept under the
 * rounded size or the full path. The image memo has no lock of its own.
 */
#include "engine/render/Resources.h"

#include <SDL_image.h>

#include <cmath>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/ImagePrefetch.h"
#include "engine/render/TextWrapping.h"

namespace eng {

// The font library's callback holds `this`, so the object must stay at one address.
Resources::Resources(std::filesystem::path dir)
    : dir_(std::move(dir)), fonts_(std::make_unique<FontLibrary>([this](const std::string& name) {
        return fontFile(name);
      })) {}

// Defined here because the header only forward-declares FontLibrary, which unique_ptr must see
// whole to delete.
Resources::~Resources() = default;

SDL_Surface* Resources::takePrefetched(const std::string& file) {
  return prefetch_ ? prefetch_->take(path(file)) : nullptr;
}

std::filesystem::path Resources::path(const std::string& file) const {
  std::filesystem::path p(file);
  if (p.is_absolute()) return p;
  return dir_ / p;
}

std::filesystem::path Resources::fontFile(const std::string& fontName) const {
  std::filesystem::path p;
  if (fontName.empty() || fontName == kSystemFont) {
    p = dir_ / "fonts" / "SystemSans.ttf";
  } else if (std::filesystem::path(fontName).extension() == ".ttf") {
    p = path(fontName);
  } else {
    p = dir_ / "fonts" / (fontName + ".ttf");
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return {};
  return p;
}

TextLayout Resources::layoutText(const std::string& text, const std::string& font, float size,
                                 float wrapWidth) {
  // Sizes are rounded before the lookup, so 15.6 and 16.2 share the layout measured at 16 pixels.
  const TextLayoutMemo::Key key{text, font, static_cast<int>(std::lround(size)), wrapWidth};
  if (const TextLayout* kept = layouts_.find(key)) return *kept;
  TextLayout layout = layoutWithFont(fonts_->font(font, key.pixelSize), text, wrapWidth);
  ++textsMeasured_;
  // A font that is missing now is asked for again next time, and says so once as before.
  if (layout.fontFound) layouts_.keep(key, layout);
  return layout;
}

std::optional<ImageSize> Resources::imageSize(const std::string& file) {
  const std::string full = path(file).string();
  auto it = imageSizes_.find(full);
  if (it != imageSizes_.end()) return it->second;
  std::optional<ImageSize> size = readImageHeaderSize(full);
  if (!size) {
    if (SDL_Surface* s = IMG_Load(full.c_str())) {
      ++decodedForSize_;
      size = ImageSize{s->w, s->h};
      SDL_FreeSurface(s);
    } else {
      logLine("Image not found: " + file);
    }
  }
  // A failure is kept too, as an empty size: later calls return it without logging again, even if
  // the file has appeared since.
  imageSizes_.emplace(full, size);
  return size;
}

}  // namespace eng
