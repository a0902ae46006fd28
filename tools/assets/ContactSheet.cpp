// Draws every frame of every atlas at one size class, each at its untrimmed size with its
// number and name, tinted with the colour the app gives it, on the app's background (white
// under the paper at 70 % opacity):
//
//   pennyrise-contact-sheet --resources <resource folder> --class 800|1600|3200 --out <png>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assets/Raster.h"

namespace {

// Factors from 0 to 1 that multiply a frame's colour channels. White art takes on the tint itself,
// darker art a darker shade of it, and black stays black.
struct Tint {
  double r, g, b;
};

// The colours the screens give the tinted frames: chevron black, the confirm tick green, the
// flows and percentages in the diagram's salary and price colours, the causal arrows in the
// salary-side colour.
const std::map<std::string, Tint>& tints() {
  // The key is the atlas name, a slash and the frame name, as run() builds it. A frame without an
  // entry keeps its own colours, except in modelArrows, where run() picks the tint from the name.
  static const std::map<std::string, Tint> table = {
      {"icons/chevron", {0, 0, 0}},
      {"icons/tickIcon", {100 / 255.0, 221 / 255.0, 23 / 255.0}},
      {"modelVisualsA/flowArrow", {239 / 255.0, 156 / 255.0, 91 / 255.0}},
      {"modelVisualsA/percentage", {235 / 255.0, 128 / 255.0, 40 / 255.0}},
  };
  return table;
}

// These two serve the modelArrows frames, which are told apart by name in run() and not through
// tints().
constexpr Tint kSalarySide{228 / 255.0, 87 / 255.0, 40 / 255.0};
constexpr Tint kPriceSide{42 / 255.0, 133 / 255.0, 250 / 255.0};

// Base names inside the images folder. run() appends the class and the extension, so at class 800
// the first entry is read from icons800.png and iconsData800.json.
struct AtlasFiles {
  const char* name;
  const char* table;
};
constexpr AtlasFiles kAtlases[] = {{"icons", "iconsData"},
                                   {"modelVisualsA", "modelVisualsDataA"},
                                   {"modelArrows", "modelArrowsData"}};

// Returns the exit code 1, so a caller can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "pennyrise-contact-sheet: %s\n", message.c_str());
  return 1;
}

// One frame table entry, in pixels of the chosen class. x, y, width and height locate the stored
// pixels in the sheet; the source fields place them inside the untrimmed picture, whose size is
// sourceWidth by sourceHeight.
struct Frame {
  std::string name;
  int number = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  std::optional<Tint> tint;
};

// The frame's untrimmed picture: stored pixels at the source offset, the rest transparent,
// every channel multiplied by the tint.
assets::Image framePicture(const assets::Image& sheet, const Frame& f) {
  assets::Image out(f.sourceWidth, f.sourceHeight);
  cairo_t* cr = cairo_create(out.surface());
  cairo_rectangle(cr, 0, 0, f.sourceWidth, f.sourceHeight);
  cairo_clip(cr);
  // Shifts the sheet so that the frame's stored pixels land on their source offset. With x 100 and
  // sourceX 5 the sheet's origin goes to -95, which puts sheet column 100 at column 5.
  cairo_set_source_surface(cr, sheet.surface(), f.sourceX - f.x, f.sourceY - f.y);
  // Filling just the stored box keeps neighbouring frames of the sheet out of the transparent
  // margin.
  cairo_rectangle(cr, f.sourceX, f.sourceY, f.width, f.height);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo must finish its drawing before the bytes are changed directly, and must be told
  // afterwards that they changed.
  cairo_surface_flush(out.surface());
  if (f.tint) {
    // ARGB32 pixels lie in memory as blue, green, red, alpha on a little-endian machine, hence the
    // order. Alpha keeps the factor 1. The colours are premultiplied, and factors up to 1 keep
    // them from exceeding alpha.
    const double factors[4] = {f.tint->b, f.tint->g, f.tint->r, 1.0};
    for (int y = 0; y < out.height(); ++y) {
      unsigned char* row = out.data() + static_cast<ptrdiff_t>(y) * out.stride();
      // Walks bytes, not pixels; x % 4 picks the channel. An opaque white pixel under the tickIcon
      // tint becomes blue 23, green 221, red 100.
      for (int x = 0; x < out.width() * 4; ++x) {
        row[x] = static_cast<unsigned char>(std::lround(row[x] * factors[x % 4]));
      }
    }
    cairo_surface_mark_dirty(out.surface());
  }
  return out;
}

}  // namespace

