// The layout editor on the whole app: the start-up copies of the layouts, the saves that stay in
// force with the editor off, and, with the editor built in, selecting, dragging, the keys, the
// label and sign drags and the grid overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/core/data.h"
#include "app/workspace/arrowVisual.h"
#include "app/workspace/builtInLayouts.h"
#include "app/workspace/layoutAmendments.h"
#include "app/workspace/layoutGrid.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/variableVisual.h"
#include "app/workspace/visualEditor.h"
#include "app/workspace/visualManager.h"
#include "app/workspace/zoomModule.h"
#include "fixtureResources.h"
#include "fullApp.h"

namespace app::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVisualKeys[] = {"salary",         "price",       "salaryIncrease",
                                       "priceIncrease",  "annualRaise", "annualInflation",
                                       "purchasingPower"};

nlohmann::json readDocuments(eng::HeadlessApp& app, const std::string& file) {
  auto json = readJSONFile(app.documentsDir() / file);
  EXPECT_TRUE(json.has_value()) << file << " was not written";
  return json.value_or(nlohmann::json::object());
}

nlohmann::json readShipped(const std::string& file) {
  return readJSONFile(fs::path(PENNYRISE_TEST_RESOURCE_DIR) / file)
      .value_or(nlohmann::json::object());
}

// The whole app with the editor made by the given switches, the diagram shown as the model
// screen shows it (zoom gestures on; on the phone build multitouch on).
class editorApp {
 public:
  explicit editorApp(layoutEditorSwitches switches, eng::HeadlessOptions options = {})
      : full(std::move(options), true, [switches](appContext& ctx) {
          ctx.visualEditor = std::make_shared<visualEditorModule>(ctx, switches);
        }) {
    ctx().visualManager->showEverything(true);
    ctx().visualManager->onTapInfoAllowed = true;
    ctx().zoomModule->toggleSensor(true);
    if (!ctx().isChromeBuild) full.engine().input().setMultitouch(true);
    full.app().frames(1);
  }

  appContext& ctx() { return full.ctx(); }
  eng::HeadlessApp& app() { return full.app(); }
  visualEditorModule& editor() { return *ctx().visualEditor; }
  visualManagerModule& diagram() { return *ctx().visualManager; }
  float W() { return ctx().W; }
  float H() { return ctx().H; }
  diagramVisual& visual(const std::string& key) { return *diagram().list.at(key); }
  nlohmann::json& entry(const std::string& key) { return *visual(key).imageData; }
  eng::Point at(const std::string& name) {
    eng::DisplayObject* object = full.find(name);
    EXPECT_NE(object, nullptr) << "no object named " << name;
    return object != nullptr ? eng::HeadlessApp::centreOf(*object) : eng::Point{};
  }
  void touch(const std::string& name) {
    const eng::Point p = at(name);
    app().touchBegan(p);
    app().touchEnded(p);
  }
  nlohmann::json savedVariable(const std::string& key) {
    return readDocuments(app(), visualEditorModule::kVariableLayoutFile)[key];
  }
  nlohmann::json savedArrow(const std::string& key) {
    return readDocuments(app(), visualEditorModule::kArrowLayoutFile)[key];
  }

  fullApp full;
};

layoutEditorSwitches editorOn() { return {.editorEnabled = true}; }

// --- start-up copies ------------------------------------------------------------------------

