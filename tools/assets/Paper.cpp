/*
 * Renders the paper SVG to an image by drawing its smooth layers small, enlarging them and drawing
 * the grain over the result at full size. renderPaper first checks that the layer ids exist and
 * that the size divides evenly, and otherwise hands the file to renderSvg. A failure at any step
 * gives an empty result with the message in error.
 */
#include "tools/assets/Paper.h"

#include <librsvg/rsvg.h>

#include <memory>

namespace assets {
namespace {

struct HandleDeleter {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

// The layer is placed as it would be in the whole document fitted to width by height, so the same
// viewport proportions keep the layers aligned across both sizes.
bool renderLayer(RsvgHandle* handle, cairo_t* cr, const char* id, int width, int height,
                 const std::filesystem::path& svg, std::string& error) {
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  GError* gerror = nullptr;
  if (rsvg_handle_render_layer(handle, cr, id, &viewport, &gerror) == TRUE) return true;
  error = svg.string() + ": " + (gerror != nullptr ? gerror->message : "cannot be drawn");
  if (gerror != nullptr) g_error_free(gerror);
  return false;
}

}  // namespace

std::optional<Image> renderPaper(const std::filesystem::path& svg, int width, int height,
                                 std::string& error) {
  GError* gerror = nullptr;
  Handle handle(rsvg_handle_new_from_file(svg.c_str(), &gerror));
  if (!handle) {
    error = svg.string() + ": " + (gerror != nullptr ? gerror->message : "cannot be read");
    if (gerror != nullptr) g_error_free(gerror);
    return std::nullopt;
  }
  bool layered = rsvg_handle_has_sub(handle.get(), kPaperGrainLayer) == TRUE;
  for (const char* id : kPaperSmoothLayers) {
    layered = layered && rsvg_handle_has_sub(handle.get(), id) == TRUE;
  }
  // The reduced image must enlarge to exactly the full size: 1602 / 4 gives 400, which would cover
  // just 1600 pixels.
  if (!layered || width % kPaperSmoothReduction != 0 || height % kPaperSmoothReduction != 0) {
    return renderSvg(svg, width, height, error);
  }

  const int smallWidth = width / kPaperSmoothReduction;
  const int smallHeight = height / kPaperSmoothReduction;
  Image smooth(smallWidth, smallHeight);
  cairo_t* small = cairo_create(smooth.surface());
  bool ok = true;
  for (const char* id : kPaperSmoothLayers) {
    // Stops at the first layer that fails, so error keeps that layer's message.
    ok = ok && renderLayer(handle.get(), small, id, smallWidth, smallHeight, svg, error);
  }
  cairo_destroy(small);
  if (!ok) return std::nullopt;
  cairo_surface_flush(smooth.surface());

  Image full(width, height);
  cairo_t* cr = cairo_create(full.surface());
  cairo_save(cr);
  cairo_scale(cr, kPaperSmoothReduction, kPaperSmoothReduction);
  cairo_set_source_surface(cr, smooth.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  // Bilinear sampling reaches past the border pixels; repeating them keeps the edges from fading
  // into transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  // Also brings back the normal OVER operator and the unscaled matrix, which the grain needs.
  cairo_restore(cr);
  ok = renderLayer(handle.get(), cr, kPaperGrainLayer, width, height, svg, error);
  cairo_destroy(cr);
  if (!ok) return std::nullopt;
  cairo_surface_flush(full.surface());
  return full;
}

}  // namespace assets
