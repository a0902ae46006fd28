#pragma once
// The command line of the picture tools: `TOOL OUT_DIR [SCALE]`, SCALE pixels per content unit
// (default 0.5, which keeps committed pictures small; above 0, at most 4). The folder is made.
// On a bad line it prints the usage and gives nothing (the tool exits with status 2).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace eng {

struct ScreenshotArgs {
  std::filesystem::path out;
  float scale = 0.5f;
};

inline std::optional<ScreenshotArgs> screenshotArgs(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR [SCALE]\n", argv[0]);
    return std::nullopt;
  }
  ScreenshotArgs args{argv[1], argc == 3 ? std::strtof(argv[2], nullptr) : 0.5f};
  if (!(args.scale > 0 && args.scale <= 4)) {
    std::fprintf(stderr, "%s: SCALE must be above 0 and at most 4\n", argv[0]);
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::create_directories(args.out, ec);
  if (ec) {
    std::fprintf(stderr, "%s: cannot make %s\n", argv[0], args.out.c_str());
    return std::nullopt;
  }
  return args;
}

// How a picture's file name says the content size it shows: "1080x1920".
inline std::string sizeTag(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace eng
