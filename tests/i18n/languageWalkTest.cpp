// The whole app in each shipped language, from the real start-up: every story scene and the
// model screen's states at three sizes with every text in its language and nothing clipped,
// the story's numbers as the runs give them in that language's format, and the info menu's
// language row switching the app at once and for the next start.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/core/languages.h"
#include "app/shell/infoMenu.h"
#include "app/shell/languageChoice.h"
#include "app/story/unitSpacing.h"
#include "app/workspace/diagramNumberFormat.h"
#include "app/workspace/simController.h"
#include "engine/base/Log.h"
#include "engine/scenes/SceneManager.h"
#include "engine/testing/TempDir.h"
#include "layoutWalk.h"
#include "storyApp.h"
#include "textFitFindings.h"

namespace app {
namespace {

using testing::storyApp;

struct languageAtSize {
  std::string code;
  int width;
  int height;
};
// gtest finds this through the argument's namespace, so it has to stay beside languageAtSize.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const languageAtSize& p, std::ostream* out) {
  *out << p.code << " " << p.width << "x" << p.height;
}

// Crosses each shipped language with the three sizes, so a newly shipped language joins the walk
// without a change here.
std::vector<languageAtSize> languagesAtSizes() {
  std::vector<languageAtSize> all;
  for (const languageInfo& language : shippedLanguages()) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1536, 2048}}) {
      all.push_back({language.code, w, h});
    }
  }
  return all;
}

// Years are looked up as text, so year 10 is the key "10". A missing year or key throws from at()
// and fails the test; the run itself must not be null.
double at(const runDataPtr& run, int year, const std::string& key) {
  return run->at(std::to_string(year)).at(key);
}

// A whole number in thousands as the language writes it in a story text: 45000 as "45,000",
// "45.000".
std::string thousands(const appContext& ctx, double value) {
  // Rounds down, so 45999 gives 45 and then "45,000". By then lround only turns a whole double
  // into a long. The text is built in the English form because ctx.number takes that and rewrites
  // it for the language.
  const long k = std::lround(std::floor(value / 1000));
  return ctx.number(std::to_string(k) + ",000");
}

class LanguageWalk : public ::testing::TestWithParam<languageAtSize> {
 protected:
  eng::HeadlessOptions options() const {
    return {.width = GetParam().width, .height = GetParam().height};
  }
  std::string where(const std::string& screen) const {
    return screen + " in " + GetParam().code + " at " + std::to_string(GetParam().width) + "x" +
           std::to_string(GetParam().height);
  }
  // Reports each finding as a failure that does not stop the test, so one walk lists the faults of
  // a screen together and still goes on to the next screen.
  void expectFits(eng::HeadlessApp& app, const std::string& screen) const {
    const auto W = static_cast<float>(GetParam().width);
    const auto H = static_cast<float>(GetParam().height);
    for (const std::string& f : testing::textFitFindings(app, W, H)) {
      ADD_FAILURE() << where(screen) << ": " << f;
    }
  }
};

