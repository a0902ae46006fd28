#include "app/workspace/graphManager.h"

#include "app/shell/appContext.h"

namespace app {

const std::vector<plotDefinition>& graphManagerModule::plotDefinitions() {
  static const std::vector<plotDefinition> defs = {
      {"salaryPrice",
       "Salary & Price",
       "$",
       {{"Salary", "salary", "salary", {235 / 255.0f, 128 / 255.0f, 40 / 255.0f, 1}},
        {"Price", "price", "price", {42 / 255.0f, 133 / 255.0f, 250 / 255.0f, 1}}}},
      {"purchasingPower",
       "Purchasing Power",
       "%",
       {{"Purchasing Power", "purchasingPower", "purchasingPower", {0, 0, 0, 1}}}},
  };
  return defs;
}

graphManagerModule::graphManagerModule(appContext& ctx) : ctx_(ctx) {
  w_ = ctx.W;
  h_ = ctx.H;
  c_ = ctx.ARCorrection();
  boundaryHeight = 0.45f * w_ * c_;
}

graphManagerModule::~graphManagerModule() = default;

void graphManagerModule::takeBaselineData(const runDataPtr& data) { baselineData = data; }
void graphManagerModule::drawBaselinePlot() {}
void graphManagerModule::takeRunData(const runDataPtr& data) { runData = data; }
void graphManagerModule::setScales() {}
void graphManagerModule::drawRunPlotAtTime(const std::string&, double) { calloutEnabled = true; }
void graphManagerModule::removeRunPlot() { calloutEnabled = false; }
void graphManagerModule::resetLegendText() {}
void graphManagerModule::showThisPlot(const std::string&) {}
void graphManagerModule::show() { graphShown = true; }
void graphManagerModule::hide() { graphShown = false; }
void graphManagerModule::toggleVisibility(bool) {}
void graphManagerModule::showBaseline() { baselineHidden = false; }
void graphManagerModule::hideBaseline() { baselineHidden = true; }
double graphManagerModule::getAGoodNumberValue(double v) { return v; }
std::string graphManagerModule::getAGoodNumberString(double) { return ""; }
void graphTab::setText(const std::string&) {}

}  // namespace app
