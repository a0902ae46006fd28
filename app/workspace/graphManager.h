#pragma once
// The module `graphManager`: the one graph panel of the app. A pale yellow panel across the
// bottom of the screen, 0.45 W c high, with two plots behind two tabs ("Salary & Price":
// `salary` and `price` in dollars; "Purchasing Power": `purchasingPower` in percent). Each plot
// draws the baseline run as faint lines and the current run as solid lines that grow by one
// segment per playback step; a finger held on a plot reads out the values at a year.
//
// Built once, when the controller loads it at start-up (after the model is published as the
// shared variable `theModel` and the inflation model has published `runTime` and `timeStep`),
// and kept until the app ends. It belongs to no screen: screens show, hide and adjust it through
// the operations below and the shared flags.
//
// Scales: the top of each plot's y axis covers both the baseline and the current run; it is
// read from the diagram's ranges of each series (see rangeOf) and rounded by
// getAGoodNumberValue. The y axis always starts at 0. A plot whose top is not a positive finite
// number (a starting price of 0 makes purchasing power infinite), or none of whose series
// exists in the model, has no usable scale: it draws no lines and no rings, its scale label is
// empty and its read-out shows nothing; the other plot is unaffected.
//
// Reading aids beside the plots: light value labels at every second horizontal grid line (in
// the graph's number format, the top line being the scale label's) and year labels at every
// second year under the x axis; a third tab, "Table", with the run year by year (runTable.h).
//
// Display tree names: `graphGroup`, `graphInfra`, `graphBackground`, `graphAxes` (grid, axes
// and axis texts, hidden under the table tab), `xAxisLabel`, `xAxisMax`, `originLabel`,
// `xAxisYear.<year>`, `blank`; the tabs by their text (group `<plotKey>.tab`, the table's
// `runTable.tab`); each plot by its key with `<plotKey>.sensor`, `<plotKey>.yAxisLabel`,
// `<plotKey>.yAxisValue`, `<plotKey>.gridLabel.<tenths>`, `<plotKey>.noValueText`,
// `<plotKey>.legendText.<varKey>` (its underline `....underline`),
// `<plotKey>.calloutCircles.<varKey>`, `<plotKey>.baselinePlots.<varKey>` and
// `<plotKey>.runPlots.<varKey>`.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/runData.h"
#include "app/model/modelClass.h"
#include "app/model/runDataConsumer.h"
#include "app/workspace/runTable.h"
#include "engine/display/Group.h"
#include "engine/display/LineShape.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/timing/Transitions.h"

namespace app {

class appContext;

// One series of a plot: legend title, model variable (also its key in run data), key of its
// entry in the diagram, colour.
struct graphSeries {
  std::string title;  // catalogue id of the legend
  std::string varKey;
  std::string visualKey;
  eng::Color color;
};

// What a plot is built from.
struct plotDefinition {
  std::string plotKey;
  std::string tabText;  // catalogue id
  std::string yAxisLabel;
  std::vector<graphSeries> varList;
  // Catalogue id of the sentence shown on the plot instead of lines when it has no usable scale
  // (empty: nothing).
  std::string noValueText;
};

// The range numbers the diagram keeps for one variable: the run it took last and the baseline
// it recorded. An unset number is left out of the bounds.
struct graphRange {
  std::optional<double> personalMinValue;
  std::optional<double> personalMaxValue;
  std::optional<double> baselinePersonalMinValue;
  std::optional<double> baselinePersonalMaxValue;
};

// The line of one series (an entry of baselinePlots or runPlots): a group holding the first
// point's dot and one polyline that later points are appended to. It remembers the last point
// added (prevX, prevY, in plot units) and, for a redraw at another scale, every point drawn as
// (time, value).
struct seriesLine {
  std::shared_ptr<eng::Group> group;
  std::shared_ptr<eng::CircleShape> dot;
  std::shared_ptr<eng::LineShape> line;
  std::optional<float> prevX;
  std::optional<float> prevY;
  std::vector<std::pair<double, double>> points;
};

// One plot: a group whose origin is the graph origin; x grows to the right, and a value v is
// drawn v * yAxisScale above the origin (upwards on screen).
struct graphPlot {
  std::string plotKey;
  std::shared_ptr<eng::Group> group;
  std::shared_ptr<eng::RectShape> sensor;  // invisible, hit-testable, over the plot area
  std::vector<graphSeries> varList;
  std::shared_ptr<eng::TextObject> yAxisLabel;  // the unit, turned a quarter turn
  std::shared_ptr<eng::TextObject> yAxisValue;  // the formatted top of the scale
  // The values of the grid lines below the top, at every second tenth of the axis.
  std::vector<std::pair<int, std::shared_ptr<eng::TextObject>>> gridLabels;  // (tenths, text)
  std::shared_ptr<eng::TextObject> noValueText;  // the plot's sentence without a usable scale
  std::vector<std::shared_ptr<eng::CircleShape>> calloutCircles;  // one ring per series
  std::vector<std::shared_ptr<eng::TextObject>> legendText;       // one per series
  double minValue = 0;
  double maxValue = 0;
  double xAxisScale = 0;  // content units per year
  double yAxisScale = 0;  // content units per value unit; 0 while there is no usable scale
  std::map<std::string, seriesLine> baselinePlots;  // by varKey
  std::map<std::string, seriesLine> runPlots;       // by varKey
  int index = 1;                                    // the tab that shows the plot

