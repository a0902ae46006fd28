// The shipped reference runs must be exactly what the freshly built model computes.
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/data.h"
#include "app/model/runModule.h"
#include "app/model/theModelFile.h"

namespace {

// Pairs a stored reference run with the inflation setting that reproduces it. The test loads the
// file, builds a new model, runs it and compares the two maps in both directions, key by key and
// name by name.
struct baselineCase {
  const char* file;
  bool withInflation;
};

void PrintTo(const baselineCase& c, std::ostream* os) { *os << c.file; }

class baselineTest : public ::testing::TestWithParam<baselineCase> {};

TEST_P(baselineTest, FreshRunReproducesTheShippedFile) {
  app::dataModule resources(PENNYRISE_SOURCE_RESOURCES, PENNYRISE_SOURCE_RESOURCES);
  std::optional<nlohmann::json> json = resources.loadJSONDataResource(GetParam().file);
  // Fatal, unlike the checks in the loop, because the next line dereferences the result.
  ASSERT_TRUE(json) << GetParam().file;
  std::optional<app::runDataMap> expected = app::runDataFromJSON(*json);
  ASSERT_TRUE(expected);

  app::evalModule eval;
  eng::SharedStore shared;
  auto model = std::make_shared<app::theModelFileModule>(eval, shared);
  // The equation has to be replaced before setLiveModel, since runData is read straight after that
  // call.
  if (!GetParam().withInflation) model->setEquation("annualInflation", "0");
  app::runModule run;
  ASSERT_TRUE(run.setLiveModel(model));
  // A reference into run's own data, so run must outlive the comparison.
  const app::runDataMap& got = *run.runData;

  EXPECT_EQ(expected->size(), 41u);
  for (const auto& [key, record] : *expected) {
    auto g = got.find(key);
    if (g == got.end()) {
      ADD_FAILURE() << "key " << key << ": missing from the run";
      continue;
    }
    EXPECT_EQ(record.size(), 10u) << "key " << key;
    // Values are compared with no tolerance, so a change in the last bit of a result fails here.
    for (const auto& [name, value] : record) {
      auto v = g->second.find(name);
      if (v == g->second.end()) {
        ADD_FAILURE() << "key " << key << " / " << name << ": missing from the run";
      } else if (v->second != value) {
        ADD_FAILURE() << "key " << key << " / " << name << ": expected " << value << ", got "
                      << v->second;
      }
    }
    // The loop looks up only expected names, so a surplus one in the run shows up just in this
    // count; the size check after the loop does the same for keys.
    EXPECT_EQ(g->second.size(), record.size()) << "key " << key;
  }
  EXPECT_EQ(got.size(), expected->size());
}

INSTANTIATE_TEST_SUITE_P(shipped, baselineTest,
                         ::testing::Values(baselineCase{"baselineRun.json", false},
                                           baselineCase{"baselineRun_withInflation.json", true}),
                         [](const ::testing::TestParamInfo<baselineCase>& info) {
                           // Named from the flag because the file name contains a dot, which
                           // GoogleTest does not accept in a test name.
                           return std::string(info.param.withInflation ? "withInflation"
                                                                       : "withoutInflation");
                         });

}  // namespace
