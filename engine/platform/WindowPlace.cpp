/*
 * Keeps the window's place between runs as a small JSON file. Reading goes from the cheap checks
 * (present, size) to the text, the parse and then the ranges, and each refusal after the first
 * check logs its reason through one helper. Position and size are required together, while full
 * screen and content size are optional and fall back to their defaults. Writing makes the folder
 * first and then replaces the file in one step.
 */
#include "engine/platform/WindowPlace.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

void unusable(const fs::path& file, const std::string& why) {
  logLine("window: " + file.string() + " is unusable (" + why + "); opening at the default size");
}

// The range is checked in long long before narrowing, so 4294967396 is refused instead of wrapping
// to 100. A number written as 120.0 is no integer to the parser and is refused too.
std::optional<int> intIn(const nlohmann::json& j, const char* key, int lo, int hi) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  const auto v = it->get<long long>();
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

fs::path windowPlaceFile(const EnvLookup& env, const std::string& appFolder) {
  fs::path base;
  // An empty value is not an absolute path either, so it falls back just as an unset one does.
  if (auto config = env("XDG_CONFIG_HOME"); config && fs::path(*config).is_absolute()) {
    base = *config;
  } else {
    base = homeDir(env) / ".config";
  }
  return base / appFolder / "window.json";
}

std::optional<WindowPlace> readWindowPlace(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    unusable(file, ec.message());
    return std::nullopt;
  }
  if (size > kMaxWindowFileBytes) {
    unusable(file, "too large");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    unusable(file, "cannot be read");
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The JSON parser takes a NUL byte for the end of its input, so whatever follows one would
  // be passed over unread; no JSON text holds one.
  if (text.find('\0') != std::string::npos) {
    unusable(file, "a NUL byte");
    return std::nullopt;
  }
  // With exceptions turned off, broken text gives a discarded value, which is no object; the next
  // check therefore catches both bad syntax and valid JSON of another kind.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    unusable(file, "not a JSON object");
    return std::nullopt;
  }
  const auto x = intIn(j, "x", -kMaxWindowOffset, kMaxWindowOffset);
  const auto y = intIn(j, "y", -kMaxWindowOffset, kMaxWindowOffset);
  const auto w = intIn(j, "width", kMinWindowSide, kMaxWindowSide);
  const auto h = intIn(j, "height", kMinWindowSide, kMaxWindowSide);
  // This tests presence, not value: an x or y of 0 is a good position.
  if (!x || !y || !w || !h) {
    unusable(file, "no usable x, y, width and height");
    return std::nullopt;
  }
  WindowPlace place{*x, *y, *w, *h, false};
  if (auto it = j.find("fullscreen"); it != j.end() && it->is_boolean()) {
    place.fullscreen = it->get<bool>();
  }
  // The length is checked before indexing, as reading past the end of a const JSON array is
  // undefined. Anything but two integers leaves both at 0, the unknown size.
  if (auto it = j.find("content"); it != j.end() && it->is_array() && it->size() == 2 &&
                                   (*it)[0].is_number_integer() && (*it)[1].is_number_integer()) {
    place.contentWidth = (*it)[0].get<int>();
    place.contentHeight = (*it)[1].get<int>();
  }
  return place;
}

bool writeWindowPlace(const fs::path& file, const WindowPlace& place) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // The error code decides, because create_directories also returns false when the folder already
  // exists.
  if (ec) return false;
  const nlohmann::json j = {{"x", place.x},
                            {"y", place.y},
                            {"width", place.width},
                            {"height", place.height},
                            {"fullscreen", place.fullscreen},
                            {"content", {place.contentWidth, place.contentHeight}}};
  return writeFileAtomically(file, j.dump() + "\n");
}

}  // namespace eng