  // The layers of the lines, below the rings and legends: the run lines always lie above the
  // baseline lines, however often the baseline is redrawn.
  std::shared_ptr<eng::Group> baselineLayer;
  std::shared_ptr<eng::Group> runLayer;
  bool usableScale() const { return yAxisScale > 0; }
};

// A tab: a rounded button with its text; shows plotGroup when tapped.
struct graphTab {
  std::shared_ptr<eng::Group> group;
  std::shared_ptr<eng::RoundedRectShape> buttonBkg;
  std::shared_ptr<eng::TextObject> buttonText;
  std::string plotGroup;  // key of the plot it shows
  std::string textId;     // catalogue id of its text
  void setText(const std::string& text);
};

// Background, axes, grid and axis texts common to both plots.
struct graphInfraParts {
  std::shared_ptr<eng::Group> group;
  std::shared_ptr<eng::RectShape> background;
  std::shared_ptr<eng::Group> axes;  // grid, axes and axis texts: what the table tab hides
  float xO = 0;                      // graph origin, content coordinates of the panel at rest
  float yO = 0;
  float xAxisLength = 0;
  float yAxisLength = 0;
  std::shared_ptr<eng::TextObject> xAxisLabel;   // "Years", or "Year: 3.5" during a read-out
  std::shared_ptr<eng::TextObject> xAxisMax;     // the run length
  std::shared_ptr<eng::TextObject> originLabel;  // "(0,0)"
  std::vector<std::shared_ptr<eng::TextObject>> yearLabels;  // every second year between
  std::shared_ptr<eng::RectShape> blank;                     // the strip that joins the chosen tab
};

class graphManagerModule : public runDataConsumer {
 public:
  static constexpr double kSlideMs = 500;
  static constexpr const char* kEventName = "graphEvent";
  static constexpr const char* kRunTableKey = "runTable";  // the table tab's key

  // The two plots, in the order they are built.
  static const std::vector<plotDefinition>& plotDefinitions();

  // Builds the panel (reads `theModel`, `runTime`, `timeStep` and firstSimDone once), puts it on
  // top of the stage invisible and starts sliding it out of sight.
  explicit graphManagerModule(appContext& ctx);
  ~graphManagerModule() override;
  graphManagerModule(const graphManagerModule&) = delete;
  graphManagerModule& operator=(const graphManagerModule&) = delete;

  // The app's one panel: made on the first call and kept in ctx.graphManager.
  static graphManagerModule& load(appContext& ctx);

