#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "app/model/evalModule.h"
#include "app/model/modelClass.h"
#include "engine/base/Log.h"

namespace {

// A model whose variables hold fixed values, for substituting names.
struct valuesFixture {
  explicit valuesFixture(std::initializer_list<std::pair<const char*, double>> values)
      : model(eval) {
    for (const auto& [key, v] : values) model.newAux({.name = key})->value = v;
  }
  eng::RecordingServices services{"/tmp", "/tmp"};
  app::evalModule eval{&services};
  app::modelClass model;
};

struct stringCase {
  const char* eqn;
  const char* expected;
};

TEST(evalModuleString, EquationsGiveTheirTextValue) {
  valuesFixture f{{"salary", 25375}, {"price", 25500}, {"annualInflation", 0},
                  {"a", 1},          {"b", 2},         {"neg", -3}};
  const stringCase cases[] = {
      {"salary*100/price", "99.509803921569"},
      {"price*annualInflation/100", "0"},
      {"25000*6/100", "1500"},
      {"0.25", "0.25"},
      {"1/3", "0.33333333333333"},
      {"150000*1", "150000"},
      {"2*(3+4)", "14"},
      {"((1+2)*3)", "9"},
      {"(1+(2*3))", "7"},
      {"(a+b)", "3"},
      {" a + b ", "3"},
      {"1+2*3<8", "1"},
      {"1<2*3", "1"},
      {"3>=3", "1"},
      {"2~=2", "0"},
      {"2==2", "1"},
      {"1<>2", "0"},  // an unknown comparison gives 0
      {"0&&1", "0"},
      {"0||0", "0"},
      {"2||0", "1"},
      {"1<2&&3>4||1", "1"},
      {"5-neg", "8"},
      {"10-2*-3", "16"},
      {"10-2*3", "4"},
      {"5-neg*2", "11"},  // 5--3*2: the first minus subtracts
      {"neg*2", "-6"},
      {"-1-4", "-5"},
      {"7%3", "1"},
      {"-7%3", "2"},  // remainder has the sign of the divisor
      {"7%-3", "-2"},
      {"unknownName+1", "1"},
      {"max(2,3*4)", "12"},
      {"min(a,b)", "1"},
      {"fcustom(2,3,4)", "24"},
      {"timeSwitch(2.5,2)", "1"},
      {"timeSwitch(2.5,3)", "0"},
      {"timeSwitch(2.5,2,2.4)", "0"},
      {"timeSwitch(2,1+1,2)", "1"},
      {"sin(0)+cos(0)", "1"},
  };
  for (const stringCase& c : cases) {
    EXPECT_EQ(f.eval.String(c.eqn, f.model.getVarsTable()), c.expected) << c.eqn;
  }
}

// Calls are reduced in place, so the rest of the expression counts; and nested calls or
// parenthesised arguments are evaluated inside out.
TEST(evalModuleString, CallsTakePartInTheWholeExpression) {
  valuesFixture f{{"x", 3}};
  const stringCase cases[] = {
      {"2*max(1,3)", "6"},     {"max(1,3)*2", "6"},        {"1+min(x,10)-1", "3"},
      {"2-min(-1,0)", "3"},    {"max(2,min(5,x))", "3"},   {"max((1+2),2)", "3"},
      {"(1+2)*max(1,3)", "9"}, {"x*timeSwitch(x,1)", "3"}, {"max(x,2)+max(1,x)", "6"},
  };
  for (const stringCase& c : cases) {
    EXPECT_EQ(f.eval.String(c.eqn, f.model.getVarsTable()), c.expected) << c.eqn;
  }
}

// Values whose text form needs an exponent, and infinities and not-a-number, carry through
// further operations instead of being torn apart.
TEST(evalModuleString, ExponentsAndNonFiniteValuesCarryThrough) {
  valuesFixture f{{"tiny", 0.00001}, {"big", 2e15}, {"zero", 0}, {"one", 1}};
  const stringCase cases[] = {
      {"tiny*2", "2e-05"},     {"tiny+1", "1.00001"},   {"1-tiny", "0.99999"},
      {"big*10", "2e+16"},     {"big+big", "4e+15"},    {"big/big", "1"},
      {"2-tiny*3", "1.99997"}, {"1e5*2", "200000"},     {"2.5e-3*2", "0.005"},
      {"one/zero", "inf"},     {"-one/zero", "-inf"},   {"zero/zero", "nan"},
      {"one/zero+1", "inf"},   {"1-one/zero", "-inf"},  {"2-one/zero*0", "nan"},
      {"one/zero>5", "1"},     {"(one/zero)*0", "nan"}, {"max(one/zero,1)", "inf"},
      {"1e308*10", "inf"},     {"1e400", "1e400"},  // a literal is copied as written
  };
  for (const stringCase& c : cases) {
    EXPECT_EQ(f.eval.String(c.eqn, f.model.getVarsTable()), c.expected) << c.eqn;
  }
  EXPECT_EQ(app::evalModule::toNumber("1e400"), INFINITY);
}

// The text form is written without printf; it must be exactly what %.14g writes.
TEST(evalModuleTextForm, IsWhatPrintfWritesWithFourteenDigits) {
  std::vector<double> values = {0.1,
                                0.25,
                                1e-5,
                                9.99999999999995e-5,
                                1e-4,
                                1e14,
                                1e14 - 1,
                                99999999999999.5,
                                123456789012345.0,
                                -0.0,
                                5e-324,
                                1.7976931348623157e308,
                                0.000123456789012345,
                                2.5,
                                -2.5e-7,
                                99.50980392156863,
                                1.0 / 3,
                                2.0 / 3};
  std::mt19937_64 bits(5);
  for (int i = 0; i < 60000; ++i) {
    std::uint64_t b = bits();
    double raw = 0;
    std::memcpy(&raw, &b, sizeof raw);
    if (std::isfinite(raw)) values.push_back(raw);
    // Values rounded to thousandths, their products and quotients, as a run makes them.
    double a = static_cast<double>(static_cast<std::int64_t>(b % 100000000)) / 1000;
    double c = static_cast<double>(static_cast<std::int64_t>((b >> 20) % 100000) + 1) / 1000;
    values.insert(values.end(), {a, -a, a * c, a / c, a * 100 / c, a / 100, c / 1e9});
    // Every power of ten that is written without an exponent, and the doubles next to them.
    double spread = std::ldexp(static_cast<double>(b >> 11), -53) * 18 - 4;
    double w = std::pow(10.0, spread);
    values.insert(values.end(), {w, -w, std::nextafter(w, 0.0), std::nextafter(w, 1e300)});
  }
  // Halves at the fifteenth digit, which printf rounds to even, and values on both sides of
  // the powers of ten that the fourteenth digit rounds up to.
  for (double tie : {12345678901234.5, 12345678901233.5, 1234567890123.25, 1234567890123.75,
                     123456789012.125, 0.000123456789012345, 9999999999999.95, 99999999999999.9,
                     9.99999999999995, 0.999999999999995, 0.000999999999999995}) {
    values.insert(values.end(), {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)});
  }
  for (int p = -5; p <= 15; ++p) {
    double power = std::pow(10.0, p);
    for (int k = 1; k <= 4; ++k) {
      power = std::nextafter(power, 0.0);
      values.push_back(power);
    }
  }
  for (double v : values) {
    char expected[40];
    std::snprintf(expected, sizeof expected, "%.14g", v);
    ASSERT_EQ(app::evalModule::textForm(v), expected) << "value " << std::hexfloat << v;
  }
}

