// Text measurement with the real fonts, and the text texture cache: a text is rasterised
// again only when its content, font, size or wrapping changes.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/display/TextObject.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"

namespace eng {
namespace {

// The stage measures through the fixture's resources, so these must outlive it: declared first,
// they are destroyed after it.
class Text : public ::testing::Test {
 protected:
  void SetUp() override { stage->measurer = &resources; }
  Resources resources{PENNYRISE_RESOURCE_DIR};
  std::shared_ptr<Group> stage = Group::create();
};

TEST_F(Text, MeasuresRightAfterCreationWithEachFont) {
  for (const char* font : {"RobotoCondensed-Regular", "Handlee-Regular", kSystemFont}) {
    auto shortText = TextObject::create(stage.get(), "Salary", 0, 0, font, 40);
    auto longText = TextObject::create(stage.get(), "Salary and price", 0, 0, font, 40);
    auto bigText = TextObject::create(stage.get(), "Salary", 0, 0, font, 80);
    EXPECT_GT(shortText->width(), 40) << font;
    EXPECT_GT(longText->width(), shortText->width()) << font;
    // Glyph widths are rounded at each size, so twice the size is only about twice the width: for
    // a width of 100 at size 40, anything from 185 to 215 passes at size 80.
    EXPECT_NEAR(bigText->width(), 2 * shortText->width(), 0.15 * shortText->width()) << font;
    EXPECT_GE(shortText->height(), 40) << font;
    EXPECT_LT(shortText->height(), 80) << font;
  }
}

TEST_F(Text, WrapsAtTheWidthAndBreaksOverlongWords) {
  TextOptions o;
  o.text = "one two three four five six seven eight nine ten";
  o.font = "RobotoCondensed-Regular";
  o.fontSize = 30;
  auto single = TextObject::create(stage.get(), o);
  o.wrapWidth = 150;
  auto wrapped = TextObject::create(stage.get(), o);
  // The unwrapped text must be one line, since its height serves below as the height of a line.
  ASSERT_EQ(single->layout().lines.size(), 1u);
  EXPECT_GT(wrapped->layout().lines.size(), 2u);
  // A wrapped text is as wide as its wrap width, not as its longest line.
  EXPECT_FLOAT_EQ(wrapped->width(), 150);
  EXPECT_NEAR(wrapped->height(), single->height() * wrapped->layout().lines.size(), 0.5);
  for (float w : wrapped->layout().lineWidths) EXPECT_LE(w, 150);
  std::string joined;
  // A break takes the place of the space between two words, so joining the lines with single
  // spaces must give the text back exactly.
  for (const auto& line : wrapped->layout().lines) joined += (joined.empty() ? "" : " ") + line;
  EXPECT_EQ(joined, o.text) << "wrapping must keep every word";

  // With no space to break at, the word itself has to be split to stay within 60.
  o.text = "Purchasingpowerpurchasingpower";
  o.wrapWidth = 60;
  auto word = TextObject::create(stage.get(), o);
  EXPECT_GT(word->layout().lines.size(), 1u);
  for (float w : word->layout().lineWidths) EXPECT_LE(w, 60);

  // The lines are "a", "b", an empty one and "c". The wrap width of 150 set at creation still
  // holds, but none of them is long enough to wrap.
  wrapped->setText("a\nb\n\nc");  // explicit newlines, an empty line kept
  EXPECT_EQ(wrapped->layout().lines.size(), 4u);
}

// The two texts differ in size, so a message for each font and size, rather than for each font,
// would show as two lines.
TEST_F(Text, AMissingFontMeasuresZeroAndLogsOnce) {
  LogCapture log;
  auto t = TextObject::create(stage.get(), "hello", 0, 0, "NoSuchFont", 20);
  auto again = TextObject::create(stage.get(), "hello", 0, 0, "NoSuchFont", 30);
  EXPECT_EQ(t->width(), 0);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("NoSuchFont"));
}

TEST_F(Text, ATextIsMeasuredOnceForEachFontSizeAndWrapWidth) {
  const char* font = "RobotoCondensed-Regular";
  // A playback's value text, and the same run played again: the second run measures nothing.
  auto value = TextObject::create(stage.get(), "", 0, 0, font, 108);
  // Counted from after the creation, so that laying out the empty text does not add to the 40. The
  // values run from 25000 to 42043 without a repeat. The second run starts by going from 42043
  // back to 25000, so it sets a changed text each time and its layouts can only come from those
  // kept.
  const long before = resources.textsMeasured();
  for (int year = 0; year < 40; ++year) value->setText(std::to_string(25000 + 437 * year));
  EXPECT_EQ(resources.textsMeasured() - before, 40);
  for (int year = 0; year < 40; ++year) value->setText(std::to_string(25000 + 437 * year));
  EXPECT_EQ(resources.textsMeasured() - before, 40) << "the run played again";

  // A kept layout is what measuring gives, and what differs in any of the four is measured.
  Resources fresh{PENNYRISE_RESOURCE_DIR};
  const struct {
    const char* what;
    std::string text;
    const char* font;
    float size;
    float wrap;
    bool measured;
  } cases[] = {
      {"the same again", "one two three four", font, 30, 90, false},
      {"another text", "one two three five", font, 30, 90, true},
      {"another font", "one two three four", "Handlee-Regular", 30, 90, true},
      {"another size", "one two three four", font, 40, 90, true},
      {"a size that rounds to the same pixels", "one two three four", font, 30.2f, 90, false},
      {"another wrap width", "one two three four", font, 30, 120, true},
      {"no wrap width", "one two three four", font, 30, 0, true},
  };
  // Lays out the text that the cases vary, in the first resources only. Each case differs from it
  // in at most one of the four values, and none repeats another, so a case that should be measured
  // cannot find its layout kept by an earlier one. The size 30.2 rounds to 30 and finds this one.
  resources.layoutText("one two three four", font, 30, 90);
  for (const auto& c : cases) {
    const long measured = resources.textsMeasured();
    const TextLayout got = resources.layoutText(c.text, c.font, c.size, c.wrap);
    EXPECT_EQ(resources.textsMeasured() - measured, c.measured ? 1 : 0) << c.what;
    const TextLayout want = fresh.layoutText(c.text, c.font, c.size, c.wrap);
    EXPECT_EQ(got.lines, want.lines) << c.what;
    EXPECT_EQ(got.lineWidths, want.lineWidths) << c.what;
    EXPECT_EQ(got.width, want.width) << c.what;
    EXPECT_EQ(got.height, want.height) << c.what;
    EXPECT_EQ(got.lineHeight, want.lineHeight) << c.what;
  }
}

// Lays out three times kEntries different texts, more than the twice kEntries that may be kept, so
// some must have been dropped. Asking for the last and then the first tells which end went.
TEST_F(Text, KeptLayoutsAreBoundedAndTheOldestGoFirst) {
  const char* font = "RobotoCondensed-Regular";
  const long n = static_cast<long>(TextLayoutMemo::kEntries);
  for (long i = 0; i < 3 * n; ++i) resources.layoutText(std::to_string(i), font, 20, 0);
  const long before = resources.textsMeasured();
  resources.layoutText(std::to_string(3 * n - 1), font, 20, 0);
  EXPECT_EQ(resources.textsMeasured(), before) << "the latest is kept";
  resources.layoutText("0", font, 20, 0);
  EXPECT_EQ(resources.textsMeasured(), before + 1) << "the first has gone";
  // The bound is checked on a memo alone, filled with empty layouts, which needs no measuring. It
  // may hold up to twice kEntries, not just kEntries.
  TextLayoutMemo memo;
  for (long i = 0; i < 5 * n; ++i) memo.keep({std::to_string(i), font, 20, 0}, TextLayout{});
  EXPECT_LE(memo.size(), 2 * TextLayoutMemo::kEntries);
}

TEST_F(Text, RasterisedOnlyWhenContentFontSizeOrWrappingChanges) {
  HeadlessCanvas canvas(200, 100);
  StageRenderer renderer(canvas.renderer(), resources);
  auto t = TextObject::create(stage.get(), "12 yrs", 100, 50, "RobotoCondensed-Regular", 24);
  const Viewport vp{1, 0, 0, 200, 100};
  // Makes one change, draws one frame and returns how many texts that frame rasterised. The change
  // is made after the count is read, so rasterising at the change itself would count too.
  auto rasterisedBy = [&](const std::function<void()>& change) {
    const long before = renderer.textRasterisations();
    change();
    renderer.draw(*stage, vp);
    return renderer.textRasterisations() - before;
  };
  EXPECT_EQ(rasterisedBy([] {}), 1) << "first draw";
  // The steps build on each other and their order matters: each starts from the text the one
  // before left. The step at rest must follow the scaling directly, as it is the first frame whose
  // size did not move, and the last two show that a hidden text keeps its texture.
  const struct {
    const char* what;
    std::function<void()> change;
    long want;
  } steps[] = {
      {"unchanged", [] {}, 0},
      {"moved, recoloured, faded, rotated 180",
       [&] {
         t->x = 80;
         t->setFillColor({1, 0, 0, 1});
         t->alpha = 0.5f;
         t->rotation = 180;
       },
       0},
      {"same text set again", [&] { t->setText("12 yrs"); }, 0},
      {"new text", [&] { t->setText("13 yrs"); }, 1},
      {"new font", [&] { t->setFont("Handlee-Regular"); }, 1},
      {"new size", [&] { t->setFontSize(30); }, 1},
      {"wrapped", [&] { t->setWrapWidth(150); }, 1},
      {"scaled on screen: its texture drawn scaled", [&] { t->setScale(2); }, 0},
      {"at rest at that scale: sharp", [] {}, 1},
      {"hidden", [&] { t->isVisible = false; }, 0},
      {"shown again", [&] { t->isVisible = true; }, 0},
  };
  for (const auto& s : steps) EXPECT_EQ(rasterisedBy(s.change), s.want) << s.what;
}

// A zoom changes the on-screen size of its labels every frame. Fonts stay few and open from
// memory, labels are drawn scaled while the size moves, and once it rests one more frame
// rasterises each label sharp.
TEST_F(Text, AZoomKeepsFontHandlesAndRasterisationsBounded) {
  HeadlessCanvas canvas(600, 300);
  StageRenderer renderer(canvas.renderer(), resources);
  std::vector<std::shared_ptr<TextObject>> labels;
  for (int i = 0; i < 5; ++i) {
    labels.push_back(TextObject::create(stage.get(), "Salary " + std::to_string(i), 40,
                                        static_cast<float>(20 + 10 * i), "RobotoCondensed-Regular",
                                        24));
  }
  const Viewport vp{1, 0, 0, 600, 300};
  renderer.draw(*stage, vp);
  // Both counts start after the first frame, so the labels' first textures and the font opened for
  // them are not charged to the zoom.
  const long rasterised = renderer.textRasterisations();
  const long opened = resources.fonts().handlesOpened();
  for (int step = 1; step <= 200; ++step) {
    // The scale grows evenly from 1.03 to 7, so the 24 pixel labels pass through 200 sizes up to
    // 168. Rasterising each label at each step would make 1000 textures, where the limit below
    // allows 10.
    for (auto& l : labels) l->setScale(1 + 6.0f * static_cast<float>(step) / 200);
    renderer.draw(*stage, vp);
    ASSERT_LE(resources.fonts().openHandles(), FontLibrary::kMaxOpenHandles) << "step " << step;
  }
  const long n = static_cast<long>(labels.size());
  EXPECT_LE(renderer.textRasterisations() - rasterised, 2 * n) << "during the zoom";
  EXPECT_LE(resources.fonts().handlesOpened() - opened, 3) << "sizes opened during the zoom";
  EXPECT_TRUE(renderer.wantsSharpFrame()) << "labels were drawn scaled";

  const long beforeRest = renderer.textRasterisations();
  // Nothing has moved since the last step, which makes this the frame at rest.
  renderer.draw(*stage, vp);
  EXPECT_EQ(renderer.textRasterisations() - beforeRest, n) << "each label sharp once at rest";
  EXPECT_FALSE(renderer.wantsSharpFrame());
  renderer.draw(*stage, vp);
  EXPECT_EQ(renderer.textRasterisations() - beforeRest, n) << "nothing more while at rest";
}

// A wheel zoom rests a frame between notches, and each pause shows every label sharp at its
// new size. Zoomed in and back out again, the way back takes the sizes the way in rasterised;
// the labels come to rest with the very pixels of labels never zoomed.
TEST_F(Text, AWheelZoomBackTakesTheSizesTheWayInRasterised) {
  HeadlessCanvas canvas(600, 300);
  StageRenderer renderer(canvas.renderer(), resources);
  auto zoomed = Group::create(stage.get());
  std::vector<std::shared_ptr<TextObject>> labels;
  labels.reserve(3);
  for (int i = 0; i < 3; ++i) {
    labels.push_back(TextObject::create(zoomed.get(), "Price " + std::to_string(i), 30,
                                        static_cast<float>(20 + 30 * i), "RobotoCondensed-Regular",
                                        14));
  }
  const Viewport vp{1, 0, 0, 600, 300};
  renderer.draw(*stage, vp);
  const long n = static_cast<long>(labels.size());
  constexpr int kNotches = 8;
  // One wheel notch and the pause after it. The scale is computed from the notch number rather
  // than multiplied up step by step, so the way back meets exactly the same sizes; 8 notches take
  // 14 pixels to about 30.
  const auto notch = [&](int i) {
    zoomed->setScale(std::pow(1.1f, static_cast<float>(i)));
    renderer.draw(*stage, vp);  // the notch: drawn scaled
    const long before = renderer.textRasterisations();
    renderer.draw(*stage, vp);  // the pause: sharp at the new size
    return renderer.textRasterisations() - before;
  };
  const long in0 = renderer.textRasterisations();
  for (int i = 1; i <= kNotches; ++i) notch(i);
  // At most 3 labels times 8 notches, 24 in all. The count is taken around the whole loop, so it
  // also holds what the moving frames rasterise.
  EXPECT_LE(renderer.textRasterisations() - in0, n * kNotches) << "each size once on the way in";
  const long back0 = renderer.textRasterisations();
  // Starts one below the top, since the labels already rest at notch 8, and ends at notch 0, the
  // size of the first draw.
  for (int i = kNotches - 1; i >= 0; --i) notch(i);
  EXPECT_EQ(renderer.textRasterisations() - back0, 0) << "the way back";
  renderer.draw(*stage, vp);
  EXPECT_FALSE(renderer.wantsSharpFrame());

  // The stage is back at scale 1, so a new renderer draws it as if it had never been zoomed. The
  // pixels must be equal, not just close: a texture of a neighbouring size drawn scaled would show
  // here.
  HeadlessCanvas freshCanvas(600, 300);
  StageRenderer fresh(freshCanvas.renderer(), resources);
  fresh.draw(*stage, vp);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 600; ++x) {
      const Color a = canvas.pixel(x, y);
      const Color b = freshCanvas.pixel(x, y);
      ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
          << "at " << x << ", " << y << " against labels never zoomed";
    }
  }
}

