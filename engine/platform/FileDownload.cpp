#include "engine/platform/FileDownload.h"

namespace eng {

// A desktop's files stay where they were written, in a folder the user can open.
bool offerFileDownload(const std::filesystem::path& /*file*/, const std::string& /*mediaType*/) {
  return false;
}

}  // namespace eng
