#pragma once
// One process-wide sink for diagnostic log lines. By default every line goes to standard
// error; a test or the headless harness installs its own sink to read them back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line (without its newline) to the current sink. Any thread may call it.
void logLine(std::string_view line);

// Replaces the sink; an empty function restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Collects the lines written while it lives, then restores the previous sink.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;  // some line holds the text
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  LogSink previous_;
};

}  // namespace eng
