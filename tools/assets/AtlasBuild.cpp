/*
 * Builds sprite sheets and their frame tables from a JSON layout and a folder of SVG pictures. The
 * layout is read and checked first; buildAtlas then renders every frame once at class 3200, checks
 * the placement with the sizes found, and packs and writes one image and one table per size class.
 * Places, boxes, border and gap are in class 800 pixels, while rendered art is in class 3200
 * pixels, four times finer. Failures come back as an empty result or false with the reason in the
 * error string.
 */
#include "tools/assets/AtlasBuild.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace assets {

namespace {

std::string lowered(const std::string& text) {
  std::string out = text;
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Takes only an array of exactly count integers; 1.0 is refused. On failure out may be partly
// filled, so callers must not use it.
bool readInts(const nlohmann::json& value, size_t count, int* out) {
  if (!value.is_array() || value.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!value[i].is_number_integer()) return false;
    out[i] = value[i].get<int>();
  }
  return true;
}

}  // namespace

// Works in doubled units so that half the divisor stays a whole number even when the divisor is
// odd: 10 by 4 gives 24 / 8 = 3, 9 by 4 gives 22 / 8 = 2. Integer division truncates toward zero,
// so halves go up only for values that are not negative.
int divideHalfUp(int value, int divisor) { return (2 * value + divisor) / (2 * divisor); }

// Stops at the first structural problem and names it in error; no partial layout is returned.
std::optional<Layout> parseLayout(const nlohmann::json& doc, std::string& error) {
  Layout layout;
  if (!doc.is_object() || !doc.contains("atlases") || !doc["atlases"].is_array()) {
    error = "layout: expected an object with an \"atlases\" list";
    return std::nullopt;
  }
  layout.border = doc.value("border", 1);
  layout.gap = doc.value("gap", 2);
  for (const auto& entry : doc["atlases"]) {
    AtlasLayout atlas;
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      error = "layout: every atlas needs a name";
      return std::nullopt;
    }
    atlas.name = entry["name"].get<std::string>();
    atlas.table = entry.value("table", "");
    atlas.image = entry.value("image", "");
    atlas.folder = entry.value("folder", atlas.name);
    atlas.trimmed = entry.value("trimmed", false);
    int sheet[2] = {0, 0};
    // The contains test must come before entry["sheet"]: on a const JSON object, operator[] with a
    // missing key is undefined behaviour.
    if (atlas.table.empty() || atlas.image.empty() || !entry.contains("sheet") ||
        !readInts(entry["sheet"], 2, sheet) || sheet[0] <= 0 || sheet[1] <= 0) {
      error = "layout: atlas " + atlas.name + " needs a table, an image and a sheet size";
      return std::nullopt;
    }
    atlas.sheetWidth = sheet[0];
    atlas.sheetHeight = sheet[1];
    if (!entry.contains("frames") || !entry["frames"].is_array()) {
      error = "layout: atlas " + atlas.name + " has no frame list";
      return std::nullopt;
    }
    for (const auto& f : entry["frames"]) {
      FrameLayout frame;
      int at[2] = {0, 0};
      if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("at") ||
          !readInts(f["at"], 2, at)) {
        error = "layout: atlas " + atlas.name + ": every frame needs a name and a place";
        return std::nullopt;
      }
      frame.name = f["name"].get<std::string>();
      frame.x = at[0];
      frame.y = at[1];
      // The box is optional; without one, renderFrame works it out from the picture. Its origin
      // may be 0 but its width and height may not.
      if (f.contains("box")) {
        int box[4] = {0, 0, 0, 0};
        if (!readInts(f["box"], 4, box) || box[0] < 0 || box[1] < 0 || box[2] <= 0 || box[3] <= 0) {
          error = "layout: frame " + frame.name + ": box is [x, y, width, height]";
          return std::nullopt;
        }
        frame.box = Rect{box[0], box[1], box[2], box[3]};
      }
      // Names must differ by more than case: packSheet sorts by the lowered name, and two equal
      // keys would leave their order, and so their frame numbers, undetermined.
      for (const auto& other : atlas.frames) {
        if (lowered(other.name) == lowered(frame.name)) {
          error = "layout: atlas " + atlas.name + " names " + frame.name + " twice";
          return std::nullopt;
        }
      }
      atlas.frames.push_back(frame);
    }
    layout.atlases.push_back(std::move(atlas));
  }
  return layout;
}

