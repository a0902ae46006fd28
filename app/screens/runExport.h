#pragma once
// Run export of the model screen (Ctrl+E): the current run and the baseline as one CSV file
// in the documents folder, for a spreadsheet. The file is run-YYYYMMDD-HHMMSS.csv in local
// time ("-2", "-3", ... before ".csv" when an export of that second exists already), written
// atomically. Columns: `time`, then every model variable of the run in run-array order, then
// the same variables of the baseline, titled "<name> (baseline)"; values as the runs hold
// them, with "inf" and "nan" spelled out. Without a run to show (idle after a reset or at the
// start) the baseline alone is written.
//
// Where the platform offers downloads (a browser page), the written file is offered as one.
// The file's name is shown for 2 s in a small toast at the bottom of the screen (`exportToast`);
// a failed write shows "Could not save <name>" there and logs the reason.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/runData.h"
#include "app/shell/appContext.h"

namespace app {

inline constexpr double kExportToastMs = 2000;

// "run-20261223-140312.csv" for that moment in local time, with a "-N" before ".csv" from 2
// on while a file of that name lies in dir.
std::string exportFileName(const std::filesystem::path& dir,
                           std::chrono::system_clock::time_point when);

// The CSV text of the current run (may be null) beside the baseline.
std::string exportCSV(const runDataMap* run, const runDataMap* baseline,
                      const std::vector<std::string>& variables);

// Writes the export and shows the toast; the written file, or nothing when it failed.
std::optional<std::filesystem::path> exportRun(appContext& ctx);

}  // namespace app
