#pragma once
// `pennyrise --run`: the inflation model run once without a window, through the same model
// engine the app uses, with the run data printed for a spreadsheet or another program.
//
//   pennyrise --run [--raise R] [--inflation I] [--salary S] [--price P] [--format csv|json]
//
// Inputs left out keep the model's own defaults. CSV has a header of `time` and the model's
// variables in run-array order, then one row per time point; JSON is the run-data format of
// the shipped reference runs.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

struct modelRunOptions {
  std::optional<double> raise;      // annualRaise, percent per year
  std::optional<double> inflation;  // annualInflation, percent per year
  std::optional<double> salary;     // the salary's initial value
  std::optional<double> price;      // the price's initial value
  bool json = false;                // --format json; CSV otherwise
};

struct parsedModelRun {
  modelRunOptions options;
  std::string error;  // empty when every argument was understood
};

// Reads the arguments that follow --run. Values must be finite numbers; salary and price must
// not be negative. An error names the option and the value.
parsedModelRun parseModelRunOptions(const std::vector<std::string>& args);

// The run's output text, or nothing when the model could not be run.
std::optional<std::string> modelRunOutput(const modelRunOptions& options);

// Parses, runs and prints; returns the exit status: 0 with the output on `out`, 2 with one
// line on `err` (and nothing on `out`) for a bad argument, 1 when the model could not be run.
int runModelCommand(const std::string& program, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err);

// The lines --help shows for the command.
std::string modelRunUsageSynopsis();
std::string modelRunUsageOptions();

}  // namespace app
