// The evaluator's walk resumes after each replacement instead of starting again, and skips a
// run of digits and points that is no number as a whole. These tests compare it with the
// plain step-by-step rewriting, and check what long and growing texts give.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/model/evalModule.h"
#include "engine/base/Log.h"
#include "tests/model/stepwiseRewrite.h"

namespace {

std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Same seed for both, so random() draws the same numbers in the same order.
void expectSameAsStepwise(const std::string& text, std::uint64_t seed = 1) {
  app::evalModule eval(nullptr, seed);
  app::testing::stepwiseRewrite stepwise(seed);
  std::string expected = stepwise.Math(text);
  if (stepwise.metMalformedRun || stepwise.longestText > app::evalModule::kMaxExpressionLength) {
    return;  // cases where the two differ by design
  }
  EXPECT_EQ(eval.Math(text), expected) << "text: " << text;
}

TEST(evalModuleLongText, AgreesWithStepwiseRewriting) {
  eng::LogCapture quiet;
  // Places where a replacement changes what an earlier look read: a token that now meets an
  // operator, an exponent that now has digits, a run that now goes on.
  const char* cases[] = {
      "nan2.501e-50.5E0.5-3",
      "123inf>1*2",
      "1e-5-2*3*4",
      "2e-1*3",
      "5-2*3-4*5",
      "10-2*-3*-1",
      "1-1-1-1-1",
      "-1--1---1",
      "1<2<3>0==1~=0",
      "1&&0||1&&1||0&&0",
      "inf*0+1",
      "1.5*2.5.5",
      "max(1,2)min(3,4)",
      "((1+2)*(3-4))/(5)",
      "sin(0)(1)(2)",
      "fcustom(1,2,3)*timeSwitch(1,0)",
      "1e5*2e-3-1E2",
      "9999999999999999*9",
      "-.5*-.5",
      ".5.5*2",
  };
  for (const char* c : cases) expectSameAsStepwise(c);

  // Random texts from the pieces of the grammar and a few that are not.
  const char* pieces[] = {
      "0",   "1",  "2",    "9",    ".",    "-",        "-",           "+",       "*",     "/",
      "%",   "<",  ">",    "=",    "~",    "&&",       "||",          "(",       ")",     "(",
      ")",   ",",  "max(", "min(", "sin(", "fcustom(", "timeSwitch(", "random(", "foo(",  "1e5",
      "2.5", "-3", "inf",  "nan",  "e",    "E",        "1e-5",        "0.5",     "123456"};
  std::mt19937 pick(20260105);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    size_t length = 1 + pick() % 40;
    for (size_t k = 0; k < length; ++k) text += pieces[pick() % std::size(pieces)];
    expectSameAsStepwise(text, n);
    if (HasFailure()) return;
  }
}

TEST(evalModuleLongText, LongTextsGiveTheStepwiseResults) {
  eng::LogCapture quiet;
  const std::string texts[] = {
      "1" + repeat("*1.5", 500),        "1" + repeat("+2*3-4/5", 250),
      "1" + repeat("<2&&3>=1||0", 180), repeat("(", 600) + "1" + repeat(")", 600),
      "0" + repeat("+max(1,2*3)", 180), repeat("1", 1000) + "-2" + repeat("*3", 500),
  };
  for (const std::string& t : texts) expectSameAsStepwise(t);
}

// A run of digits and points that is no number is left as it is, and the rest of the text is
// still reduced around it.
TEST(evalModuleLongText, MalformedRunIsSkippedWhole) {
  app::evalModule eval;
  const std::string run = repeat("1.", 2700);
  EXPECT_EQ(eval.Math(run + "+1" + repeat("*1", 1300)), run + "+1");
  EXPECT_EQ(eval.Math("1.2.3+2*3"), "1.2.3+6");
  EXPECT_FALSE(app::evalModule::toNumber(eval.Math("1.2.3+1")).has_value());
}

// A text that grows past the limit while it is reduced gives what a text too long from the
// start gives: the text itself, with one log line.
TEST(evalModuleLongText, GrowingPastTheLimitStops) {
  app::evalModule eval;
  const std::string thirds = repeat("(1/3)", 1638);  // 8,190 characters, 16 per pair once reduced
  ASSERT_LE(thirds.size(), app::evalModule::kMaxExpressionLength);
  eng::LogCapture log;
  EXPECT_EQ(eval.Math(thirds), thirds);
  EXPECT_EQ(log.lines(),
            std::vector<std::string>{"in evalMath, expression too long, not evaluated"});
  EXPECT_EQ(eval.Math(thirds), thirds);
  EXPECT_EQ(log.lines().size(), 1u);  // once per evaluator

  // Growing within the limit is evaluated as before.
  EXPECT_EQ(eval.Math(repeat("+(1/3)", 400)),
            app::testing::stepwiseRewrite().Math(repeat("+(1/3)", 400)));
}

}  // namespace
