/*
 * Reads the layer table out of a markdown text and works out what a folder may use.
 * LayerTable::parse takes the first table under the Layout heading, stores a row for each folder
 * named in a first cell, then looks for used folders that lack a row. Mistakes collect in
 * problems_ while parsing goes on. allowed() computes its answer from the rows at each call, with
 * closeOver following the uses from folder to folder.
 */
#include "tools/layers/LayerTable.h"

#include <sstream>
#include <utility>

namespace layers {
namespace {

constexpr std::string_view kSourcesMarker = "its sources also";

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The cells are views into the given line, so they last only as long as its text stays unchanged.
// A bar inside backticks doesn't split, and text after the last bar is dropped. A line that
// doesn't start with a bar gives no cells, which parse takes as the end of the table.
std::vector<std::string_view> cellsOf(std::string_view line) {
  std::vector<std::string_view> cells;
  line = trim(line);
  if (line.empty() || line.front() != '|') return cells;
  line.remove_prefix(1);
  size_t start = 0;
  bool inCode = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '`') inCode = !inCode;
    if (line[i] == '|' && !inCode) {
      cells.push_back(trim(line.substr(start, i - start)));
      start = i + 1;
    }
  }
  return cells;
}

bool isSeparatorRow(const std::vector<std::string_view>& cells) {
  for (std::string_view c : cells) {
    if (c.find_first_not_of("-: ") != std::string_view::npos) return false;
  }
  return !cells.empty();
}

// The code folders written as `engine/x/` or `app/x` in a cell.
std::set<std::string> codeFoldersIn(std::string_view cell) {
  std::set<std::string> out;
  size_t pos = 0;
  while ((pos = cell.find('`', pos)) != std::string_view::npos) {
    const size_t end = cell.find('`', pos + 1);
    if (end == std::string_view::npos) break;
    std::string_view token = cell.substr(pos + 1, end - pos - 1);
    while (!token.empty() && token.back() == '/') token.remove_suffix(1);
    // The token must be exactly a code folder: `engine/x/` is taken as engine/x, but `engine/x/y`
    // is skipped because its folder is the shorter engine/x.
    if (auto folder = codeFolderOf(token); folder && *folder == token) out.insert(*folder);
    pos = end + 1;
  }
  return out;
}

// The libraries of a "may use" cell: its comma-separated items written without backticks.
std::set<std::string> librariesIn(std::string_view cell) {
  std::set<std::string> out;
  size_t start = 0;
  while (start <= cell.size()) {
    size_t end = cell.find_first_of(",;", start);
    if (end == std::string_view::npos) end = cell.size();
    std::string_view item = trim(cell.substr(start, end - start));
    // Items with a backtick are left to codeFoldersIn; any other text counts as a library name.
    if (!item.empty() && item.find('`') == std::string_view::npos) out.emplace(item);
    start = end + 1;
  }
  return out;
}

}  // namespace

std::optional<std::string> codeFolderOf(std::string_view path) {
  if (path.rfind("engine/", 0) != 0 && path.rfind("app/", 0) != 0) return std::nullopt;
  const size_t first = path.find('/');
  const size_t second = path.find('/', first + 1);
  if (first + 1 >= path.size() || second == first + 1) return std::nullopt;
  // "engine/x/y.h" gives "engine/x". With no second slash the whole path is returned, so
  // "app/main.cpp" is its own folder and needs its own row.
  return std::string(path.substr(0, second));
}

LayerTable LayerTable::parse(std::string_view markdown) {
  LayerTable table;
  std::istringstream in{std::string(markdown)};
  std::string line;
  bool inSection = false;
  bool inTable = false;
  bool sawTable = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      // Deeper headings such as "### " don't match, so they leave the section open.
      if (inSection) break;
      inSection = trim(std::string_view(line).substr(3)) == "Layout";
      continue;
    }
    if (!inSection) continue;
    std::vector<std::string_view> cells = cellsOf(line);
    if (cells.empty()) {
      if (inTable) break;  // the table ended
      continue;
    }
    if (!inTable) {  // the header row
      inTable = sawTable = true;
      continue;
    }
    if (isSeparatorRow(cells) || cells.size() < 3) continue;
    const std::set<std::string> folders = codeFoldersIn(cells[0]);
    if (folders.empty()) continue;
    std::string_view uses = cells[2];
    std::string_view sourceUses;
    // "SDL2; its sources also `app/x`, nlohmann-json" splits into SDL2 for the whole folder, and
    // app/x with nlohmann-json for its sources.
    if (const size_t marker = uses.find(kSourcesMarker); marker != std::string_view::npos) {
      sourceUses = uses.substr(marker + kSourcesMarker.size());
      uses = uses.substr(0, marker);
    }
    LayerRow row{codeFoldersIn(uses), codeFoldersIn(sourceUses), librariesIn(uses),
                 librariesIn(sourceUses)};
    for (const std::string& folder : folders) {
      // emplace keeps the first row of a folder; a later one is only reported.
      if (!table.rows_.emplace(folder, row).second) {
        table.problems_.push_back("the layer table has two rows for " + folder);
      }
    }
  }
  if (!sawTable) table.problems_.emplace_back("no table under the \"## Layout\" heading");
  for (const auto& [folder, row] : table.rows_) {
    for (const auto* used : {&row.folders, &row.sourceOnlyFolders}) {
      for (const std::string& u : *used) {
        if (!table.hasRow(u)) {
          std::string problem = "the row of " + folder;
          problem += " names " + u;
          problem += ", which has no row of its own";
          table.problems_.push_back(std::move(problem));
        }
      }
    }
  }
  return table;
}

void LayerTable::closeOver(const std::string& folder, Allowed& into) const {
  // The set doubles as the record of visited folders, so folders that use each other don't recurse
  // forever.
  if (!into.folders.insert(folder).second) return;
  const auto it = rows_.find(folder);
  if (it == rows_.end()) return;
  into.libraries.insert(it->second.libraries.begin(), it->second.libraries.end());
  for (const std::string& used : it->second.folders) closeOver(used, into);
}

Allowed LayerTable::allowed(const std::string& folder, bool sources) const {
  Allowed out;
  const auto it = rows_.find(folder);
  if (it == rows_.end()) return out;
  closeOver(folder, out);
  if (sources) {
    out.libraries.insert(it->second.sourceOnlyLibraries.begin(),
                         it->second.sourceOnlyLibraries.end());
    // Source-only uses count for the asked folder alone. If app/a uses engine/b, and engine/b uses
    // engine/c only in its sources, app/a gains nothing from that entry.
    for (const std::string& used : it->second.sourceOnlyFolders) closeOver(used, out);
  }
  return out;
}

}  // namespace layers
