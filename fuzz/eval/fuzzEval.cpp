// Feeds arbitrary text to Factors, String and Math. Each must return, and what String and
// Math leave behind stays within the growth a reduction can cause.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/model/modelClass.h"
#include "engine/base/Log.h"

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
  // A reduction replaces at least three characters by at most about twenty.
  if (size <= app::evalModule::kMaxExpressionLength &&
      (s.size() > 32 * size + 64 || m.size() > 32 * size + 64)) {
    std::abort();
  }
  app::evalModule::toNumber(s);
  return 0;
}
