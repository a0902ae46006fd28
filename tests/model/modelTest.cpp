/*
 * Checks how a model is put together through its keys and what its variables then hold, without
 * running it over time. The fixture gives every test a new evaluator and an empty model, so counts
 * and creation order start from nothing. A variable has to exist before its equation is set, since
 * an unknown key is logged and dropped. The last two tests build whole models, from a description
 * and from the inflation model.
 */
#include <gtest/gtest.h>

#include "app/model/modelClass.h"
#include "app/model/theModelFile.h"
#include "engine/base/Log.h"

namespace {

struct modelFixture : ::testing::Test {
  // Declaration order matters: eval takes the address of services and model is built from eval, so
  // each must exist before the next.
  eng::RecordingServices services{"/tmp", "/tmp"};
  app::evalModule eval{&services};
  app::modelClass model{eval};
};

TEST_F(modelFixture, UnnamedVariablesAreNumberedPerKindAndKeyedWithoutSpaces) {
  model.newStock();
  model.newStock();
  model.newFlow();
  model.newTableFn();
  // A given name keeps its space, but the key drops it, so this one is found as annualraise.
  model.newAux({.name = "annual raise"});
  EXPECT_EQ(model.find("stock1")->name, "stock 1");
  EXPECT_EQ(model.find("stock2")->name, "stock 2");
  EXPECT_EQ(model.find("flow1")->name, "flow 1");
  EXPECT_EQ(model.find("tableFn1")->type, "tableFn");
  EXPECT_EQ(model.find("annualraise")->name, "annual raise");
  EXPECT_EQ(model.stockCount, 2);
  EXPECT_EQ(model.auxCount, 1);
  EXPECT_EQ(model.order(), (app::keyList{"stock1", "stock2", "flow1", "tableFn1", "annualraise"}));
}

TEST_F(modelFixture, EquationsAppendTheirFactorsEachTimeTheyAreSet) {
  model.newStock({.name = "salary"});
  model.newAux({.name = "annualRaise"});
  model.newFlow({.name = "salaryIncrease"});
  model.setEquation("annualRaise", "6");
  // A plain number has no factors, which shows as an empty optional and not as an empty list.
  EXPECT_FALSE(model.find("annualRaise")->factors.has_value());
  model.find("annualRaise")->initialize();
  EXPECT_EQ(model.find("annualRaise")->value, 6);

  model.setEquation("salaryIncrease", "salary*annualRaise/100");
  EXPECT_EQ(*model.find("salaryIncrease")->factors, (app::keyList{"salary", "annualRaise"}));
  // Setting the same equation again keeps the old factors, so the list grows from two keys to
  // four; code that reads it must cope with duplicates.
  model.setEquation("salaryIncrease", "salary*annualRaise/100");
  EXPECT_EQ(*model.find("salaryIncrease")->factors,
            (app::keyList{"salary", "annualRaise", "salary", "annualRaise"}));
  EXPECT_TRUE(services.alerts.empty());
}

TEST_F(modelFixture, LinksSetInflowsFactorsAndAffects) {
  model.newStock({.name = "salary"});
  model.newFlow({.name = "salaryIncrease"});
  model.newFlow({.name = "tax"});
  EXPECT_FALSE(dynamic_cast<app::stockClass*>(model.find("salary"))->getInflows().has_value());
  model.addInflow("salary", "salaryIncrease");
  model.addOutflow("salary", "tax");
  auto* stock = dynamic_cast<app::stockClass*>(model.find("salary"));
  EXPECT_EQ(*stock->getInflows(), (app::keyList{"salaryIncrease"}));
  EXPECT_EQ(*stock->getOutflows(), (app::keyList{"tax"}));
  // Inflows and outflows both count as factors of the stock, in the order they were linked.
  EXPECT_EQ(*stock->factors, (app::keyList{"salaryIncrease", "tax"}));
  EXPECT_EQ(model.find("salaryIncrease")->affects, (app::keyList{"salary"}));
  EXPECT_EQ(model.find("tax")->affects, (app::keyList{"salary"}));
}

TEST_F(modelFixture, InitializeBringsEachKindBackToItsStart) {
  auto stock = model.newStock({.name = "s", .init = 5});
  // Spaces and an exponent are accepted: -2.5e1 is -2.5 * 10 = -25, which initialize puts in both
  // value and prevValue.
  auto constant = model.newAux({.name = "c", .eqnStmt = " -2.5e1 "});
  auto formula = model.newAux({.name = "f", .eqnStmt = "s*2"});
  auto table = model.newTableFn({.name = "t"});
  // Values as a run might leave them, so that an initialize that does nothing would fail the
  // checks.
  stock->value = 9;
  stock->netPrevInflow = 3;
  formula->value = 42;
  table->value = 1;
  for (const auto& key : model.order()) model.find(key)->initialize();
  EXPECT_EQ(stock->value, 5);
  EXPECT_FALSE(stock->netPrevInflow.has_value());
  EXPECT_EQ(constant->value, -25);
  EXPECT_EQ(constant->prevValue, -25);
  EXPECT_EQ(formula->value, 42);  // keeps its last computed value
  EXPECT_FALSE(table->value.has_value());
}

TEST_F(modelFixture, UnknownKeysAreLoggedAndChangeNothing) {
  model.newAux({.name = "a", .eqnStmt = "1"});
  eng::LogCapture log;
  model.setInitValue("nope", 3);
  model.setEquation("nope", "1+1");
  model.setInitValue("a", 3);  // an aux is not a stock
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"ModelClass: No such stock, not setting init value\tnope\t3",
                                      "ModelClass:No such variable to set equation\tnope\t1+1",
                                      "ModelClass: No such stock, not setting init value\ta\t3"}));
  // Setting an unknown key must not create a variable under it.
  EXPECT_EQ(model.order(), (app::keyList{"a"}));
}

