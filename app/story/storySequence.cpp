// The story's 24 scenes as one table: texts, progress values, navigation and the steps each
// scene runs on the shared diagram, graph panel, controls and model.
#include <utility>

#include "app/story/storyPlacement.h"
#include "app/story/storyRow.h"

namespace app {

namespace {

using keys = std::vector<std::string>;

// These are the diagram's visual keys, three variables and the two arrows that join them. The set
// is built once and handed out by reference, so callers that need to change it copy it first.
const keys& purchasingPowerSet() {
  static const keys set{"salary", "price", "purchasingPower", "priceToPower", "salaryToPower"};
  return set;
}

// Starts from a copy of the purchasing power set, so a key added there appears here too. The price
// side's flow, percentage and arrows into the flow are left out, which keeps inflation off the
// diagram until a scene shows everything.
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

// The fields a step does not name keep the defaults of storyStep; the interpreter reads only those
// its operation uses.
storyStep step(storyOp op) { return {.op = op}; }
storyStep with(storyOp op, std::string arg) { return {.op = op, .arg = std::move(arg)}; }
storyStep onOff(storyOp op, bool on) { return {.op = op, .on = on}; }
// Replaces what is shown instead of adding to it: the interpreter hides everything first, then
// shows each key. That is why scene3 lists "salary" again beside "price".
storyStep reveal(keys k) { return {.op = storyOp::reveal, .keys = std::move(k)}; }
storyStep visual(std::string key) { return with(storyOp::updateVisual, std::move(key)); }
// Rows put this in `will`, so that it runs before the single labels a `did` list switches on.
storyStep labels(bool on) { return onOff(storyOp::toggleLabels, on); }
// The single-label steps only switch a label on; the table switches labels off again with
// labels(false).
storyStep title(std::string key) { return with(storyOp::titleLabel, std::move(key)); }
storyStep value(std::string key) { return with(storyOp::valueLabel, std::move(key)); }
storyStep both(std::string key) { return with(storyOp::titleAndValueLabel, std::move(key)); }
// The offsets shift the focus from the object and are zero unless given. A time of 0, as in
// scene2, is passed on like any other, while most other scenes take 300 ms.
storyStep focus(std::string key, float zoom, double ms, float dx = 0, float dy = 0) {
  return {.op = storyOp::focusOnObject,
          .arg = std::move(key),
          .zoom = zoom,
          .ms = ms,
          .dx = dx,
          .dy = dy};
}
storyStep resetFocus(double ms) { return {.op = storyOp::resetFocus, .ms = ms}; }

// Each of the three rows takes its own copy of this list, so a change here reaches all of them,
// but a placement applied to one row cannot alter the others.
const std::vector<storyStep>& afterSecondRun() {  // scene20 to scene22
  static const std::vector<storyStep> steps{step(storyOp::showEverything), visual("defaults"),
                                            resetFocus(300), step(storyOp::graphOut)};
  return steps;
}

// A null set means the whole diagram. The opening step acts only when the reader comes back from a
// later row: scene10 entered from scene11 redraws the end of scene9's kept run, but entered from
// scene9 it leaves the diagram and graphs as the playback left them. It runs first so that the
// visibility steps apply to the restored picture.
std::vector<storyStep> readRun(const keys* revealed, const char* playScene) {  // 10, 11, 18, 19
  std::vector<storyStep> steps{with(storyOp::showPlayRunEnd, playScene)};
  steps.push_back(revealed ? reveal(*revealed) : step(storyOp::showEverything));
  for (storyOp op : {storyOp::hideUI, storyOp::showBaseline, storyOp::graphIn}) {
    steps.push_back(step(op));
  }
  return steps;
}

// The first run hides the baseline and shows only the set without inflation; the second shows both
// the baseline and the whole diagram. The listener added here is dropped by stopListening in the
// row's `hideWill`, so a play row needs both lists.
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

// The order of the rows is the order of the story: neighbours, progress and the rules below the
// table come from the index, so inserting or moving a row also means checking the numbers compared
// there. Progress, prev, next and nextBuffer are left out of the rows because the loop fills them
// in. Fields must be named in the order storyRow declares them.
std::vector<storyRow> buildSequence() {
  // Resets and reruns the model, then redraws the diagram. Scenes 6 to 8 run it in `will`, so it
  // is done before their `did` lists reveal objects and switch on labels.
  const storyStep atStart = step(storyOp::modelAtStartValues);
  std::vector<storyRow> rows{
      {.name = "scene1",
       .texts = {{"story.scene1.text1", 0.35f, 0.8f}},
       .prevShown = false,
       .prevAction = storyPrev::none,
       .will = {step(storyOp::progressShow)},
       .did = {step(storyOp::hideEverything)}},
      {.name = "scene2",
       .texts = {{"story.scene2.text1", 0.15f, 0.8f}},
       .will = {visual("defaults"), labels(false), step(storyOp::hideEverything)},
       .did = {visual("0"), visual("defaults"), reveal({"salary"}), focus("salary", 2, 0),
               both("salary")}},
      {.name = "scene3",
       .texts = {{"story.scene3.text1", 0.18f, 0.9f}, {"story.scene3.text2", 0.85f, 0.9f}},
       .did = {reveal({"salary", "price"}), both("price"), focus("price", 1.5f, 300, 0.2f)}},
      {.name = "scene3b",
       .texts = {{"story.scene3b.text1", 0.18f, 0.85f}, {"story.scene3b.text2", 0.9f, 0.85f}},
       .did = {reveal({"salary", "price"}), both("price"), focus("price", 1.5f, 300, 0.2f)}},
      {.name = "scene4",
       .texts = {{"story.scene4.text1", 0.2f, 0.8f}},
       .will = {labels(false)},
       .did = {reveal(purchasingPowerSet()), title("purchasingPower"),
               focus("purchasingPower", 1.5f, 300, 0, 0.05f)}},
      {.name = "scene5",
       .texts = {{"story.scene5.text1", 0.15f, 0.85f}},
       .did = {reveal(noInflationSet()), both("annualRaise"),
               focus("salaryIncrease", 1.7f, 300, -0.1f)}},
      {.name = "scene6",
       .texts = {{"story.scene6.text1", 0.2f, 0.9f}},
       .will = {atStart},
       .did = {reveal(noInflationSet()), both("annualRaise"), both("price"), both("salary"),
               focus("salaryIncrease", 1.7f, 300, -0.1f)}},
      {.name = "scene7",
       .texts = {{"story.scene7.text1", 0.18f, 0.9f}},
       .will = {atStart, labels(false)},
       .did = {reveal(noInflationSet()), title("annualRaise"),
               focus("purchasingPower", 1.5f, 300, 0, 0.05f)}},
      {.name = "scene8",
       .texts = {{"story.scene8.text1", 0.85f, 0.9f}},
       .will = {atStart, labels(false)},
       .did = {reveal(noInflationSet()), resetFocus(300)}},
      {.name = "scene9",
       .texts = {{"story.scene9.text1", 0.35f, 0.85f}},
       .kind = storyKind::play,
       .nextShown = false,
       .back = storyBack::withRun,
       .prevAction = storyPrev::leavePlay,
       .will = {with(storyOp::preparePlay, "0"), onOff(storyOp::setCallout, false)},
       .did = playDid(true),
       .hideWill = {step(storyOp::stopListening), onOff(storyOp::setCallout, true)}},
      {.name = "scene10",
       .texts = {{"story.scene10.text1", 0.2f, 0.8f}},
       .did = readRun(&noInflationSet(), "scene9")},
      {.name = "scene11",
       .texts = {{"story.scene11.text1", 0.2f, 0.8f}},
       .did = readRun(&noInflationSet(), "scene9")},
      {.name = "scene12",
       .texts = {{"story.scene12.text1", 0.85f, 0.8f}},
       .did = {reveal(noInflationSet()), visual("defaults"), resetFocus(300),
               step(storyOp::graphOut)}},
      {.name = "scene13",
       .texts = {{"story.scene13.text1", 0.15f, 0.85f}, {"story.scene13.text2", 0.85f, 0.85f}},
       .did = {reveal(noInflationSet()), visual("defaults"), resetFocus(300)}},
      {.name = "scene14",
       .texts = {{"story.scene14.text1", 0.2f, 0.85f}},
       .will = {with(storyOp::setInflationAndRun, "8"), visual("0"), visual("defaults")},
       .did = {step(storyOp::showEverything), focus("priceIncrease", 1.7f, 300, 0.1f),
               value("annualInflation"), both("price")}},
      {.name = "scene15",
       .texts = {{"story.scene15.text1", 0.18f, 0.9f}},
       .did = {step(storyOp::showEverything), focus("priceIncrease", 1.7f, 300, 0.1f),
               value("annualInflation")}},
      {.name = "scene16",
       .texts = {{"story.scene16.text1", 0.18f, 0.9f}},
       .did = {visual("defaults"), step(storyOp::showEverything), resetFocus(300)}},
      {.name = "scene17",
       .texts = {{"story.scene17.text1", 0.25f, 0.85f}},
       .kind = storyKind::play,
       .nextShown = false,
       .back = storyBack::withRun,
       .prevAction = storyPrev::leavePlay,
       .will = {with(storyOp::preparePlay, "8")},
       .did = playDid(false),
       .hideWill = {step(storyOp::stopListening)}},
      {.name = "scene18",
       .texts = {{"story.scene18.text1", 0.25f, 0.85f}},
       .did = readRun(nullptr, "scene17")},
      {.name = "scene19",
       .texts = {{"story.scene19.text1", 0.2f, 0.85f}, {"story.scene19.text2", 0.6f, 0.5f}},
       .did = readRun(nullptr, "scene17")},
      {.name = "scene20", .texts = {{"story.scene20.text1", 0.85f, 0.9f}}, .did = afterSecondRun()},
      {.name = "scene21",
       .texts = {{"story.scene21.text1", 0.15f, 0.9f}, {"story.scene21.text2", 0.85f, 0.9f}},
       .will = {labels(true)},
       .did = afterSecondRun()},
      {.name = "scene22",
       .texts = {{"story.scene22.text1", 0.2f, 0.9f}, {"story.scene22.text2", 0.85f, 0.9f}},
       .will = {labels(false)},
       .did = afterSecondRun()},
      {.name = "scene23",
       .texts = {{"story.scene23.text1", 0.4f, 0.8f}},
       .kind = storyKind::last,
       .nextShown = false,
       .will = {{.op = storyOp::coverFadeIn, .ms = 500}},
       .did = {resetFocus(300), onOff(storyOp::graphToggleVisibility, true), visual("defaults"),
               step(storyOp::graphHide), step(storyOp::hideUI)}},
  };

  // Runs while the rows can still be changed and before the loop, so a placement cannot rely on
  // progress or neighbours.
  applyStoryPlacements(rows);
  // Progress, neighbours and the rules that follow from a scene's place in the story.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The formula makes progress equal to the number in the scene's name: index 2 (scene3) gives
    // 3, index 3 (scene3b) gives 3 again, index 4 (scene4) gives 4 and index 23 (scene23) gives
    // 23. The comparisons with p below can therefore be read as scene numbers.
    storyRow& row = rows[i];
    // scene3b shares the progress value of scene3: the bar stays put between them.
    row.progress = static_cast<int>(i < 3 ? i + 1 : i);
    // The first row keeps its default prev, which agrees with its hidden chevron and
    // storyPrev::none.
    if (i > 0) row.prev = rows[i - 1].name;
    if (row.kind != storyKind::last && i + 1 < rows.size()) row.next = rows[i + 1].name;
    const int p = row.progress;
    // Past the first run the next chevron answers only on itself, so a touch that misses it
    // cannot skip a scene the user is reading (the play scenes and the last keep the area).
    row.nextBuffer = p <= 9 || p == 17 || p == 23;
    // Overwrites whatever the table says for scenes 10 to 16 and 18 to 23, so setting back or
    // prevAction in one of those rows has no effect. The play scenes, 9 and 17, keep their own
    // values.
    if (p >= 10 && p != 17) {
      row.back = storyBack::withGraph;
      row.prevAction = storyPrev::hideControls;
    }
  }
  return rows;
}

}  // namespace

// Built on the first call and kept until the program ends. Scenes hold references to these rows
// and their factories hold pointers, so the vector must stay unchanged once built.
const std::vector<storyRow>& storySequence() {
  static const std::vector<storyRow> rows = buildSequence();
  return rows;
}

// Expects the bare name, "scene9" and not "storyScenes.scene9". An unknown name gives null;
// otherwise the pointer leads into the lasting table.
const storyRow* storyRowNamed(const std::string& name) {
  for (const storyRow& row : storySequence()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Only adds the prefix; the name is not checked against the table.
std::string storySceneName(const std::string& name) { return "storyScenes." + name; }

}  // namespace app
