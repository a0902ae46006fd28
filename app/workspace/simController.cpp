// Start-up, runs and playback of the controller. The control row lives in simControls.cpp, the
// slider panel in sliderPanel.cpp, the calls into the views in simControllerViews.cpp.
#include "app/workspace/simController.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/model/theModelFile.h"
#include "app/shell/appContext.h"
#include "app/shell/languageChoice.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/onTapManager.h"
#include "engine/base/Log.h"
#include "engine/scenes/SceneManager.h"
#include "engine/widgets/Theme.h"

namespace app {

namespace {

// Rounds halves up to the nearest hundredth, so repeated additions of the step can't drift off the
// time points: 2.9999999 becomes 3. The playback step therefore has to be a whole number of
// hundredths to keep its spacing.
double round2(double v) { return std::floor(v * 100 + 0.5) / 100; }

}  // namespace

eng::TransitionId fadeTo(eng::Transitions& transitions,
                         const std::shared_ptr<eng::DisplayObject>& object, float alpha,
                         double ms) {
  eng::TransitionOptions options;
  options.time = ms;
  options.alpha = alpha;
  return transitions.to(object, std::move(options));
}

simControllerModule::simControllerModule(appContext& ctx) : ctx_(ctx) {
  // The model first: the run module, the diagram, the graphs and the cards read `theModel`
  // when they load.
  eval = std::make_unique<evalModule>(&ctx.engine.services());
  // The callback outlives this constructor and holds ctx by reference, so the context must outlive
  // the evaluator.
  eval->setUndefinedWordAlert(
      [&ctx](std::string_view varName, std::string_view word, std::string_view eqn) {
        return eng::AlertRequest{
            ctx.texts.format("eqn.errorTitle", {{"variable", std::string(varName)}}),
            ctx.texts.format("eqn.undefinedWord",
                             {{"word", std::string(word)}, {"eqn", std::string(eqn)}}),
            {ctx.text("alert.ok")}};
      });
  theModel = std::make_shared<theModelFileModule>(*eval, ctx.engine.shared());
  ctx.engine.shared().set("theModel", theModel);
  eng::setTheme(ctx.engine, "light");
  run = std::make_unique<runModule>(&ctx.data);
}

// The timers, the listener and the two view callbacks hold a bare `this`; each is taken back here,
// or it would later call into a destroyed controller.
simControllerModule::~simControllerModule() {
  eng::Timers& timers = ctx_.engine.timers();
  for (eng::TimerId id :
       {tickTimer_, playTimer_, applyTimer_, graphButtonTimer_, captureTimer_, restoreTimer_}) {
    if (id != 0) timers.cancel(id);
  }
  if (onTapInfoListener_ != 0) ctx_.engine.input().removeListener(onTapInfoListener_);
  if (ctx_.graphManager) ctx_.graphManager->onCompare = nullptr;
  if (ctx_.onTapManager) ctx_.onTapManager->valueNow = nullptr;
}

// The order matters: the run is connected to the views before the first run so that they receive
// it, and the new and default values are read from the run array only after setLiveModel.
void simControllerModule::start() {
  if (started_) return;
  started_ = true;
  connectRunToViews();

  // The shipped baseline. The app always ships it; should it be missing or unreadable the app
  // still starts, with an empty baseline.
  std::optional<runDataMap> baseline;
  if (auto json = ctx_.data.loadJSONDataResource(runModule::kRunFileName)) {
    baseline = runDataFromJSON(*json);
  }
  if (!baseline) {
    eng::logLine("simController: no baseline run in the resources, starting without one");
    baseline.emplace();
  }
  baselineRunData = std::make_shared<const runDataMap>(std::move(*baseline));
  // The baseline goes in ahead of the first run, the order useBaseline keeps too, because the
  // diagram takes its baseline ranges from the first data it gets.
  diagramTakeRunData(baselineRunData);
  diagramUpdateVisual("defaults");
  graphsTakeBaseline(baselineRunData);
  graphsDrawBaseline();

  // The first run: the views hold it and baselineRun.json is written.
  run->setLiveModel(theModel);

  for (const variablePtr& v : run->giveRunArray()) {
    // A variable without a value enters neither map, which checkBaselineRun counts as unchanged.
    if (!v->value) continue;
    newValues[v->name] = *v->value;
    defaultValues[v->name] = *v->value;
  }

  buildControls();
  hideUI(true);
  buildSliderPanel();
  // A switch of language draws the slider rows again and relabels the panel's reset.
  ctx_.engine.input().addEventListener(
      kLanguageEvent,
      [this](const nlohmann::json&) {
        if (sliderResetText) sliderResetText->setText(ctx_.text("slider.reset"));
        if (sliderTableView) sliderTableView->reloadData();
      },
      sliderPanel);
  hideSliderStuff(true);

  timeHorizon = theModel->getRunTime();
  visualTimeStep = theModel->getTimeStep();
  ctx_.engine.shared().set("visualTimeStep", visualTimeStep);
  simTime = 0;
  paused = false;
  running = false;

  onTapInfoListener_ = ctx_.engine.input().addEventListener(
      kOnTapInfoEvent, [this](const nlohmann::json& payload) { onTapInfo(payload); });
  if (ctx_.graphManager) ctx_.graphManager->onCompare = [this] { onCompareTouch(); };
  if (ctx_.onTapManager) {
    ctx_.onTapManager->valueNow = [this](const std::string& key) { return valueNowLine(key); };
  }
}

std::string simControllerModule::singularUnit() const {
  const auto* units = ctx_.engine.shared().get<std::vector<std::string>>("timeUnits");
  return unitText(units != nullptr && !units->empty() ? units->front() : "yr");
}

std::string simControllerModule::pluralUnit() const {
  const auto* units = ctx_.engine.shared().get<std::vector<std::string>>("timeUnits");
  // A list holding only one unit gives no plural, so it falls back to "yrs" just as an empty list
  // does.
  return unitText(units != nullptr && units->size() > 1 ? (*units)[1] : "yrs");
}

// The model names its time units in English; the catalogue has them in the language in use.
std::string simControllerModule::unitText(const std::string& unit) const {
  // A unit "yr" is looked up as "time.unit.yr"; without such an entry the model's own word is
  // shown.
  const std::string id = "time.unit." + unit;
  return ctx_.texts.has(id) ? ctx_.text(id) : unit;
}

void simControllerModule::runModel() {
  // The run comes first, as finishing it hands the diagram the data that the calibration works on.
  run->run();
  diagramCalibrate();
}

void simControllerModule::playClicked() {
  // Only a playback under way can be resumed; a pause that came before any tick leaves
  // nothing to resume, so play starts a fresh run.
  if (paused && running) {
    resumeSimulation();
  } else {
    resetSimulation();
    runSimulation();
  }
}

void simControllerModule::runSimulation() {
  runModel();
  stepSimulation();
}

void simControllerModule::pauseClicked() { pauseSimulation(); }

// Only sets the flag: a tick already pending still shows its time point, then schedules no other.
// If that was the last point, the playback ends as usual and the next play starts afresh.
void simControllerModule::pauseSimulation() { paused = true; }

void simControllerModule::resumeSimulation() {
  paused = false;
  // A tick still pending (pause and resume within one tick) carries on by itself; a second
  // one now would show a time point twice.
  if (tickTimer_ != 0 && ctx_.engine.timers().pending(tickTimer_)) return;
  stepSimulation();
}

void simControllerModule::resetClicked() { resetSimulation(); }

void simControllerModule::resetSimulation() {
  // Makes callbacks scheduled through afterIfCurrent before this reset return without acting.
  ++epoch_;
  cancelTimer(tickTimer_);
  cancelTimer(playTimer_);
  simTime = 0;
  if (timeText) timeText->setText("0 " + singularUnit());
  paused = false;
  running = false;
  diagramUpdateVisual("defaults");
  graphsRemoveRunPlot();
  // Cleared before the button is updated, which reads it; the button then stays only while the
  // user's own baseline is in force.
  runEnded_ = false;
  updateCompareButton();
}

void simControllerModule::stepSimulation() {
  // The timer that led here has fired, so its id must not pass for a pending tick.
  tickTimer_ = 0;
  simTime = round2(std::min(simTime, timeHorizon));
  // The label shows the nearest whole number, halves up: 2.25 reads 2 and 2.5 reads 3.
  const auto years = static_cast<long long>(std::floor(simTime + 0.5));
  if (timeText) timeText->setText(std::to_string(years) + " " + pluralUnit());
  const std::string key = timeKey(simTime);
  diagramUpdateVisual(key);
  graphsDrawRunAt(key, visualTimeStep);
  // Moves on even when paused, so resuming shows the next point and doesn't repeat this one.
  simTime += visualTimeStep;

  // With horizon 10 and step 0.25, the tick at 10 leaves 10.25 and ends the playback after 41
  // points. A step that doesn't divide the horizon ends on the last multiple below it: 0.3 stops
  // at 9.9.
  if (round2(simTime) <= timeHorizon) {
    if (!paused) {
      const bool started = !running;
      running = true;
      // Needed only on the first tick, and after `running` is set, since that is what hides the
      // button.
      if (started) updateCompareButton();
      tickTimer_ = ctx_.engine.timers().after(tickDelay, [this] { stepSimulation(); });
    }
    return;
  }

  // The last time point has just been shown.
  running = false;
  runEnded_ = true;
  updateCompareButton();
  diagramAllowInfo(true);
  showPauseUIButton(false);
  showResetUIButton(true);
  showPlayUIButton(true);
  showSliderUIButton(true);
  // Comes after the general end state because it overrides part of it: a story scene gets neither
  // the reset button nor the info taps.
  if (inStory) {
    raiseSimEvent({{"simCompleted", true}});
    showResetUIButton(false);
    diagramAllowInfo(false);
  }
  // The flag is saved, so the baseline is brought up this way only after the first completed
  // playback.
  if (!ctx_.appData.get("firstSimDone")) {
    ctx_.appData.set("firstSimDone", true);
    ctx_.appData.save();
    graphsShowBaseline();
  }
}

void simControllerModule::forceReset() {
  forceResetDefaultInitValues();
  showPauseUIButton(false);
  showResetUIButton(false);
  showPlayUIButton(true);
  showSliderUIButton(true);
  if (inStory && simUI) {
    // A fade still under way would go on changing the opacity and undo the zero set below.
    if (uiFade_ != 0) ctx_.engine.transitions().cancel(uiFade_);
    uiFade_ = 0;
    simUI->alpha = 0;
  }
  resetClicked();
}

void simControllerModule::forceResetDefaultInitValues() {
  // Drops a delayed apply from the slider panel, so it can't run after the defaults are back.
  cancelTimer(applyTimer_);
  for (auto& [key, value] : newValues) {
    if (auto it = defaultValues.find(key); it != defaultValues.end()) value = it->second;
  }
  applyNewValues();
}

bool simControllerModule::checkBaselineRun() const {
  for (const variablePtr& v : run->giveRunArray()) {
    auto n = newValues.find(v->name);
    auto d = defaultValues.find(v->name);
    // Missing from both maps counts as equal, missing from just one as a change.
    if (n == newValues.end() || d == defaultValues.end()) {
      if (n != newValues.end() || d != defaultValues.end()) return false;
      continue;
    }
    // Exact comparison works here because both maps start from the same number and a reset copies
    // the default back unchanged.
    if (n->second != d->second) return false;
  }
  return true;
}

// The two stocks take a new initial value, while the raise and inflation have their equations
// replaced by the number as text.
void simControllerModule::applyNewValues() {
  for (const char* stock : {"salary", "price"}) {
    if (auto it = newValues.find(stock); it != newValues.end()) {
      theModel->setInitValue(stock, it->second);
    }
  }
  for (const char* aux : {"annualRaise", "annualInflation"}) {
    if (auto it = newValues.find(aux); it != newValues.end()) {
      theModel->setEquation(aux, evalModule::textForm(it->second));
    }
  }
  // The `true` prepares the model without running it; the new values show in results only after
  // the next runModel.
  run->setLiveModel(theModel, true);
  diagramUpdateVisual("defaults");
}

void simControllerModule::raiseSimEvent(const nlohmann::json& params) {
  if (!inStory) return;
  ctx_.engine.input().dispatchEvent(kSimEvent, {{"name", kSimEvent}, {"params", params}});
}

void simControllerModule::cancelTimer(eng::TimerId& id) {
  if (id != 0) ctx_.engine.timers().cancel(id);
  // Zero stands for "nothing scheduled"; updateCompareButton relies on it for playTimer_.
  id = 0;
}

eng::TimerId simControllerModule::afterIfCurrent(double ms, std::function<void()> fn) {
  // Epoch and scene are copied at scheduling time and compared when the timer fires: a step made
  // in epoch 3 does nothing once a reset has moved on to 4. The caller keeps the returned id in a
  // member the destructor cancels, as the callback uses `this`.
  const unsigned epoch = epoch_;
  std::string scene = ctx_.engine.scenes().currentScene();
  return ctx_.engine.timers().after(
      ms, [this, epoch, scene = std::move(scene), fn = std::move(fn)] {
        if (epoch != epoch_ || scene != ctx_.engine.scenes().currentScene()) return;
        fn();
      });
}

}  // namespace app
