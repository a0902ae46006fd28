// The story's 24 scenes as one table: texts, progress values, navigation and the steps each
// scene runs on the shared diagram, graph panel, controls and model.
#include <utility>

#include "app/story/storyRow.h"

namespace app {

namespace {

using keys = std::vector<std::string>;

const keys& purchasingPowerSet() {
  static const keys set{"salary", "price", "purchasingPower", "priceToPower", "salaryToPower"};
  return set;
}

const keys& noInflationSet() {
  static const keys set = [] {
    keys k = purchasingPowerSet();
    for (const char* key : {"salaryToGrowth", "raiseToFlow", "salaryIncrease", "annualRaise"}) {
      k.emplace_back(key);
    }
    return k;
  }();
  return set;
}

storyStep step(storyOp op) { return {.op = op}; }
storyStep with(storyOp op, std::string arg) { return {.op = op, .arg = std::move(arg)}; }
storyStep onOff(storyOp op, bool on) { return {.op = op, .on = on}; }
storyStep reveal(keys k) { return {.op = storyOp::reveal, .keys = std::move(k)}; }
storyStep visual(std::string key) { return with(storyOp::updateVisual, std::move(key)); }
storyStep labels(bool on) { return onOff(storyOp::toggleLabels, on); }
storyStep title(std::string key) { return with(storyOp::titleLabel, std::move(key)); }
storyStep value(std::string key) { return with(storyOp::valueLabel, std::move(key)); }
storyStep both(std::string key) { return with(storyOp::titleAndValueLabel, std::move(key)); }
storyStep focus(std::string key, float zoom, double ms, float dx = 0, float dy = 0) {
  return {.op = storyOp::focusOnObject,
          .arg = std::move(key),
          .zoom = zoom,
          .ms = ms,
          .dx = dx,
          .dy = dy};
}
storyStep resetFocus(double ms) { return {.op = storyOp::resetFocus, .ms = ms}; }

const std::vector<storyStep>& afterSecondRun() {  // scene20 to scene22
  static const std::vector<storyStep> steps{step(storyOp::showEverything), visual("defaults"),
                                            resetFocus(300), step(storyOp::graphOut)};
  return steps;
}

std::vector<storyStep> readRun(const keys* revealed, const char* playScene) {  // 10, 11, 18, 19
  std::vector<storyStep> steps{with(storyOp::showPlayRunEnd, playScene)};
  steps.push_back(revealed ? reveal(*revealed) : step(storyOp::showEverything));
  for (storyOp op : {storyOp::hideUI, storyOp::showBaseline, storyOp::graphIn}) {
    steps.push_back(step(op));
  }
  return steps;
}

std::vector<storyStep> playDid(bool firstRun) {
  return {firstRun ? reveal(noInflationSet()) : step(storyOp::showEverything),
          with(storyOp::showThisPlot, "salaryPrice"),
          step(storyOp::playChevrons),
          step(firstRun ? storyOp::hideBaseline : storyOp::showBaseline),
          step(storyOp::graphIn),
          step(storyOp::playControls),
          step(storyOp::listenForRun),
          step(storyOp::showTexts)};
}

std::vector<storyRow> buildSequence() {
  const storyStep atStart = step(storyOp::modelAtStartValues);
  std::vector<storyRow> rows{
      {.name = "scene1",
       .texts = {{"Congratulations! I am the manager here, and I am delighted to welcome you to "
                  "our company.",
                  0.35f, 0.8f}},
       .prevShown = false,
       .prevAction = storyPrev::none,
       .will = {step(storyOp::progressShow)},
       .did = {step(storyOp::hideEverything)}},
      {.name = "scene2",
       .texts = {{"This is your first job, and your salary is 25,000 a year.", 0.15f, 0.8f}},
       .will = {visual("defaults"), labels(false), step(storyOp::hideEverything)},
       .did = {visual("0"), visual("defaults"), reveal({"salary"}), focus("salary", 2, 0),
               both("salary")}},
      {.name = "scene3",
       .texts = {{"But the things you buy in a year also cost about 25,000. That is too close "
                  "for comfort!",
                  0.18f, 0.9f},
                 {"So you ask your new manager for a salary of 30,000 instead.", 0.85f, 0.9f}},
       .did = {reveal({"salary", "price"}), both("price"), focus("price", 1.5f, 300, 0.2f)}},
      {.name = "scene3b",
       .texts = {{"\"I am sorry, 30,000 is not possible,\" says the manager.", 0.18f, 0.85f},
                 {"\"But your salary may be less tight than it looks. Let me show you why.\"", 0.9f,
                  0.85f}},
       .did = {reveal({"salary", "price"}), both("price"), focus("price", 1.5f, 300, 0.2f)}},
      {.name = "scene4",
       .texts = {{"Your purchasing power is your salary divided by the price of the things you "
                  "buy. Today it is 100 %.",
                  0.2f, 0.8f}},
       .will = {labels(false)},
       .did = {reveal(purchasingPowerSet()), title("purchasingPower"),
               focus("purchasingPower", 1.5f, 300, 0, 0.05f)}},
      {.name = "scene5",
       .texts = {{"Good work earns you an annual raise of 6 %.", 0.15f, 0.85f}},
       .did = {reveal(noInflationSet()), both("annualRaise"),
               focus("salaryIncrease", 1.7f, 300, -0.1f)}},
      {.name = "scene6",
       .texts = {{"So after one year your salary is over 26,000, after two years about 28,000, "
                  "and so on.",
                  0.2f, 0.9f}},
       .will = {atStart},
       .did = {reveal(noInflationSet()), both("annualRaise"), both("price"), both("salary"),
               focus("salaryIncrease", 1.7f, 300, -0.1f)}},
      {.name = "scene7",
       .texts = {{"So your purchasing power rises every year, and a low salary to start with is "
                  "nothing to worry about.",
                  0.18f, 0.9f}},
       .will = {atStart, labels(false)},
       .did = {reveal(noInflationSet()), title("annualRaise"),
               focus("purchasingPower", 1.5f, 300, 0, 0.05f)}},
      {.name = "scene8",
       .texts = {{"You wonder: how high will your purchasing power be after 10 years in this "
                  "job?",
                  0.85f, 0.9f}},
       .will = {atStart, labels(false)},
       .did = {reveal(noInflationSet()), resetFocus(300)}},
      {.name = "scene9",
       .texts = {{"Press play to simulate the model and find out.", 0.35f, 0.85f}},
       .kind = storyKind::play,
       .nextShown = false,
       .back = storyBack::withRun,
       .prevAction = storyPrev::leavePlay,
       .will = {with(storyOp::preparePlay, "0"), onOff(storyOp::setCallout, false)},
       .did = playDid(true),
       .hideWill = {step(storyOp::stopListening), onOff(storyOp::setCallout, true)}},
      {.name = "scene10",
       .texts = {{"Your salary reaches 45,000 a year, and your purchasing power goes from 100 to "
                  "183 %.",
                  0.2f, 0.8f}},
       .did = readRun(&noInflationSet(), "scene9")},
      {.name = "scene11",
       .texts = {{"After 10 years you can buy almost twice as much as you can today!", 0.2f, 0.8f}},
       .did = readRun(&noInflationSet(), "scene9")},
      {.name = "scene12",
       .texts = {{"Pleased, you accept the job and head home.", 0.85f, 0.8f}},
       .did = {reveal(noInflationSet()), visual("defaults"), resetFocus(300),
               step(storyOp::graphOut)}},
      {.name = "scene13",
       .texts = {{"On the way home a headline catches your eye: \"Inflation reaches 8 %\".", 0.15f,
                  0.85f},
                 {"You had left inflation out of your reckoning!", 0.85f, 0.85f}},
       .did = {reveal(noInflationSet()), visual("defaults"), resetFocus(300)}},
      {.name = "scene14",
       .texts = {{"Inflation is the rise of prices over time.", 0.2f, 0.85f}},
       .will = {with(storyOp::setInflationAndRun, "8"), visual("0"), visual("defaults")},
       .did = {step(storyOp::showEverything), focus("priceIncrease", 1.7f, 300, 0.1f),
               value("annualInflation"), both("price")}},
      {.name = "scene15",
       .texts = {{"At 8 % inflation, what costs 25,000 today costs over 27,000 next year and over "
                  "29,000 the year after.",
                  0.18f, 0.9f}},
       .did = {step(storyOp::showEverything), focus("priceIncrease", 1.7f, 300, 0.1f),
               value("annualInflation")}},
      {.name = "scene16",
       .texts = {{"With inflation counted in, what will your purchasing power be after 10 years?",
                  0.18f, 0.9f}},
       .did = {visual("defaults"), step(storyOp::showEverything), resetFocus(300)}},
      {.name = "scene17",
       .texts = {{"Simulate the model once more and look.", 0.25f, 0.85f}},
       .kind = storyKind::play,
       .nextShown = false,
       .back = storyBack::withRun,
       .prevAction = storyPrev::leavePlay,
       .will = {with(storyOp::preparePlay, "8")},
       .did = playDid(false),
       .hideWill = {step(storyOp::stopListening)}},
      {.name = "scene18",
       .texts = {{"Your salary again reaches 45,000, but the things you buy now cost about "
                  "55,000.",
                  0.25f, 0.85f}},
       .did = readRun(nullptr, "scene17")},
      {.name = "scene19",
       .texts = {{"After 10 years you can afford only 82 % of what you can afford today.", 0.2f,
                  0.85f},
                 {"That will not do!", 0.6f, 0.5f}},
       .did = readRun(nullptr, "scene17")},
      {.name = "scene20",
       .texts = {{"You should go back to the company and negotiate again.", 0.85f, 0.9f}},
       .did = afterSecondRun()},
      {.name = "scene21",
       .texts = {{"But first decide what to ask for.", 0.15f, 0.9f},
                 {"You were content with double the purchasing power after 10 years.", 0.85f,
                  0.9f}},
       .will = {labels(true)},
       .did = afterSecondRun()},
      {.name = "scene22",
       .texts = {{"With a first salary of 25,000, which annual raise reaches that goal? With a "
                  "raise of 6 %, which first salary does?",
                  0.2f, 0.9f},
                 {"And how does all this change if inflation falls to 4 %?", 0.85f, 0.9f}},
       .will = {labels(false)},
       .did = afterSecondRun()},
      {.name = "scene23",
       .texts = {{"Now experiment with the model\nto find the answers!", 0.4f, 0.8f}},
       .kind = storyKind::last,
       .nextShown = false,
       .will = {{.op = storyOp::coverFadeIn, .ms = 500}},
       .did = {resetFocus(300), onOff(storyOp::graphToggleVisibility, true), visual("defaults"),
               step(storyOp::graphHide), step(storyOp::hideUI)}},
  };

  // Progress, neighbours and the rules that follow from a scene's place in the story.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    storyRow& row = rows[i];
    // scene3b shares the progress value of scene3: the bar stays put between them.
    row.progress = static_cast<int>(i < 3 ? i + 1 : i);
    if (i > 0) row.prev = rows[i - 1].name;
    if (row.kind != storyKind::last && i + 1 < rows.size()) row.next = rows[i + 1].name;
    const int p = row.progress;
    // Past the first run the next chevron answers only on itself, so a touch that misses it
    // cannot skip a scene the user is reading (the play scenes and the last keep the area).
    row.nextBuffer = p <= 9 || p == 17 || p == 23;
    if (p >= 10 && p != 17) {
      row.back = storyBack::withGraph;
      row.prevAction = storyPrev::hideControls;
    }
  }
  return rows;
}

}  // namespace

const std::vector<storyRow>& storySequence() {
  static const std::vector<storyRow> rows = buildSequence();
  return rows;
}

const storyRow* storyRowNamed(const std::string& name) {
  for (const storyRow& row : storySequence()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

std::string storySceneName(const std::string& name) { return "storyScenes." + name; }

}  // namespace app