TEST(LayoutEditorStartUp, CopiesAsReadThenWithTheAmendmentsMerged) {
  // A layout in the older form: the raise's long arrow, small percentage labels, no card
  // texts, a fixed range on purchasing power.
  fixtureResources resources{{"variableImageData.json", "arrowImageData.json"}};
  nlohmann::json variables = builtInVariableImageData();
  variables["purchasingPower"]["minCalibrationValue"] = 50;
  variables["purchasingPower"]["maxCalibrationValue"] = 150;
  const nlohmann::json arrows = builtInArrowImageData();
  resources.writeJSON("variableImageData.json", variables);
  resources.writeJSON("arrowImageData.json", arrows);
  eng::HeadlessOptions options;
  options.resources = resources.dir();
  editorApp e({}, options);

  EXPECT_EQ(readDocuments(e.app(), visualEditorModule::kVariableBackupFile), variables);
  EXPECT_EQ(readDocuments(e.app(), visualEditorModule::kArrowBackupFile), arrows);

  const nlohmann::json savedArrows = readDocuments(e.app(), visualEditorModule::kArrowLayoutFile);
  for (const char* key : {"raiseToFlow", "inflationToFlow"}) {
    EXPECT_EQ(savedArrows[key]["imageKey"], "medStrtArrow") << key;
  }
  const nlohmann::json saved = readDocuments(e.app(), visualEditorModule::kVariableLayoutFile);
  EXPECT_FALSE(saved["purchasingPower"].contains("minCalibrationValue"));
  EXPECT_FALSE(saved["purchasingPower"].contains("maxCalibrationValue"));
  const nlohmann::json shipped = readShipped("variableImageData.json");
  for (const char* key : kVisualKeys) {
    for (const char* field : {"titleText", "eqnText", "infoText"}) {
      EXPECT_EQ(saved[key][field], shipped[key][field]) << key << "." << field;
    }
  }
  for (const char* key : {"annualRaise", "annualInflation"}) {
    EXPECT_EQ(saved[key]["fontScale"], 0.8) << key;
  }

  // The visuals on screen keep what they were made from: the long arrow is still longer than
  // its twin, and purchasing power keeps its fixed range.
  EXPECT_GT(e.visual("raiseToFlow").image->height(), e.visual("inflationToFlow").image->height());
  auto* power = e.diagram().variable("purchasingPower");
  ASSERT_NE(power, nullptr);
  EXPECT_EQ(power->minCalibrationValue, 50);
}

TEST(LayoutEditorStartUp, MergeSetsDeletesAndMakesMissingEntries) {
  nlohmann::json layout = {{"a", {{"x", 1}, {"y", 2}}}, {"odd", 5}};
  mergeAmendments(layout, {{"a", {{"x", 3}, {"z", "new"}}, {"y", "absent"}},
                           {"b", {{"x", 4}}, {}},
                           {"odd", {{"x", 6}}, {}}});
  const nlohmann::json expected = {
      {"a", {{"x", 3}, {"z", "new"}}}, {"b", {{"x", 4}}}, {"odd", {{"x", 6}}}};
  EXPECT_EQ(layout, expected);
  nlohmann::json notAnObject = nlohmann::json::array();
  mergeAmendments(notAnObject, variableImageAmendments());
  EXPECT_EQ(notAnObject, nlohmann::json::array());
}

TEST(LayoutEditorStartUp, BuiltInEntriesWithTheAmendmentsGiveTheShippedFiles) {
  editorApp e({.rebuildLayouts = true});
  EXPECT_EQ(readDocuments(e.app(), visualEditorModule::kVariableBackupFile),
            builtInVariableImageData());
  EXPECT_EQ(readDocuments(e.app(), visualEditorModule::kVariableLayoutFile),
            readShipped("variableImageData.json"))
      << "builtInLayouts.cpp and the resources' variableImageData.json differ";
  EXPECT_EQ(readDocuments(e.app(), visualEditorModule::kArrowLayoutFile),
            readShipped("arrowImageData.json"))
      << "builtInLayouts.cpp and the resources' arrowImageData.json differ";
  // The built-in entries have no card texts, and the amendments do not reach the screen.
  auto* salary = e.diagram().variable("salary");
  ASSERT_NE(salary, nullptr);
  EXPECT_EQ(salary->onTapInfo.infoText, "");
  EXPECT_EQ(e.diagram().list.size(), 13u);
}

TEST(LayoutEditorStartUp, UnwritableDocumentsSkipTheSavesQuietly) {
  // A plain file where the documents folder should be: nothing can be written into it.
  const fs::path blocker =
      fs::temp_directory_path() / ("pennyrise-nodocs-" + std::to_string(::getpid()));
  std::ofstream(blocker) << "not a folder";
  {
    eng::HeadlessOptions options;
    options.documents = blocker;
    editorApp e({}, options);
    EXPECT_FALSE(e.editor().saveImageData());
    EXPECT_TRUE(e.app().pressEscape());
    for (const std::string& line : e.app().log().lines()) {
      EXPECT_EQ(line.find("ImageData"), std::string::npos) << line;
    }
    // The app runs on: a run plays to its end.
    e.ctx().simController->showUI(true);
    e.full.tap("playIcon");
    e.app().advance(2000);
    EXPECT_EQ(e.full.text("timeText"), "10 yrs");
  }
  fs::remove(blocker);
}