std::optional<Layout> readLayout(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  // With exceptions off, a syntax error yields a discarded value instead of a throw.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    error = file.string() + ": not JSON";
    return std::nullopt;
  }
  return parseLayout(doc, error);
}

// The pointer leads into layout, so it holds only while that layout lives and its atlas list is
// unchanged. The first match wins.
const AtlasLayout* findAtlas(const Layout& layout, const std::string& name) {
  for (const auto& atlas : layout.atlases) {
    if (atlas.name == name) return &atlas;
  }
  return nullptr;
}

// Collects every problem instead of stopping at the first. A frame without a box counts as having
// no size, so buildAtlas fills in the boxes before calling this.
std::vector<std::string> checkPlacement(const Layout& layout, const AtlasLayout& atlas) {
  std::vector<std::string> problems;
  auto placed = [](const FrameLayout& f) {
    return Rect{f.x, f.y, f.box ? f.box->width : 0, f.box ? f.box->height : 0};
  };
  for (const auto& f : atlas.frames) {
    const Rect r = placed(f);
    // With a border of 1 on a sheet 100 wide, a frame may cover x from 1 up to, but not including,
    // 99.
    if (r.x < layout.border || r.y < layout.border ||
        r.x + r.width > atlas.sheetWidth - layout.border ||
        r.y + r.height > atlas.sheetHeight - layout.border) {
      problems.push_back(atlas.name + ": " + f.name + " lies outside the sheet's border");
    }
  }
  for (size_t i = 0; i < atlas.frames.size(); ++i) {
    for (size_t j = i + 1; j < atlas.frames.size(); ++j) {
      const Rect a = placed(atlas.frames[i]);
      const Rect b = placed(atlas.frames[j]);
      // Being clear along one axis is enough. With a gap of 2, a frame at x 1 and 10 wide lets its
      // neighbour start at x 13 in the same row, or at any x if it is clear vertically.
      const bool apart = a.x + a.width + layout.gap <= b.x || b.x + b.width + layout.gap <= a.x ||
                         a.y + a.height + layout.gap <= b.y || b.y + b.height + layout.gap <= a.y;
      if (!apart) {
        problems.push_back(atlas.name + ": " + atlas.frames[i].name + " and " +
                           atlas.frames[j].name + " are closer than the gap");
      }
    }
  }
  return problems;
}

namespace {

std::string describe(const Rect& r) {
  return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         ", " + std::to_string(r.height) + "]";
}

}  // namespace