TEST(evalModuleMath, FunctionErrorsAreLoggedAndCountZero) {
  app::evalModule eval;
  struct Case {
    const char* expr;
    const char* result;
    const char* log;
  };
  const Case cases[] = {
      {"foo(1)+2", "2", "in evalMath, don't know function"},
      {"max(1,2,3,4,5,6)+1", "1", "in evalMath, to many args"},
      {"max(1,2,3,4,5)", "2", nullptr},  // extra arguments are ignored
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    EXPECT_EQ(eval.Math(c.expr), c.result) << c.expr;
    if (c.log) {
      EXPECT_TRUE(log.contains(c.log)) << c.expr;
    } else {
      EXPECT_TRUE(log.lines().empty()) << c.expr;
    }
  }
}

// A run prepares each equation once and evaluates it at every time point: the values are the
// variables' values when it is evaluated, not when it was prepared.
TEST(evalModuleString, APreparedEquationReadsTheValuesOfTheMomentAsStringDoes) {
  valuesFixture f{{"salary", 25000}, {"price", 25000}, {"x", 3}};
  const char* const equations[] = {"salary*100/price", " salary * x / 100 ", "max(x,salary)-x",
                                   "x+unknownName*2",  "2e-3*x+1e5",         "foo(x)+x"};
  for (const char* eqn : equations) {
    app::preparedEquation prepared = f.eval.prepare(eqn, f.model.getVarsTable());
    for (double v : {25375.5, -0.001, 1e-7, 0.0}) {
      f.model.find("salary")->value = v;
      f.model.find("x")->value = v / 7;
      const std::string fromText = f.eval.String(eqn, f.model.getVarsTable());
      EXPECT_EQ(f.eval.String(prepared), fromText) << eqn << " at " << v;
    }
  }
}