TEST_P(LanguageWalk, TheStoryReadsInTheLanguageWithItsNumbersAndEveryTextFits) {
  storyApp story(options(), GetParam().code);
  appContext& ctx = story.ctx();
  // Stops here if the app came up in another language, since the checks below take their expected
  // texts from ctx and would agree with the wrong language too.
  ASSERT_EQ(ctx.texts.language(), GetParam().code);
  expectFits(story.app(), "main menu");
  story.enterStory();
  // The guard bounds the walk at 30 scenes, so a story that goes round in circles still ends. The
  // normal way out is the break at the last scene.
  for (int guard = 0; guard < 30 && story.scene() != nullptr; ++guard) {
    // Held as a copy, because it is compared with the current scene's name after the story has
    // moved on.
    const std::string name = story.current();
    const storyRow& row = story.scene()->row();
    for (size_t i = 0; i < row.texts.size(); ++i) {
      // The objects are numbered from 1, so texts[0] is shown by "storyText1". The cast gives null
      // for a missing object as well as for one that is not a text.
      auto* text =
          dynamic_cast<eng::TextObject*>(story.inScene("storyText" + std::to_string(i + 1)));
      ASSERT_NE(text, nullptr) << where(name);
      // The expected text goes through keepUnitsWithNumbers as well, so this compares the text as
      // shown. The searches in "said" further down use the text without that step.
      EXPECT_EQ(text->text(), keepUnitsWithNumbers(ctx.text(row.texts[i].text))) << where(name);
    }
    expectFits(story.app(), name);
    const runDataPtr& run = story.sim().run->runData;
    // Needs each scene's row to hold at least one text. The numbers checked below are looked for
    // in the first one only.
    const std::string said = ctx.text(row.texts.front().text);
    if (name == "scene10" || name == "scene18") {
      // The run's salary after 10 years, its thousands in the text, its value on the label.
      const double salary = at(run, 10, "salary");
      EXPECT_NE(said.find(thousands(ctx, salary)), std::string::npos)
          << where(name) << ": " << said;
      EXPECT_EQ(story.valueText("salary"), ctx.number(diagramNumberFormat(salary))) << where(name);
      const std::string power = std::to_string(std::lround(at(run, 10, "purchasingPower")));
      if (name == "scene10") {
        EXPECT_NE(said.find(power), std::string::npos) << where(name);
      }
    }
    if (name == "scene18") {
      const double price = at(run, 10, "price");
      // The price is rounded to the nearest thousand, unlike the salary: 25752 is looked for as
      // "26,000", where thousands() would give "25,000". That is why the helper is not used here.
      EXPECT_NE(said.find(ctx.number(std::to_string(std::lround(price / 1000)) + ",000")),
                std::string::npos)
          << where(name) << ": " << said;
      EXPECT_EQ(story.valueText("price"), ctx.number(diagramNumberFormat(price))) << where(name);
    }
    if (name == "scene19") {
      const std::string power = std::to_string(std::lround(at(run, 10, "purchasingPower")));
      // The space before the percent sign is part of what is looked for, so each language's text
      // has to write it that way, English included.
      EXPECT_NE(said.find(power + " %"), std::string::npos) << where(name) << ": " << said;
    }
    // How a scene is left depends on its kind: a play scene by playing its run to the end, others
    // by next().
    if (row.kind == storyKind::play) {
      story.playToEnd();
    } else if (row.kind == storyKind::last) {
      // Leaves before the check that the story moved on, which the last scene could not meet.
      break;
    } else {
      story.next();
    }
    // Ends the test at the scene that is stuck, instead of checking the same scene again until the
    // guard runs out.
    ASSERT_NE(story.current(), name) << where(name) << ": the story did not move on";
  }
  // Tells a walk that reached the end from one that stopped because the guard ran out or the scene
  // was gone.
  EXPECT_EQ(story.current(), "scene23");
}

TEST_P(LanguageWalk, TheModelScreensStatesFitInTheLanguage) {
  storyApp whole(options(), GetParam().code);
  eng::HeadlessApp& app = whole.app();
  simControllerModule& sim = *whole.ctx().simController;
  // The button is found by its text in the tested language, so the tap also needs the main menu to
  // show that text.
  app.tapOn(app.findText(whole.ctx().text(mainMenu::kModelText)));
  app.advance(700);
  for (int page = 1; page <= 4; ++page) {
    expectFits(app, "help page " + std::to_string(page));
    // Pages 1 to 3 are left by the chevron and page 4 by "gotIt", which closes the help and
    // uncovers the model screen.
    app.tapOn(app.find(page < 4 ? "nextChevron" : "gotIt"));
    app.advance(700);
  }
  expectFits(app, "model screen at rest");
  app.tapOn(sim.playIcon);
  // Gives the run time to start. Otherwise the wait below could see a simulation that is not
  // running yet and end at once.
  app.advance(100);
  app.advanceUntil([&] { return !sim.isSimRunning(); }, 3000);
  app.advance(700);
  expectFits(app, "model screen after a run");
  app.tapOn(sim.showGraphIcon);
  app.advance(700);
  expectFits(app, "graphs open");
  for (const char* tab : {"purchasingPower.tab", "runTable.tab"}) {
    if (eng::DisplayObject* t = app.find(tab)) {
      app.tapOn(t);
      app.advance(300);
      expectFits(app, std::string("graphs, ") + tab);
    }
  }
  app.tapOn(sim.showHideIcon);
  app.advance(700);
  app.tapOn(sim.slidersIcon);
  app.advance(700);
  expectFits(app, "slider panel");
}

