/*
 * Judges files by name alone, without opening them. The check for temporaries strips the leading
 * dot and ".tmp", then asks the export check and the fixed list, so a name form added to either is
 * also known in its temporary form.
 */
#include "app/core/documentsFiles.h"

#include <algorithm>

namespace app {
namespace {

bool isDigits(std::string_view text, size_t count) {
  return text.size() == count &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

bool isExportFileName(std::string_view name) {
  constexpr std::string_view kPrefix = "run-";
  constexpr std::string_view kSuffix = ".csv";
  if (!startsWith(name, kPrefix) || !endsWith(name, kSuffix)) return false;
  // The subtraction cannot wrap: "run-" and ".csv" share no characters, so a name that passed both
  // tests has at least 8.
  std::string_view stamp =
      name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // YYYYMMDD-HHMMSS, then perhaps -N.
  if (stamp.size() < 15 || !isDigits(stamp.substr(0, 8), 8) || stamp[8] != '-' ||
      !isDigits(stamp.substr(9, 6), 6)) {
    return false;
  }
  std::string_view rest = stamp.substr(15);
  if (rest.empty()) return true;
  // Accepts "-0" to "-9999": a dash and one to four digits.
  return rest.size() >= 2 && rest.size() <= 5 && rest[0] == '-' &&
         isDigits(rest.substr(1), rest.size() - 1);
}

bool isOwnTemporaryName(std::string_view name) {
  constexpr std::string_view kOldPrefix = "appData.json.tmp";
  if (startsWith(name, kOldPrefix) && name.size() > kOldPrefix.size()) {
    // Never empty, thanks to the size test above; isDigits would accept an empty text.
    std::string_view pid = name.substr(kOldPrefix.size());
    return isDigits(pid, pid.size());
  }
  if (name.size() < 6 || name[0] != '.' || !endsWith(name, ".tmp")) return false;
  // Drops the dot and the four characters of ".tmp": ".appData.json.tmp" has 17, so 12 remain,
  // "appData.json".
  std::string_view file = name.substr(1, name.size() - 5);
  return isExportFileName(file) || std::find(std::begin(kDocumentsFiles), std::end(kDocumentsFiles),
                                             file) != std::end(kDocumentsFiles);
}

}  // namespace app