// Works in three passes: load the atlases, place everything, then draw. Placement has to come
// first because the canvas height is known only once the last row is set. Returns the process exit
// code; exceptions from malformed tables pass through to main().
static int run(int argc, char** argv) {
  std::string resources;
  std::string out;
  int sizeClass = 0;
  // Arguments are read as key and value pairs. Unknown keys are skipped, a repeated key takes its
  // last value, and a lone last argument is ignored. A class that is not a number becomes 0 and is
  // refused below.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--resources") resources = argv[i + 1];
    if (key == "--out") out = argv[i + 1];
    if (key == "--class") sizeClass = std::atoi(argv[i + 1]);
  }
  if (resources.empty() || out.empty() ||
      (sizeClass != 800 && sizeClass != 1600 && sizeClass != 3200)) {
    return fail("usage: --resources <folder> --class 800|1600|3200 --out <png>");
  }
  const std::filesystem::path images = std::filesystem::path(resources) / "images";
  // 1, 2 or 4 for the three classes.
  const double unit = sizeClass / 800.0;  // lengths below are given at class 800

  // Owns the sheet and the frames that the placement list later points into.
  struct Section {
    std::string title;
    assets::Image sheet;
    std::vector<Frame> frames;
  };
  std::vector<Section> sections;
  for (const auto& atlas : kAtlases) {
    const std::string suffix = std::to_string(sizeClass);
    std::ifstream in(images / (std::string(atlas.table) + suffix + ".json"));
    // With exceptions turned off, a file that is missing or is not JSON gives a discarded value,
    // which is tested together with the sheet below.
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    std::optional<assets::Image> sheet =
        assets::readPng(images / (std::string(atlas.name) + suffix + ".png"));
    if (table.is_discarded() || !sheet) {
      return fail(std::string("cannot read the ") + atlas.name + " atlas at " + suffix);
    }
    Section section{std::string(atlas.name) + " " + suffix, std::move(*sheet), {}};
    const auto& list = table["sheet"]["frames"];
    for (const auto& [name, number] : table["frameIndex"].items()) {
      // Frame numbers start at 1 and the list at 0, so number 1 reads element 0. at() throws for a
      // number outside the list, and main() reports it.
      const auto& e = list.at(number.get<size_t>() - 1);
      Frame f;
      f.name = name;
      f.number = number.get<int>();
      f.x = e["x"];
      f.y = e["y"];
      f.width = e["width"];
      f.height = e["height"];
      // A frame without source fields is stored whole: its offset is 0 and its untrimmed size is
      // its stored size.
      f.sourceX = e.value("sourceX", 0);
      f.sourceY = e.value("sourceY", 0);
      f.sourceWidth = e.value("sourceWidth", f.width);
      f.sourceHeight = e.value("sourceHeight", f.height);
      const std::string key = std::string(atlas.name) + "/" + name;
      if (tints().count(key) != 0) f.tint = tints().at(key);
      if (std::string(atlas.name) == "modelArrows") {
        f.tint = name.find("Strt") != std::string::npos || name == "straightArrow" ? kPriceSide
                                                                                   : kSalarySide;
      }
      section.frames.push_back(f);
    }
    // The index is walked in name order, so sorting brings the frames back into the order of their
    // numbers.
    std::sort(section.frames.begin(), section.frames.end(),
              [](const Frame& a, const Frame& b) { return a.number < b.number; });
    sections.push_back(std::move(section));
  }

  // Flow the frames left to right in rows, a caption under each.
  const double width = 1200 * unit;
  const double margin = 24 * unit;
  const double spacing = 20 * unit;
  const double caption = 16 * unit;
  const double heading = 28 * unit;
  // Points into sections, which must not grow or be reordered once placing has begun.
  struct Placed {
    const Section* section;
    const Frame* frame;
    double x, y;
  };
  std::vector<Placed> placed;
  std::vector<std::pair<std::string, double>> headings;
  double y = margin;
  for (const auto& section : sections) {
    // Text is positioned by its baseline, so it sits most of a heading's height below the top of
    // the section.
    headings.emplace_back(section.title, y + heading * 0.8);
    y += heading + spacing * 0.5;
    double x = margin;
    double rowHeight = 0;
    for (const auto& f : section.frames) {
      // Narrow frames still get a column of 110 units, 220 pixels at class 1600, to leave room for
      // the caption.
      const double w = std::max<double>(f.sourceWidth, 110 * unit);
      // Starts a new row when the frame would cross the right margin, at 1176 for class 800. A
      // frame too wide for any row stays where it is if it is the first in its row; otherwise an
      // empty row would precede it.
      if (x + w > width - margin && x > margin) {
        x = margin;
        // The 2.4 caption heights hold the two text lines, whose baselines are 1.2 and 2.2 below
        // the frame.
        y += rowHeight + caption * 2.4 + spacing;
        rowHeight = 0;
      }
      placed.push_back({&section, &f, x, y});
      x += w + spacing;
      rowHeight = std::max<double>(rowHeight, f.sourceHeight);
    }
    y += rowHeight + caption * 2.4 + spacing * 1.5;
  }
  // The single pictures: the three logos and the app icon, at their own pixel size times
  // the class's unit, so their proportions to the frames stay as on a screen of that class.
  struct Single {
    std::string name;
    assets::Image image;
    double x, y, scale;
  };
  std::vector<Single> singles;
  headings.emplace_back("logos and app icon", y + heading * 0.8);
  y += heading + spacing * 0.5;
  {
    double x = margin;
    double rowHeight = 0;
    // The second value is the drawing scale. The app icon is shown at a quarter of the logos'
    // scale: at class 800, 400 of its pixels take up 100 on the sheet.
    const std::pair<const char*, double> files[] = {{"images/korvelLogo.png", unit},
                                                    {"images/tavrinLogo.png", unit},
                                                    {"images/meskaroLogo.png", unit},
                                                    {"iTunesArtwork.png", unit / 4}};
    for (const auto& [file, scale] : files) {
      std::optional<assets::Image> image = assets::readPng(std::filesystem::path(resources) / file);
      if (!image) return fail(std::string("cannot read ") + file);
      // Wrapping goes by the drawn size, because the picture is scaled only when drawn. Both
      // lengths must be read before the image is moved into singles.
      const double w = image->width() * scale;
      const double h = image->height() * scale;
      if (x + w > width - margin && x > margin) {
        x = margin;
        y += rowHeight + caption * 2.4 + spacing;
        rowHeight = 0;
      }
      std::string name = std::filesystem::path(file).stem().string();
      singles.push_back({name, std::move(*image), x, y, scale});
      x += w + spacing;
      rowHeight = std::max(rowHeight, h);
    }
    y += rowHeight + caption * 2.4 + spacing * 1.5;
  }
  const int height = static_cast<int>(y + margin);

  assets::Image canvas(static_cast<int>(width), height);
  cairo_t* cr = cairo_create(canvas.surface());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // The paper is optional: without the file the background stays white.
  if (std::optional<assets::Image> paper =
          assets::readJpeg(images / (std::to_string(sizeClass) + "plainPaper.jpg"))) {
    cairo_save(cr);
    // Stretches the paper separately across and down, so it covers the canvas whatever height the
    // rows came to.
    cairo_scale(cr, width / paper->width(), static_cast<double>(height) / paper->height());
    cairo_set_source_surface(cr, paper->surface(), 0, 0);
    cairo_paint_with_alpha(cr, 0.7);
    cairo_restore(cr);
  }
  cairo_select_font_face(cr, "Roboto Condensed", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
  cairo_set_font_size(cr, heading * 0.8);
  for (const auto& [title, baseline] : headings) {
    cairo_move_to(cr, margin, baseline);
    cairo_show_text(cr, title.c_str());
  }
  for (const auto& p : placed) {
    const Frame& f = *p.frame;
    if (f.name == "whiteChevron") {
      // Shown where the help tour shows it: over the tour's darkened backdrop.
      cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
      cairo_rectangle(cr, p.x, p.y, f.sourceWidth, f.sourceHeight);
      cairo_fill(cr);
    }
    // The untrimmed rectangle, faintly, so trimming and centring can be judged.
    cairo_set_source_rgba(cr, 129 / 255.0, 61 / 255.0, 1, 0.35);
    cairo_set_line_width(cr, unit);
    // Insetting by half the line width keeps the stroke inside the untrimmed rectangle. At class
    // 1600 the line is 2 pixels wide and centred 1 pixel in, so it covers the outermost 2 pixels.
    cairo_rectangle(cr, p.x + 0.5 * unit, p.y + 0.5 * unit, f.sourceWidth - unit,
                    f.sourceHeight - unit);
    cairo_stroke(cr);
    const assets::Image picture = framePicture(p.section->sheet, f);
    cairo_set_source_surface(cr, picture.surface(), p.x, p.y);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_font_size(cr, caption);
    const std::string label = std::to_string(f.number) + " " + f.name;
    cairo_move_to(cr, p.x, p.y + f.sourceHeight + caption * 1.2);
    cairo_show_text(cr, label.c_str());
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
    cairo_set_font_size(cr, caption * 0.8);
    const std::string size = std::to_string(f.sourceWidth) + " x " + std::to_string(f.sourceHeight);
    cairo_move_to(cr, p.x, p.y + f.sourceHeight + caption * 2.2);
    cairo_show_text(cr, size.c_str());
  }
  for (const auto& single : singles) {
    // Saving and restoring stops one picture's shift and scale from carrying over to the next. The
    // shift comes before the scale, so the position itself is not scaled.
    cairo_save(cr);
    cairo_translate(cr, single.x, single.y);
    cairo_scale(cr, single.scale, single.scale);
    cairo_set_source_surface(cr, single.image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_font_size(cr, caption);
    cairo_move_to(cr, single.x, single.y + single.image.height() * single.scale + caption * 1.2);
    cairo_show_text(cr, single.name.c_str());
  }
  cairo_destroy(cr);
  cairo_surface_flush(canvas.surface());
  std::string error;
  // Written without alpha; the white painted first already covers the whole canvas.
  if (!assets::writePng(canvas, out, error, true)) return fail(error);
  return 0;
}

// Turns exceptions thrown while reading the tables, such as a missing number or a wrong type, into
// a message and exit code 1.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    return fail(std::string("malformed frame table: ") + e.what());
  }
}
