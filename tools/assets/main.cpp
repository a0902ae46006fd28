// The asset build. CMake runs one invocation per output group so that they build in parallel:
//
//   pennyrise-assets atlas <layout.json> <atlas name> <art folder> <resource folder>
//   pennyrise-assets paper <svg> <resource folder>      images/<class>plainPaper.jpg, 3 classes
//   pennyrise-assets image <svg> <png file> [SIDE]      one picture at the SVG's own size, or
//                                                       scaled to SIDE pixels on its longer side
//   pennyrise-assets bounds <svg>...                    prints where each SVG's art lies
//
// Exit status 0 on success; 1 with a message on standard error otherwise.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assets/AtlasBuild.h"
#include "tools/assets/Paper.h"
#include "tools/assets/Raster.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "pennyrise-assets: %s\n", message.c_str());
  return 1;
}

int runAtlas(const std::vector<std::string>& args) {
  if (args.size() != 4) return fail("atlas <layout.json> <atlas name> <art folder> <out folder>");
  std::string error;
  const std::optional<assets::Layout> layout = assets::readLayout(args[0], error);
  if (!layout) return fail(error);
  const assets::AtlasLayout* atlas = assets::findAtlas(*layout, args[1]);
  if (atlas == nullptr) return fail("the layout has no atlas " + args[1]);
  if (!assets::buildAtlas(*layout, *atlas, args[2], args[3], error)) return fail(error);
  return 0;
}

int runPaper(const std::vector<std::string>& args) {
  if (args.size() != 2) return fail("paper <svg> <out folder>");
  std::string error;
  const std::optional<assets::SvgSize> size = assets::svgSize(args[0], error);
  if (!size) return fail(error);
  if (size->width % 4 != 0 || size->height % 4 != 0) {
    return fail(args[0] + ": the paper's size must divide by 4");
  }
  const std::optional<assets::Image> full =
      assets::renderPaper(args[0], size->width, size->height, error);
  if (!full) return fail(error);
  const std::filesystem::path images = std::filesystem::path(args[1]) / "images";
  if (!assets::writeJpeg(*full, images / "3200plainPaper.jpg", 90, error) ||
      !assets::writeJpeg(assets::downscale(*full, 2), images / "1600plainPaper.jpg", 90, error) ||
      !assets::writeJpeg(assets::downscale(*full, 4), images / "800plainPaper.jpg", 90, error)) {
    return fail(error);
  }
  return 0;
}

int runImage(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3) return fail("image <svg> <png file> [SIDE]");
  std::string error;
  const std::optional<assets::SvgSize> size = assets::svgSize(args[0], error);
  if (!size) return fail(error);
  int width = size->width;
  int height = size->height;
  if (args.size() == 3) {
    // Drawn afresh at the asked size (icons), rather than scaled from a large picture.
    const int side = std::atoi(args[2].c_str());
    if (side <= 0 || side > 16384) return fail("bad SIDE '" + args[2] + "'");
    const int longer = std::max(width, height);
    width = std::max(1, width * side / longer);
    height = std::max(1, height * side / longer);
  }
  const std::optional<assets::Image> image = assets::renderSvg(args[0], width, height, error);
  if (!image || !assets::writePng(*image, args[1], error)) return fail(error);
  return 0;
}

int runBounds(const std::vector<std::string>& args) {
  for (const auto& svg : args) {
    std::string error;
    const std::optional<assets::SvgSize> size = assets::svgSize(svg, error);
    if (!size) return fail(error);
    const std::optional<assets::Image> image =
        assets::renderSvg(svg, size->width, size->height, error);
    if (!image) return fail(error);
    const std::optional<assets::Rect> art = assets::opaqueBounds(*image);
    if (!art) {
      std::printf("%s: %dx%d, empty\n", svg.c_str(), size->width, size->height);
      continue;
    }
    const assets::Rect box = assets::trimBox800(*art);
    std::printf("%s: %dx%d, art %d,%d %dx%d; box at 800 [%d, %d, %d, %d]\n", svg.c_str(),
                size->width, size->height, art->x, art->y, art->width, art->height, box.x, box.y,
                box.width, box.height);
  }
  return 0;
}

}  // namespace

static int run(int argc, char** argv) {
  if (argc < 2) return fail("usage: pennyrise-assets atlas|paper|image|bounds ...");
  const std::string mode = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (mode == "atlas") return runAtlas(args);
  if (mode == "paper") return runPaper(args);
  if (mode == "image") return runImage(args);
  if (mode == "bounds") return runBounds(args);
  return fail("unknown mode " + mode);
}

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    // A layout value of the wrong JSON type, for one.
    return fail(e.what());
  }
}