TEST_P(LanguageWalk, TheInfoScreensFitInTheLanguage) {
  testing::wholeApp whole(options(), true, GetParam().code);
  eng::HeadlessApp& app = whole.app();
  app.tapOn(app.find("infoIcon"));
  app.advance(400);
  expectFits(app, "info menu");
  app.tapOn(app.find("keyLimitations"));
  app.advance(400);
  expectFits(app, "key limitations");
  app.tapOn(app.find("backIcon"));
  app.advance(400);
  // The first tap led from the limitations to the info menu; this one leads on to the main menu,
  // where the badge is tapped.
  app.tapOn(app.find("backIcon"));
  app.advance(400);
  app.tapOn(app.find("appNameBadge"));
  app.advance(800);
  expectFits(app, "about overlay");
}

// gtest allows only letters, digits and underscores in these names and wants them unique, so
// PrintTo's form with a space will not do. An example is "de_540x960".
std::string paramName(const ::testing::TestParamInfo<languageAtSize>& info) {
  return info.param.code + "_" + std::to_string(info.param.width) + "x" +
         std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageWalk, ::testing::ValuesIn(languagesAtSizes()),
                         paramName);

// ---- choosing the language --------------------------------------------------------------------

TEST(LanguageChoiceTest, TheInfoMenusRowSwitchesAtOnceAndTheChoiceSurvivesARestart) {
  // Outlives both apps below. Each block destroys its app before the next one opens the same
  // folder, which is what makes the second a restart.
  eng::TempDir documents;
  {
    testing::wholeApp whole({.documents = documents.path()});
    eng::HeadlessApp& app = whole.app();
    ASSERT_EQ(whole.ctx().texts.language(), "en");
    app.scenes().gotoScene(infoMenu::kName);
    app.advance(400);
    ASSERT_NE(app.findText("Key Limitations"), nullptr);
    app.tapOn(app.find("language.de"));
    // Much shorter than the waits for a change of scene, because the open menu itself has to
    // change its texts.
    app.advance(50);
    EXPECT_EQ(whole.ctx().texts.language(), "de");
    EXPECT_NE(app.findText("Grenzen des Modells"), nullptr) << "the menu's texts changed at once";
    EXPECT_EQ(app.findText("Key Limitations"), nullptr);
    EXPECT_TRUE(app.isShown(app.find("language.en")));
    // The shared views are relabelled too.
    EXPECT_EQ(whole.ctx().visualManager->variable("salary")->titleText->text(),
              whole.ctx().text("layout.salary.title"));
    // Rules out that the two sides above agree only because both are still English.
    EXPECT_NE(whole.ctx().visualManager->variable("salary")->titleText->text(), "Salary");
    // Back on the main menu, which is built anew in German.
    app.tapOn(app.find("backIcon"));
    app.advance(400);
    EXPECT_NE(app.findText("die Geschichte"), nullptr);
    // Read while the app is still running, so the choice must already be on disk and not wait for
    // a clean exit. A missing key reads as "" and fails the comparison.
    std::ifstream in(documents.path() / "appData.json");
    EXPECT_EQ(nlohmann::json::parse(in).value("language", ""), "de");
  }
  {
    // No language is passed, so German has to come from what the first app left in the folder.
    testing::wholeApp again({.documents = documents.path()});
    EXPECT_EQ(again.ctx().texts.language(), "de") << "the choice is kept";
    EXPECT_NE(again.app().findText("das Modell"), nullptr);
  }
  {
    // Asked for on the command line, a language wins over the kept choice for that run.
    testing::wholeApp asked({.documents = documents.path()}, true, "es");
    // Spanish is neither the kept choice nor the English of the first start, so only the request
    // can explain it.
    EXPECT_EQ(asked.ctx().texts.language(), "es");
    EXPECT_NE(asked.app().findText("el Modelo"), nullptr);
  }
}