// Rounds the near edges down and the far edges up, so the box covers all the art. Art from x 5, 6
// wide, ends at 11: the edges become 1 and 3, which is 4 to 12 at class 3200.
Rect trimBox800(const Rect& art) {
  const int x0 = art.x / 4;
  const int y0 = art.y / 4;
  const int x1 = (art.x + art.width + 3) / 4;
  const int y1 = (art.y + art.height + 3) / 4;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<RenderedFrame> renderFrame(const FrameLayout& frame, const std::filesystem::path& svg,
                                         bool trimmed, std::string& error) {
  const std::optional<SvgSize> size = svgSize(svg, error);
  if (!size) return std::nullopt;
  RenderedFrame out;
  out.name = frame.name;
  out.untrimmedWidth = size->width;
  out.untrimmedHeight = size->height;
  std::optional<Image> canvas = renderSvg(svg, size->width, size->height, error);
  if (!canvas) return std::nullopt;
  const std::optional<Rect> art = opaqueBounds(*canvas);
  Rect box800;
  if (trimmed) {
    // Trimmed to the art's bounds, widened to whole pixels at class 800. A box in the layout
    // records the expected trim; a change of the art that moves it must be a deliberate one.
    if (!art) {
      error = svg.string() + ": " + frame.name + " has no visible art";
      return std::nullopt;
    }
    box800 = trimBox800(*art);
    if (frame.box && !(*frame.box == box800)) {
      error = svg.string() + ": the art of " + frame.name + " trims to " + describe(box800) +
              " at class 800, the layout gives " + describe(*frame.box);
      return std::nullopt;
    }
  } else {
    // Stored whole: the picture's size at class 800 (quartered, halves up) times 4, so that it
    // reduces exactly to the smaller classes; a box in the layout may pad or cut it.
    box800 =
        frame.box.value_or(Rect{0, 0, divideHalfUp(size->width, 4), divideHalfUp(size->height, 4)});
  }
  // Multiples of 4 on all sides let packSheet reduce by 4 or 2 without a remainder.
  out.box = Rect{box800.x * 4, box800.y * 4, box800.width * 4, box800.height * 4};
  // A trimmed box holds the art by construction, so this guards pictures stored whole. One 9 wide
  // gets a box 2 wide at class 800, 8 at class 3200, and art in its ninth column is refused. A
  // blank picture has nothing to spill.
  if (art) {
    const Rect& b = out.box;
    if (art->x < b.x || art->y < b.y || art->x + art->width > b.x + b.width ||
        art->y + art->height > b.y + b.height) {
      error = svg.string() + ": the art of " + frame.name + " spills out of its box (art " +
              std::to_string(art->x) + "," + std::to_string(art->y) + " " +
              std::to_string(art->width) + "x" + std::to_string(art->height) + ", box " +
              std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) +
              "x" + std::to_string(b.height) + " at class 3200)";
      return std::nullopt;
    }
  }
  out.stored = crop(*canvas, out.box);
  return out;
}

// Expects frames[i] to be the rendering of atlas.frames[i], and sizeClass to be 800, 1600 or 3200
// so that both divisions are exact.
BuiltSheet packSheet(const AtlasLayout& atlas, const std::vector<RenderedFrame>& frames,
                     int sizeClass) {
  const int scale = sizeClass / 800;    // positions and stored sizes: 1, 2, 4
  const int reduce = 3200 / sizeClass;  // reduction of the 3200 pixels: 4, 2, 1
  BuiltSheet out;
  out.sizeClass = sizeClass;
  out.image = Image(atlas.sheetWidth * scale, atlas.sheetHeight * scale);

  // Indices are sorted rather than the frames, which keeps the two parallel lists matched.
  std::vector<size_t> order(atlas.frames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return lowered(atlas.frames[a].name) < lowered(atlas.frames[b].name);
  });

  // The ordered JSON type keeps insertion order, so the table follows the sorted frames; the plain
  // type would reorder the keys.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  nlohmann::ordered_json index = nlohmann::ordered_json::object();
  cairo_t* cr = cairo_create(out.image.surface());
  for (size_t n = 0; n < order.size(); ++n) {
    const FrameLayout& place = atlas.frames[order[n]];
    const RenderedFrame& art = frames[order[n]];
    const Image pixels = reduce == 1 ? crop(art.stored, Rect{0, 0, art.box.width, art.box.height})
                                     : downscale(art.stored, reduce);
    const int x = place.x * scale;
    const int y = place.y * scale;
    cairo_set_source_surface(cr, pixels.surface(), x, y);
    // SOURCE replaces the sheet's pixels, alpha included, instead of blending. The whole-number
    // offset copies pixels one to one.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, x, y, pixels.width(), pixels.height());
    cairo_fill(cr);

    const int sourceX = art.box.x / reduce;
    const int sourceY = art.box.y / reduce;
    // The untrimmed size need not be a multiple of 4, so it is rounded, unlike the offsets above.
    const int sourceWidth = divideHalfUp(art.untrimmedWidth, reduce);
    const int sourceHeight = divideHalfUp(art.untrimmedHeight, reduce);
    nlohmann::ordered_json entry;
    entry["x"] = x;
    entry["y"] = y;
    entry["width"] = pixels.width();
    entry["height"] = pixels.height();
    // This can differ between classes for one frame. A picture 10 wide is stored 12 wide: at class
    // 800 both come to 3, but at class 1600 the source is 5 and the stored width 6, so the source
    // fields are written there.
    const bool whole = sourceX == 0 && sourceY == 0 && sourceWidth == pixels.width() &&
                       sourceHeight == pixels.height();
    if (atlas.trimmed || !whole) {
      entry["sourceX"] = sourceX;
      entry["sourceY"] = sourceY;
      entry["sourceWidth"] = sourceWidth;
      entry["sourceHeight"] = sourceHeight;
    }
    list.push_back(entry);
    // Frame numbers start at 1 and follow the sorted order, not the layout's.
    index[place.name] = static_cast<int>(n + 1);
  }
  cairo_destroy(cr);
  // Cairo may hold drawing back; the flush completes it before the pixels are read directly.
  cairo_surface_flush(out.image.surface());
  nlohmann::ordered_json table;
  table["sheet"] = {{"frames", list},
                    {"sheetContentWidth", atlas.sheetWidth * scale},
                    {"sheetContentHeight", atlas.sheetHeight * scale}};
  table["frameIndex"] = index;
  out.table = table.dump(1) + "\n";
  return out;
}

