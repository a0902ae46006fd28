#include <emscripten.h>

#include "engine/platform/FileDownload.h"

namespace eng {
namespace {

// The file's bytes become a Blob that a link with a download name hands to the browser.
// The body is JavaScript, which clang-format would take for C++.
// clang-format off
EM_JS(int, offerDownloadInPage, (const char* path, const char* type), {
  try {
    const file = UTF8ToString(path);
    const blob = new Blob([FS.readFile(file)], { type: UTF8ToString(type) });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = file.split('/').pop();
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    return 1;
  } catch (e) {
    console.error('download of ' + UTF8ToString(path) + ' failed: ' + e);
    return 0;
  }
});
// clang-format on

}  // namespace

bool offerFileDownload(const std::filesystem::path& file, const std::string& mediaType) {
  return offerDownloadInPage(file.c_str(), mediaType.c_str()) == 1;
}

}  // namespace eng
