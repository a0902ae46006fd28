#pragma once
// Handing a written file to the user as a download. Only a browser page has downloads: there
// the documents folder lies inside the page, out of the user's reach.
#include <filesystem>
#include <string>

namespace eng {

// Offers the file under its own name with the media type ("text/csv", "image/png"); false
// where the platform has no downloads (a desktop) or the file cannot be read.
bool offerFileDownload(const std::filesystem::path& file, const std::string& mediaType);

}  // namespace eng
