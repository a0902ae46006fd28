#pragma once
// A resource folder for tests that need a layout or an image of their own: every entry of the
// build's resource folder is linked in, except the files the test writes itself.
//
//   fixtureResources res;
//   res.writeJSON("variableImageData.json", layout);
//   res.writePNG("images/testPlot1600.png", 120, 80);
//   fullApp full({.resources = res.dir()});
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/testing/TempDir.h"

namespace app::testing {

class fixtureResources {
 public:
  // The files named in own are left out, so the test can write its own.
  explicit fixtureResources(std::set<std::string> own = {}) {
    namespace fs = std::filesystem;
    fs::create_directories(folder_.path() / "images");
    const fs::path real(PENNYRISE_TEST_RESOURCE_DIR);
    for (const auto& entry : fs::directory_iterator(real)) {
      const std::string name = entry.path().filename().string();
      if (name == "images" || own.count(name) != 0) continue;
      fs::create_symlink(entry.path(), folder_.path() / name);
    }
    for (const auto& entry : fs::directory_iterator(real / "images")) {
      fs::create_symlink(entry.path(), folder_.path() / "images" / entry.path().filename());
    }
  }
  const std::filesystem::path& dir() const { return folder_.path(); }

  void writeJSON(const std::string& file, const nlohmann::json& json) const {
    std::ofstream(folder_.path() / file) << json.dump(2);
  }
  // A plain PNG of the given size: a light panel with a dark diagonal band.
  bool writePNG(const std::string& file, int w, int h) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) return false;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 240, 240, 230, 255));
    for (int x = 0; x < w; ++x) {
      SDL_Rect r{x, h - 1 - x * h / w - 3, 1, 6};
      SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 13, 140, 175, 255));
    }
    const bool ok = IMG_SavePNG(s, (folder_.path() / file).string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
  }

 private:
  eng::TempDir folder_;  // removed with what the test wrote and the links
};

// A small variable layout in the shipped form: salary, price and purchasing power, and one
// graphical input (a table function) whose card offers a plot.
inline nlohmann::json fixtureVariableLayout() {
  auto entry = [](const std::string& key, const std::string& imageKey, float xF, float yF) {
    return nlohmann::json{{"visualKey", key},
                          {"sheetIndex", "A"},
                          {"imageKey", imageKey},
                          {"variableKey", key},
                          {"title", key},
                          {"xF", xF},
                          {"yF", yF},
                          {"refScale", 1},
                          {"fontScale", 0.6},
                          {"distFactor", 0.8},
                          {"imageZoomThreshold", 0},
                          {"titleZoomThreshold", 0.7},
                          {"valueZoomThreshold", 0.7},
                          {"titleText", "Title " + key},
                          {"eqnText", "= eqn " + key},
                          {"infoText", "About " + key + ". Units: $"}};
  };
  nlohmann::json layout = nlohmann::json::object();
  layout["salary"] = entry("salary", "SalaryImage", -0.2f, -0.05f);
  layout["price"] = entry("price", "Price", 0.2f, -0.05f);
  layout["purchasingPower"] = entry("purchasingPower", "purchasingPower", 0, -0.4f);
  layout["annualRaise"] = entry("annualRaise", "percentage", -0.2f, 0.25f);
  layout["annualRaise"]["isTableFn"] = true;
  layout["annualRaise"]["plotImageKey"] = "testPlot";
  layout["annualInflation"] = entry("annualInflation", "percentage", 0.2f, 0.25f);
  layout["annualInflation"]["isTableFn"] = true;
  layout["annualInflation"]["plotImageKey"] = "noSuchPlot";
  return layout;
}

}  // namespace app::testing