// --- saves that hold with the editor off ------------------------------------------------------

TEST(LayoutEditorSaves, PinchWritesNothingWhileTheLayoutIsUnchanged) {
  editorApp e({}, [] {
    eng::HeadlessOptions options;
    options.environment = "simulator";  // the phone build pinches
    return options;
  }());
  ASSERT_FALSE(e.ctx().isChromeBuild);
  const int before = e.editor().fileWrites();
  const float W = e.W();
  const float H = e.H();
  // Two fingers on the empty top corners: 2 began, 2 x 48 moved, 2 ended.
  e.app().pinch({0.1f * W, 0.05f * H}, {0.3f * W, 0.05f * H}, {0.05f * W, 0.05f * H},
                {0.35f * W, 0.05f * H}, 48);
  EXPECT_LE(e.editor().fileWrites() - before, 1);
  EXPECT_GT(e.diagram().visualsGroup->xScale, e.diagram().sN) << "the pinch reached the sensor";

  // The files still end up as if every call had written: one removed behind the module's
  // back is back after the next touch.
  fs::remove(e.app().documentsDir() / visualEditorModule::kVariableLayoutFile);
  e.app().tap({0.1f * W, 0.05f * H});
  EXPECT_EQ(readDocuments(e.app(), visualEditorModule::kVariableLayoutFile),
            *e.diagram().variableImageData);
}

TEST(LayoutEditorSaves, EscapeSavesAndEveryKeyIsHandledWithTheEditorOff) {
  editorApp e({});
  e.entry("salary")["xF"] = 0.25;
  EXPECT_TRUE(e.app().pressEscape());
  EXPECT_EQ(e.savedVariable("salary")["xF"], 0.25);
  for (const char* key : {"q", "right", "x", "up"}) {
    EXPECT_TRUE(e.app().pressKey(key)) << key;
  }
  // Off, the editor attaches nothing: touching a picture selects nothing, and the cards work.
  e.touch("salary.image");
  EXPECT_TRUE(e.editor().selectedKeys().empty());
  EXPECT_TRUE(e.ctx().onTapManager->areYouEnabled());
}

// --- the editor on --------------------------------------------------------------------------

TEST(LayoutEditor, SelectsByTouchAndAddsWithTheAddKey) {
  editorApp e(editorOn());
  using keys = std::vector<std::string>;
  e.touch("salary.image");
  EXPECT_EQ(e.editor().selectedKeys(), keys{"salary"});
  auto* highlight = dynamic_cast<eng::RectShape*>(e.full.find("salary.highlight"));
  ASSERT_NE(highlight, nullptr);
  EXPECT_FLOAT_EQ(highlight->strokeWidth, 0.008f * e.W());
  EXPECT_FLOAT_EQ(highlight->alpha, 0.3f);
  EXPECT_EQ(highlight->fillColor.a, 0);

  e.touch("price.image");
  EXPECT_EQ(e.editor().selectedKeys(), keys{"price"});
  EXPECT_EQ(e.full.find("salary.highlight"), nullptr);

  e.app().key(visualEditorModule::kAddKey, eng::KeyPhase::Down);
  e.touch("salary.image");
  e.touch("raiseToFlow.image");
  e.app().key(visualEditorModule::kAddKey, eng::KeyPhase::Up);
  EXPECT_EQ(e.editor().selectedKeys(), (keys{"price", "salary", "raiseToFlow"}));
  // A touch on a visual already selected keeps the selection, so the group can be dragged.
  e.touch("salary.image");
  EXPECT_EQ(e.editor().selectedKeys().size(), 3u);

  // The cards are off while the editor is on.
  EXPECT_FALSE(e.ctx().onTapManager->areYouEnabled());
  EXPECT_FALSE(e.full.shown("onTapGroup"));
}

