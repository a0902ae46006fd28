// The evaluator on the longest and hardest texts it accepts (8,192 characters). Each must
// take well under 5 ms: a text is reduced in time close to linear in its length.
#include <benchmark/benchmark.h>

#include <string>

#include "app/model/evalModule.h"
#include "engine/base/Log.h"

namespace {

std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct worstText {
  const char* name;
  std::string text;
};

const worstText& textAt(size_t index) {
  static const worstText texts[] = {
      // A run of digits and points that is no number, then a long product.
      {"malformedRunThenProduct", repeat("1.", 2700) + "+1" + repeat("*1", 1300)},
      // Each pair grows from 5 to 16 characters, past the length limit.
      {"growingThirds", repeat("(1/3)", 1638)},
      {"longProduct", "1" + repeat("*1", 4095)},
      {"mixedOperators", "1" + repeat("+2*3-4/5", 1023)},
      {"comparisonsAndLogic", "1" + repeat("<2&&3>=1||0", 744)},
      {"deepParentheses", repeat("(", 2730) + "1" + repeat(")", 2730)},
      {"manyCalls", "0" + repeat("+max(1,2*3)", 744)},
      {"nestedCalls", repeat("max(1,", 1170) + "2" + repeat(")", 1170)},
      // A long number whose look reads up to each new match, then a long product.
      {"longNumberThenProduct", repeat("1", 4000) + "-2" + repeat("*3", 2000)},
      {"malformedRunThenNegativeProduct", repeat("1.", 2000) + "-2" + repeat("*3", 2000)},
  };
  return texts[index];
}

constexpr size_t kTextCount = 10;

void BM_worstText(benchmark::State& state) {
  eng::setLogSink([](std::string_view) {});
  const worstText& w = textAt(static_cast<size_t>(state.range(0)));
  state.SetLabel(w.name);
  app::evalModule eval;
  for (auto _ : state) benchmark::DoNotOptimize(eval.Math(w.text));
  state.counters["chars"] = static_cast<double>(w.text.size());
}
BENCHMARK(BM_worstText)->DenseRange(0, kTextCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace
