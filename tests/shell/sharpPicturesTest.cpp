// Pictures drawn larger than their atlas pixels come from a larger size class's atlas: the
// basket of the terms screen, drawn at 2.5 times ARScaleFactor, at every content size.
#include <gtest/gtest.h>

#include "engine/display/ImageSheet.h"
#include "engine/scenes/SceneManager.h"
#include "tests/shell/appRun.h"

namespace {

using app::testing::kToTermsMs;
using app::testing::startWholeApp;

TEST(SharpPicturesTest, TheTermsBasketIsDrawnFromAnAtlasWithEnoughPixels) {
  const struct {
    int width, height;
    const char* ownAtlas;
    std::vector<std::pair<const char*, float>> copies;
    const char* drawnFrom;
  } cases[] = {
      {540,
       960,
       "images/modelVisualsA800.png",
       {{"images/modelVisualsA1600.png", 2}, {"images/modelVisualsA3200.png", 4}},
       "images/modelVisualsA1600.png"},
      {1080,
       1920,
       "images/modelVisualsA1600.png",
       {{"images/modelVisualsA3200.png", 2}},
       "images/modelVisualsA3200.png"},
      {1536,
       2048,
       "images/modelVisualsA1600.png",
       {{"images/modelVisualsA3200.png", 2}},
       "images/modelVisualsA3200.png"},
  };
  for (const auto& c : cases) {
    const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
    auto app = startWholeApp({.width = c.width, .height = c.height});
    app->advance(kToTermsMs);
    ASSERT_EQ(app->scenes().currentScene(), "splash_notAgreed") << label;
    auto* basket = dynamic_cast<eng::SheetImage*>(app->find("Price"));
    ASSERT_NE(basket, nullptr) << label;
    ASSERT_NE(basket->sheet(), nullptr) << label;
    const eng::ImageSheet& own = *basket->sheet();
    EXPECT_EQ(own.file(), c.ownAtlas) << label;
    ASSERT_EQ(own.sharperCopies().size(), c.copies.size()) << label;
    for (size_t i = 0; i < c.copies.size(); ++i) {
      const auto& copy = own.sharperCopies()[i];
      EXPECT_EQ(copy.sheet->file(), c.copies[i].first) << label;
      EXPECT_EQ(copy.density, c.copies[i].second) << label;
      EXPECT_EQ(copy.sheet->numFrames(), own.numFrames()) << label << ": frames numbered alike";
    }
    // The content is drawn at one output pixel per unit here, so the picture's scale is how
    // much its own pixels would be magnified.
    EXPECT_GT(basket->xScale, 1.5f) << label;
    float density = 0;
    EXPECT_EQ(own.sheetFor(basket->xScale, density).file(), c.drawnFrom) << label;
  }
}

}  // namespace
