// Rules of the asset build itself: art that does not fit its box stops the build, layouts
// that crowd frames are refused, and the reductions between classes are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "tools/assets/AtlasBuild.h"
#include "tools/assets/Paper.h"
#include "tools/assets/Raster.h"

namespace {

std::filesystem::path writeSvg(const std::string& name, const std::string& body, int w, int h) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "asset_build_test";
  std::filesystem::create_directories(dir);
  auto file = dir / (name + ".svg");
  std::ofstream(file) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h
                      << "'>" << body << "</svg>";
  return file;
}

TEST(AssetBuild, ArtOutsideItsBoxStopsTheBuild) {
  // 40x40 at 3200 is 10x10 at 800; a box of [2, 2, 6, 6] holds 8..32 at 3200.
  const auto inside = writeSvg("inside", "<rect x='8' y='8' width='24' height='24'/>", 40, 40);
  const auto spills = writeSvg("spills", "<rect x='8' y='8' width='26' height='24'/>", 40, 40);
  const assets::FrameLayout frame{"probe", 1, 1, assets::Rect{2, 2, 6, 6}};
  std::string error;
  const auto ok = assets::renderFrame(frame, inside, false, error);
  ASSERT_TRUE(ok.has_value()) << error;
  EXPECT_EQ(ok->box, (assets::Rect{8, 8, 24, 24}));
  EXPECT_EQ(ok->stored.width(), 24);
  EXPECT_EQ(ok->untrimmedWidth, 40);

  EXPECT_FALSE(assets::renderFrame(frame, spills, false, error).has_value());
  EXPECT_NE(error.find("probe"), std::string::npos) << error;
}

// A trimmed frame is cut to its art widened to whole pixels at class 800, and the layout's box
// must say the same: a change of the art that moves the trim stops the build.
TEST(AssetBuild, TrimmedFramesAreCutToTheirArt) {
  const auto art = writeSvg("art", "<rect x='9' y='13' width='10' height='6'/>", 40, 40);
  const auto blank = writeSvg("blank", "", 40, 40);
  struct Case {
    const char* what;
    std::optional<assets::Rect> box;
    bool ok;
  };
  const Case cases[] = {
      {"no box: the trim is used", std::nullopt, true},
      {"the box of the trim", assets::Rect{2, 3, 3, 2}, true},
      {"a looser box", assets::Rect{2, 3, 4, 2}, false},
      {"a box that cuts the art", assets::Rect{2, 3, 2, 2}, false},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto frame = assets::renderFrame({"probe", 1, 1, c.box}, art, true, error);
    EXPECT_EQ(frame.has_value(), c.ok) << c.what << ": " << error;
    if (frame) {
      EXPECT_EQ(frame->box, (assets::Rect{8, 12, 12, 8})) << c.what;
    } else {
      EXPECT_NE(error.find("[2, 3, 3, 2]"), std::string::npos) << c.what << ": " << error;
    }
  }
  std::string error;
  EXPECT_FALSE(assets::renderFrame({"probe", 1, 1, std::nullopt}, blank, true, error));
  EXPECT_NE(error.find("no visible art"), std::string::npos) << error;
}

TEST(AssetBuild, PlacementNeedsTheBorderAndTheGap) {
  assets::Layout layout;
  assets::AtlasLayout atlas;
  atlas.name = "probe";
  atlas.sheetWidth = 30;
  atlas.sheetHeight = 12;
  auto frameAt = [](const char* name, int x, int y) {
    return assets::FrameLayout{name, x, y, assets::Rect{0, 0, 10, 10}};
  };
  struct Case {
    const char* what;
    std::vector<assets::FrameLayout> frames;
    size_t problems;
  };
  const Case cases[] = {
      {"two frames a gap apart", {frameAt("a", 1, 1), frameAt("b", 13, 1)}, 0},
      {"one pixel too close", {frameAt("a", 1, 1), frameAt("b", 12, 1)}, 1},
      {"overlapping", {frameAt("a", 1, 1), frameAt("b", 5, 1)}, 1},
      {"on the sheet's edge", {frameAt("a", 0, 1)}, 1},
      {"past the bottom border", {frameAt("a", 1, 2)}, 1},
      {"past the right border", {frameAt("a", 20, 1)}, 1},
  };
  for (const auto& c : cases) {
    atlas.frames = c.frames;
    EXPECT_EQ(assets::checkPlacement(layout, atlas).size(), c.problems) << c.what;
  }
}

TEST(AssetBuild, HalvesRoundUp) {
  const int cases[][3] = {{726, 4, 182}, {726, 2, 363}, {469, 2, 235}, {469, 4, 117},
                          {198, 4, 50},  {198, 2, 99},  {244, 4, 61},  {1000, 4, 250}};
  for (const auto& c : cases) {
    EXPECT_EQ(assets::divideHalfUp(c[0], c[1]), c[2]) << c[0] << " / " << c[1];
  }
}

// A stored frame shrinks to the mean of each block; an edge half covered keeps the colour of
// the covered half (premultiplied averaging), rather than darkening towards transparent black.
TEST(AssetBuild, DownscaleAveragesPremultipliedBlocks) {
  assets::Image image(4, 2);
  const unsigned red = 0xffff0000U;
  for (int y = 0; y < 2; ++y) {
    image.setPixel(0, y, red);  // left block: half red
    image.setPixel(2, y, red);  // right block: all red
    image.setPixel(3, y, red);
  }
  cairo_surface_mark_dirty(image.surface());
  const assets::Image small = assets::downscale(image, 2);
  ASSERT_EQ(small.width(), 2);
  ASSERT_EQ(small.height(), 1);
  EXPECT_EQ(small.pixel(0, 0), 0x80800000U);  // half alpha, premultiplied red at half
  EXPECT_EQ(small.pixel(1, 0), red);
}

