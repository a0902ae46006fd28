#pragma once
// The whole app walked screen by screen for layout findings (layoutFindings.h): every story
// scene in order, with the play scenes before play and while their run plays, and the model
// screen's states (the help tour's pages, free play at rest, a run played out, the graphs
// open, and every picture at the largest size its range allows). Each finding comes back as
// "<screen> at <size>: <finding>".
//
// Run it in another language, or at another size, by giving another layoutSize:
//
//   app::testing::storyApp app(size.options);   // then set the language, then
//   auto findings = app::testing::storyLayoutFindings(app, size);
#include <map>
#include <string>
#include <vector>

#include "app/screens/mainMenu.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"
#include "engine/scenes/SceneManager.h"
#include "layoutFindings.h"
#include "storyApp.h"

namespace app::testing {

struct layoutSize {
  std::string label;  // "540x960 desktop"
  eng::HeadlessOptions options;
};
inline void PrintTo(const layoutSize& size, std::ostream* out) { *out << size.label; }

// The sizes every layout is checked at, in the desktop and the phone build.
inline std::vector<layoutSize> layoutSizes() {
  std::vector<layoutSize> sizes;
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1536, 2048}}) {
    const std::string wh = std::to_string(w) + "x" + std::to_string(h);
    sizes.push_back({wh + " desktop", {.width = w, .height = h}});
    sizes.push_back({wh + " phone", {.width = w, .height = h, .environment = "simulator"}});
  }
  return sizes;
}

inline void addFindings(std::vector<std::string>& out, const std::string& where,
                        const std::vector<std::string>& found) {
  for (const std::string& f : found) out.push_back(where + ": " + f);
}

// What each scene's text speaks of, which must be drawn whole on the screen: the value or the
// title label of a diagram variable.
inline const std::map<std::string, std::vector<std::string>>& storySubjects() {
  static const std::map<std::string, std::vector<std::string>> subjects{
      {"scene2", {"salary.valueText"}},
      {"scene3", {"salary.valueText", "price.valueText"}},
      {"scene3b", {"salary.valueText", "price.valueText"}},
      {"scene4", {"purchasingPower.titleText"}},
      {"scene5", {"annualRaise.valueText"}},
      {"scene6", {"salary.valueText", "annualRaise.valueText"}},
      {"scene10", {"salary.valueText", "purchasingPower.valueText"}},
      {"scene11", {"purchasingPower.valueText"}},
      {"scene14", {"price.valueText", "annualInflation.valueText"}},
      {"scene15", {"annualInflation.valueText", "price.valueText"}},
      {"scene18", {"salary.valueText", "price.valueText"}},
      {"scene19", {"purchasingPower.valueText"}},
  };
  return subjects;
}

inline std::vector<std::string> subjectFindings(storyApp& story, const storyRow& row) {
  std::vector<std::string> out;
  const auto found = storySubjects().find(row.name);
  if (found == storySubjects().end()) return out;
  const eng::Bounds screen = screenOf(story.app());
  for (const std::string& name : found->second) {
    const eng::DisplayObject* label = story.app().find(name);
    if (label == nullptr || !eng::isDrawn(*label)) {
      out.push_back(name + " is not shown");
    } else if (eng::offScreenShare(eng::drawnBounds(*label), screen) > kSliverShare) {
      out.push_back(name + " lies off the screen");
    }
  }
  return out;
}

// Every story scene from scene1 to scene23, forward, as a reader goes through them.
inline std::vector<std::string> storyLayoutFindings(storyApp& story, const layoutSize& size) {
  std::vector<std::string> out;
  eng::HeadlessApp& app = story.app();
  story.enterStory();
  for (int guard = 0; guard < 30 && story.scene() != nullptr; ++guard) {
    const std::string scene = story.current();
    const std::string where = scene + " at " + size.label;
    addFindings(out, where, overlapFindings(app));
    addFindings(out, where, cutLabelFindings(app));
    addFindings(out, where, subjectFindings(story, story.scene()->row()));
    if (story.scene()->row().kind == storyKind::play) {
      app.tapOn(story.sim().playIcon);
      app.advance(600);  // most of the run: the pictures near their largest, every label on
      addFindings(out, where + " (playing)", overlapFindings(app));
      app.advanceUntil([&] { return !story.sim().isSimRunning(); }, 3000);
      app.advance(storyApp::kSettleMs);
    } else if (story.scene()->row().kind == storyKind::last) {
      break;
    } else {
      story.next();
    }
    if (story.current() == scene) {
      out.push_back(where + ": the story did not move on");
      break;
    }
  }
  return out;
}

