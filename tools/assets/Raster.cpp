/*
 * Wraps cairo image surfaces as the pixel type of the asset tools and moves pictures between SVG,
 * PNG, JPEG and memory. Pixels are premultiplied ARGB32, which the readers produce and the crop,
 * bounds and reduction functions rely on. Code that changes pixels directly marks the surface
 * dirty afterwards, so that cairo sees the change. The writers fill a temporary file beside the
 * target and rename it at the end, so a failed write leaves an existing target as it was.
 */
#include "tools/assets/Raster.h"

#include <jpeglib.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace assets {

// Starts fully transparent; crop() relies on this for areas outside its source.
Image::Image(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
  cairo_surface_flush(surface_);
  std::memset(cairo_image_surface_get_data(surface_), 0,
              static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * height);
  cairo_surface_mark_dirty(surface_);
}

// Releases the surface held so far and empties the other image, so that each surface has one owner
// and is destroyed once. The self check keeps an image from destroying its own surface.
Image& Image::operator=(Image&& other) noexcept {
  if (this != &other) {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    surface_ = other.surface_;
    other.surface_ = nullptr;
  }
  return *this;
}

Image::~Image() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

int Image::width() const { return cairo_image_surface_get_width(surface_); }
int Image::height() const { return cairo_image_surface_get_height(surface_); }
int Image::stride() const { return cairo_image_surface_get_stride(surface_); }
unsigned char* Image::data() { return cairo_image_surface_get_data(surface_); }
const unsigned char* Image::data() const { return cairo_image_surface_get_data(surface_); }

// The value is in native byte order with alpha in the top 8 bits, then red, green and blue. memcpy
// reads it without treating the bytes as an int object.
unsigned int Image::pixel(int x, int y) const {
  unsigned int value = 0;
  std::memcpy(&value, at(x, y), 4);
  return value;
}

// Stores the value as given: the caller supplies premultiplied colour and marks the surface dirty
// when done.
void Image::setPixel(int x, int y, unsigned int value) { std::memcpy(at(x, y), &value, 4); }

namespace {

struct HandleDeleter {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// Returns a null handle and fills error when the file cannot be read or parsed; otherwise the
// handle is released by its deleter.
Handle openSvg(const std::filesystem::path& svg, std::string& error) {
  GError* gerror = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(svg.c_str(), &gerror);
  if (handle == nullptr) {
    error = svg.string() + ": " + (gerror != nullptr ? gerror->message : "cannot be read");
    if (gerror != nullptr) g_error_free(gerror);
    return nullptr;
  }
  return Handle(handle);
}

}  // namespace

std::optional<SvgSize> svgSize(const std::filesystem::path& svg, std::string& error) {
  Handle handle = openSvg(svg, error);
  if (!handle) return std::nullopt;
  gdouble width = 0;
  gdouble height = 0;
  // Sizes below 1 are refused, so the rounded result is at least 1 by 1. A width of 99.6 becomes
  // 100.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) == FALSE ||
      width < 1 || height < 1) {
    error = svg.string() + ": the SVG needs a width and a height in pixels";
    return std::nullopt;
  }
  return SvgSize{static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
}

std::optional<Image> renderSvg(const std::filesystem::path& svg, int width, int height,
                               std::string& error) {
  Handle handle = openSvg(svg, error);
  if (!handle) return std::nullopt;
  Image image(width, height);
  cairo_t* cr = cairo_create(image.surface());
  // The viewport makes the document fit the requested size, whatever its own size is.
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  GError* gerror = nullptr;
  const gboolean ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &gerror);
  // Released before the result is tested, so both outcomes free the context.
  cairo_destroy(cr);
  if (ok == FALSE) {
    error = svg.string() + ": " + (gerror != nullptr ? gerror->message : "cannot be drawn");
    if (gerror != nullptr) g_error_free(gerror);
    return std::nullopt;
  }
  cairo_surface_flush(image.surface());
  return image;
}

// Any pixel with alpha above 0 counts as art, even a barely visible antialiased edge. Gives
// nothing for a fully transparent image.
std::optional<Rect> opaqueBounds(const Image& image) {
  int left = image.width();
  int top = image.height();
  // Starting right at -1 and left at the width makes the first pixel found set both, and a right
  // still negative means none was found.
  int right = -1;
  int bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  // Both edges are inclusive, hence the + 1: art in columns 3 to 5 is 5 - 3 + 1 = 3 wide.
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

// The result has the size of rect even where rect reaches beyond the image; those parts stay
// transparent. The rect must not have a negative size.
Image crop(const Image& image, const Rect& rect) {
  Image out(rect.width, rect.height);
  for (int y = 0; y < rect.height; ++y) {
    const int sy = rect.y + y;
    if (sy < 0 || sy >= image.height()) continue;
    for (int x = 0; x < rect.width; ++x) {
      const int sx = rect.x + x;
      if (sx < 0 || sx >= image.width()) continue;
      out.setPixel(x, y, image.pixel(sx, sy));
    }
  }
  cairo_surface_mark_dirty(out.surface());
  return out;
}

// Averages each factor by factor block into one pixel. The factor must be positive, and columns or
// rows left over after the division are dropped: a width of 7 at factor 2 gives 3.
Image downscale(const Image& image, int factor) {
  const int width = image.width() / factor;
  const int height = image.height() / factor;
  Image out(width, height);
  const unsigned area = static_cast<unsigned>(factor * factor);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The channels are summed in premultiplied form, so transparent pixels add no colour of
      // their own to the edges.
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) {
          const unsigned p = image.pixel(x * factor + dx, y * factor + dy);
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xffU;
        }
      }
      unsigned value = 0;
      // Adding half the area rounds to the nearest value, halves up. Four pixels with 10, 11, 11
      // and 10 sum to 42, and (42 + 2) / 4 gives 11. As each channel is rounded alike, colour
      // stays within alpha.
      for (int c = 0; c < 4; ++c) value |= ((sum[c] + area / 2) / area) << (8 * c);
      out.setPixel(x, y, value);
    }
  }
  cairo_surface_mark_dirty(out.surface());
  return out;
}

