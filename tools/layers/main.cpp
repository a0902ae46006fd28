// pennyrise-layer-check <project root>: checks every #include of engine/ and app/ against the
// layer table of <root>/CONVENTIONS.md. Prints each break as "file:line: message" and exits
// with 1 when there is any, so the build stops at a forbidden include.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/layers/IncludeCheck.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: pennyrise-layer-check <project root>\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::ifstream conventions(root / "CONVENTIONS.md");
  if (!conventions) {
    std::cerr << (root / "CONVENTIONS.md").string() << ": cannot be read\n";
    return 2;
  }
  std::ostringstream text;
  text << conventions.rdbuf();
  const layers::LayerTable table = layers::LayerTable::parse(text.str());
  const std::vector<layers::IncludeBreak> breaks = layers::checkTree(root, table).breaks;
  for (const layers::IncludeBreak& b : breaks) {
    std::cerr << (root / layers::describe(b)).string() << "\n";
  }
  return breaks.empty() ? 0 : 1;
}
