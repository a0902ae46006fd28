/*
 * Builds the run export in three steps. exportRun collects the variables and decides whether there
 * is a run to show, exportCSV lays out the columns and has runDataToCSV turn them into text, and
 * saveForUser names and stores the file. A data map that is null simply has no columns. The table
 * of titles also sets the column order, so moving a row there moves a column in the file.
 */
#include "app/screens/runExport.h"

#include <algorithm>

#include "app/core/data.h"
#include "app/core/runDataCSV.h"
#include "app/screens/userFiles.h"
#include "app/workspace/simController.h"

namespace fs = std::filesystem;

namespace app {
namespace {

// The columns' titles and units, in the order a reader wants them.
struct columnTitle {
  // Must equal the run variable's name exactly; an entry that matches no variable produces no
  // column.
  const char* variable;
  const char* title;
  const char* unit;
};
constexpr columnTitle kColumnTitles[] = {
    {"salary", "Salary", "$ per year"},
    {"price", "Price", "$ per year"},
    {"purchasingPower", "Purchasing power", "%"},
    {"annualRaise", "Annual raise", "% per year"},
    {"annualInflation", "Annual inflation", "% per year"},
    {"salaryIncrease", "Salary increase", "$ per year, each year"},
    {"priceIncrease", "Price increase", "$ per year, each year"},
    {"dt", "Time step", "years"},
    {"unitTime", "Time unit", "years"},
};
constexpr const char* kYearTitle = "Year";
constexpr const char* kBaselineWord = ", baseline";

// The pointer leads into the constant table, so it stays valid; null means that the variable goes
// by its own name and has no unit.
const columnTitle* titleOf(const std::string& variable) {
  for (const columnTitle& t : kColumnTitles) {
    if (variable == t.variable) return &t;
  }
  return nullptr;
}

// The variables in the titles' order first, then the others as given.
std::vector<std::string> readingOrder(const std::vector<std::string>& variables) {
  // For example, {"x", "price", "salary"} becomes {"salary", "price", "x"}. A titled variable
  // given twice comes out once, because this pass walks the table and not the input.
  std::vector<std::string> ordered;
  for (const columnTitle& t : kColumnTitles) {
    if (std::find(variables.begin(), variables.end(), t.variable) != variables.end()) {
      ordered.emplace_back(t.variable);
    }
  }
  for (const std::string& v : variables) {
    if (titleOf(v) == nullptr) ordered.push_back(v);
  }
  return ordered;
}

}  // namespace

std::string exportFileName(const fs::path& dir, std::chrono::system_clock::time_point when) {
  return userFileName(dir, "run", ".csv", when);
}

std::string exportColumnTitle(const std::string& variable, bool baseline) {
  const columnTitle* t = titleOf(variable);
  const std::string name = t != nullptr ? t->title : variable;
  const std::string unit = t != nullptr ? std::string(" (") + t->unit + ")" : "";
  // The baseline word goes between name and unit; an untitled "x" becomes "x, baseline" with
  // nothing after it.
  return name + (baseline ? kBaselineWord : "") + unit;
}

std::string exportCSV(const runDataMap* run, const runDataMap* baseline,
                      const std::vector<std::string>& variables) {
  std::vector<csvColumn> columns;
  for (const std::string& v : readingOrder(variables)) {
    if (run != nullptr) columns.push_back({exportColumnTitle(v, false), run, v});
    if (baseline != nullptr) columns.push_back({exportColumnTitle(v, true), baseline, v});
  }
  // Static, so that its address can stand in when both maps are null.
  static const runDataMap kNoRows;
  // The run supplies the rows whenever there is one; the baseline does so only in its absence.
  const runDataMap* rows = run != nullptr ? run : baseline != nullptr ? baseline : &kNoRows;
  return runDataToCSV(*rows, columns, kYearTitle);
}

std::optional<fs::path> exportRun(appContext& ctx) {
  simControllerModule* sim = ctx.simController.get();
  if (sim == nullptr) return std::nullopt;
  // A run is on show from play until the next reset; idle, only the baseline is.
  const bool hasRun = sim->run && sim->run->runData && (sim->running || sim->simTime > 0);
  std::vector<std::string> variables;
  if (sim->run) {
    for (const variablePtr& v : sim->run->giveRunArray()) {
      if (v->name != "time") variables.push_back(v->name);  // time leads every row
    }
  }
  // Passing null for the run is what leaves its columns out when idle.
  const std::string text =
      exportCSV(hasRun ? sim->run->runData.get() : nullptr, sim->baselineRunData.get(), variables);
  // The writer may capture text by reference because saveForUser calls it before returning.
  return saveForUser(
      ctx, "run", ".csv", "text/csv",
      [&text](const fs::path& file, std::string* failure) {
        return writeTextFileAtomic(text, file, failure);
      },
      "run export");
}

}  // namespace app
