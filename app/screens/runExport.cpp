#include "app/screens/runExport.h"

#include <ctime>
#include <system_error>

#include "app/core/data.h"
#include "app/core/runDataCSV.h"
#include "app/shell/splashTitle.h"
#include "app/workspace/simController.h"
#include "engine/base/Log.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"

namespace fs = std::filesystem;

namespace app {
namespace {

constexpr const char* kToastName = "exportToast";

// Replaces any toast still showing with one that reads `text`, gone after kExportToastMs.
void showToast(appContext& ctx, const std::string& text) {
  eng::Group& stage = ctx.engine.stage();
  for (const auto& child : stage.children()) {
    if (child->name == kToastName) {
      child->removeSelf();
      break;
    }
  }
  const float w = ctx.W;
  const float c = ctx.ARCorrection();
  auto toast = eng::Group::create(&stage);
  toast->name = kToastName;
  toast->x = 0.5f * w;
  toast->y = ctx.H - 0.22f * w * c;  // above the bottom row of controls
  auto label = eng::TextObject::create(toast.get(), text, 0, 0, kRoboto, 0.04f * w * c);
  label->name = "exportToast.text";
  label->setFillColor({1, 1, 1, 1});
  const float padX = 0.04f * w * c;
  const float padY = 0.02f * w * c;
  auto box = eng::RoundedRectShape::create(toast.get(), 0, 0, label->width() + 2 * padX,
                                           label->height() + 2 * padY, 0.02f * w * c);
  box->name = "exportToast.box";
  box->setFillColor({0, 0, 0, 0.75f});
  label->toFront();
  std::weak_ptr<eng::Group> held = toast;
  ctx.engine.timers().after(kExportToastMs, [held] {
    if (auto t = held.lock()) t->removeSelf();
  });
}

}  // namespace

std::string exportFileName(const fs::path& dir, std::chrono::system_clock::time_point when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = std::string("run-") + stamp;
  std::string name = base + ".csv";
  std::error_code ec;
  for (int n = 2; fs::exists(dir / name, ec) && n < 1000; ++n) {
    name = base + "-" + std::to_string(n) + ".csv";
  }
  return name;
}

std::string exportCSV(const runDataMap* run, const runDataMap* baseline,
                      const std::vector<std::string>& variables) {
  std::vector<csvColumn> columns;
  if (run != nullptr) columns = csvColumnsOf(*run, variables);
  if (baseline != nullptr) {
    for (const std::string& v : variables) columns.push_back({v + " (baseline)", baseline, v});
  }
  static const runDataMap kNoRows;
  const runDataMap* rows = run != nullptr ? run : baseline != nullptr ? baseline : &kNoRows;
  return runDataToCSV(*rows, columns);
}

std::optional<fs::path> exportRun(appContext& ctx) {
  simControllerModule* sim = ctx.simController.get();
  if (sim == nullptr) return std::nullopt;
  // A run is on show from play until the next reset; idle, only the baseline is.
  const bool hasRun = sim->run && sim->run->runData && (sim->running || sim->simTime > 0);
  std::vector<std::string> variables;
  if (sim->run) {
    for (const variablePtr& v : sim->run->giveRunArray()) {
      if (v->name != "time") variables.push_back(v->name);  // time leads every row
    }
  }
  const fs::path dir = ctx.data.documentsDir();
  const std::string text =
      exportCSV(hasRun ? sim->run->runData.get() : nullptr, sim->baselineRunData.get(), variables);
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string failure;
  // The name is chosen under the lock too, so another instance exporting in the same second
  // takes the next free one instead of replacing this file.
  std::string name;
  if (!ctx.data.withDocumentsLock(
          [&](std::string* why) {
            name = exportFileName(dir, std::chrono::system_clock::now());
            return writeTextFileAtomic(text, dir / name, why);
          },
          &failure)) {
    if (name.empty()) name = exportFileName(dir, std::chrono::system_clock::now());
    eng::logLine("run export: could not write " + (dir / name).string() + ": " + failure);
    showToast(ctx, ctx.texts.format("export.failed", {{"file", name}}));
    return std::nullopt;
  }
  showToast(ctx, name);
  // In a browser the documents folder lies inside the page: the file is handed over as a
  // download there.
  ctx.engine.services().offerDownload(dir / name, "text/csv");
  return dir / name;
}

}  // namespace app