TEST(LayoutEditor, DragAtZoomTwoMovesHalfAsFarAndSavesThePlace) {
  editorApp e(editorOn());
  e.diagram().visualsGroup->setScale(2);
  e.ctx().engine.shared().set(zoomModule::kZoomValueKey, 2.0);
  e.app().key(visualEditorModule::kAddKey, eng::KeyPhase::Down);
  e.touch("price.image");
  e.touch("salary.image");
  e.app().key(visualEditorModule::kAddKey, eng::KeyPhase::Up);
  const float salaryX = e.visual("salary").x;
  const float salaryY = e.visual("salary").y;
  const float priceX = e.visual("price").x;
  const eng::Point onScreen = e.at("salary.image");

  e.app().drag(onScreen, {onScreen.x + 100, onScreen.y + 60}, 5);
  const float W = e.W();
  EXPECT_NEAR(e.visual("salary").x, salaryX + 50, 1e-3);
  EXPECT_NEAR(e.visual("salary").y, salaryY + 30, 1e-3);
  EXPECT_NEAR(e.visual("price").x, priceX + 50, 1e-3) << "every selected visual moves";
  // At the diagram's scale 2 the picture followed the finger.
  EXPECT_NEAR(e.at("salary.image").x, onScreen.x + 100, 0.5);
  EXPECT_NEAR(e.savedVariable("salary")["xF"].get<double>(), (salaryX + 50) / W, 1e-6);
  EXPECT_NEAR(e.savedVariable("salary")["yF"].get<double>(), (salaryY + 30) / W, 1e-6);
  EXPECT_NEAR(e.savedVariable("price")["xF"].get<double>(), (priceX + 50) / W, 1e-6);
}

TEST(LayoutEditor, KeysTurnFlipAndScaleTheSelection) {
  editorApp e(editorOn());
  e.touch("salary.image");
  auto& salary = dynamic_cast<variableVisual&>(e.visual("salary"));
  const double turned = e.entry("salary").value("rotation", 0.0);
  const double scale = e.entry("salary").value("refScale", 1.0);

  struct step {
    const char* key;
    double rotation;
    double refScale;
  };
  const step steps[] = {
      {"right", turned + 2, scale}, {"right", turned + 4, scale},
      {"left", turned + 2, scale},  {"down", turned + 2, scale + 0.1},
      {"up", turned + 2, scale},    {"up", turned + 2, scale - 0.1},
  };
  for (const step& s : steps) {
    e.app().pressKey(s.key);
    const nlohmann::json saved = e.savedVariable("salary");
    EXPECT_NEAR(saved.value("rotation", 0.0), s.rotation, 1e-9) << s.key;
    EXPECT_NEAR(salary.image->rotation, s.rotation, 1e-4) << s.key;
    EXPECT_NEAR(saved.value("refScale", 1.0), s.refScale, 1e-9) << s.key;
    EXPECT_NEAR(salary.xScale, s.refScale, 1e-5) << s.key;
  }

  // Up stops at 0.1: the scale never reaches 0.
  for (int i = 0; i < 20; ++i) e.app().pressKey("up");
  EXPECT_DOUBLE_EQ(e.savedVariable("salary")["refScale"].get<double>(), 0.1);
  EXPECT_FLOAT_EQ(salary.xScale, 0.1f);
  e.app().pressKey("down");
  EXPECT_NEAR(e.savedVariable("salary")["refScale"].get<double>(), 0.2, 1e-9);

  // Flips toggle, and a run's picture sizes keep them.
  e.app().pressKey("x");
  EXPECT_EQ(e.savedVariable("salary")["xFlip"], true);
  e.app().pressKey("y");
  EXPECT_EQ(e.savedVariable("salary")["yFlip"], true);
  e.diagram().updateVisual("defaults");
  EXPECT_LT(salary.image->xScale, 0);
  EXPECT_LT(salary.image->yScale, 0);
  e.app().pressKey("x");
  EXPECT_EQ(e.savedVariable("salary")["xFlip"], false);
  EXPECT_GT(salary.image->xScale, 0);

  // An arrow flips its picture the same way.
  e.touch("inflationToFlow.image");
  const float arrowScale = e.visual("inflationToFlow").image->xScale;
  e.app().pressKey("x");
  EXPECT_FLOAT_EQ(e.visual("inflationToFlow").image->xScale, -arrowScale);
  EXPECT_EQ(e.savedArrow("inflationToFlow")["xFlip"], true);
}

