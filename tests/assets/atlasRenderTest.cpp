// The generated atlases drawn by the display engine: tints multiply the frames' pixels, and a
// frame is drawn at its untrimmed size with its stored pixels unscaled.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/atlas/frameTable.h"
#include "engine/display/Group.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Resources.h"
#include "engine/render/StageRenderer.h"
#include "tools/assets/Raster.h"

namespace {

namespace fs = std::filesystem;

// Channels run from 0 to 255, so stored art and canvas pixels can be compared directly.
struct Pixel {
  int r, g, b, a;
};

// Unpacks a pixel laid out as alpha, red, green, blue from the top byte down: 0x80800000 gives r
// 128, g 0, b 0, a 128.
Pixel stored(const assets::Image& image, int x, int y) {
  const unsigned p = image.pixel(x, y);
  return {static_cast<int>((p >> 16) & 0xffU), static_cast<int>((p >> 8) & 0xffU),
          static_cast<int>(p & 0xffU), static_cast<int>(p >> 24)};
}

// Draws a stage into an off-screen canvas and reads the same atlas image straight from its file,
// so each test can work out from the stored art what a canvas pixel should be.
class AtlasRender : public ::testing::Test {
 protected:
  static constexpr int kSize = 400;
  void SetUp() override {
    stage->measurer = &resources;
    atlas.setResourceDir(PENNYRISE_RESOURCE_DIR);
    stage->anchorX = stage->anchorY = 0;
  }
  // Draws the stage over the clear colour and reads pixels from the canvas.
  void draw(eng::Color clear) {
    renderer.clearColor = clear;
    renderer.draw(*stage, {1, 0, 0, kSize, kSize});
  }
  // Scales the canvas's 0 to 1 channels to 0 to 255, rounding to the nearest. Alpha is fixed at
  // 255 because the tests compare colour only.
  Pixel at(int x, int y) const {
    const eng::Color c = canvas.pixel(x, y);
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255)), 255};
  }
  std::optional<assets::Image> atlasImage(const app::atlasName& atlas, int sizeClass) const {
    return assets::readPng(fs::path(PENNYRISE_RESOURCE_DIR) /
                           app::atlasModule::imageFile(atlas, sizeClass));
  }

  // An atlas at a size class as the engine's image sheet with its table; both empty when the
  // table is missing.
  struct atlasSheet {
    std::shared_ptr<eng::ImageSheet> sheet;
    const app::frameTable* table = nullptr;
    // Gives 0 when the table or the name is missing. Real frames count from 1, so 0 selects no
    // frame and the image draws nothing.
    int frameNumber(std::string_view name) const {
      return table != nullptr ? table->getFrameIndex(name).value_or(0) : 0;
    }
  };
  // The table pointer is borrowed from the atlas member, so the result must not outlive the
  // fixture.
  atlasSheet openAtlasSheet(const app::atlasName& name, int sizeClass) {
    const app::frameTable* table = atlas.getTable(name, sizeClass);
    if (table == nullptr) return {};
    return {
        eng::ImageSheet::create(app::atlasModule::imageFile(name, sizeClass), table->getSheet()),
        table};
  }

  // Members are destroyed in reverse order. The renderer is built from the canvas and the
  // resources and so follows both; the stage comes last, so it goes before the resources that
  // SetUp() gave it as measurer.
  app::atlasModule atlas;
  eng::Resources resources{PENNYRISE_RESOURCE_DIR};
  eng::HeadlessCanvas canvas{kSize, kSize};
  eng::StageRenderer renderer{canvas.renderer(), resources};
  std::shared_ptr<eng::Group> stage = eng::Group::create();
};

