#pragma once
// Pictures of the window and the other files the user asks for from anywhere in the app:
// Ctrl+S on the desktop and browser builds saves what the window shows as a PNG
// (screen-YYYYMMDD-HHMMSS.png, saved for the user as userFiles.h says, with its toast), and
// the export button's event writes the run export (runExport.h).
#include <filesystem>
#include <optional>

namespace app {

class appContext;

// Writes the picture and shows the toast; the file written, or nothing.
std::optional<std::filesystem::path> saveScreenPicture(appContext& ctx);

// Starts the app-wide listeners: Ctrl+S (while the layout editor, which saves on it, is off),
// and the export button's event. For the app's whole life.
void listenForUserFileRequests(appContext& ctx);

}  // namespace app