// Writes beside the target and renames at the end, so a failed write leaves an existing file as it
// was.
bool writeTextFile(const std::filesystem::path& file, const std::string& text, std::string& error) {
  std::error_code ec;
  // A failure here is not reported on its own; it shows when the file below cannot be opened.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path temp = file;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test brings out errors that appear only when buffered text is flushed.
    out.close();
    if (!out) {
      error = file.string() + ": cannot be written";
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool buildAtlas(const Layout& layout, const AtlasLayout& atlas,
                const std::filesystem::path& artRoot, const std::filesystem::path& outDir,
                std::string& error) {
  std::vector<RenderedFrame> frames;
  frames.reserve(atlas.frames.size());
  // A copy, so that the boxes found by rendering can be filled in without touching the caller's
  // layout.
  AtlasLayout placed = atlas;
  for (auto& frame : placed.frames) {
    std::optional<RenderedFrame> art =
        renderFrame(frame, artRoot / atlas.folder / (frame.name + ".svg"), atlas.trimmed, error);
    if (!art) return false;
    // Back to class 800 units for checkPlacement; exact, since renderFrame multiplied by 4.
    frame.box = Rect{art->box.x / 4, art->box.y / 4, art->box.width / 4, art->box.height / 4};
    frames.push_back(std::move(*art));
  }
  // Placement can be judged only now that every size is known, and nothing has been written yet.
  const std::vector<std::string> problems = checkPlacement(layout, placed);
  if (!problems.empty()) {
    error.clear();
    for (const auto& p : problems) error += (error.empty() ? "" : "\n") + p;
    return false;
  }
  // A failure partway leaves the files already written for earlier classes in place.
  for (const int sizeClass : kSizeClasses) {
    const BuiltSheet sheet = packSheet(placed, frames, sizeClass);
    const std::string suffix = std::to_string(sizeClass);
    if (!writePng(sheet.image, outDir / "images" / (atlas.image + suffix + ".png"), error) ||
        !writeTextFile(outDir / "images" / (atlas.table + suffix + ".json"), sheet.table, error)) {
      return false;
    }
  }
  return true;
}

}  // namespace assets
