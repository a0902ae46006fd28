/*
 * Runs whole models through runModule and checks the recorded values, the hand-over to consumers
 * and the refusal of models that cannot run. setLiveModel sets up the run order and, unless told
 * to prepare only, runs at once; run() then repeats the run with the model's current equations.
 * Records are found by time as text, then by variable name. A finished run puts new data in place
 * of the old and leaves earlier data as it was, so a kept pointer stays usable.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "app/model/runModule.h"
#include "app/model/theModelFile.h"
#include "engine/base/Log.h"
#include "engine/testing/TempDir.h"

namespace {

// Records what the run hands on, and in which order.
struct recordingConsumer : app::runDataConsumer {
  recordingConsumer(std::string name, std::vector<std::string>& calls)
      : name(std::move(name)), calls(calls) {}
  void takeRunData(const app::runDataPtr& data) override {
    calls.push_back(name + ".takeRunData");
    last = data;
  }
  void setScales() override { calls.push_back(name + ".setScales"); }
  void updateVisual(const std::string& what) override {
    calls.push_back(name + ".updateVisual " + what);
  }
  std::string name;
  // A reference, so that two consumers write to one list and their calls appear in the order they
  // happen; the list must outlive them.
  std::vector<std::string>& calls;
  app::runDataPtr last;
};

struct inflationFixture : ::testing::Test {
  eng::TempDir docs;
  app::dataModule data{docs.path(), docs.path()};
  eng::RecordingServices services{docs.path(), docs.path()};
  app::evalModule eval{&services};
  eng::SharedStore shared;
  std::shared_ptr<app::theModelFileModule> model =
      std::make_shared<app::theModelFileModule>(eval, shared);
  app::runModule run{&data};

  // Use this only after a successful run, as runData is null until then. The key must match the
  // recorded text, such as 0.25 or 10.
  double at(const char* key, const char* name) const { return run.runData->at(key).at(name); }
};

TEST_F(inflationFixture, DefaultRunValues) {
  ASSERT_TRUE(run.setLiveModel(model));
  // A run time of 10 in steps of 0.25 makes 40 steps, and the start adds one more record.
  ASSERT_EQ(run.runData->size(), 41u);
  struct Case {
    const char* key;
    const char* name;
    double value;
  };
  // Salary grows by 1500 a year at first, so one step gives 25000 + 1500 * 0.25 = 25375. The next
  // inflow is 25375 * 0.06 = 1522.5; averaged with 1500 it is 1511.25, which gives 25752.8125,
  // recorded as 25752.813. A record holds the stocks from before its step, while purchasingPower
  // uses them after it: at time 0 it is 25375 / 25500 * 100, about 99.51.
  const Case cases[] = {
      {"0", "salaryIncrease", 1500},
      {"0", "priceIncrease", 2000},
      {"0", "salary", 25000},
      {"0", "price", 25000},
      {"0", "purchasingPower", 99.51},
      {"0", "time", 0},
      {"0", "unitTime", 1},
      {"0", "dt", 0.25},
      {"0.25", "salary", 25375},
      {"0.25", "price", 25500},
      {"0.5", "salary", 25752.813},
      {"10", "salary", 45159.085},
      {"10", "price", 54792.465},
      {"10", "purchasingPower", 82.021},
      {"10", "time", 10},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.key, c.name), c.value) << c.key << " / " << c.name;
}

TEST_F(inflationFixture, RunArrayOrderAndStateAfterARun) {
  ASSERT_TRUE(run.setLiveModel(model));
  std::vector<std::string> names;
  for (const auto& v : run.giveRunArray()) names.push_back(v->name);
  // A flow stands before the stock it feeds, and purchasingPower after both of its stocks. The
  // constants annualRaise and annualInflation may follow the flows that use them, because
  // initialize has already given them their values.
  EXPECT_EQ(names, (std::vector<std::string>{"dt", "salaryIncrease", "salary", "priceIncrease",
                                             "price", "annualRaise", "annualInflation",
                                             "purchasingPower", "unitTime", "time"}));
  EXPECT_TRUE(run.runArraySetupDone);
  auto* salary = dynamic_cast<app::stockClass*>(model->find("salary"));
  EXPECT_EQ(salary->value, 25000);
  // With no previous inflow left over, the next run starts with a plain Euler step again and
  // repeats the same numbers.
  EXPECT_FALSE(salary->netPrevInflow.has_value());
  // Formulas keep the value of the last time point.
  EXPECT_EQ(model->find("purchasingPower")->value, 82.021);
}

TEST_F(inflationFixture, WithoutInflationThePriceStays) {
  model->setEquation("annualInflation", "0");
  ASSERT_TRUE(run.setLiveModel(model));
  for (const auto& [key, record] : *run.runData) EXPECT_EQ(record.at("price"), 25000) << key;
  // The price stays 25000, so this stands for a salary of about 45831.5, one step beyond the
  // 45159.085 recorded at time 10.
  EXPECT_EQ(at("10", "purchasingPower"), 183.326);
}

TEST_F(inflationFixture, RunsAreRepeatableAndEarlierRunDataStaysUnchanged) {
  ASSERT_TRUE(run.setLiveModel(model));
  app::runDataPtr first = run.runData;
  ASSERT_TRUE(run.run());
  EXPECT_NE(first, run.runData);
  EXPECT_EQ(*first, *run.runData);

  // The next run() picks up the new equation without another setLiveModel.
  model->setEquation("annualRaise", "10");
  ASSERT_TRUE(run.run());
  EXPECT_EQ(first->at("10").at("salary"), 45159.085);
  EXPECT_GT(run.runData->at("10").at("salary"), 45159.085);
}

TEST_F(inflationFixture, HandsOnInOrderThenWritesTheRunFile) {
  std::vector<std::string> calls;
  recordingConsumer diagram("diagram", calls);
  recordingConsumer graphs("graphs", calls);
  run.setDiagram(&diagram);
  run.setGraphs(&graphs);
  ASSERT_TRUE(run.setLiveModel(model));
  // Setting the same model again runs it and hands on the data again, but the defaults are
  // announced only the first time.
  ASSERT_TRUE(run.setLiveModel(model));
  EXPECT_EQ(calls, (std::vector<std::string>{"diagram.takeRunData", "graphs.takeRunData",
                                             "graphs.setScales", "diagram.updateVisual defaults",
                                             "diagram.takeRunData", "graphs.takeRunData",
                                             "graphs.setScales"}));
  EXPECT_EQ(diagram.last, run.runData);
  auto written = data.loadJSONData("baselineRun.json");
  ASSERT_TRUE(written);
  EXPECT_EQ(app::runDataFromJSON(*written), *run.runData);
}

TEST_F(inflationFixture, FailedFileWriteLeavesTheRunIntact) {
  // Nothing creates this directory, so the run file cannot be written there; the run still
  // succeeds and keeps its records in memory.
  app::dataModule nowhere(docs.path() / "missing", docs.path());
  app::runModule r(&nowhere);
  EXPECT_TRUE(r.setLiveModel(model));
  EXPECT_EQ(r.runData->size(), 41u);
}

TEST_F(inflationFixture, PrepareOnlyBeforeAnyRunTakesTheModelsSettings) {
  ASSERT_TRUE(run.setLiveModel(model, true));
  EXPECT_TRUE(run.runArraySetupDone);
  EXPECT_EQ(run.giveRunArray().size(), 10u);
  EXPECT_FALSE(run.runData);
  EXPECT_EQ(model->find("salary")->value, 25000);
  ASSERT_TRUE(run.run());
  EXPECT_EQ(at("0.5", "salary"), 25752.813);
}

TEST_F(inflationFixture, DivisionByZeroIsRecorded) {
  model->setInitValue("price", 0);
  ASSERT_TRUE(run.setLiveModel(model));
  // 25000 / 0 is infinity in floating point, which counts as a number here and does not stop the
  // run.
  EXPECT_EQ(at("0", "purchasingPower"), INFINITY);
  EXPECT_EQ(at("10", "price"), 0);
}

// Builds a small model around time and unitTime.
struct smallModel {
  explicit smallModel(app::evalModule& eval) : model(std::make_shared<app::modelClass>(eval)) {
    model->setRunTime(1);
    model->newStock({.name = "time"});
    // A constant inflow of 1 makes the stock time advance by exactly the step length. runModule
    // refuses a model that lacks either of the two.
    model->newFlow({.name = "unitTime", .eqnStmt = "1"});
    model->addInflow("time", "unitTime");
  }
  std::shared_ptr<app::modelClass> model;
};

TEST(runModuleTableFn, LookupAtTheEdgesAndBetweenPoints) {
  app::evalModule eval;
  struct Case {
    double input;
    double expected;
  };
  // The eleven outputs lie one input unit apart from 0 to 10. An input of 7.5 is halfway between
  // 70 and 80 and gives 75, while -5 and 25 fall outside and take the end values 0 and 100.
  const Case cases[] = {{-5, 0}, {0, 0}, {5, 50}, {7.5, 75}, {10, 100}, {25, 100}, {0.5, 5}};
  for (const Case& c : cases) {
    smallModel s(eval);
    s.model->newAux({.name = "in", .eqnStmt = app::evalModule::textForm(c.input)});
    s.model->newTableFn({.name = "tf"});
    s.model->setTableFnInputs("tf", "in", 0, 10);
    s.model->setTableFnOutputs("tf", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    app::runModule run;
    ASSERT_TRUE(run.setLiveModel(s.model)) << c.input;
    EXPECT_DOUBLE_EQ(run.runData->at("0").at("tf"), c.expected) << "input " << c.input;
  }
}

TEST(runModuleStock, HeunStepWithOutflows) {
  app::evalModule eval;
  smallModel s(eval);
  s.model->newStock({.name = "level", .init = 100});
  s.model->newFlow({.name = "fill", .eqnStmt = "time*4"});
  s.model->newFlow({.name = "drain", .eqnStmt = "1"});
  s.model->addInflow("level", "fill");
  s.model->addOutflow("level", "drain");
  app::runModule run;
  ASSERT_TRUE(run.setLiveModel(s.model));
  // Step 1 is plain Euler: net -1; step 2 averages -1 and 0 (fill = 4*0.25 - 1).
  EXPECT_EQ(run.runData->at("0.25").at("level"), 99.75);
  EXPECT_EQ(run.runData->at("0.5").at("level"), 99.625);
}

struct failureCase {
  const char* name;
  // A plain function pointer, so the lambdas in the case tables must not capture anything.
  void (*build)(app::modelClass& m);
  const char* log;
};

TEST(runModuleFailure, UnrunnableModelsAreLoggedAndGiveNoRun) {
  const failureCase cases[] = {
      {"cycle",
       [](app::modelClass& m) {
         // Both must exist before their equations are set. A stock in the loop would make it
         // runnable, as salary and salaryIncrease show, which also depend on each other.
         m.newAux({.name = "a"});
         m.newAux({.name = "b"});
         m.setEquation("a", "b+1");
         m.setEquation("b", "a+1");
       },
       "runModule: cannot run, cycle without a stock: a -> b -> a"},
      {"self reference",
       [](app::modelClass& m) {
         m.newAux({.name = "a"});
         m.setEquation("a", "a+1");
       },
       "runModule: cannot run, cycle without a stock: a -> a"},
      {"missing flow",
       [](app::modelClass& m) {
         m.newStock({.name = "s"});
         // The link to an unknown key is accepted here; the gap comes out when the run order is
         // set up.
         m.addInflow("s", "ghost");
       },
       "runModule: cannot run, s needs ghost, which is not in the model"},
      {"no number",
       [](app::modelClass& m) {
         m.newAux({.name = "a"});
         m.setEquation("a", "1+*2");
       },
       "runModule: cannot run, the equation of a gives no number: 1+*2"},
      {"zero time step", [](app::modelClass& m) { m.setTimeStep(0); },
       "runModule: cannot run, time step 0 and run time 1 give no run"},
  };
  for (const failureCase& c : cases) {
    SCOPED_TRACE(c.name);
    app::evalModule eval;
    smallModel bad(eval);
    c.build(*bad.model);
    app::runModule run;
    eng::LogCapture log;
    EXPECT_FALSE(run.setLiveModel(bad.model));
    EXPECT_FALSE(run.runData);
    EXPECT_FALSE(run.runArraySetupDone);
    EXPECT_TRUE(log.contains(c.log)) << (log.lines().empty() ? "" : log.lines()[0]);
  }
}

// A model that breaks after a good run keeps the good run's data, and its variables are back
// at their start values.
TEST(runModuleFailure, BreakingAfterAGoodRunKeepsThePreviousRun) {
  // These changes hit a model whose run order is already set up, so run() itself meets the missing
  // flow and logs another message than setLiveModel does.
  const failureCase cases[] = {
      {"no number", [](app::modelClass& m) { m.setEquation("f", "2*"); }, "gives no number"},
      {"missing flow", [](app::modelClass& m) { m.addInflow("s", "ghost"); },
       "a flow of stock s is not in the model"},
      {"negative time step", [](app::modelClass& m) { m.setTimeStep(-1); }, "give no run"},
  };
  for (const failureCase& c : cases) {
    SCOPED_TRACE(c.name);
    app::evalModule eval;
    smallModel s(eval);
    s.model->newStock({.name = "s", .init = 1});
    s.model->newFlow({.name = "f"});
    s.model->setEquation("f", "s*2");
    s.model->addInflow("s", "f");
    app::runModule run;
    ASSERT_TRUE(run.setLiveModel(s.model));
    app::runDataPtr previous = run.runData;
    c.build(*s.model);
    eng::LogCapture log;
    EXPECT_FALSE(run.run());
    EXPECT_TRUE(log.contains(c.log));
    EXPECT_EQ(run.runData, previous);
    EXPECT_EQ(s.model->find("s")->value, 1);
  }
}

TEST(runModuleFailure, MissingTimeOrUnitTime) {
  app::evalModule eval;
  // Each pass gives the model one of the two required variables, to show that neither is enough
  // alone.
  for (const char* present : {"time", "unitTime"}) {
    auto m = std::make_shared<app::modelClass>(eval);
    if (std::string(present) == "time") {
      m->newStock({.name = "time"});
    } else {
      m->newFlow({.name = "unitTime", .eqnStmt = "1"});
    }
    app::runModule run;
    eng::LogCapture log;
    EXPECT_FALSE(run.setLiveModel(m)) << present;
    // Preparing without running makes the same check.
    EXPECT_FALSE(run.setLiveModel(m, true)) << present;
    EXPECT_TRUE(
        log.contains("runModule: cannot run, the model needs a stock time and a flow unitTime"));
  }
}

}  // namespace
