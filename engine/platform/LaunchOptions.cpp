/*
 * Turns the launcher's arguments into a ParsedOptions and builds the usage text. Parsing is one
 * pass from left to right that returns at the first bad argument, so options read before it stay
 * set beside the error; callers look at the error first. When an option is repeated, the last one
 * wins. Argument text quoted in an error passes through escapedForDisplay.
 */
#include "engine/platform/LaunchOptions.h"

#include <charconv>
#include <string_view>

#include "engine/base/EscapedText.h"

namespace eng {
namespace {

// Largest content side accepted; beyond this no renderer could hold the frame.
constexpr int kMaxContentSide = 16384;

// The whole text must be one decimal number from 1 to 16384. from_chars stops at the first foreign
// character, so "1080px" fails on ptr != end; it skips no leading space or plus sign, and overflow
// comes back in ec.
std::optional<int> parseSide(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value <= 0 || value > kMaxContentSide) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

ParsedOptions parseLaunchOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  LaunchOptions& opts = parsed.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string name = arg;
    std::optional<std::string> value;
    // Only the first '=' splits, so "--documents=/a=b" keeps "/a=b" as its value.
    if (arg.rfind("--", 0) == 0) {
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
      }
    }
    // Advancing i consumes the next argument, so the loop does not read it again as an option. It
    // is taken whatever it looks like: "--size --phone" reports a bad size '--phone'.
    auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };

    if (name == "--help" || name == "-h") {
      opts.help = true;
    } else if (name == "--phone" && !value) {
      // A value is refused: "--phone=1" fails this condition and ends as an unknown option.
      opts.phone = true;
    } else if (name == "--size") {
      std::optional<std::string> size = takeValue();
      if (!size) {
        parsed.error = "--size needs a value such as 1080x1920";
        return parsed;
      }
      // For "1080x1920" x is 4, giving "1080" and "1920". In "1x2x3" the second part is "2x3",
      // which parseSide rejects, as it does the empty part of "1080x".
      size_t x = size->find_first_of("xX");
      std::optional<int> w =
          x == std::string::npos ? std::nullopt : parseSide(std::string_view(*size).substr(0, x));
      std::optional<int> h =
          x == std::string::npos ? std::nullopt : parseSide(std::string_view(*size).substr(x + 1));
      if (!w || !h) {
        parsed.error = "bad --size '" + escapedForDisplay(*size) +
                       "': expected WIDTHxHEIGHT, for example 1080x1920";
        return parsed;
      }
      // Stored only once both sides are valid, so a size is never half applied.
      opts.contentWidth = *w;
      opts.contentHeight = *h;
    } else if (name == "--documents") {
      std::optional<std::string> dir = takeValue();
      if (!dir || dir->empty()) {
        parsed.error = "--documents needs a folder";
        return parsed;
      }
      opts.documents = std::filesystem::path(*dir);
    } else {
      parsed.error = "unknown option '" + escapedForDisplay(arg) + "'";
      return parsed;
    }
  }
  return parsed;
}

std::string launchUsage(const std::string& program, const std::string& appFolder,
                        const std::filesystem::path& defaultDocuments, const AppUsage& app) {
  std::string text = "Usage: " + program + " [options]\n";
  if (!app.synopsis.empty()) {
    std::string indent(std::string("Usage: ").size(), ' ');
    size_t start = 0;
    // Each synopsis line gets the indent and the program name. A last line without a newline is
    // still written: end becomes the size and start moves past it, ending the loop.
    while (start < app.synopsis.size()) {
      size_t end = app.synopsis.find('\n', start);
      if (end == std::string::npos) end = app.synopsis.size();
      text += indent + program + " " + app.synopsis.substr(start, end - start) + "\n";
      start = end + 1;
    }
  }
  text +=
      "\nOptions:\n"
      "  --size WxH        content size in content units (default 640x1136; also 1080x1920,\n"
      "                    1536x2048); the window may be resized, the content keeps its shape\n"
      "  --documents DIR   folder for the app's files (default $XDG_DATA_HOME/" +
      appFolder + ", else\n                    ~/.local/share/" + appFolder + "; here " +
      escapedForDisplay(defaultDocuments.string()) +
      ")\n"
      "  --phone           the phone build: simulator environment, a second finger with Alt\n"
      "                    or Ctrl held while pressing the mouse (pinch), screen capture\n" +
      app.options +
      "  --help            show this text\n"
      "\nKeys:\n"
      "  Tab, Shift+Tab    move the focus ring to the next, previous control\n"
      "  Enter, Space      press the focused control\n"
      "  Escape            close what is on top, else go back (the phone build: the back key)\n"
      "  F11               full screen on and off    Ctrl+Q  quit\n" +
      app.keys;
  return text;
}

}  // namespace eng