TEST(LayoutEditor, EscapeSavesAndClearsTheSelectionAndTheAddKeySaves) {
  editorApp e(editorOn());
  e.touch("salary.image");
  e.entry("salary")["yF"] = -0.2;
  EXPECT_TRUE(e.app().pressEscape());
  EXPECT_TRUE(e.editor().selectedKeys().empty());
  EXPECT_EQ(e.full.find("salary.highlight"), nullptr);
  EXPECT_EQ(e.savedVariable("salary")["yF"], -0.2);

  e.entry("salary")["yF"] = -0.1;
  e.app().key(visualEditorModule::kAddKey, eng::KeyPhase::Down);
  e.app().pressKey("s");
  e.app().key(visualEditorModule::kAddKey, eng::KeyPhase::Up);
  EXPECT_EQ(e.savedVariable("salary")["yF"], -0.1);
}

TEST(LayoutEditor, TitleLabelSetsTheDistanceAndTheSignItsPlace) {
  editorApp e(editorOn());
  e.diagram().visualsGroup->setScale(2);
  e.ctx().engine.shared().set(zoomModule::kZoomValueKey, 2.0);
  auto& salary = dynamic_cast<variableVisual&>(e.visual("salary"));
  const float titleY = salary.titleText->y;
  const eng::Point title = e.at("salary.titleText");
  e.app().drag(title, {title.x + 40, title.y - 40}, 4);
  // Vertical only, divided by the zoom; the pill follows; the visual is not selected.
  EXPECT_NEAR(salary.titleText->y, titleY - 20, 1e-3);
  EXPECT_FLOAT_EQ(salary.titleBkg->y, salary.titleText->y);
  EXPECT_TRUE(e.editor().selectedKeys().empty());
  const double expected = -static_cast<double>(salary.titleText->y) * e.ctx().sizeClass() /
                          (e.W() * salary.image->width());
  EXPECT_NEAR(e.savedVariable("salary")["distFactor"].get<double>(), expected, 1e-6);
  EXPECT_GT(expected, e.entry("price")["distFactor"].get<double>()) << "farther above";

  auto& arrow = dynamic_cast<arrowVisual&>(e.visual("priceToGrowth"));
  const eng::Point sign = e.at("priceToGrowth.polarityText");
  const float signX = arrow.polarityText->x;
  const float signY = arrow.polarityText->y;
  e.app().drag(sign, {sign.x + 30, sign.y + 20}, 3);
  // The sign follows the finger as it moves, not divided by the zoom.
  EXPECT_NEAR(arrow.polarityText->x, signX + 30, 1e-3);
  EXPECT_NEAR(arrow.polarityText->y, signY + 20, 1e-3);
  EXPECT_NEAR(e.savedArrow("priceToGrowth")["polarityXF"].get<double>(), (signX + 30) / e.W(),
              1e-6);
  EXPECT_NEAR(e.savedArrow("priceToGrowth")["polarityYF"].get<double>(), (signY + 20) / e.W(),
              1e-6);
}

TEST(LayoutEditor, GridShowsTheTouchedPointsLayoutCoordinates) {
  editorApp e({.editorEnabled = true, .gridOverlay = true});
  EXPECT_EQ(e.full.text("layoutGrid.xFText"), "xF: ");
  EXPECT_EQ(e.full.text("layoutGrid.yFText"), "yF: ");
  const float W = e.W();
  const float H = e.H();
  e.app().tap({W / 2 + 0.123f * W, H / 2 - 0.301f * W});
  EXPECT_EQ(e.full.text("layoutGrid.xFText"), "xF: 0.12");
  EXPECT_EQ(e.full.text("layoutGrid.yFText"), "yF: -0.3");
  // The grid only looks: a touch on a picture under it still selects the picture.
  e.touch("salary.image");
  EXPECT_EQ(e.editor().selectedKeys(), std::vector<std::string>{"salary"});

  struct caseOf {
    double share;
    const char* text;
  };
  for (const caseOf& c : {caseOf{0, "0"}, caseOf{-0.001, "0"}, caseOf{0.5, "0.5"},
                          caseOf{-0.125, "-0.13"}, caseOf{1.004, "1"}}) {
    EXPECT_EQ(layoutGrid::coordinateText(c.share), c.text) << c.share;
  }
}

}  // namespace
}  // namespace app::testing
