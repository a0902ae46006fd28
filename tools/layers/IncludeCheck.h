#pragma once
// Checks the #include lines of the code under engine/ and app/ against the layer table:
// every project include is written from the project root and names a folder the including
// folder may use; every library header (SDL, nlohmann-json, emscripten) belongs to a library
// the folder may use. Other <...> headers are the standard library's or the system's.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/layers/LayerTable.h"

namespace layers {

struct IncludeBreak {
  std::string file;  // from the project root
  int line = 0;      // 0 for a break of the whole file
  std::string message;
};

// "file:line: message", as compilers write their diagnostics.
std::string describe(const IncludeBreak& b);

// The breaks of one file, given its path from the project root and its text.
std::vector<IncludeBreak> checkFile(const std::string& path, std::string_view text,
                                    const LayerTable& table);

struct TreeCheck {
  std::vector<std::string> files;  // checked, from the project root, in path order
  std::vector<IncludeBreak> breaks;
};

// Every header and source under <root>/engine and <root>/app. The table's own problems come
// first, as breaks of CONVENTIONS.md.
TreeCheck checkTree(const std::filesystem::path& root, const LayerTable& table);

}  // namespace layers