// Every fully opaque pixel of a tinted frame comes out as its stored grey times the tint.
TEST_F(AtlasRender, TintedFramesTakeTheTint) {
  struct Case {
    app::atlasName atlas;
    const char* frame;
    eng::Color tint;
  };
  const Case cases[] = {
      {app::kModelVisualsAtlas, "percentage", {235 / 255.f, 128 / 255.f, 40 / 255.f, 1}},
      {app::kIconsAtlas, "tickIcon", {100 / 255.f, 221 / 255.f, 23 / 255.f, 1}},
      {app::kModelArrowsAtlas, "medStrtArrow", {42 / 255.f, 133 / 255.f, 250 / 255.f, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    // A fresh stage for each case leaves out the previous case's image. The anchors set in SetUp()
    // belonged to the old stage, so they are set again.
    stage = eng::Group::create();
    stage->anchorX = stage->anchorY = 0;
    const atlasSheet sheet = openAtlasSheet(c.atlas, 800);
    ASSERT_NE(sheet.table, nullptr);
    auto image = eng::SheetImage::create(stage.get(), sheet.sheet, sheet.frameNumber(c.frame));
    image->anchorX = image->anchorY = 0;
    image->x = image->y = 10;
    image->setFillColor(c.tint);
    draw({0, 0, 0, 1});

    const std::optional<assets::Image> pixels = atlasImage(c.atlas, 800);
    ASSERT_TRUE(pixels.has_value());
    ASSERT_NE(image->frame(), nullptr);
    const eng::SheetFrame& frame = *image->frame();
    // A trimmed frame's stored pixels start at its source offset inside the untrimmed picture:
    // with sourceX 3, stored column 0 lands at canvas x 13.
    const int ox = 10 + (frame.trimmed ? frame.sourceX : 0);
    const int oy = 10 + (frame.trimmed ? frame.sourceY : 0);
    // Pixels well inside a flat area only, so that the check is about colour, not about
    // sub-pixel placement.
    auto flat = [&](int x, int y) {
      const Pixel s = stored(*pixels, frame.x + x, frame.y + y);
      // The border is refused before any neighbour is read, so the 3 by 3 check below stays inside
      // this frame and never picks up other parts of the sheet. In a frame 10 wide, x may be 1 to
      // 8.
      if (s.a != 255 || x < 1 || y < 1 || x + 1 >= frame.width || y + 1 >= frame.height) {
        return false;
      }
      // All nine pixels must be opaque and of one colour; then a slight shift or blend between
      // neighbours cannot change the expected result.
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const Pixel n = stored(*pixels, frame.x + x + dx, frame.y + y + dy);
          if (n.a != 255 || n.r != s.r || n.g != s.g || n.b != s.b) return false;
        }
      }
      return true;
    };
    int checked = 0;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        if (!flat(x, y)) continue;
        const Pixel s = stored(*pixels, frame.x + x, frame.y + y);
        const Pixel got = at(ox + x, oy + y);
        // A stored red of 200 under a tint of 235/255 should come out as 184, and the check below
        // accepts 181 to 187.
        const Pixel want{static_cast<int>(std::lround(s.r * c.tint.r)),
                         static_cast<int>(std::lround(s.g * c.tint.g)),
                         static_cast<int>(std::lround(s.b * c.tint.b)), 255};
        ASSERT_TRUE(std::abs(got.r - want.r) <= 3 && std::abs(got.g - want.g) <= 3 &&
                    std::abs(got.b - want.b) <= 3)
            << "at " << x << "," << y << ": expected " << want.r << "," << want.g << "," << want.b
            << ", got " << got.r << "," << got.g << "," << got.b;
        ++checked;
      }
    }
    // Without this, a frame with no flat pixels would pass without a single comparison.
    EXPECT_GT(checked, 100);
  }
}

// The chevron at 1600 is stored 100 wide inside a picture 99 wide: it is drawn 99 wide, and its
// stored pixels land one to one (not squeezed into 99 columns).
TEST_F(AtlasRender, ChevronAt1600IsDrawnAtItsUntrimmedSize) {
  const atlasSheet sheet = openAtlasSheet(app::kIconsAtlas, 1600);
  ASSERT_NE(sheet.table, nullptr);
  auto chevron = eng::SheetImage::create(stage.get(), sheet.sheet, sheet.frameNumber("chevron"));
  ASSERT_NE(chevron->frame(), nullptr);
  EXPECT_FLOAT_EQ(chevron->width(), 99);
  EXPECT_FLOAT_EQ(chevron->height(), 160);
  chevron->anchorX = chevron->anchorY = 0;
  chevron->x = chevron->y = 20;
  // A black tint removes the art's own colour, so on the white background only its coverage shows.
  chevron->setFillColor({0, 0, 0, 1});
  EXPECT_FLOAT_EQ(chevron->contentBounds().xMax - chevron->contentBounds().xMin, 99);
  draw({1, 1, 1, 1});

  const std::optional<assets::Image> pixels = atlasImage(app::kIconsAtlas, 1600);
  ASSERT_TRUE(pixels.has_value());
  const eng::SheetFrame& frame = *chevron->frame();
  int mismatches = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      // Black over white leaves 255 minus alpha: a stored alpha of 64 should read 191. Red alone
      // is enough, as the result is grey.
      const int want = 255 - stored(*pixels, frame.x + x, frame.y + y).a;
      // Differences up to 24 are let through. Mismatches are counted rather than stopping at the
      // first, so a failure tells how much of the picture is off.
      if (std::abs(at(20 + x, 20 + y).r - want) > 24) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(AtlasRender, AFrameNameNotInTheAtlasDrawsNothing) {
  const atlasSheet sheet = openAtlasSheet(app::kIconsAtlas, 800);
  ASSERT_NE(sheet.table, nullptr);
  EXPECT_EQ(sheet.frameNumber("SalaryImage"), 0);
  auto none = eng::SheetImage::create(stage.get(), sheet.sheet, sheet.frameNumber("SalaryImage"));
  none->anchorX = none->anchorY = 0;
  // Enlarged four times, so that even a stray mark two pixels across would cover 8 by 8 and could
  // not slip between the samples taken every 7 pixels below.
  none->setScale(4);
  EXPECT_FLOAT_EQ(none->width(), 0);
  draw({1, 1, 1, 1});
  for (int y = 0; y < kSize; y += 7) {
    for (int x = 0; x < kSize; x += 7) {
      ASSERT_EQ(at(x, y).r, 255) << x << "," << y;
    }
  }
  // A table that does not exist gives an empty result rather than a sheet without frames.
  EXPECT_EQ(openAtlasSheet({"noSuchTable", "images/none"}, 800).sheet, nullptr);
}

}  // namespace
