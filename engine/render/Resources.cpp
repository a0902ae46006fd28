#include "engine/render/Resources.h"

#include <system_error>

namespace eng {

namespace {

std::filesystem::path& dirSlot() {
  static std::filesystem::path dir = ".";
  return dir;
}

}  // namespace

void setResourceDir(const std::filesystem::path& dir) { dirSlot() = dir; }

std::filesystem::path resourceDir() { return dirSlot(); }

std::filesystem::path resourcePath(const std::string& file) {
  std::filesystem::path p(file);
  if (p.is_absolute()) return p;
  return dirSlot() / p;
}

std::filesystem::path fontFile(const std::string& fontName) {
  std::filesystem::path p;
  if (fontName.empty() || fontName == kSystemFont) {
    p = dirSlot() / "fonts" / "SystemSans.ttf";
  } else if (std::filesystem::path(fontName).extension() == ".ttf") {
    p = resourcePath(fontName);
  } else {
    p = dirSlot() / "fonts" / (fontName + ".ttf");
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return {};
  return p;
}

}  // namespace eng
