#pragma once
// The layer table of the conventions page: for each code folder (`engine/base`, `app/model`,
// ...) the folders and libraries it may use. A folder's headers may include what its row names
// and, in turn, what those folders' headers may include; its sources may also include what
// follows "its sources also" in its row (and what that may include in turn).
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

struct LayerRow {
  std::set<std::string> folders;            // used in headers and sources
  std::set<std::string> sourceOnlyFolders;  // after "its sources also"
  std::set<std::string> libraries;          // "SDL2", "nlohmann-json", ...
  std::set<std::string> sourceOnlyLibraries;
};

// What one folder may include: project folders and libraries.
struct Allowed {
  std::set<std::string> folders;
  std::set<std::string> libraries;
};

class LayerTable {
 public:
  // Reads the first table under the "## Layout" heading of the conventions page. Rows whose
  // first cell names no `engine/...` or `app/...` folder are skipped. Problems with the table
  // itself (no table, a used folder without a row of its own) are in problems().
  static LayerTable parse(std::string_view markdown);

  bool hasRow(const std::string& folder) const { return rows_.count(folder) != 0; }
  const std::map<std::string, LayerRow>& rows() const { return rows_; }
  const std::vector<std::string>& problems() const { return problems_; }

  // What the headers (sources = false) or sources of a folder may include. Empty for a
  // folder without a row.
  Allowed allowed(const std::string& folder, bool sources) const;

 private:
  void closeOver(const std::string& folder, Allowed& into) const;

  std::map<std::string, LayerRow> rows_;
  std::vector<std::string> problems_;
};

// The code folder a project path belongs to: its first two parts ("engine/platform" for
// "engine/platform/web/FileDownloadWeb.cpp"); nothing outside engine/ and app/.
std::optional<std::string> codeFolderOf(std::string_view path);

}  // namespace layers
