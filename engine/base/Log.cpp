#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
LogSink& currentSink() {
  static LogSink sink;
  return sink;
}

// Lines may come from any thread (a capture being written); they are passed on one at a time.
// Recursive: a sink may log itself.
std::recursive_mutex& sinkMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}
}  // namespace

void logLine(std::string_view line) {
  std::lock_guard<std::recursive_mutex> lock(sinkMutex());
  if (const LogSink& sink = currentSink()) {
    sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard<std::recursive_mutex> lock(sinkMutex());
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

LogCapture::LogCapture()
    : previous_(setLogSink([this](std::string_view line) { lines_.emplace_back(line); })) {}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(std::string_view text) const {
  for (const std::string& line : lines_) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace eng
