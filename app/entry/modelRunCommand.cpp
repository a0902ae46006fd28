/*
 * Runs the model once from the command line. The arguments become options, the options are applied
 * to a fresh model, and the finished run is turned into one string of CSV or JSON. Output starts
 * only once that string is complete, so a failed run prints no partial table. The parser reports
 * trouble as an error text and the run as an empty optional; the command turns both into exit
 * codes.
 */
#include "app/entry/modelRunCommand.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/core/data.h"
#include "app/core/runDataCSV.h"
#include "app/model/runModule.h"
#include "app/model/theModelFile.h"
#include "engine/base/EscapedText.h"
#include "engine/base/NumberChars.h"
#include "engine/base/SharedStore.h"

namespace app {
namespace {

// A whole argument as a finite number; an optional leading "+" is allowed.
std::optional<double> finiteNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = eng::fromChars(text.data(), end, v);
  // The number must use up the whole text, so "6%" is refused, as is a lone "+", which is empty by
  // now.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The member pointer lets one parsing branch fill any of the fields. A new row in the table is
// enough to parse an option, but modelRunOutput must also apply it.
struct numberOption {
  const char* name;
  std::optional<double> modelRunOptions::*field;
  bool nonNegative;
};

constexpr numberOption kNumberOptions[] = {
    {"--raise", &modelRunOptions::raise, false},
    {"--inflation", &modelRunOptions::inflation, false},
    {"--salary", &modelRunOptions::salary, true},
    {"--price", &modelRunOptions::price, true},
};

}  // namespace

parsedModelRun parseModelRunOptions(const std::vector<std::string>& args) {
  parsedModelRun parsed;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> value;
    // "--raise=6" splits into "--raise" and "6". "--raise=" gives an empty value, not a missing
    // one, so the next argument is not taken in its place.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      // Moves the outer loop past the value, so call this once per option. A leading dash does not
      // matter, which lets "--raise -2" work; "--raise --price" reports "--price" as a bad number.
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };

    const numberOption* number = nullptr;
    for (const numberOption& o : kNumberOptions) {
      if (name == o.name) number = &o;
    }
    if (number != nullptr) {
      std::optional<std::string> text = takeValue();
      if (!text) {
        parsed.error = name + " needs a number";
        return parsed;
      }
      std::optional<double> v = finiteNumber(*text);
      if (!v) {
        parsed.error =
            "bad " + name + " '" + eng::escapedForDisplay(*text) + "': expected a finite number";
        return parsed;
      }
      if (number->nonNegative && *v < 0) {
        parsed.error =
            "bad " + name + " '" + eng::escapedForDisplay(*text) + "': must not be negative";
        return parsed;
      }
      // A repeated option overwrites the earlier value.
      parsed.options.*(number->field) = *v;
    } else if (name == "--format") {
      std::optional<std::string> format = takeValue();
      if (!format || (*format != "csv" && *format != "json")) {
        parsed.error = "bad --format '" + eng::escapedForDisplay(format.value_or("")) +
                       "': expected csv or json";
        return parsed;
      }
      parsed.options.json = *format == "json";
    } else {
      // Here i still points at the option itself, so the message shows the argument whole, with
      // any "=value".
      parsed.error = "unknown option for --run '" + eng::escapedForDisplay(args[i]) + "'";
      return parsed;
    }
  }
  return parsed;
}

std::optional<std::string> modelRunOutput(const modelRunOptions& options) {
  // Locals are destroyed in reverse order: the evaluator and the store outlive the model pointer
  // and the run module declared below them.
  evalModule eval;  // no alerts: the inputs are plain numbers
  eng::SharedStore shared;
  auto model = std::make_shared<theModelFileModule>(eval, shared);
  // The values the slider panel changes, set the way it sets them.
  if (options.raise) model->setEquation("annualRaise", evalModule::textForm(*options.raise));
  if (options.inflation) {
    model->setEquation("annualInflation", evalModule::textForm(*options.inflation));
  }
  // Tests whether the option was given, not its number, so "--salary 0" takes effect. An option
  // left out keeps the model's own value.
  if (options.salary) model->setInitValue("salary", *options.salary);
  if (options.price) model->setInitValue("price", *options.price);

  runModule run;  // writes no file
  if (!run.setLiveModel(model) || !run.runData) return std::nullopt;
  if (options.json) return jsonFileText(runDataToJSON(*run.runData));

  // `time` leads every row as the time key, so it is not repeated at the end.
  std::vector<std::string> variables;
  // The columns follow the order of the run array, not the alphabetical order of the record map.
  for (const variablePtr& v : run.giveRunArray()) {
    if (v->name != "time") variables.push_back(v->name);
  }
  return runDataToCSV(*run.runData, csvColumnsOf(*run.runData, variables));
}

// Returns 0 when the output was written, 1 when the run or the write failed, and 2 for bad
// options.
int runModelCommand(const std::string& program, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err) {
  parsedModelRun parsed = parseModelRunOptions(args);
  if (!parsed.error.empty()) {
    err << program << ": " << parsed.error << "\n";
    return 2;
  }
  std::optional<std::string> text = modelRunOutput(parsed.options);
  if (!text) {
    err << program << ": the model could not be run\n";
    return 1;
  }
  // Cleared so that an error left by an earlier call is not reported as the reason for a failed
  // write.
  errno = 0;
  out << *text;
  // Without the flush, a failure could surface only after success had been returned, as text may
  // still sit in the buffer.
  out.flush();
  if (out) return 0;
  // A full disk, a closed descriptor: the run did not arrive, and the caller must know.
  const int error = errno;
  // Uses the saved copy, because writing to err may change errno. A stream can fail without
  // setting it, hence the fallback text.
  err << program << ": cannot write to standard output: "
      << (error != 0 ? std::strerror(error) : "write error") << "\n";
  return 1;
}

std::string modelRunUsageSynopsis() {
  return "--run [--raise R] [--inflation I] [--salary S] [--price P] [--format csv|json]\n";
}

// The defaults and the 41 time points are plain text here. The values come from the model, so a
// change there needs one here.
std::string modelRunUsageOptions() {
  return "  --run             run the model once without a window and print the run data\n"
         "                    (41 time points) on standard output, then end\n"
         "    --raise R       annual raise in percent (default 6)\n"
         "    --inflation I   annual inflation in percent (default 8)\n"
         "    --salary S      starting salary, 0 or more (default 25000)\n"
         "    --price P       starting price of the basket, 0 or more (default 25000)\n"
         "    --format F      csv (default: a header of time and the variable names) or json\n"
         "                    (the format of the shipped reference runs)\n";
}

}  // namespace app
