// Feeds arbitrary text to Factors, String and Math. Each must return, what String and Math
// leave behind stays within the length limit, and on short texts Math gives what the plain
// step-by-step rewriting gives (where the two agree by design: no run of digits and points
// that is no number, no growth past the limit).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/model/modelClass.h"
#include "engine/base/Log.h"
#include "tests/model/stepwiseRewrite.h"

namespace {

struct world {
  world() : model(eval) {
    eng::setLogSink([](std::string_view) {});
    for (const char* key : {"a", "b", "salary", "price", "x1"}) model.newAux({.name = key});
    model.find("a")->value = -3;
    model.find("b")->value = 0.00001;
    model.find("salary")->value = 25375;
    model.find("price")->value = 0;
  }
  eng::RecordingServices services{"/tmp", "/tmp"};
  app::evalModule eval{&services, 1};
  app::modelClass model;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static world w;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  w.services.alerts.clear();
  w.eval.Factors(text, w.model.getVarsTable(), "fuzz");
  std::string s = w.eval.String(text, w.model.getVarsTable());
  std::string m = w.eval.Math(text);
  // A text within the limit stays within it; a longer one comes back as it was.
  const size_t limit = app::evalModule::kMaxExpressionLength;
  if (size <= limit && m.size() > limit) std::abort();
  if (size > limit && m != text) std::abort();
  app::evalModule::toNumber(s);

  // The step-by-step rewriting takes time quadratic in the text, so only short texts.
  if (size <= 512) {
    app::evalModule fresh(nullptr, size);
    app::testing::stepwiseRewrite stepwise(size);
    std::string expected = stepwise.Math(text);
    if (!stepwise.metMalformedRun && stepwise.longestText <= limit &&
        fresh.Math(text) != expected) {
      std::abort();
    }
  }
  return 0;
}