namespace {

// Appends to the whole name, so icons800.png becomes icons800.png.part. Staying in the same folder
// lets the rename replace the target without copying between file systems.
std::filesystem::path tempBeside(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".part";
  return temp;
}

bool replaceWith(const std::filesystem::path& temp, const std::filesystem::path& file,
                 std::string& error) {
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    // The message is taken before remove() overwrites ec.
    error = file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

// base must stay the first member: libjpeg hands back a pointer to it, which onJpegError casts to
// the whole struct.
struct JpegErrorManager {
  jpeg_error_mgr base{};
  std::jmp_buf jump{};
};

// libjpeg's own handler would end the process, and this callback must not return to the library.
// It jumps to the setjmp point of the reader or writer in progress.
void onJpegError(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  std::longjmp(manager->jump, 1);
}

}  // namespace

std::optional<Image> readPng(const std::filesystem::path& file) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
  // Cairo reports a failed read through the status of the surface it returns, not through a null
  // pointer, and that surface still has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  // The Image takes over the surface here, so it is not destroyed on this path as it is on the
  // others.
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) return Image(surface);
  // Opaque PNGs come back as RGB24; redraw them into the one format the build works in.
  Image out(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
  cairo_t* cr = cairo_create(out.surface());
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_surface_flush(out.surface());
  return out;
}

std::optional<Image> readJpeg(const std::filesystem::path& file) {
  FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return std::nullopt;
  jpeg_decompress_struct info{};
  JpegErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onJpegError;
  Image out;
  std::vector<unsigned char> row;
  // setjmp gives 0 on the first pass; a decoding error comes back here with 1, to release the
  // decoder and the file. It must be set before the first library call that can fail.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    std::fclose(in);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, in);
  jpeg_read_header(&info, TRUE);
  // Has to stand between reading the header, which sets the default, and starting the decoder,
  // which acts on it. It gives three bytes per pixel for greyscale files too.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out = Image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  row.resize(static_cast<size_t>(info.output_width) * 3U);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, which advances output_scanline.
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < out.width(); ++x) {
      const unsigned char* rgb = &row[static_cast<size_t>(x) * 3U];
      // JPEG has no alpha, so each pixel is made opaque: red 255, green 128, blue 0 becomes
      // 0xffff8000.
      const unsigned value =
          0xff000000U | (unsigned{rgb[0]} << 16) | (unsigned{rgb[1]} << 8) | unsigned{rgb[2]};
      out.setPixel(x, y, value);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(in);
  cairo_surface_mark_dirty(out.surface());
  return out;
}

bool writePng(const Image& image, const std::filesystem::path& file, std::string& error,
              bool opaque) {
  std::error_code ec;
  // A failure here is not tested; it shows up when the temporary file cannot be written.
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = tempBeside(file);
  cairo_surface_t* source = image.surface();
  if (opaque) {
    // An RGB24 surface gives a PNG without an alpha channel. It starts black, so transparent parts
    // of the image come out over black.
    source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width(), image.height());
    cairo_t* cr = cairo_create(source);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  const cairo_status_t status = cairo_surface_write_to_png(source, temp.c_str());
  // Just the copy is destroyed; otherwise source still belongs to image.
  if (opaque) cairo_surface_destroy(source);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = file.string() + ": " + cairo_status_to_string(status);
    std::filesystem::remove(temp, ec);
    return false;
  }
  return replaceWith(temp, file, error);
}

bool writeJpeg(const Image& image, const std::filesystem::path& file, int quality,
               std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const std::filesystem::path temp = tempBeside(file);
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) {
    error = file.string() + ": cannot be written";
    return false;
  }
  // Composite over white: premultiplied colour plus the uncovered share of white.
  std::vector<unsigned char> row(static_cast<size_t>(image.width()) * 3);
  jpeg_compress_struct info{};
  JpegErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onJpegError;
  // Encoding errors, including a failed write to the file, arrive here and remove the partial
  // file.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    std::fclose(out);
    std::filesystem::remove(temp, ec);
    error = file.string() + ": JPEG encoding failed";
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs in_color_space set first, and resets the other parameters, so the quality has to follow
  // it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const unsigned p = image.pixel(x, y);
      // Premultiplied colour is at most alpha, so the sum stays within 255. With alpha 128 and red
      // 64 the white share is 127 and the result 191; a fully transparent pixel gives 255.
      const unsigned white = 255 - (p >> 24);
      unsigned char* rgb = &row[static_cast<size_t>(x) * 3U];
      rgb[0] = static_cast<unsigned char>(((p >> 16) & 0xffU) + white);
      rgb[1] = static_cast<unsigned char>(((p >> 8) & 0xffU) + white);
      rgb[2] = static_cast<unsigned char>((p & 0xffU) + white);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Closing flushes the buffered bytes, so a full disk may show only here; the target is replaced
  // only after it succeeds.
  if (std::fclose(out) != 0) {
    std::filesystem::remove(temp, ec);
    error = file.string() + ": cannot be written";
    return false;
  }
  return replaceWith(temp, file, error);
}

}  // namespace assets