TEST(AssetBuild, PackedTableNumbersFramesIgnoringCase) {
  const auto square = writeSvg("square", "<rect width='40' height='40'/>", 40, 40);
  assets::AtlasLayout atlas;
  atlas.name = "probe";
  atlas.sheetWidth = 50;
  atlas.sheetHeight = 12;
  atlas.frames = {
      {"zeta", 1, 1, std::nullopt}, {"Beta", 13, 1, std::nullopt}, {"alpha", 25, 1, std::nullopt}};
  std::vector<assets::RenderedFrame> frames;
  std::string error;
  for (const auto& f : atlas.frames) {
    auto r = assets::renderFrame(f, square, false, error);
    ASSERT_TRUE(r.has_value()) << error;
    frames.push_back(std::move(*r));
  }
  const assets::BuiltSheet sheet = assets::packSheet(atlas, frames, 1600);
  const nlohmann::json table = nlohmann::json::parse(sheet.table);
  EXPECT_EQ(table["frameIndex"]["alpha"], 1);
  EXPECT_EQ(table["frameIndex"]["Beta"], 2);
  EXPECT_EQ(table["frameIndex"]["zeta"], 3);
  EXPECT_EQ(table["sheet"]["frames"][0]["x"], 50);  // alpha at 25 doubled
  EXPECT_EQ(table["sheet"]["frames"][0]["width"], 20);
  EXPECT_FALSE(table["sheet"]["frames"][0].contains("sourceX"));  // stored whole
  EXPECT_EQ(table["sheet"]["sheetContentWidth"], 100);
  EXPECT_EQ(sheet.image.width(), 100);
}

}  // namespace

namespace {

// The largest difference of any colour channel between two images of one size.
int largestChannelDifference(const assets::Image& a, const assets::Image& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      for (int shift = 0; shift < 32; shift += 8) {
        const int pa = static_cast<int>((a.pixel(x, y) >> shift) & 0xff);
        const int pb = static_cast<int>((b.pixel(x, y) >> shift) & 0xff);
        largest = std::max(largest, std::abs(pa - pb));
      }
    }
  }
  return largest;
}

// A small paper of the app's kind: a smooth tone, slow clouds and a fine grain.
std::string paperBody(bool withIds) {
  auto id = [&](const char* name) { return withIds ? std::string(" id='") + name + "'" : ""; };
  return "<defs><filter id='grain' x='0' y='0' width='1' height='1'>"
         "<feTurbulence type='fractalNoise' baseFrequency='0.3 0.05' seed='11'/>"
         "<feColorMatrix type='matrix' values='0 0 0 0 0.5 0 0 0 0 0.4 0 0 0 0 0.3 0 0 0 -1 0.6'/>"
         "</filter><filter id='clouds' x='0' y='0' width='1' height='1'>"
         "<feTurbulence type='fractalNoise' baseFrequency='0.01' numOctaves='2' seed='4'/>"
         "<feColorMatrix type='matrix' values='0 0 0 0 0.8 0 0 0 0 0.7 0 0 0 0 0.6 0 0 0 -1 0.5'/>"
         "</filter><radialGradient id='light'><stop offset='0' stop-color='#fffdf7'/>"
         "<stop offset='1' stop-color='#f4ecdc'/></radialGradient></defs>"
         "<rect" +
         id("paperTone") + " width='256' height='256' fill='url(#light)'/><rect" +
         id("paperClouds") +
         " width='256' height='256' filter='url(#clouds)' opacity='0.35'/><rect" +
         id("paperGrain") + " width='256' height='256' filter='url(#grain)' opacity='0.22'/>";
}

TEST(AssetBuild, PaperDrawnInLayersLooksLikeAWholeRender) {
  const auto layered = writeSvg("paperLayered", paperBody(true), 256, 256);
  const auto plain = writeSvg("paperPlain", paperBody(false), 256, 256);
  std::string error;
  const auto whole = assets::renderSvg(layered, 256, 256, error);
  const auto inLayers = assets::renderPaper(layered, 256, 256, error);
  ASSERT_TRUE(whole && inLayers) << error;
  EXPECT_LE(largestChannelDifference(*whole, *inLayers), 3)
      << "the enlarged smooth layers and the grain over them match a full-size render";

  // Without the grain the difference would be plain to see: the grain really is drawn on top.
  const auto noGrain =
      writeSvg("paperNoGrain", paperBody(true).substr(0, paperBody(true).rfind("<rect")), 256, 256);
  const auto smoothOnly = assets::renderSvg(noGrain, 256, 256, error);
  ASSERT_TRUE(smoothOnly) << error;
  EXPECT_GT(largestChannelDifference(*whole, *smoothOnly), 5);

  // A paper without the layers' names is drawn whole, exactly as before.
  const auto fallback = assets::renderPaper(plain, 256, 256, error);
  const auto plainWhole = assets::renderSvg(plain, 256, 256, error);
  ASSERT_TRUE(fallback && plainWhole) << error;
  EXPECT_EQ(largestChannelDifference(*fallback, *plainWhole), 0);

  EXPECT_FALSE(assets::renderPaper("/nonexistent/paper.svg", 256, 256, error).has_value());
  EXPECT_FALSE(error.empty());
}

}  // namespace