// The alert for an equation that names something that is no variable is in the app's language.
TEST(LanguageChoiceTest, TheEquationAlertIsInTheLanguage) {
  const struct {
    const char* code;
    const char* title;
    const char* message;
    const char* button;
  } cases[] = {
      {"en", "Error in annualRaise eqn", "bonus is not a defined variable in eqnStmt bonus*2",
       "OK"},
      {"es", "Error en la ecuación de annualRaise",
       "bonus no es una variable definida en la ecuación bonus*2", "Aceptar"},
      {"de", "Fehler in der Gleichung von annualRaise",
       "bonus ist keine definierte Variable in der Gleichung bonus*2", "OK"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so nothing kept by one language's app reaches the next.
    eng::TempDir documents;
    testing::wholeApp whole({.documents = documents.path()}, true, c.code);
    // No time is advanced before the alerts are read, so the alert must have been raised by the
    // time this call returns.
    whole.ctx().simController->theModel->setEquation("annualRaise", "bonus*2");
    const std::vector<eng::AlertRequest>& alerts = whole.app().alerts();
    // Guards the alerts[0] below and also refuses a second alert for the same equation.
    ASSERT_EQ(alerts.size(), 1u) << c.code;
    EXPECT_EQ(alerts[0].title, c.title) << c.code;
    EXPECT_EQ(alerts[0].message, c.message) << c.code;
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string>{c.button}) << c.code;
  }
}

TEST(LanguageChoiceTest, AskedSystemAndKeptChoicesInTheirOrder) {
  eng::TempDir documents;
  dataModule data(documents.path(), PENNYRISE_TEST_RESOURCE_DIR);
  appDataModule appData(data);
  // The order is asked, kept, system, then English. Asked "de" beats kept "es", and kept "es"
  // beats the system's "de_DE.UTF-8", which counts as "de". Asked "fr" has no texts and goes
  // straight to English with a log line, although the system says "de". A kept number is passed
  // over without a log line, so the system's "de" is used.
  const struct {
    const char* kept;  // nullptr: none; "7": a number
    const char* asked;
    const char* system;
    const char* expected;
    bool logs;
  } cases[] = {
      {nullptr, "", "", "en", false},         {nullptr, "", "de_DE.UTF-8", "de", false},
      {"es", "", "de_DE.UTF-8", "es", false}, {"es", "de", "", "de", false},
      {nullptr, "fr", "de", "en", true},      {nullptr, "", "fr_FR.UTF-8", "en", true},
      {"7", "", "de", "de", false},           {"xx", "", "", "en", false},
  };
  for (const auto& c : cases) {
    // One table serves all the cases, so without this the "es" of an earlier case would still be
    // there for those that keep nothing.
    appData.table().erase(kLanguageKey);
    if (c.kept != nullptr) {
      appData.table()[kLanguageKey] =
          std::string(c.kept) == "7" ? nlohmann::json(7) : nlohmann::json(c.kept);
    }
    // Created after the table is set up, so the lines counted below come from startLanguage.
    eng::LogCapture log;
    EXPECT_EQ(startLanguage(appData, c.asked, c.system), c.expected)
        << "kept " << (c.kept ? c.kept : "-") << ", asked '" << c.asked << "', system '" << c.system
        << "'";
    EXPECT_EQ(log.lines().size(), c.logs ? 1u : 0u) << c.asked << " " << c.system;
    // The count above does not stop the test when it fails, so the list may be empty here and must
    // be checked before its first line is read.
    if (c.logs && !log.lines().empty()) {
      // rfind from position 0 matches only at the start of the line.
      EXPECT_EQ(log.lines()[0].rfind("language: no texts for \"", 0), 0u) << log.lines()[0];
      EXPECT_NE(log.lines()[0].find("\", using English"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace app
