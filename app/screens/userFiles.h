#pragma once
// Files the app saves for the user (the run export, a picture of the window): one path for all
// of them. Where the platform offers downloads (a browser page, whose documents folder the user
// cannot reach) the written file is offered as one. They go into the documents folder under a name
// stamped with the local time, which never replaces an earlier file, and a toast names the file and
// the folder
// ("Saved run-20261223-140312.csv" / "in /home/...") or says that it could not be saved.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace app {

class appContext;

// "<prefix>-20261223-140312<extension>" for that moment in local time, with a "-N" before the
// extension from 2 on while a file of that name lies in dir.
std::string userFileName(const std::filesystem::path& dir, const std::string& prefix,
                         const std::string& extension, std::chrono::system_clock::time_point when);

// Writes a file through write(file, failure) into the documents folder under a name of
// userFileName (chosen while the folder's lock is held, so that another instance saving in the
// same second takes the next free name), then shows the toast. On failure logs
// "<logPrefix>: could not write <file>: <failure>". The file written, or nothing.
using userFileWriter = std::function<bool(const std::filesystem::path& file, std::string* failure)>;
std::optional<std::filesystem::path> saveForUser(appContext& ctx, const std::string& prefix,
                                                 const std::string& extension,
                                                 const std::string& mediaType,
                                                 const userFileWriter& write,
                                                 const std::string& logPrefix);

}  // namespace app
