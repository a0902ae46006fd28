#pragma once
// Names for files saved under the moment they were made, which never replace an earlier file:
// "<prefix><separator><stamp><extension>", the stamp being the local time in the form's
// strftime pattern; while a file of that name lies in the folder (or is reserved, being
// written), the count 2, 3, ... up to 999 goes before the extension between the form's two
// count marks.
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace eng {

struct StampedNameForm {
  const char* separator;    // between the prefix and the stamp
  const char* stamp;        // the strftime pattern of the local time
  const char* countBefore;  // before the count of a name already taken
  const char* countAfter;   // after it
};

// The first free name in dir of the form, as a file name (no folder).
std::string stampedFileName(const std::filesystem::path& dir, const std::string& prefix,
                            const std::string& extension,
                            std::chrono::system_clock::time_point when, const StampedNameForm& form,
                            const std::set<std::filesystem::path>& reserved = {});

}  // namespace eng
