// The generated frame tables and atlas images, as the screens will read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/atlas/frameTable.h"
#include "tools/assets/Raster.h"

namespace {

// Each class is 800 times a power of two, and the tests lean on that: c / 800 gives the scale 1, 2
// or 4 with no remainder, and 4 divided by that scale is exact too.
const int kClasses[] = {800, 1600, 3200};

// What one atlas must look like. The sheet size is that of class 800 and is scaled up for the
// other classes, while the frame count holds for each class unchanged.
struct AtlasCase {
  const char* table;
  const char* image;
  int sheetWidth800;
  int sheetHeight800;
  size_t frames;
};
const AtlasCase kAtlases[] = {
    {"iconsData", "images/icons", 410, 328, 16},
    {"modelVisualsDataA", "images/modelVisualsA", 446, 243, 6},
    {"modelArrowsData", "images/modelArrows", 241, 473, 8},
};

class AtlasTables : public ::testing::Test {
 protected:
  // One module serves the whole test run, so tables it has already read are reused and the
  // references that table() and frame() hand out do not hang on a single test's lifetime.
  static app::atlasModule& atlas() {
    // The lambda sets the resource folder while the static is being initialised, so no test can
    // ask for a table before the folder is known.
    static app::atlasModule module = [] {
      app::atlasModule m;
      m.setResourceDir(PENNYRISE_RESOURCE_DIR);
      return m;
    }();
    return module;
  }
  // A missing table is recorded as a failure, not asserted, because gtest's fatal assertions need
  // a function returning void. The caller gets an empty table and runs on, so further failures may
  // follow from the same cause.
  static const app::frameTable& table(const char* name, int sizeClass) {
    const app::frameTable* t = atlas().getTable(name, sizeClass);
    if (t == nullptr) {
      ADD_FAILURE() << name << sizeClass << " is missing or malformed";
      static const app::frameTable empty;
      return empty;
    }
    return *t;
  }
  // Goes from name to number to frame. The last step dereferences without a check because a table
  // whose index points past its last frame is refused when it is read, as frameTableTest.cpp
  // shows.
  static const app::sheetFrame& frame(const app::frameTable& t, const std::string& name) {
    // Static because the function returns a reference, which must still be valid after a failed
    // lookup.
    static const app::sheetFrame none;
    const auto n = t.getFrameIndex(name);
    if (!n) {
      ADD_FAILURE() << "no frame " << name;
      return none;
    }
    return *t.frame(*n);
  }
};

// Lower-cases byte by byte. The lambda takes an unsigned char because std::tolower is undefined
// for negative values, which a plain char can hold.
std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// One frame's expected place in one table. The four source fields count only when trimmed is true;
// in the other rows their zeros are fillers that nothing compares.
struct Telling {
  const char* table;
  int sizeClass;
  const char* frame;
  int x, y, width, height;
  bool trimmed;
  int sourceX, sourceY, sourceWidth, sourceHeight;
};

TEST_F(AtlasTables, TellingRowsHoldToThePixel) {
  // SalaryImage stands in all three classes to show the doubling: x goes 195, 390, 780 and the
  // source width 250, 500, 1000. The chevron row is the odd one, with a stored width of 100
  // against a source width of 99.
  const Telling rows[] = {
      {"iconsData", 800, "backIcon", 1, 1, 80, 80, false, 0, 0, 0, 0},
      {"iconsData", 800, "tickIcon", 329, 83, 80, 61, false, 0, 0, 0, 0},
      {"iconsData", 1600, "chevron", 494, 330, 100, 160, true, 0, 0, 99, 160},
      {"modelVisualsDataA", 800, "SalaryImage", 195, 1, 134, 168, true, 58, 18, 250, 250},
      {"modelVisualsDataA", 1600, "SalaryImage", 390, 2, 268, 336, true, 116, 36, 500, 500},
      {"modelVisualsDataA", 3200, "SalaryImage", 780, 4, 536, 672, true, 232, 72, 1000, 1000},
      {"modelArrowsData", 800, "feedbackArrow1", 1, 1, 159, 89, true, 11, 17, 182, 117},
  };
  for (const auto& r : rows) {
    // The lookup runs before SCOPED_TRACE, so a missing table or frame is reported by the helpers'
    // own messages; the trace then names the row for the comparisons below.
    const app::sheetFrame& f = frame(table(r.table, r.sizeClass), r.frame);
    SCOPED_TRACE(std::string(r.table) + std::to_string(r.sizeClass) + " / " + r.frame);
    EXPECT_EQ(f.x, r.x);
    EXPECT_EQ(f.y, r.y);
    EXPECT_EQ(f.width, r.width);
    EXPECT_EQ(f.height, r.height);
    EXPECT_EQ(f.trimmed, r.trimmed);
    if (r.trimmed) {
      EXPECT_EQ(f.sourceX, r.sourceX);
      EXPECT_EQ(f.sourceY, r.sourceY);
      EXPECT_EQ(f.sourceWidth, r.sourceWidth);
      EXPECT_EQ(f.sourceHeight, r.sourceHeight);
    }
  }
}

// Stored widths double from class to class, but untrimmed widths are rounded from 3200. A picture
// 198 wide there is 99 at 1600 and 49.5, rounded to 50, at 800. The stored width of 50 then
// doubles to 100, one pixel more than the picture.
TEST_F(AtlasTables, ChevronAt1600IsStoredWiderThanItsPicture) {
  const app::sheetFrame& chevron = frame(table("iconsData", 1600), "chevron");
  EXPECT_EQ(chevron.width, 100);
  EXPECT_EQ(chevron.untrimmedWidth(), 99);
  EXPECT_EQ(chevron.untrimmedHeight(), 160);
}

TEST_F(AtlasTables, FramesAreNumberedByNameIgnoringCase) {
  for (const auto& a : kAtlases) {
    for (const int c : kClasses) {
      const app::frameTable& t = table(a.table, c);
      std::vector<std::string> names;
      // The names are gathered and sorted here, so the check does not depend on the order in which
      // frameIndex() yields them.
      for (const auto& [name, number] : t.frameIndex()) names.push_back(name);
      std::sort(names.begin(), names.end(),
                [](const std::string& l, const std::string& r) { return lowered(l) < lowered(r); });
      // Both counts are fatal checks: the loop below numbers whatever names it finds, so a table
      // lacking a frame could otherwise still look consistently numbered.
      ASSERT_EQ(names.size(), a.frames) << a.table << c;
      ASSERT_EQ(t.getSheet().frames.size(), a.frames) << a.table << c;
      for (size_t i = 0; i < names.size(); ++i) {
        // Frame numbers start at 1, hence i + 1 for the name at position i.
        EXPECT_EQ(t.getFrameIndex(names[i]), static_cast<int>(i + 1))
            << a.table << c << " / " << names[i];
      }
    }
  }
  // These three names tell the orders apart. Ignoring case, Price falls between percentage and
  // purchasingPower as number 4; in plain byte order capitals come first and Price would be number
  // 1.
  const app::frameTable& pictures = table("modelVisualsDataA", 800);
  EXPECT_EQ(pictures.getFrameIndex("percentage"), 3);
  EXPECT_EQ(pictures.getFrameIndex("Price"), 4);
  EXPECT_EQ(pictures.getFrameIndex("purchasingPower"), 5);
}

TEST_F(AtlasTables, UntrimmedSizesAt800) {
  struct Size {
    const char* table;
    const char* frame;
    int width, height;
  };
  // Lists all 30 frames of the three atlases: 16 icons, 6 visuals and 8 arrows. A frame added to
  // an atlas needs a row here as well as a new count in kAtlases.
  const Size sizes[] = {
      {"iconsData", "backIcon", 80, 80},
      {"iconsData", "cameraIcon", 80, 80},
      {"iconsData", "chevron", 50, 80},
      {"iconsData", "exitIcon", 80, 80},
      {"iconsData", "exportIcon", 80, 80},
      {"iconsData", "helpIcon", 80, 80},
      {"iconsData", "infoIcon", 80, 80},
      {"iconsData", "pauseIcon", 80, 80},
      {"iconsData", "playIcon", 80, 80},
      {"iconsData", "rateIcon", 80, 80},
      {"iconsData", "resetIcon", 80, 80},
      {"iconsData", "showGraphIcon", 80, 80},
      {"iconsData", "showHideIcon", 80, 80},
      {"iconsData", "slidersIcon", 80, 80},
      {"iconsData", "tickIcon", 80, 61},
      {"iconsData", "whiteChevron", 50, 80},
      {"modelVisualsDataA", "flowArrow", 118, 80},
      {"modelVisualsDataA", "flowArrow2", 125, 125},
      {"modelVisualsDataA", "percentage", 150, 150},
      {"modelVisualsDataA", "Price", 250, 250},
      {"modelVisualsDataA", "purchasingPower", 250, 250},
      {"modelVisualsDataA", "SalaryImage", 250, 250},
      {"modelArrowsData", "curvedArrow1", 110, 256},
      {"modelArrowsData", "curvedArrow2", 124, 260},
      {"modelArrowsData", "curvedArrow3", 112, 76},
      {"modelArrowsData", "feedbackArrow1", 182, 117},
      {"modelArrowsData", "feedbackArrow2", 139, 117},
      {"modelArrowsData", "longStrtArrow", 104, 281},
      {"modelArrowsData", "medStrtArrow", 80, 179},
      {"modelArrowsData", "straightArrow", 120, 98},
  };
  for (const auto& s : sizes) {
    const app::sheetFrame& f = frame(table(s.table, 800), s.frame);
    EXPECT_EQ(f.untrimmedWidth(), s.width) << s.frame;
    EXPECT_EQ(f.untrimmedHeight(), s.height) << s.frame;
    // At 800 no icon is trimmed and every frame of the other two atlases is. This holds for class
    // 800 alone: the chevron is trimmed at 1600.
    EXPECT_EQ(f.trimmed, std::string(s.table) != "iconsData") << s.frame;
  }
  // The untrimmed size rounds from 3200 with halves up at both smaller classes.
  const app::sheetFrame& arrow1600 = frame(table("modelArrowsData", 1600), "feedbackArrow1");
  const app::sheetFrame& arrow3200 = frame(table("modelArrowsData", 3200), "feedbackArrow1");
  // Width 726 halves exactly to 363, and a quarter of it, 181.5, becomes the 182 listed above for
  // 800. Height 469 halves to 234.5, which becomes 235, while its quarter, 117.25, becomes 117.
  EXPECT_EQ(arrow3200.untrimmedWidth(), 726);
  EXPECT_EQ(arrow3200.untrimmedHeight(), 469);
  EXPECT_EQ(arrow1600.untrimmedWidth(), 363);
  EXPECT_EQ(arrow1600.untrimmedHeight(), 235);
}

// Places and stored sizes double from class to class, the untrimmed sizes come from 3200
// halved and quartered with halves up, and every name keeps its number.
TEST_F(AtlasTables, ClassesDescribeTheSamePicturesAtDoubleResolution) {
  // Divides in whole numbers, with halves going up, for values that are not negative. For 469 and
  // 2 it gives 940 / 4 = 235; for 726 and 4 it gives 1456 / 8 = 182.
  auto halfUp = [](int v, int d) { return (2 * v + d) / (2 * d); };
  for (const auto& a : kAtlases) {
    const app::frameTable& t800 = table(a.table, 800);
    const app::frameTable& t3200 = table(a.table, 3200);
    for (const int c : kClasses) {
      const app::frameTable& t = table(a.table, c);
      const int k = c / 800;
      EXPECT_EQ(t.getSheet().sheetContentWidth, a.sheetWidth800 * k) << a.table << c;
      EXPECT_EQ(t.getSheet().sheetContentHeight, a.sheetHeight800 * k) << a.table << c;
      // Equal sizes here, together with each name of the 800 table being found below, mean that
      // both tables hold exactly the same names.
      ASSERT_EQ(t.frameIndex().size(), t800.frameIndex().size()) << a.table << c;
      for (const auto& [name, number] : t800.frameIndex()) {
        SCOPED_TRACE(std::string(a.table) + std::to_string(c) + " / " + name);
        // Fatal, because the number is used next to fetch the frame from the tables, and comparing
        // different pictures would only add misleading failures.
        ASSERT_EQ(t.getFrameIndex(name), number);
        const app::sheetFrame& f = *t.frame(number);
        const app::sheetFrame& base = *t800.frame(number);
        const app::sheetFrame& big = *t3200.frame(number);
        EXPECT_EQ(f.x, base.x * k);
        EXPECT_EQ(f.y, base.y * k);
        EXPECT_EQ(f.width, base.width * k);
        EXPECT_EQ(f.height, base.height * k);
        // 4 / k is the divisor from 3200 down to this class: 4 at 800, 2 at 1600 and 1 at 3200,
        // where the frame is compared with itself.
        EXPECT_EQ(f.untrimmedWidth(), halfUp(big.untrimmedWidth(), 4 / k));
        EXPECT_EQ(f.untrimmedHeight(), halfUp(big.untrimmedHeight(), 4 / k));
        // A picture can be trimmed in one class and not in another, as the chevron is at 1600 but
        // not at 800. Source offsets are compared only where both classes have them.
        if (f.trimmed && base.trimmed) {
          EXPECT_EQ(f.sourceX, base.sourceX * k);
          EXPECT_EQ(f.sourceY, base.sourceY * k);
        }
      }
    }
  }
}

TEST_F(AtlasTables, FramesLieInsideTheBorderAndApartByTheGap) {
  for (const auto& a : kAtlases) {
    for (const int c : kClasses) {
      // The border is 1, 2 or 4 pixels and the gap 2, 4 or 8, growing with the class like the
      // frames themselves.
      const int border = c / 800;
      const int gap = 2 * c / 800;
      const app::sheetDescription& sheet = table(a.table, c).getSheet();
      const auto& frames = sheet.frames;
      for (size_t i = 0; i < frames.size(); ++i) {
        const auto& f = frames[i];
        EXPECT_GE(f.x, border) << a.table << c << " frame " << i + 1;
        EXPECT_GE(f.y, border) << a.table << c << " frame " << i + 1;
        // Touching the border is allowed. At 800 tickIcon ends at 329 + 80 = 409, exactly the icon
        // sheet's width of 410 less its border of 1.
        EXPECT_LE(f.x + f.width, sheet.sheetContentWidth - border)
            << a.table << c << " frame " << i + 1;
        EXPECT_LE(f.y + f.height, sheet.sheetContentHeight - border)
            << a.table << c << " frame " << i + 1;
        // Starting at i + 1 visits each pair once, which is enough because the test below is the
        // same with f and g swapped.
        for (size_t j = i + 1; j < frames.size(); ++j) {
          const auto& g = frames[j];
          // Two frames are apart if the gap fits between them on any one side. At 800 backIcon
          // ends at 1 + 80 = 81, so a neighbour on its right must start at x 83 or later.
          const bool apart = f.x + f.width + gap <= g.x || g.x + g.width + gap <= f.x ||
                             f.y + f.height + gap <= g.y || g.y + g.height + gap <= f.y;
          EXPECT_TRUE(apart) << a.table << c << ": frames " << i + 1 << " and " << j + 1;
        }
      }
    }
  }
}

TEST_F(AtlasTables, NameNotInTheTableGivesNoNumber) {
  const app::frameTable& icons = table("iconsData", 800);
  EXPECT_FALSE(icons.getFrameIndex("SalaryImage").has_value());  // another atlas's frame
  EXPECT_FALSE(icons.getFrameIndex("BackIcon").has_value());     // case matters for lookup
  EXPECT_FALSE(icons.getFrameIndex("").has_value());
  // Numbers run from 1 to 16 in this table, so 0 and 17 are the nearest ones outside on either
  // end, and both must give a null pointer.
  EXPECT_EQ(icons.frame(0), nullptr);
  EXPECT_EQ(icons.frame(17), nullptr);
}

TEST_F(AtlasTables, ImagesHaveTheirTablesSizes) {
  for (const auto& a : kAtlases) {
    for (const int c : kClasses) {
      const auto file = std::filesystem::path(PENNYRISE_RESOURCE_DIR) /
                        app::atlasModule::imageFile({a.table, a.image}, c);
      const std::optional<assets::Image> image = assets::readPng(file);
      ASSERT_TRUE(image.has_value()) << file;
      // Multiplying before dividing keeps this in whole numbers: 410 * 1600 / 800 = 820. The table
      // test holds sheetContentWidth to the same product, so table and image agree.
      EXPECT_EQ(image->width(), a.sheetWidth800 * c / 800) << file;
      EXPECT_EQ(image->height(), a.sheetHeight800 * c / 800) << file;
    }
  }
  // Pictures that belong to no atlas, so their sizes are written out in full for each file.
  struct Picture {
    const char* file;
    int width, height;
  };
  const Picture pictures[] = {
      {"images/800plainPaper.jpg", 800, 1280},
      {"images/1600plainPaper.jpg", 1600, 2560},
      {"images/3200plainPaper.jpg", 3200, 5120},
      {"iTunesArtwork.png", 1024, 1024},
  };
  for (const auto& p : pictures) {
    const auto file = std::filesystem::path(PENNYRISE_RESOURCE_DIR) / p.file;
    // The file name's ending picks the decoder, so a new picture in the list must end in .jpg or
    // be a PNG.
    const std::optional<assets::Image> image =
        std::string(p.file).ends_with(".jpg") ? assets::readJpeg(file) : assets::readPng(file);
    ASSERT_TRUE(image.has_value()) << p.file;
    EXPECT_EQ(image->width(), p.width) << p.file;
    EXPECT_EQ(image->height(), p.height) << p.file;
  }
  for (const char* logo : {"korvelLogo", "tavrinLogo", "meskaroLogo"}) {
    const auto file =
        std::filesystem::path(PENNYRISE_RESOURCE_DIR) / "images" / (std::string(logo) + ".png");
    const std::optional<assets::Image> image = assets::readPng(file);
    ASSERT_TRUE(image.has_value()) << logo;
    // No size is fixed for the logos; they must decode and have some area that opaqueBounds
    // reports.
    EXPECT_TRUE(assets::opaqueBounds(*image).has_value()) << logo << " is empty";
  }
}

// A tint multiplies the pixels, so the frames the screens tint must be drawn without colour of
// their own (white and greys), or the tint would come out muddied.
TEST_F(AtlasTables, TintedFramesAreDrawnInWhiteAndGreys) {
  // The atlas is picked by its position in kAtlases, so reordering that array would pair these
  // frame names with the wrong table.
  struct Tinted {
    const AtlasCase* atlas;
    std::vector<std::string> frames;
  };
  const Tinted tinted[] = {
      {&kAtlases[0], {"chevron", "tickIcon"}},
      {&kAtlases[1], {"flowArrow", "percentage"}},
      {&kAtlases[2],
       {"curvedArrow1", "curvedArrow2", "curvedArrow3", "feedbackArrow1", "feedbackArrow2",
        "longStrtArrow", "medStrtArrow", "straightArrow"}},
  };
  for (const auto& t : tinted) {
    // Only class 800 is looked at, which keeps the pixel loops short.
    const int c = 800;
    const app::frameTable& ft = table(t.atlas->table, c);
    const std::optional<assets::Image> image =
        assets::readPng(std::filesystem::path(PENNYRISE_RESOURCE_DIR) /
                        app::atlasModule::imageFile({t.atlas->table, t.atlas->image}, c));
    ASSERT_TRUE(image.has_value());
    for (const auto& name : t.frames) {
      const app::sheetFrame& f = frame(ft, name);
      int coloured = 0;
      int opaque = 0;
      for (int y = f.y; y < f.y + f.height; ++y) {
        for (int x = f.x; x < f.x + f.width; ++x) {
          const unsigned p = image->pixel(x, y);
          // A pixel is packed with alpha in the top byte, then red, green and blue.
          const int r = static_cast<int>((p >> 16) & 0xffU);
          const int g = static_cast<int>((p >> 8) & 0xffU);
          const int b = static_cast<int>(p & 0xffU);
          // Any alpha above 0 counts here, so faint edge pixels are included and not just fully
          // opaque ones.
          if ((p >> 24) > 0) ++opaque;
          // The spread between the strongest and weakest channel measures colour, with up to 6
          // tolerated. Values 200, 203, 206 pass as grey; 200, 200, 207 count as coloured. Alpha
          // plays no part, so the colour stored in transparent pixels counts too.
          if (std::max({r, g, b}) - std::min({r, g, b}) > 6) ++coloured;
        }
      }
      EXPECT_EQ(coloured, 0) << name << " has coloured pixels";
      // Guards the colour check against passing on a blank frame. For tickIcon, 80 by 61, a tenth
      // is 488, so at least 489 pixels must show.
      EXPECT_GT(opaque, f.width * f.height / 10) << name << " is nearly empty";
    }
  }
}

}  // namespace