  // Stores the baseline run and recomputes the scales of both plots.
  void takeBaselineData(const runDataPtr& data);
  // Redraws the baseline lines of both plots; hides them again while baselineHidden.
  void drawBaselinePlot();
  // Stores the run, recomputes the scales, then redraws the baseline.
  void takeRunData(const runDataPtr& data) override;
  void setScales() override;
  // Adds the point at that time to every series and shows the values in the legends; then the
  // read-out is enabled. The step is not used.
  void drawRunPlotAtTime(const std::string& timeKey, double step = 0);
  // Deletes the run lines, puts the legends back to their titles, disables the read-out.
  void removeRunPlot();
  void resetLegendText();
  // Selects the tab of that plot (or of the table, kRunTableKey); an unknown key does nothing.
  void showThisPlot(const std::string& plotKey);
  // Slide in / out over kSlideMs. Each cancels the other's slide still running.
  void show();
  void hide();
  void toggleVisibility(bool visible);
  void showBaseline();
  void hideBaseline();
  // The comparison button (`compareButton`, its text `compareButton.text`), at the right of
  // the legend row over the plots and of the caption row over the table: shown with that text,
  // or hidden. A release on it calls onCompare.
  void showCompareButton(bool shown, const std::string& text = "");

  // The top of a scale: below 1 up to the next hundredth, below 100 the nearest whole number,
  // below 1,000 the nearest ten, below 100,000 the nearest hundred, else the nearest thousand
  // (halves away from zero, the sign kept; worked on the decimal digits).
  static double getAGoodNumberValue(double v);
  // A series colour as the baseline shows it: 30 % of it over the panel's colour, opaque.
  static eng::Color baselineColour(eng::Color colour);
  // The text of a legend or scale value ("0.13", "5.68", "150", "12 k", "1.23 M", "0.12 B",
  // "0.15 T"). A non-finite number gives "".
  static std::string getAGoodNumberString(double v);

  std::shared_ptr<eng::Group> graphGroup;
  graphInfraParts graphInfra;
  std::map<std::string, graphPlot> plotGroups;
  std::vector<graphTab> tabs;
  std::unique_ptr<runTableView> runTable;
  std::shared_ptr<eng::Group> compareButton;
  std::shared_ptr<eng::RoundedRectShape> compareBkg;
  std::shared_ptr<eng::TextObject> compareText;
  std::function<void()> onCompare;
  float boundaryHeight = 0;
  // How far up from the screen's bottom the panel reaches with its tabs, which stand above its
  // top edge: what must stay clear of the panel lies above this.
  float heightWithTabs() const;
  runDataPtr baselineData;
  runDataPtr runData;
  bool baselineHidden = true;
  bool calloutEnabled = false;
  bool graphShown = false;
  bool inStory = false;

  // Where the scales read the range of a series, by its visualKey: by default the entry of the
  // diagram's `list`; nothing while the diagram has no such entry.
  std::function<std::optional<graphRange>(const std::string& visualKey)> rangeOf;

 private:
  void buildInfra();
  void buildPlot(const plotDefinition& def, int index);
  void buildTab(const std::string& key, const std::string& textId, int index);
  // The panel's words in the language in use (after a switch).
  void applyLanguage();
  void buildRunTable();
  void buildCompareButton();
  // Fits the button's text into the room beside the legends (or the table's caption) of the
  // chosen tab, on one line or, where it is too long, on two.
  void placeCompareButton();
  void setScales(graphPlot& plot);
  // Puts each grid value where no line of the run or the baseline passes under it.
  void placeGridLabels(graphPlot& plot);
  void drawBaselinePlot(graphPlot& plot);
  // Draws every line of the plot again from its own points at the plot's current scale.
  void redrawLines(graphPlot& plot);
  void showValue(graphPlot& plot, size_t i, double value);
  void addPoint(graphPlot& plot, seriesLine& line, const graphSeries& series, double t,
                double value, bool baseline);
  seriesLine newLine(graphPlot& plot, const std::string& varKey, bool baseline);
  bool onSensorTouch(graphPlot& plot, eng::TouchEvent& event);
  void endReadOut(graphPlot& plot);
  void setLegendToTitles(graphPlot& plot);
  void selectTab(graphTab& tab);
  bool hasVariable(const std::string& varKey) const;
  void cancelSlide();
  float unit() const { return w_ * c_; }  // W c, the unit of every size of the panel

  appContext& ctx_;
  std::shared_ptr<modelClass> model_;
  double runTime_ = 10;
  double timeStep_ = 0.25;
  float w_ = 0;
  float h_ = 0;
  float c_ = 1;
  eng::TransitionId slide_ = 0;
  // The run data the current run lines were drawn from: what the read-out reads, so that a
  // read-out always matches the lines on screen. Empty while there are no run lines.
  runDataPtr shownRunData_;
};

}  // namespace app
