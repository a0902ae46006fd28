#pragma once
// The files this app writes into its documents folder, and the names of the temporary files
// their saves leave when they are cut short. Start-up removes only temporaries of these names,
// since the documents folder may be one that other programs keep files in too. A module that
// starts writing a new file into the documents folder adds its name here.
#include <string_view>

namespace app {

// The files written under a fixed name.
inline constexpr std::string_view kDocumentsFiles[] = {
    "appData.json",        "baselineRun.json",          "variableImageData.json",
    "arrowImageData.json", "variableImageDataBkp.json", "arrowImageDataBkp.json",
};

// The lock file beside them that every save of the app holds while it writes.
inline constexpr std::string_view kDocumentsLockFile = ".pennyrise.lock";

// Whether the name is that of an exported run: "run-YYYYMMDD-HHMMSS.csv", or with "-N" before
// ".csv" when several are made in one second.
bool isExportFileName(std::string_view name);

// Whether a documents folder entry of this name is a temporary file of a save of this app:
// ".<name>.tmp" for each file above and each exported run, and the "appData.json.tmp<pid>"
// files of earlier versions.
bool isOwnTemporaryName(std::string_view name);

}  // namespace app