TEST(evalModuleString, UnknownFirstFunctionIsLogged) {
  valuesFixture f{};
  eng::LogCapture log;
  EXPECT_EQ(f.eval.String("2+foo(3)", f.model.getVarsTable()), "2");
  EXPECT_TRUE(log.contains("in evalString: I don't understand this function"));
}

TEST(evalModuleMath, MalformedCallsGiveNotANumber) {
  app::evalModule eval;
  for (const char* expr : {"max(1)", "sin()", "min(1,*)", "random(0)", "random(5,2)"}) {
    std::optional<double> v = app::evalModule::toNumber(eval.Math(expr));
    ASSERT_TRUE(v) << expr;
    EXPECT_TRUE(std::isnan(*v)) << expr;
  }
}

TEST(evalModuleMath, RandomStaysInRangeAndFollowsTheSeed) {
  app::evalModule a(nullptr, 7);
  app::evalModule b(nullptr, 7);
  for (int i = 0; i < 200; ++i) {
    double r0 = *app::evalModule::toNumber(a.Math("random()"));
    EXPECT_GE(r0, 0);
    EXPECT_LT(r0, 1);
    double r1 = *app::evalModule::toNumber(a.Math("random(3)"));
    EXPECT_TRUE(r1 == 1 || r1 == 2 || r1 == 3) << r1;
    double r2 = *app::evalModule::toNumber(a.Math("random(-2,-1)"));
    EXPECT_TRUE(r2 == -2 || r2 == -1) << r2;
    b.Math("random()");
    b.Math("random(3)");
    b.Math("random(-2,-1)");
  }
  EXPECT_EQ(a.Math("random()"), b.Math("random()"));
}

TEST(evalModuleFactors, NamesVariablesInOrderAndAlertsOnUnknownWords) {
  valuesFixture f{{"salary", 1}, {"annualRaise", 1}};
  const app::varMap& vars = f.model.getVarsTable();
  EXPECT_EQ(f.eval.Factors("salary*annualRaise/100", vars, "inc"),
            (app::keyList{"salary", "annualRaise"}));
  EXPECT_EQ(f.eval.Factors("salary+salary", vars, "x"), (app::keyList{"salary", "salary"}));
  for (const char* none : {"0.25", "6", "max(1,2)+1e5", "2.5e-3", "timeSwitch(1,2)"}) {
    EXPECT_FALSE(f.eval.Factors(none, vars, "x").has_value()) << none;
  }
  EXPECT_TRUE(f.services.alerts.empty());

  EXPECT_EQ(f.eval.Factors("salary * bonus", vars, "pay"), (app::keyList{"salary"}));
  ASSERT_EQ(f.services.alerts.size(), 1u);
  EXPECT_EQ(f.services.alerts[0].title, "Error in pay eqn");
  EXPECT_EQ(f.services.alerts[0].message,
            "bonus is not a defined variable in eqnStmt salary * bonus");
  EXPECT_EQ(f.services.alerts[0].buttons, (std::vector<std::string>{"OK"}));
}

// Whatever the text, evaluation ends and leaves text behind; malformed input gives text that
// is not a number rather than a made-up value.
TEST(evalModuleMath, MalformedTextEndsWithoutANumber) {
  app::evalModule eval;
  for (const char* expr :
       {"1+", "*2", "((", "))", "1.2.3*2", "(1+2", "1+2)", "&&||", "+5*", "max(", "--", "e5"}) {
    std::string out = eval.Math(expr);
    EXPECT_FALSE(app::evalModule::toNumber(out).has_value()) << expr << " -> " << out;
  }
  EXPECT_EQ(app::evalModule::toNumber("--5"), 5);  // a doubled minus reads as plus
  std::string longText(app::evalModule::kMaxExpressionLength + 1, '1');
  eng::LogCapture log;
  EXPECT_EQ(eval.Math(longText), longText);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
