#pragma once
// One row of the story's sequence: everything that makes one story scene what it is. The
// scene type (storyScene) runs any row; the rows themselves are the table in storySequence.cpp.
//
// Steps are data: an operation on the shared views with its arguments, run in order when the
// scene shows ("will", "did") or hides ("will").
#include <string>
#include <vector>

namespace app {

enum class storyOp {
  // The progress bar.
  progressShow,
  // The diagram.
  hideEverything,  // at once
  showEverything,  // at once
  updateVisual,    // arg: time key or "defaults"
  toggleLabels,    // on
  reveal,          // keys: hideEverything, then each key shown at once
  titleLabel,      // arg: key
  valueLabel,      // arg: key
  titleAndValueLabel,
  focusOnObject,  // arg, zoom, ms, dx, dy
  resetFocus,     // ms
  // The graph panel and the controls.
  hideUI,  // at once
  showBaseline,
  hideBaseline,
  showThisPlot,  // arg: plot key
  graphIn,
  graphOut,
  graphToggleVisibility,  // on
  graphHide,
  // The model.
  modelAtStartValues,
  setInflationAndRun,  // arg: the equation text of annualInflation
  // Back into the scenes that read a play scene's run: that run's end on the diagram and the
  // graphs, when the diagram has moved on since (arg: the play scene).
  showPlayRunEnd,
  // The play scenes.
  preparePlay,  // arg: the equation text of annualInflation
  setCallout,   // on
  playChevrons,
  playControls,
  listenForRun,
  stopListening,
  showTexts,
  // The last scene.
  coverFadeIn,  // ms
};

struct storyStep {
  storyOp op;
  std::string arg{};
  std::vector<std::string> keys{};
  float zoom = 1;
  double ms = 0;
  float dx = 0;
  float dy = 0;
  bool on = true;
};

// A text block: the catalogue id of its text, centre height as a share of H and wrapping width
// as a share of W.
struct storyText {
  std::string text{};
  float height = 0.5f;
  float width = 0.8f;
};

// What the back icon does before going to the main menu.
enum class storyBack {
  diagram,    // the diagram vanishes and jumps home
  withGraph,  // also the controls and the graph panel go
  withRun,    // also a run under way is paused
};

// What the previous chevron does before going back.
enum class storyPrev {
  none,          // the first scene: nothing at all
  plain,         // straight back
  leavePlay,     // controls hidden, panel invisible and sliding out
  hideControls,  // controls hidden
};

enum class storyKind { plain, play, last };

struct storyRow {
  std::string name{};  // "scene1" ... (the scene manager knows it as storyScenes.<name>)
  int progress = 0;
  std::vector<storyText> texts{};
  std::string prev{};  // empty: none
  std::string next{};  // empty: none (the last scene goes on by its tick; a play scene by its run)
  storyKind kind = storyKind::plain;
  bool prevShown = true;
  bool nextShown = true;
  bool nextBuffer = true;  // whether the next chevron has an enlarged touch area
  storyBack back = storyBack::diagram;
  storyPrev prevAction = storyPrev::plain;
  std::vector<storyStep> will{};
  std::vector<storyStep> did{};  // after the progress update
  std::vector<storyStep> hideWill{};
};

// The story's scenes in their order; neighbours filled in.
const std::vector<storyRow>& storySequence();
// The row of that scene name ("scene9"), or nullptr.
const storyRow* storyRowNamed(const std::string& name);
// The scene manager's name for a story scene: "storyScenes.scene9".
std::string storySceneName(const std::string& name);

}  // namespace app
