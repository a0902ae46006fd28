/*
 * Checks how a run's records are keyed by time, ordered and carried through JSON. Time values
 * become short text keys, and the run map iterates them by numeric value rather than as text. The
 * round trip chains the conversion to JSON, a save into a temporary folder, a load and the
 * conversion back, so it depends on both the run data and the file code. Malformed JSON input is
 * covered separately, without a file.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <optional>

#include "app/core/data.h"
#include "app/core/runData.h"
#include "engine/testing/TempDir.h"

namespace {

TEST(runData, TimeKeys) {
  struct Case {
    double t;
    const char* key;
  };
  // Keys are rounded and carry no trailing zeros: 0.1 + 0.2 is slightly above 0.3 as a double yet
  // gives "0.3", 9.999999999 carries over to "10", and -0.001 gives "0" without a minus sign.
  for (Case c : {Case{0, "0"}, Case{0.25, "0.25"}, Case{0.5, "0.5"}, Case{1, "1"}, Case{10, "10"},
                 Case{0.1 + 0.2, "0.3"}, Case{-0.001, "0"}, Case{9.999999999, "10"}}) {
    EXPECT_EQ(app::timeKey(c.t), c.key) << c.t;
  }
}

TEST(runData, KeysIterateInTimeOrder) {
  app::runDataMap data;
  // Inserted out of order on purpose. Plain text order would put "10" before "2", and "junk",
  // which has no value, must come last.
  for (const char* k : {"10", "0.25", "2", "0", "1", "junk"}) data[k]["x"] = 1;
  std::vector<std::string> keys;
  for (const auto& [k, r] : data) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"0", "0.25", "1", "2", "10", "junk"}));
}

// Keys that look like time keys are compared digit by digit; the order must be the order of
// their values (ties by text), the same as for keys that are converted, so that a map holding
// both kinds stays ordered.
TEST(runData, KeyOrderIsTheOrderOfValues) {
  const std::string keys[] = {"0",
                              "-0",
                              "0.25",
                              "0.5",
                              "0.50",
                              "1",
                              "10",
                              "2",
                              "9.75",
                              "-1",
                              "-0.5",
                              "1e3",
                              "0.1",
                              "0.10",
                              "007",
                              "5.",
                              ".5",
                              "junk",
                              "1000",
                              "999.99",
                              "123456789012345",
                              "1234567890123456",
                              "-10",
                              "-9.5",
                              "inf",
                              "1e-5",
                              "0.00001"};
  // A key has a value only if the whole text converts, so "junk" has none while "inf" and "1e3"
  // do.
  auto value = [](const std::string& k) -> std::optional<double> {
    double v = 0;
    auto [p, ec] = std::from_chars(k.data(), k.data() + k.size(), v);
    if (ec != std::errc() || p != k.data() + k.size() || std::isnan(v)) return std::nullopt;
    return v;
  };
  app::timeKeyLess less;
  for (const std::string& a : keys) {
    for (const std::string& b : keys) {
      std::optional<double> va = value(a);
      std::optional<double> vb = value(b);
      // Two values compare as numbers and ties fall back to text, so "0.5" comes before "0.50". A
      // key with a value precedes one without. Each key also meets itself, where less must be
      // false, as a map's ordering requires.
      bool expected = (va && vb) ? (*va != *vb ? *va < *vb : a < b)
                                 : (va.has_value() != vb.has_value() ? va.has_value() : a < b);
      EXPECT_EQ(less(a, b), expected) << a << " < " << b;
    }
  }
}

TEST(runData, NonFiniteValuesSurviveAFileRoundTrip) {
  eng::TempDir docs;
  app::dataModule data(docs.path(), docs.path());
  app::runDataMap run;
  run["0"] = {{"a", 1.5}, {"b", INFINITY}, {"c", -INFINITY}, {"d", NAN}};
  ASSERT_TRUE(data.saveJSONData(app::runDataToJSON(run), "run.json"));
  auto loaded = data.loadJSONData("run.json");
  ASSERT_TRUE(loaded);
  auto back = app::runDataFromJSON(*loaded);
  ASSERT_TRUE(back);
  const app::runRecord& r = back->at("0");
  EXPECT_EQ(r.at("a"), 1.5);
  EXPECT_EQ(r.at("b"), INFINITY);
  EXPECT_EQ(r.at("c"), -INFINITY);
  // NaN compares unequal even to itself, so EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(r.at("d")));
}

TEST(runData, FromJSONSkipsWhatIsNotRunData) {
  EXPECT_FALSE(app::runDataFromJSON(nlohmann::json::array()).has_value());
  // Only numbers inside an object survive: "b" and "c" are dropped from record "0", and "0.25"
  // goes entirely because 7 is not a record.
  auto run = app::runDataFromJSON(
      nlohmann::json{{"0", {{"a", 1}, {"b", "text"}, {"c", nullptr}}}, {"0.25", 7}});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->size(), 1u);
  EXPECT_EQ(run->at("0"), (app::runRecord{{"a", 1}}));
}

}  // namespace
