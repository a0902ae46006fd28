// Produces the reference runs that ship in resources/: the inflation model run once with
// annual inflation 0 (baselineRun.json) and once with every value at its default
// (baselineRun_withInflation.json).
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/model/runModule.h"
#include "app/model/theModelFile.h"

namespace {

bool writeRun(const std::filesystem::path& folder, const char* fileName, bool withInflation) {
  app::evalModule eval;
  eng::SharedStore shared;
  auto model = std::make_shared<app::theModelFileModule>(eval, shared);
  if (!withInflation) model->setEquation("annualInflation", "0");
  app::runModule run;  // writes no file of its own
  if (!run.setLiveModel(model)) return false;
  app::dataModule out(folder, folder);
  return out.saveJSONData(app::runDataToJSON(*run.runData), fileName);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  std::filesystem::path folder = argv[1];
  if (!writeRun(folder, "baselineRun.json", false) ||
      !writeRun(folder, "baselineRun_withInflation.json", true)) {
    std::fprintf(stderr, "pennyrise_baselines: could not write the runs into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
