#pragma once
// The files one engine draws from: its resource folder, its fonts and the sizes of its images.
// It measures texts and images for the display tree. Nothing here is shared between engines.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/Measurer.h"
#include "engine/render/TextLayoutMemo.h"

struct SDL_Surface;

namespace eng {

class FontLibrary;
class ImagePrefetch;

class Resources : public Measurer {
 public:
  explicit Resources(std::filesystem::path dir);
  ~Resources() override;
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  // A resource path: absolute paths stay as they are, relative ones are under dir().
  std::filesystem::path path(const std::string& file) const;
  // The font file for a font name: "<dir>/fonts/<name>.ttf", "<dir>/fonts/SystemSans.ttf" for
  // kSystemFont, or a path to a .ttf. Empty when no such file exists.
  std::filesystem::path fontFile(const std::string& fontName) const;

  FontLibrary& fonts() { return *fonts_; }

  // Measured once for each text, font, size and wrap width (see TextLayoutMemo.h).
  TextLayout layoutText(const std::string& text, const std::string& font, float size,
                        float wrapWidth) override;
  // How many texts have been measured with their font (not taken from the kept layouts).
  long textsMeasured() const { return textsMeasured_; }
  // Read from the file's header once per file (decoded only for formats without a header
  // reader); a missing file logs "Image not found: <file>" once.
  std::optional<ImageSize> imageSize(const std::string& file) override;
  // Pictures decoded ahead of their first use, while the app starts (may be null).
  void setPrefetch(std::shared_ptr<ImagePrefetch> prefetch) { prefetch_ = std::move(prefetch); }
  // The file's picture if it was decoded ahead (the caller frees it), else null.
  SDL_Surface* takePrefetched(const std::string& file);
  // How many image files had to be decoded to learn their size.
  long imagesDecodedForSize() const { return decodedForSize_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<FontLibrary> fonts_;
  std::map<std::string, std::optional<ImageSize>, std::less<>> imageSizes_;
  long decodedForSize_ = 0;
  TextLayoutMemo layouts_;
  long textsMeasured_ = 0;
  std::shared_ptr<ImagePrefetch> prefetch_;
};

}  // namespace eng