TEST_F(modelFixture, ShortOutputTablesLogEachMissingPoint) {
  model.newTableFn({.name = "t"});
  eng::LogCapture log;
  // Nine outputs for eleven points, 0 to 10: points 9 and 10 stay empty and give one log line
  // each.
  model.setTableFnOutputs("t", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>(2, "Correct the outputTable and try again!!!!")));
  const auto& out = dynamic_cast<app::tableFnClass*>(model.find("t"))->getOutputArray();
  EXPECT_EQ(out[8], 9);
  EXPECT_FALSE(out[9].has_value());
  EXPECT_FALSE(out[10].has_value());
}

TEST_F(modelFixture, DescriptionAddsStocksFlowsAndAuxes) {
  app::modelDescription d;
  d.runTime = 5;
  d.vars = {
      {"a", {"stock", {.init = 2}}}, {"b", {"aux", {.eqnStmt = "3"}}}, {"c", {"tableFn", {}}}};
  app::modelClass m(eval, d);
  EXPECT_EQ(m.runTime, 5);
  // The description sets no time step, so this is the default.
  EXPECT_EQ(m.timeStep, 0.25);
  // The tableFn entry c is skipped and does not become a variable.
  EXPECT_EQ(m.order(), (app::keyList{"a", "b"}));
}

TEST(theModelFile, BuildsTheInflationModelAndPublishesItsSettings) {
  eng::RecordingServices services{"/tmp", "/tmp"};
  app::evalModule eval{&services};
  eng::SharedStore shared;
  app::theModelFileModule m(eval, shared);
  EXPECT_EQ(*shared.get<double>("runTime"), 10);
  EXPECT_EQ(*shared.get<double>("timeStep"), 0.25);
  EXPECT_EQ(*shared.get<std::vector<std::string>>("timeUnits"),
            (std::vector<std::string>{"yr", "yrs"}));
  EXPECT_EQ(m.order(),
            (app::keyList{"time", "dt", "unitTime", "salary", "price", "salaryIncrease",
                          "priceIncrease", "annualRaise", "annualInflation", "purchasingPower"}));
  // Two keys without repeats show that the equation was set once, since a second setting would
  // append both again.
  EXPECT_EQ(*m.find("purchasingPower")->factors, (app::keyList{"salary", "price"}));
  EXPECT_EQ(*m.find("priceIncrease")->factors, (app::keyList{"price", "annualInflation"}));
  EXPECT_EQ(m.find("unitTime")->affects, (app::keyList{"time"}));
  EXPECT_FALSE(m.find("annualRaise")->factors.has_value());
  EXPECT_TRUE(services.alerts.empty());
}

}  // namespace
