#pragma once
// Run export of the model screen (Ctrl+E, and the export button of the desktop and browser
// builds): the current run and the baseline as one CSV file for a spreadsheet, saved for the
// user as run-YYYYMMDD-HHMMSS.csv (userFiles.h), written atomically. Columns: "Year", then for
// each variable the run's column and the baseline's beside it, titled for a reader with their
// units ("Salary ($ per year)", "Salary, baseline ($ per year)", "Purchasing power (%)"):
// salary, price and purchasing power first, then the inputs, the flows and the rest in
// run-array order. Values as the runs hold them, with "inf" and "nan" spelled out. Without a
// run to show (idle after a reset or at the start) the baseline alone is written.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/runData.h"
#include "app/shell/appContext.h"
#include "app/shell/toast.h"

namespace app {

inline constexpr double kExportToastMs = kToastMs;

// "run-20261223-140312.csv" for that moment in local time, with a "-N" before ".csv" from 2
// on while a file of that name lies in dir.
std::string exportFileName(const std::filesystem::path& dir,
                           std::chrono::system_clock::time_point when);

// The title of a variable's column: "Salary ($ per year)", or for the baseline
// "Salary, baseline ($ per year)"; a variable without a title of its own keeps its name.
std::string exportColumnTitle(const std::string& variable, bool baseline);

// The CSV text of the current run (may be null) beside the baseline.
std::string exportCSV(const runDataMap* run, const runDataMap* baseline,
                      const std::vector<std::string>& variables);

// Writes the export and shows the toast; the written file, or nothing when it failed.
std::optional<std::filesystem::path> exportRun(appContext& ctx);

}  // namespace app
