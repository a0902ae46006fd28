#pragma once
// Pixel work of the asset build: SVG rendering through librsvg into cairo image surfaces,
// transparent-border measurement, exact integer downscaling and PNG/JPEG output.
#include <cairo.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace assets {

// Owns a cairo ARGB32 image surface (premultiplied alpha, native-endian 32-bit pixels).
class Image {
 public:
  Image() = default;
  Image(int width, int height);
  explicit Image(cairo_surface_t* adopted) : surface_(adopted) {}
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  Image(Image&& other) noexcept : surface_(other.surface_) { other.surface_ = nullptr; }
  Image& operator=(Image&& other) noexcept;
  ~Image();

  bool valid() const { return surface_ != nullptr; }
  int width() const;
  int height() const;
  int stride() const;
  unsigned char* data();
  const unsigned char* data() const;
  cairo_surface_t* surface() const { return surface_; }
  // Premultiplied pixel as 0xAARRGGBB.
  unsigned int pixel(int x, int y) const;
  void setPixel(int x, int y, unsigned int value);
  // The four bytes of a pixel (in memory order: blue, green, red, alpha on little-endian).
  unsigned char* at(int x, int y) {
    return data() + (static_cast<ptrdiff_t>(y) * stride()) + (static_cast<ptrdiff_t>(x) * 4);
  }
  const unsigned char* at(int x, int y) const {
    return data() + (static_cast<ptrdiff_t>(y) * stride()) + (static_cast<ptrdiff_t>(x) * 4);
  }

 private:
  cairo_surface_t* surface_ = nullptr;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

struct SvgSize {
  int width = 0;
  int height = 0;
};

// The SVG's own size in pixels (its width and height attributes). Empty when the file cannot
// be read or has no definite size.
std::optional<SvgSize> svgSize(const std::filesystem::path& svg, std::string& error);

// Renders the SVG's whole document into a transparent canvas of the given size, the document
// scaled to fill width x height. Empty with a message when the file cannot be read or drawn.
std::optional<Image> renderSvg(const std::filesystem::path& svg, int width, int height,
                               std::string& error);

// The smallest rectangle holding every pixel whose alpha is not zero; empty for a fully
// transparent image.
std::optional<Rect> opaqueBounds(const Image& image);

// Copies a rectangle out of an image; parts outside the source stay transparent.
Image crop(const Image& image, const Rect& rect);

// Shrinks by a whole factor, each output pixel the mean of factor x factor input pixels (a box
// filter on premultiplied values, so edges keep their colour). The size must divide evenly.
Image downscale(const Image& image, int factor);

// Reads a PNG or a JPEG into a premultiplied image; empty when the file cannot be decoded.
std::optional<Image> readPng(const std::filesystem::path& file);
std::optional<Image> readJpeg(const std::filesystem::path& file);

// Writes beside the target first and renames, so a failed build never leaves half a file.
// An opaque image may be written without its alpha channel, which makes the file smaller.
bool writePng(const Image& image, const std::filesystem::path& file, std::string& error,
              bool opaque = false);
// The image over an opaque white ground, as a baseline JPEG of the given quality (0 to 100).
bool writeJpeg(const Image& image, const std::filesystem::path& file, int quality,
               std::string& error);

}  // namespace assets