inline std::vector<std::string> sliderPanelFindings(eng::HeadlessApp& app,
                                                    simControllerModule& sim) {
  std::vector<std::string> out;
  if (!sim.sliderTableView || !sim.tickIcon) return {"no slider panel"};
  const eng::TableView& list = *sim.sliderTableView;
  if (list.numRows() != 4) out.push_back(std::to_string(list.numRows()) + " slider rows, not 4");
  if (list.contentHeight() > list.height() + 0.5f) {
    out.push_back("the slider rows reach past the list's end: " +
                  std::to_string(static_cast<int>(list.contentHeight())) + " of " +
                  std::to_string(static_cast<int>(list.height())));
  }
  // No icon on its row's title.
  for (const eng::DisplayObject* icon :
       app.findAll([](const eng::DisplayObject& d) { return endsWith(d.name, ".sliderIcon"); })) {
    const std::string key =
        icon->name.substr(0, icon->name.size() - std::string(".sliderIcon").size());
    const eng::DisplayObject* title = app.find(key + ".sliderTitleText");
    if (title != nullptr &&
        eng::sharedArea(eng::drawnBounds(*icon), eng::drawnBounds(*title)) > 0) {
      out.push_back(icon->name + " lies on " + title->name);
    }
  }
  // The tick on no row's title, value or unit.
  const eng::DisplayObject* circle = app.find("tickIcon.circle");
  if (circle == nullptr) return {"no tick"};
  const eng::Bounds tick = eng::drawnBounds(*circle);
  for (const eng::DisplayObject* text : app.findAll([](const eng::DisplayObject& d) {
         return endsWith(d.name, ".sliderTitleText") || endsWith(d.name, ".sliderValueText") ||
                endsWith(d.name, ".sliderUnitText");
       })) {
    if (eng::isDrawn(*text) && eng::sharedArea(tick, eng::drawnBounds(*text)) > 0) {
      out.push_back("the tick lies on " + text->name);
    }
  }
  return out;
}

// The model screen on a first visit: the help tour's pages, then free play.
inline std::vector<std::string> modelLayoutFindings(wholeApp& whole, const layoutSize& size) {
  std::vector<std::string> out;
  eng::HeadlessApp& app = whole.app();
  const auto W = static_cast<float>(size.options.width);
  const auto H = static_cast<float>(size.options.height);
  constexpr double kPast = 700;
  auto check = [&](const std::string& state) {
    const std::string where = "model screen, " + state + ", at " + size.label;
    addFindings(out, where, overlapFindings(app));
    addFindings(out, where, offScreenFindings(app, W, H));
    addFindings(out, where, cutLabelFindings(app));
  };
  app.tapOn(app.find("modelButton"));
  app.advance(kPast);
  if (app.scenes().currentScene() != mainMenu::kModelScene) {
    return {"the model screen did not open at " + size.label};
  }
  for (int page = 1; page <= 4; ++page) {
    check("help page " + std::to_string(page));
    app.tapOn(app.find(page < 4 ? "nextChevron" : "gotIt"));
    app.advance(kPast);
  }
  check("at rest");
  simControllerModule& sim = *whole.ctx().simController;
  app.tapOn(sim.playIcon);
  app.advance(100);  // the run starts 10 ms after the press
  app.advanceUntil([&] { return !sim.isSimRunning(); }, 3000);
  app.advance(kPast);
  check("after a run");
  addFindings(out, "model screen, after a run, at " + size.label, clashFindings(app));
  app.tapOn(sim.showGraphIcon);
  app.advance(kPast);
  check("graphs open");
  app.tapOn(sim.showHideIcon);
  app.advance(kPast);
  // The slider panel: every row whole inside its list, the tick on none of their texts.
  app.tapOn(sim.slidersIcon);
  app.advance(kPast);
  addFindings(out, "model screen, slider panel, at " + size.label, sliderPanelFindings(app, sim));
  app.tapOn(sim.tickIcon);
  app.advance(kPast);
  // Every picture at the top of its range, as large as a run draws it.
  for (auto& [key, visual] : whole.ctx().visualManager->list) {
    if (auto* v = dynamic_cast<variableVisual*>(visual.get())) v->showValue(v->baselineMaxValue);
  }
  app.advance(100);
  check("pictures at their largest");
  addFindings(out, "model screen, pictures at their largest, at " + size.label, clashFindings(app));
  return out;
}

}  // namespace app::testing
