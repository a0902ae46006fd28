// `pennyrise --run`: the printed run equals the shipped reference runs value for value, the
// inputs reach the model, and bad inputs print one line and nothing on standard output.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <sstream>

#include "app/core/data.h"
#include "app/core/runData.h"
#include "app/entry/modelRunCommand.h"
#include "tests/engine_window/Spawn.h"

namespace {

// The columns after "time" in the order the header must have them; readCSV puts "time" in front.
const char* const kRunArrayWithoutTime[] = {
    "dt",          "salaryIncrease",  "salary",          "priceIncrease", "price",
    "annualRaise", "annualInflation", "purchasingPower", "unitTime"};

struct commandResult {
  int status;
  std::string out;
  std::string err;
};

// Runs the command inside the test process with string streams in place of the standard ones, so
// status, output and errors can be compared directly.
commandResult runCommand(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  int status = app::runModelCommand("pennyrise", args, out, err);
  return {status, out.str(), err.str()};
}

// A missing or unusable file yields an empty map instead of a crash, and the size check in
// expectSameRun then fails as well.
app::runDataMap shipped(const std::string& file) {
  std::optional<nlohmann::json> json =
      app::readJSONFile(std::filesystem::path(PENNYRISE_SOURCE_RESOURCES) / file);
  EXPECT_TRUE(json) << file;
  return app::runDataFromJSON(json.value_or(nlohmann::json())).value_or(app::runDataMap());
}

std::vector<std::string> splitOn(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline gives no last part after a closing separator, so it is added here: "a,b," becomes "a",
  // "b" and "", which keeps an empty last cell visible. Empty text gives no parts.
  if (!text.empty() && text.back() == sep) parts.emplace_back();
  return parts;
}

// Reads a cell as a double without regard to the locale. The three non-finite spellings are
// matched by hand.
double cellValue(const std::string& cell) {
  if (cell == "inf") return std::numeric_limits<double>::infinity();
  if (cell == "-inf") return -std::numeric_limits<double>::infinity();
  if (cell == "nan") return std::numeric_limits<double>::quiet_NaN();
  double v = 0;
  auto [ptr, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
  // The whole cell has to be used up: for "12x" parsing stops at the x, and the check fails.
  EXPECT_TRUE(ec == std::errc() && ptr == cell.data() + cell.size()) << "cell '" << cell << "'";
  return v;
}

// Reads the CSV back into run data, checking the header on the way.
app::runDataMap readCSV(const std::string& text) {
  std::vector<std::string> lines = splitOn(text, '\n');
  // 42 lines each end in a newline, and splitting adds one empty part after the last, which makes
  // 43.
  EXPECT_EQ(lines.size(), 43u) << "a header, 41 rows and the final newline";
  app::runDataMap data;
  if (lines.empty()) return data;
  std::vector<std::string> header = splitOn(lines[0], ',');
  std::vector<std::string> expected{"time"};
  expected.insert(expected.end(), std::begin(kRunArrayWithoutTime), std::end(kRunArrayWithoutTime));
  EXPECT_EQ(header, expected);
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::vector<std::string> cells = splitOn(lines[i], ',');
    EXPECT_EQ(cells.size(), header.size()) << "row " << i;
    // Keyed by the text of the time cell, such as "10". Two rows with the same time would merge,
    // and the size check in expectSameRun would then notice the missing one.
    app::runRecord& record = data[cells[0]];
    record["time"] = cellValue(cells[0]);
    // Bounded by both lengths, because the check above doesn't stop the loop when a row is shorter
    // or longer than the header.
    for (size_t c = 1; c < cells.size() && c < header.size(); ++c) {
      record[header[c]] = cellValue(cells[c]);
    }
  }
  return data;
}

// Equal sizes plus every wanted key being found rule out extra entries, so only one direction is
// searched. A failed ASSERT leaves this helper, not the calling test.
void expectSameRun(const app::runDataMap& got, const app::runDataMap& want,
                   const std::string& label) {
  ASSERT_EQ(got.size(), want.size()) << label;
  for (const auto& [key, record] : want) {
    auto at = got.find(key);
    ASSERT_NE(at, got.end()) << label << ": no time key " << key;
    ASSERT_EQ(at->second.size(), record.size()) << label << " at " << key;
    for (const auto& [name, value] : record) {
      auto v = at->second.find(name);
      ASSERT_NE(v, at->second.end()) << label << ": " << key << "/" << name << " missing";
      // Exact equality, without a tolerance: the printed digits must read back to the same double.
      // Infinities compare equal, but a NaN would never match.
      EXPECT_EQ(v->second, value) << label << ": " << key << "/" << name << ": expected " << value
                                  << ", got " << v->second;
    }
  }
}

TEST(ModelRunCommand, PrintsTheShippedReferenceRunsValueForValue) {
  struct Case {
    std::vector<std::string> args;
    const char* shippedFile;
  };
  // The first case gives no options and the third spells the inputs out, yet both must match the
  // same file. The third also covers the accepted forms: a value after "=", a leading plus, and an
  // exponent, with 2.5e4 meaning 25000.
  const Case cases[] = {
      {{}, "baselineRun_withInflation.json"},
      {{"--inflation", "0"}, "baselineRun.json"},
      {{"--raise=6", "--inflation", "+8", "--salary", "25000", "--price", "2.5e4"},
       "baselineRun_withInflation.json"},
  };
  for (const Case& c : cases) {
    const app::runDataMap want = shipped(c.shippedFile);
    for (const char* format : {"csv", "json"}) {
      std::vector<std::string> args = c.args;
      if (std::string(format) == "json") args.insert(args.end(), {"--format", "json"});
      const std::string label = std::string(c.shippedFile) + " as " + format;
      commandResult r = runCommand(args);
      ASSERT_EQ(r.status, 0) << label << ": " << r.err;
      EXPECT_EQ(r.err, "") << label;
      if (std::string(format) == "csv") {
        expectSameRun(readCSV(r.out), want, label);
      } else {
        // Parsing with exceptions off returns a discarded value for bad text, which the next check
        // turns into an ordinary failure.
        auto json = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << label;
        expectSameRun(app::runDataFromJSON(json).value_or(app::runDataMap()), want, label);
        // The same text as the shipped file, so either can stand in for the other.
        EXPECT_EQ(r.out, app::jsonFileText(app::runDataToJSON(want))) << label;
      }
    }
  }
}

TEST(ModelRunCommand, InputsReachTheModelAndAPriceOfZeroGivesInfinitePurchasingPower) {
  commandResult free = runCommand({"--price", "0"});
  ASSERT_EQ(free.status, 0) << free.err;
  app::runDataMap run = readCSV(free.out);
  // Checked first because operator[] below would quietly insert an empty record for a missing key.
  ASSERT_EQ(run.count("10"), 1u);
  EXPECT_TRUE(std::isinf(run["10"]["purchasingPower"]));
  EXPECT_NE(free.out.find(",inf,"), std::string::npos) << free.out;

  commandResult json = runCommand({"--price", "0", "--format=json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // JSON has no number for infinity, so the value is written as a string.
  EXPECT_NE(json.out.find("\"purchasingPower\": \"Infinity\""), std::string::npos);

  // No raise: the salary stays where it starts; deflation lowers the price.
  app::runDataMap flat =
      readCSV(runCommand({"--raise", "0", "--salary", "30000", "--inflation", "-5"}).out);
  // Time "10" is well into the run, so a salary still at 30000 shows that no raise was applied on
  // the way.
  EXPECT_EQ(flat["10"]["salary"], 30000);
  EXPECT_EQ(flat["10"]["annualInflation"], -5);
  // 25000 is the starting price that the reference cases spell out, so deflation must have brought
  // it lower.
  EXPECT_LT(flat["10"]["price"], 25000);
}

TEST(ModelRunCommand, BadInputsPrintOneLineAndNothingOnStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--raise", "six"}, "bad --raise 'six': expected a finite number"},
      {{"--inflation", "8%"}, "bad --inflation '8%'"},
      {{"--salary", "inf"}, "bad --salary 'inf'"},
      {{"--price", "nan"}, "bad --price 'nan'"},
      {{"--raise", "1e999"}, "bad --raise '1e999'"},
      {{"--salary", "-1"}, "bad --salary '-1': must not be negative"},
      {{"--price=-0.5"}, "bad --price '-0.5': must not be negative"},
      {{"--price", ""}, "bad --price ''"},
      {{"--salary"}, "--salary needs a number"},
      {{"--format", "xml"}, "bad --format 'xml'"},
      {{"--size", "1080x1920"}, "unknown option for --run '--size'"},
      // What is echoed cannot move the cursor, colour the terminal or break the line.
      {{"--raise", "\x1b[2J6\nrm"}, "bad --raise '\\x1b[2J6\\nrm': expected a finite number"},
      {{"--format", "c\tsv\x9b"}, "bad --format 'c\\tsv\\x9b'"},
      {{"--\xc2\x9b"
        "31m"},
       "unknown option for --run '--\\u009b31m'"},
  };
  for (const Case& c : cases) {
    const std::string label = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    commandResult r = runCommand(c.args);
    // Status 2 marks bad input; output that cannot be written gives 1 in the last test.
    EXPECT_EQ(r.status, 2) << label;
    EXPECT_EQ(r.out, "") << label;
    EXPECT_EQ(r.err.rfind("pennyrise: ", 0), 0u) << label << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << label << ": " << r.err;
    // A raw newline from the echoed value would make this count 2, so it also proves the escaping.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << label << ": " << r.err;
  }
}

TEST(ModelRunCommand, TheBinaryRunsWithoutADisplay) {
  // spawn::run replaces inherited variables of the same name, so a display on the test machine is
  // not passed on.
  const std::map<std::string, std::string> noDisplay{
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
  spawn::Result ok = spawn::run(PENNYRISE_BINARY, {"--run", "--price", "0"}, noDisplay);
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  // The header and 41 rows, each ending in a newline.
  EXPECT_EQ(std::count(ok.out.begin(), ok.out.end(), '\n'), 42) << ok.out;
  EXPECT_NE(ok.out.find(",inf,"), std::string::npos);

  // The bad option stands before --run here, so the order of the options must not matter.
  spawn::Result bad = spawn::run(PENNYRISE_BINARY, {"--salary", "-3", "--run"}, noDisplay);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "pennyrise: bad --salary '-3': must not be negative\n");
}

// A run or the usage that cannot be written (a full disk, a closed standard output) is not a
// success: one line on standard error says so and the status is not 0.
TEST(ModelRunCommand, OutputThatCannotBeWrittenSaysSoAndFails) {
  const std::map<std::string, std::string> noDisplay{
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
  struct Case {
    std::vector<std::string> args;
    spawn::Stdout output;
    const char* line;
  };
  // The tail of each line is the system's own text for the error: a full device here, a closed
  // descriptor in the next.
  const char* full = "pennyrise: cannot write to standard output: No space left on device\n";
  const char* closed = "pennyrise: cannot write to standard output: Bad file descriptor\n";
  // Both output formats and the usage text are tried against the full device, and the run and the
  // usage against a closed descriptor.
  const Case cases[] = {
      {{"--run"}, spawn::Stdout::full, full},
      {{"--run", "--format", "json"}, spawn::Stdout::full, full},
      {{"--help"}, spawn::Stdout::full, full},
      {{"--run"}, spawn::Stdout::closed, closed},
      {{"--help"}, spawn::Stdout::closed, closed},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    // Labels the case the way a shell would write the redirection.
    label += c.output == spawn::Stdout::full ? ">/dev/full" : ">&-";
    spawn::Result r =
        spawn::run(PENNYRISE_BINARY, c.args, noDisplay, "", std::chrono::seconds(30), c.output);
    EXPECT_EQ(r.exitCode, 1) << label;
    EXPECT_EQ(r.err, c.line) << label;
  }
}

}  // namespace
