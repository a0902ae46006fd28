/*
 * Tests the include lines of the project's code against the layer table and gathers the mismatches
 * as messages instead of stopping at the first. checkTree turns the table's own problems into
 * breaks, lists the code files under app and engine, then passes the text of each to checkFile.
 * There an include is judged either as a library header or as a path from the project root. Lines
 * are read without a preprocessor, so an include line inside a block comment or an inactive #if
 * counts too.
 */
#include "tools/layers/IncludeCheck.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace layers {
namespace {

// A prefix is compared with the start of the name, so "SDL" covers <SDL.h> as well as
// <SDL2/SDL.h>. A name that matches no prefix passes unchecked.
struct LibraryHeaders {
  std::string_view prefix;  // of the name inside <...>
  std::string_view library;
};

// Library names as the layer table spells them.
constexpr std::array<LibraryHeaders, 3> kLibraryHeaders{{
    {"SDL", "SDL2"},
    {"nlohmann/", "nlohmann-json"},
    {"emscripten", "emscripten"},
}};

struct IncludeLine {
  bool angled = false;
  std::string name;
};

// The header an #include line names, if the line is one.
std::optional<IncludeLine> includeOf(std::string_view line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line[i] != '#') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  // Only the first seven letters are compared here; #include_next falls out at the next test,
  // because an underscore follows instead of a quote or angle bracket.
  if (i == std::string_view::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string_view::npos || (line[i] != '<' && line[i] != '"')) return std::nullopt;
  const char close = line[i] == '<' ? '>' : '"';
  const size_t end = line.find(close, i + 1);
  if (end == std::string_view::npos) return std::nullopt;
  return IncludeLine{line[i] == '<', std::string(line.substr(i + 1, end - i - 1))};
}

// Decides how much a file may use: headers don't get the uses that a row grants to sources only.
bool isHeader(std::string_view path) {
  return path.ends_with(".h") || path.ends_with(".hpp") || path.ends_with(".inl");
}

bool isCode(std::string_view path) {
  return isHeader(path) || path.ends_with(".cpp") || path.ends_with(".cc");
}

std::string joined(const std::set<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out.empty() ? "nothing" : out;
}

// What the row lets a folder use directly, in words.
std::string directUses(const LayerRow& row) {
  // Only the row's own entries go into the message; uses gained through other folders or kept for
  // sources are left out.
  std::set<std::string> all = row.folders;
  all.insert(row.libraries.begin(), row.libraries.end());
  return joined(all);
}

}  // namespace

std::string describe(const IncludeBreak& b) {
  std::string where = b.file;
  if (b.line > 0) where += ":" + std::to_string(b.line);
  return where + ": " + b.message;
}

std::vector<IncludeBreak> checkFile(const std::string& path, std::string_view text,
                                    const LayerTable& table) {
  std::vector<IncludeBreak> breaks;
  const std::optional<std::string> folder = codeFolderOf(path);
  if (!folder) return breaks;
  // Has to come before rows().at below, which throws for a folder without a row.
  if (!table.hasRow(*folder)) {
    breaks.push_back({path, 0, *folder + " has no row in the layer table of CONVENTIONS.md"});
    return breaks;
  }
  const LayerRow& row = table.rows().at(*folder);
  const bool header = isHeader(path);
  const Allowed mayUse = table.allowed(*folder, !header);
  // Serves only to word the message: it tells a use open to the folder's sources from one closed
  // to the whole folder.
  const Allowed sourcesMayUse = table.allowed(*folder, true);

  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::optional<IncludeLine> include = includeOf(line);
    if (!include) continue;
    if (include->angled) {
      for (const LibraryHeaders& lib : kLibraryHeaders) {
        if (!include->name.starts_with(lib.prefix)) continue;
        const std::string library(lib.library);
        // The first matching prefix settles the header, so an allowed library ends the search
        // without a break.
        if (mayUse.libraries.count(library) != 0) break;
        std::string why =
            sourcesMayUse.libraries.count(library) != 0
                ? "only the sources of " + *folder + " may use " + library
                : *folder + " may not use " + library + " (it may use " + directUses(row) + ")";
        breaks.push_back({path, number, "includes <" + include->name + ">: " + why});
        break;
      }
      continue;
    }
    const std::optional<std::string> target = codeFolderOf(include->name);
    if (!target) {
      breaks.push_back(
          {path, number,
           "includes \"" + include->name + "\", which is not written from the project root"});
      continue;
    }
    // A folder's own headers pass here, since allowed() puts the folder itself in the set.
    if (mayUse.folders.count(*target) != 0) continue;
    std::string why =
        sourcesMayUse.folders.count(*target) != 0
            ? "only the sources of " + *folder + " may use " + *target + ", not its headers"
            : *folder + " may use only " + directUses(row) +
                  " and, in turn, what they may use; not " + *target;
    breaks.push_back({path, number, "includes \"" + include->name + "\": " + why});
  }
  return breaks;
}

TreeCheck checkTree(const std::filesystem::path& root, const LayerTable& table) {
  TreeCheck result;
  std::vector<IncludeBreak>& breaks = result.breaks;
  for (const std::string& problem : table.problems()) {
    breaks.push_back({"CONVENTIONS.md", 0, problem});
  }
  // A library that no row names, even for sources only, points to a spelling that differs between
  // the table and kLibraryHeaders.
  for (const LibraryHeaders& lib : kLibraryHeaders) {
    bool named = false;
    for (const auto& [folder, row] : table.rows()) {
      const std::string library(lib.library);
      named =
          named || row.libraries.count(library) != 0 || row.sourceOnlyLibraries.count(library) != 0;
    }
    if (!named) {
      breaks.push_back({"CONVENTIONS.md", 0,
                        "no row of the layer table names the library " + std::string(lib.library)});
    }
  }

  std::vector<std::string>& files = result.files;
  for (const char* top : {"app", "engine"}) {
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root / top, ec), end; !ec && it != end;
         it.increment(ec)) {
      // Kept apart from ec, so one entry that can't be examined is skipped without ending the
      // walk.
      std::error_code entryError;
      if (!it->is_regular_file(entryError)) continue;
      // The generic form has forward slashes on every platform, which codeFolderOf relies on.
      std::string relative = it->path().lexically_relative(root).generic_string();
      if (isCode(relative)) files.push_back(std::move(relative));
    }
    if (ec) breaks.push_back({top, 0, "cannot be read: " + ec.message()});
  }
  // Directory iteration has no set order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    std::ifstream in(root / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<IncludeBreak> found = checkFile(file, text.str(), table);
    breaks.insert(breaks.end(), found.begin(), found.end());
  }
  return result;
}

}  // namespace layers