// Each engine measures with its own resources: a stage or a scope with a folder that has no
// fonts measures its texts as empty, whatever another engine has.
TEST_F(Text, TwoResourceFoldersShareNothing) {
  const auto emptyDir = std::filesystem::temp_directory_path() / "eng_text_no_fonts";
  Resources bare{emptyDir};
  auto otherStage = Group::create();
  // Set before any text is made in this stage, because a text is measured as it is created.
  otherStage->measurer = &bare;
  LogCapture log;
  auto here = TextObject::create(stage.get(), "Salary", 0, 0, "Handlee-Regular", 40);
  auto there = TextObject::create(otherStage.get(), "Salary", 0, 0, "Handlee-Regular", 40);
  EXPECT_GT(here->width(), 0);
  EXPECT_EQ(there->width(), 0);
  EXPECT_TRUE(log.contains("Font not found: Handlee-Regular"));
  {
    // A text without a parent has no stage to take a measurer from and uses the innermost scope:
    // first the folder without fonts, then the real one. When the block ends both scopes are gone,
    // and the same text measures 0 although its font exists.
    const MeasurerScope scope(&bare);
    EXPECT_EQ(TextObject::create(nullptr, "Salary", 0, 0, "Handlee-Regular", 40)->width(), 0);
    const MeasurerScope inner(&resources);
    EXPECT_GT(TextObject::create(nullptr, "Salary", 0, 0, "Handlee-Regular", 40)->width(), 0);
  }
  EXPECT_EQ(TextObject::create(nullptr, "Salary", 0, 0, "Handlee-Regular", 40)->width(), 0)
      << "no measurer in scope";
}

}  // namespace
}  // namespace eng
