// One full run of the inflation model through the text evaluator, against the floor: a
// hand-written loop that computes the same 41 records directly. The ratio shows what the
// text rewriting costs. When bench/model/peer-figure has measured the same model on the
// peer engine, the run also reports how many times faster it is than the peer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/model/runModule.h"
#include "app/model/theModelFile.h"

namespace {

double round3(double v) { return std::floor(1000 * v + 0.5) / 1000; }

// The same run as the model gives, written out by hand, into the same run data structure.
app::runDataMap handRun() {
  app::runDataMap data;
  double salary = 25000, price = 25000, time = 0;
  std::optional<double> prevS, prevP, prevT;
  const double dt = 0.25, raise = 6, inflation = 8;
  for (double t = 0; t <= 10; t += dt) {
    app::runRecord& r = data[app::timeKey(t)];
    r["dt"] = dt;
    double si = round3(salary * raise / 100);
    r["salaryIncrease"] = si;
    r["salary"] = salary;
    double ps = prevS.value_or(si);
    prevS = si;
    salary = round3(salary + (si + ps) * 0.5 * dt);
    double pi = round3(price * inflation / 100);
    r["priceIncrease"] = pi;
    r["price"] = price;
    double pp = prevP.value_or(pi);
    prevP = pi;
    price = round3(price + (pi + pp) * 0.5 * dt);
    r["annualRaise"] = raise;
    r["annualInflation"] = inflation;
    r["purchasingPower"] = round3(salary * 100 / price);
    r["unitTime"] = 1;
    r["time"] = time;
    double pt = prevT.value_or(1);
    prevT = 1;
    time = round3(time + (1 + pt) * 0.5 * dt);
  }
  return data;
}

double gFloorSeconds = 0;

// The peer engine's time for one run, in seconds, as bench/model/peer-figure wrote it.
std::optional<double> peerSeconds() {
  std::ifstream in(PENNYRISE_BUILD_DIR "/model-peer/figure.json");
  if (!in) return std::nullopt;
  nlohmann::json figure = nlohmann::json::parse(in, nullptr, false);
  if (!figure.is_object() || !figure.contains("msPerRun") || !figure["msPerRun"].is_number()) {
    return std::nullopt;
  }
  return figure["msPerRun"].get<double>() / 1000;
}

// CPU time of this thread: on a machine shared with other work the ratio of two wall-clock
// figures taken a second apart says more about the neighbours than about the code.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_handWrittenLoop(benchmark::State& state) {
  double start = threadSeconds();
  for (auto _ : state) {
    app::runDataMap data = handRun();
    benchmark::DoNotOptimize(data);
  }
  gFloorSeconds = (threadSeconds() - start) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_handWrittenLoop);

void BM_modelRun(benchmark::State& state) {
  app::evalModule eval;
  eng::SharedStore shared;
  auto model = std::make_shared<app::theModelFileModule>(eval, shared);
  app::runModule run;  // no file written, no views attached
  run.setLiveModel(model);
  if (!run.runData || *run.runData != handRun()) {
    state.SkipWithError("the hand-written loop and the model disagree");
    return;
  }
  double start = threadSeconds();
  for (auto _ : state) {
    run.run();
    benchmark::DoNotOptimize(run.runData);
  }
  double perRun = (threadSeconds() - start) / static_cast<double>(state.iterations());
  if (gFloorSeconds > 0) state.counters["ratioToFloor"] = perRun / gFloorSeconds;
  if (std::optional<double> peer = peerSeconds()) state.counters["peerOverThis"] = *peer / perRun;
}
BENCHMARK(BM_modelRun);

void BM_evaluateEquation(benchmark::State& state) {
  app::evalModule eval;
  eng::SharedStore shared;
  app::theModelFileModule model(eval, shared);
  model.find("salary")->value = 25375;
  model.find("price")->value = 25500;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eval.String("salary*100/price", model.getVarsTable()));
  }
}
BENCHMARK(BM_evaluateEquation);

}  // namespace

BENCHMARK_MAIN();
