/*
 * Replaces only the space directly before each percent sign; with two spaces, the first stays
 * ordinary.
 */
#include "app/story/unitSpacing.h"

namespace app {

std::string keepUnitsWithNumbers(std::string text) {
  static constexpr const char* kNoBreakSpace = "\u00a0";
  for (std::size_t at = text.find(" %"); at != std::string::npos; at = text.find(" %", at)) {
    text.replace(at, 1, kNoBreakSpace);
  }
  return text;
}

}  // namespace app
