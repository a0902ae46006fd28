// Window-free parts of the desktop platform: options, address checks and the opener, folders,
// the video start's environment, letterbox, event translation, the capture file, the window icon
// and the refusal to start without a display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/DisplayCheck.h"
#include "engine/platform/DisplayOpening.h"
#include "engine/platform/EventTranslator.h"
#include "engine/platform/Folders.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/SdlServices.h"
#include "engine/platform/SystemOpener.h"
#include "engine/platform/VideoStartEnvironment.h"
#include "engine/platform/WindowIcon.h"
#include "engine/testing/TempDir.h"
#include "tests/engine_window/Spawn.h"

namespace fs = std::filesystem;
using eng::PlatformEvent;

namespace {

// Turns a map into the lookup that the environment readers take, so a row can describe an
// environment without touching the process's own. A name not in the map gives nullopt, while a
// name mapped to "" gives an empty string; several tables rely on that difference, as with an
// empty XDG_DATA_HOME or DBUS_SESSION_BUS_ADDRESS.
eng::EnvLookup envOf(std::map<std::string, std::string> vars) {
  // The map is moved into the closure, so the returned lookup owns its data and stays valid after
  // the caller's map is gone.
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace

// Each row states the whole result, so it also checks that options not given keep their defaults
// of 640 by 1136, no folder, no phone and no help. A value may follow as the next argument or
// after '=', and the separator in a size may be 'x' or 'X'.
TEST(LaunchOptions, ParsesEveryOption) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
    std::string documents;
    bool phone, help;
  };
  const Case cases[] = {
      {{}, 640, 1136, "", false, false},
      {{"--size", "1080x1920"}, 1080, 1920, "", false, false},
      {{"--size=1536X2048", "--phone"}, 1536, 2048, "", true, false},
      {{"--documents", "/tmp/d", "--help"}, 640, 1136, "/tmp/d", false, true},
      {{"--documents=rel/dir"}, 640, 1136, "rel/dir", false, false},
  };
  for (const Case& c : cases) {
    std::string label = c.args.empty() ? "(none)" : c.args[0];
    eng::ParsedOptions p = eng::parseLaunchOptions(c.args);
    EXPECT_EQ(p.error, "") << label;
    EXPECT_EQ(p.options.contentWidth, c.width) << label;
    EXPECT_EQ(p.options.contentHeight, c.height) << label;
    // An absent folder is folded into "" so that one string column serves both kinds of row.
    EXPECT_EQ(p.options.documents.value_or("").string(), c.documents) << label;
    EXPECT_EQ(p.options.phone, c.phone) << label;
    EXPECT_EQ(p.options.help, c.help) << label;
  }
}

// Covers a missing value, an empty one, a value given to a flag that takes none, and a stray word.
// The size rows refuse a zero or negative side, a third number, and 99999999999, which does not
// fit a 32-bit int.
TEST(LaunchOptions, BadOptionsNameTheProblem) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--size"}, "--size needs a value"},
      {{"--size", "1080"}, "bad --size '1080'"},
      {{"--size", "0x100"}, "bad --size"},
      {{"--size", "-5x100"}, "bad --size"},
      {{"--size", "10x20x30"}, "bad --size"},
      {{"--size", "99999999999x2"}, "bad --size"},
      {{"--documents"}, "--documents needs a folder"},
      {{"--documents="}, "--documents needs a folder"},
      {{"--phone=yes"}, "unknown option '--phone=yes'"},
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
      {{"--phone", "file.json"}, "unknown option 'file.json'"},
  };
  for (const Case& c : cases) {
    eng::ParsedOptions p = eng::parseLaunchOptions(c.args);
    // Looks for the text inside the error, so a row may give just the part that matters, such as
    // "bad --size" without the quoted value. The label uses back(), which needs at least one
    // argument in each row.
    EXPECT_NE(p.error.find(c.error), std::string::npos)
        << c.args.back() << ": expected error '" << c.error << "', got '" << p.error << "'";
  }
}

TEST(OpenURL, OnlyWebAndMailAddressesWithoutSplittableCharacters) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"https://example.org/terms", true},
      {"HTTP://example.org", true},
      {"mailto:info@example.org?subject=Hello%20MESKARO", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"example.org", false},
      {"https:", false},
      {"http:///etc/passwd", false},
      {"mailto:", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::isOpenableURL(c.url), c.openable) << c.url;
}

TEST(OpenURL, RefusedAddressIsLoggedAndNotOpened) {
  eng::SdlServices services({});
  // The capture has to exist before openURL runs, since the refusal is observed through the log
  // alone.
  eng::LogCapture log;
  services.openURL("file:///etc/passwd");
  EXPECT_TRUE(log.contains("refused 'file:///etc/passwd'"));
}

// A file in dir with the given permission bits.
fs::path fileWithMode(const fs::path& dir, const std::string& name, fs::perms mode) {
  // A file stream does not create missing folders, so the folder comes first. The permissions are
  // set after writing, because a file made read-only beforehand could not be opened for the script
  // line.
  fs::create_directories(dir);
  std::ofstream(dir / name) << "#!/bin/sh\n";
  fs::permissions(dir / name, mode);
  return dir / name;
}

// Walks a search path of decoys. In the first row "plain" holds an xdg-open without the execute
// bit, "tool" holds a folder of that name, then comes an empty entry, and "later" holds the real
// program, which must be the answer. Without "later" the same decoys must give nullopt, not a poor
// match.
TEST(OpenURL, OpenerIsTheFirstExecutableFileOnThePath) {
  eng::TempDir dir;
  fs::path plain = dir.path() / "plain";
  fs::path tool = dir.path() / "tool";
  fs::path later = dir.path() / "later";
  fileWithMode(plain, "xdg-open", fs::perms::owner_read);  // not executable
  fs::create_directories(tool / "xdg-open");               // a folder of that name
  // An executable under another name, so that a search which looked at permissions but not at the
  // name would be caught.
  fileWithMode(tool, "other", fs::perms::owner_all);
  fs::path found = fileWithMode(later, "xdg-open", fs::perms::owner_all);
  struct Case {
    std::string path;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {plain.string() + ":" + tool.string() + "::" + later.string(), found},
      {plain.string() + ":" + tool.string(), std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::findProgramOnPath("xdg-open", c.path), c.expected) << c.path;
  }
  // A name with a slash is not searched for. Joined to "tool" it would reach the executable in
  // "later", so nullopt here shows that the name itself is turned down, not that the file is
  // missing.
  EXPECT_EQ(eng::findProgramOnPath("../later/xdg-open", tool.string()), std::nullopt);
}

TEST(OpenURL, WithoutAnOpenerTheAddressIsLoggedInOneLine) {
  if (eng::systemOpenerName().empty()) GTEST_SKIP() << "the system opens addresses itself";
  eng::TempDir empty;
  const char* saved = std::getenv("PATH");
  // Copied before PATH is changed, because the pointer from getenv may no longer be valid after
  // setenv on the same name.
  std::string restore = saved != nullptr ? saved : "";
  // PATH belongs to the whole process, so it points at the empty folder just for the one call and
  // is put back before the expectations. Later tests that start programs then see the usual value.
  setenv("PATH", empty.path().c_str(), 1);
  eng::SdlServices services({});
  eng::LogCapture log;
  services.openURL("https://example.org/terms");
  setenv("PATH", restore.c_str(), 1);
  EXPECT_TRUE(log.contains("no xdg-open on the PATH"));
  EXPECT_TRUE(log.contains("https://example.org/terms"));
}

// A relative or empty XDG_DATA_HOME counts as not set and falls back to .local/share under HOME.
// The app's name is appended to a folder found from the environment, but a folder given by the
// user is taken as it stands: "/given", not "/given/app".
TEST(Folders, DocumentsFollowXdgDataHomeUnlessOverridden) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<fs::path> override;
    fs::path expected;
  };
  const Case cases[] = {
      {{{"HOME", "/home/u"}}, std::nullopt, "/home/u/.local/share/app"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}}, std::nullopt, "/data/app"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "relative"}},
       std::nullopt,
       "/home/u/.local/share/app"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}}, std::nullopt, "/home/u/.local/share/app"},
      {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}}, fs::path("/given"), "/given"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::findDocumentsDir(envOf(c.env), "app", c.override), c.expected) << c.expected;
  }
}

// The value must be quoted, closed, and either absolute or begin with "$HOME/". "$HOMEX/pics"
// shows that the slash belongs to the prefix, and "$HOME/" alone is refused because it would make
// the home folder itself the pictures folder. Leading blanks and a missing final line break are
// accepted; a commented line is not.
TEST(Folders, PicturesLineOfUserDirs) {
  struct Case {
    const char* text;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       fs::path("/home/u/Bilder")},
      {"  XDG_PICTURES_DIR=\"/srv/pics\"", fs::path("/srv/pics")},
      {"# XDG_PICTURES_DIR=\"/commented\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"relative/pics\"", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOME/\"", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOMEX/pics\"", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOME/unterminated", std::nullopt},
      {"XDG_PICTURES_DIR=$HOME/unquoted", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::picturesDirFromUserDirs(c.text, "/home/u"), c.expected) << c.text;
  }
}

TEST(Folders, PicturesFromEnvironmentThenUserDirsFileThenDefault) {
  eng::TempDir config;
  std::ofstream(config.path() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  std::string cfg = config.path().string();
  EXPECT_EQ(eng::findPicturesDir(envOf({{"HOME", "/h"}, {"XDG_CONFIG_HOME", cfg}})), "/h/Fotos");
  EXPECT_EQ(eng::findPicturesDir(
                envOf({{"HOME", "/h"}, {"XDG_CONFIG_HOME", cfg}, {"XDG_PICTURES_DIR", "/env/p"}})),
            "/env/p");
  EXPECT_EQ(eng::findPicturesDir(envOf({{"HOME", "/h"}, {"XDG_CONFIG_HOME", cfg + "/none"}})),
            "/h/Pictures");
}

TEST(Folders, ResourcesBesideTheBinaryOrInstalled) {
  eng::TempDir root;
  fs::create_directories(root.path() / "build/resources");
  fs::create_directories(root.path() / "usr/bin");
  fs::create_directories(root.path() / "usr/share/app/resources");
  fs::create_directories(root.path() / "bare/bin");
  EXPECT_EQ(eng::findResourceDir(root.path() / "build", "app"), root.path() / "build/resources");
  // The trailing slash matters: for a std::filesystem path, the parent of "usr/bin/" is "usr/bin",
  // not "usr". The lookup must still climb to "usr" to reach share/app/resources.
  EXPECT_EQ(eng::findResourceDir(root.path() / "usr/bin/", "app"),
            root.path() / "usr/share/app/resources");
  // With neither place present the answer is still the folder beside the binary, so the caller
  // gets a path it can name in a message instead of an empty one.
  EXPECT_EQ(eng::findResourceDir(root.path() / "bare/bin", "app"),
            root.path() / "bare/bin/resources");
}

// libdbus's own lookup of a session bus, in its order: the address, the user bus socket, and
// dbus-launch to start one. Only where all three are missing does SDL's start skip the bus.
TEST(VideoStartEnvironment, TheSessionBusIsSkippedOnlyWhereNoneCanBeFound) {
  if (::access("/usr/bin/dbus-launch", X_OK) == 0) {
    GTEST_SKIP() << "dbus-launch is installed here: a bus can always be started";
  }
  eng::TempDir runtime;
  fs::create_directories(runtime.path() / "bus");  // libdbus judges what it finds there
  eng::TempDir emptyRuntime;
  eng::TempDir launcher;
  const fs::path program = launcher.path() / "dbus-launch";
  std::ofstream(program) << "#!/bin/sh\n";
  fs::permissions(program, fs::perms::owner_all);
  eng::TempDir notRunnable;
  std::ofstream(notRunnable.path() / "dbus-launch") << "not a program\n";
  fs::permissions(notRunnable.path() / "dbus-launch", fs::perms::owner_read);
  // An existing but empty folder. Used as runtime folder and as PATH, it offers neither a "bus"
  // entry nor a dbus-launch, so a row that is findable owes it to the one thing it adds.
  const std::string nowhere = emptyRuntime.path().string();
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    bool findable;
  };
  // An address that is set but empty still counts as findable, so this lookup tells set from
  // unset, unlike the XDG folders above. The launcher row puts an empty folder first on PATH to
  // show that the search goes on to later entries, and the last row needs the execute bit, not
  // just the name.
  const Case cases[] = {
      {"an address", {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/x"}, {"PATH", nowhere}}, true},
      {"an empty address", {{"DBUS_SESSION_BUS_ADDRESS", ""}, {"PATH", nowhere}}, true},
      {"the user bus", {{"XDG_RUNTIME_DIR", runtime.path().string()}, {"PATH", nowhere}}, true},
      {"dbus-launch on PATH", {{"PATH", nowhere + ":" + launcher.path().string()}}, true},
      {"nothing", {{"XDG_RUNTIME_DIR", nowhere}, {"PATH", nowhere}}, false},
      {"a dbus-launch that cannot run", {{"PATH", notRunnable.path().string()}}, false},
  };
  for (const Case& c : cases) {
    const eng::EnvLookup env = envOf(c.env);
    EXPECT_EQ(eng::sessionBusFindable(env), c.findable) << c.what;
    const std::vector<eng::EnvSetting> settings = eng::videoStartSettings(env);
    // Stops the test before settings[0] is read from an empty list.
    ASSERT_FALSE(settings.empty()) << c.what;
    EXPECT_EQ(settings[0].name, "XCOMPOSEFILE") << c.what;  // the empty table in every case
    // One setting when a bus can be found, and a second one, which skips the bus, when it cannot.
    EXPECT_EQ(settings.size(), c.findable ? 1u : 2u) << c.what;
  }
}

// Covers both states a variable can be in beforehand: one with a value and one not set at all,
// which must end up removed and not merely empty.
TEST(VideoStartEnvironment, WhatWasSetForTheStartIsPutBackAfter) {
  const char* names[] = {"PENNYRISE_TEST_KEPT", "PENNYRISE_TEST_ABSENT"};
  ::setenv(names[0], "mine", 1);
  ::unsetenv(names[1]);
  {
    // The first name is listed twice. The later entry wins while the object lives, but the value
    // to put back is "mine" from before the first change; saving anew at the second entry would
    // leave "start" behind. The inner block ends the object's life before the checks below it.
    eng::ScopedEnvironment scoped({{names[0], "start"}, {names[1], "start"}, {names[0], "again"}});
    EXPECT_STREQ(std::getenv(names[0]), "again");
    EXPECT_STREQ(std::getenv(names[1]), "start");
  }
  EXPECT_STREQ(std::getenv(names[0]), "mine");
  EXPECT_EQ(std::getenv(names[1]), nullptr);
  ::unsetenv(names[0]);
}

// The scale is the smaller of the two side ratios, and the space left over is halved into offsets.
// For 1080x1920 into 540x1000 the ratios are 0.5 and about 0.52, so the scale is 0.5, the picture
// is 540x960, and the remaining 40 pixels give 20 above and 20 below. A drawable of 0x0 gives
// scale 0 and no bars.
TEST(Letterbox, FitsUniformlyCentredWithBars) {
  struct Case {
    int cw, ch, pw, ph;
    float scale, offsetX, offsetY;
    size_t bars;
  };
  const Case cases[] = {
      {640, 1136, 640, 1136, 1, 0, 0, 0},     // exact fit
      {640, 1136, 1280, 2272, 2, 0, 0, 0},    // high density: twice the pixels
      {640, 1136, 1000, 1136, 1, 180, 0, 2},  // wider: bars left and right
      {640, 1136, 640, 1500, 1, 0, 182, 2},   // taller: bars top and bottom
      {1080, 1920, 540, 1000, 0.5f, 0, 20, 2}, {640, 1136, 0, 0, 0, 0, 0, 0},  // minimised
  };
  for (const Case& c : cases) {
    eng::Viewport v = eng::letterbox(c.cw, c.ch, c.pw, c.ph);
    std::string label = std::to_string(c.pw) + "x" + std::to_string(c.ph);
    EXPECT_FLOAT_EQ(v.scale, c.scale) << label;
    EXPECT_FLOAT_EQ(v.offsetX, c.offsetX) << label;
    EXPECT_FLOAT_EQ(v.offsetY, c.offsetY) << label;
    EXPECT_EQ(eng::letterboxBars(v, c.cw, c.ch).size(), c.bars) << label;
  }
}

TEST(Letterbox, WindowPointsOnAHighDensityScreenMapToContent) {
  // A 500x568-point window with 1000x1136 drawable pixels: content 640x1136 at scale 1,
  // offset 180 pixels = 90 points.
  eng::Viewport v = eng::letterbox(640, 1136, 1000, 1136);
  // Points become pixels first, at 1000 / 500 = 2 per point: x is 250 * 2 = 500, less the offset
  // of 180 gives 320, and y is 284 * 2 = 568. The scale of 1 changes nothing further.
  eng::Point p = eng::windowToContent(v, 500, 568, {90 + 160, 284});
  EXPECT_FLOAT_EQ(p.x, 320);
  EXPECT_FLOAT_EQ(p.y, 568);
  // The window's corner maps to (0 - 180) / 1 = -180. The position is not clamped to the content's
  // edge, which lets a caller tell a press on a bar from one on the border.
  eng::Point bar = eng::windowToContent(v, 500, 568, {0, 0});
  EXPECT_LT(bar.x, 0);  // points on a bar lie outside the content
}

namespace {

// Builds the event as SDL would deliver it, with the position in window points. The zeroed struct
// leaves unused fields defined. A "which" of 0 stands for an ordinary mouse, while
// SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Finger positions are fractions of the window, from 0 to 1, unlike the mouse helpers' window
// points, so 0.5 across the 150-point window means 75 points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The modifiers travel in the key event itself, in keysym.mod, separately from the modifiers in
// the InputState passed to translate.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// "id:phase@x,y" per touch, so a whole sequence compares in one assertion.
std::string touches(const std::vector<PlatformEvent>& events) {
  std::string out;
  // Indexed by the numeric value of the event's phase, so the order here must match the order of
  // the enumerators.
  const char* phases[] = {"began", "moved", "ended", "cancelled"};
  for (const PlatformEvent& e : events) {
    // Other kinds are left out of the string, so a test that compares it says nothing about key or
    // wheel events in the same list.
    if (e.kind != PlatformEvent::Kind::Touch) continue;
    char buf[64];
    // Positions are rounded to whole units, which keeps float noise out of the comparison. The
    // trailing blank is part of the format, so expected strings end with one too.
    std::snprintf(buf, sizeof buf, "%d:%s@%.0f,%.0f ", e.touchId, phases[static_cast<int>(e.phase)],
                  e.pos.x, e.pos.y);
    out += buf;
  }
  return out;
}

// A 100x200 content in a 150x200-point window drawn at twice the density: scale 2, bars of
// 50 pixels (25 points) left and right.
eng::EventTranslator translator(bool phone) {
  eng::EventTranslator t(100, 200, phone);
  // The window size in points comes first, then the drawable size in pixels. With these numbers a
  // window point (x, y) lands on content (x - 25, y): x = 75 is 150 pixels, less the bar of 50 is
  // 100, divided by the scale of 2 is 50. The positions expected in the tests below follow from
  // this.
  t.setWindowGeometry(150, 200, 300, 400);
  return t;
}

}  // namespace

// Motion before the press gives no touch, the right button neither begins nor ends one, and events
// marked SDL_TOUCH_MOUSEID are dropped, since the fingers behind them arrive as finger events and
// would otherwise count twice. What remains is one press from (25, 0) over (75, 100) to (125, 200)
// in window points.
TEST(EventTranslator, MouseIsTouchZeroInContentUnitsAndTouchMadeMouseIsDropped) {
  eng::EventTranslator t = translator(false);
  eng::InputState s;
  std::vector<PlatformEvent> all;
  for (const SDL_Event& e :
       {mouseMotion(40, 40), mouseButton(SDL_MOUSEBUTTONDOWN, 25, 0), mouseMotion(75, 100),
        mouseButton(SDL_MOUSEBUTTONDOWN, 75, 100, 0, SDL_BUTTON_RIGHT),
        mouseMotion(80, 80, SDL_TOUCH_MOUSEID),
        mouseButton(SDL_MOUSEBUTTONUP, 80, 80, SDL_TOUCH_MOUSEID),
        mouseButton(SDL_MOUSEBUTTONUP, 125, 200)}) {
    // The same translator sees the whole sequence, because whether a motion or release yields a
    // touch depends on the press before it.
    for (PlatformEvent& p : t.translate(e, s)) all.push_back(p);
  }
  EXPECT_EQ(touches(all), "0:began@0,0 0:moved@50,100 0:ended@100,200 ");
}

// Finger ids start at 2, since 0 is the mouse and 1 its mirrored partner. The lowest free id is
// handed out: fingers 7 and 9 get 2 and 3, and once 7 lifts, finger 11 takes 2 again while 9 keeps
// 3.
TEST(EventTranslator, FingersGetTheirOwnIdsAndOnlyOneWhileMultitouchIsOff) {
  eng::EventTranslator t = translator(false);
  auto run = [&t](const std::vector<SDL_Event>& events, bool multitouch) {
    std::vector<PlatformEvent> all;
    for (const SDL_Event& e : events) {
      for (PlatformEvent& p : t.translate(e, {multitouch, KMOD_NONE})) all.push_back(p);
    }
    return touches(all);
  };
  // Normalised 0.5, 0.5 of a 150x200 window is the content's centre (50, 100).
  EXPECT_EQ(
      run({finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 9, 0.5f, 1.0f),
           finger(SDL_FINGERMOTION, 9, 0.5f, 0.75f), finger(SDL_FINGERUP, 7, 0.5f, 0.5f),
           finger(SDL_FINGERDOWN, 11, 0.5f, 0.0f), finger(SDL_FINGERUP, 9, 0.5f, 0.5f),
           finger(SDL_FINGERUP, 11, 0.5f, 0.0f)},
          true),
      "2:began@50,100 3:began@50,200 3:moved@50,150 2:ended@50,100 2:began@50,0 3:ended@50,100 "
      "2:ended@50,0 ");
  // With multitouch off the second finger is ignored for its whole gesture: its press, motion and
  // release all give nothing. This run uses the same translator as the one before, so it also
  // needs that one to have released all its fingers.
  EXPECT_EQ(run({finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 9, 0.5f, 1.0f),
                 finger(SDL_FINGERMOTION, 9, 0.5f, 0.75f), finger(SDL_FINGERUP, 9, 0.5f, 0.5f),
                 finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
                false),
            "2:began@50,100 2:ended@50,100 ");
}

// The second finger is the mouse's reflection through (50, 100), which here is both the press
// point and the content's centre. When the mouse goes to (60, 130), the partner goes to 100 - 60 =
// 40 and 200 - 130 = 70. Control and Alt both bring it up, from either side of the keyboard as the
// rows sample it, but the phone setting and multitouch must both be on.
TEST(EventTranslator, ModifierWithMouseGivesMirroredSecondFingerOnlyInPhoneBuildWithMultitouch) {
  struct Case {
    bool phone, multitouch;
    SDL_Keymod mods;
    const char* expected;
  };
  const Case cases[] = {
      {true, true, KMOD_LCTRL,
       "0:began@50,100 1:began@50,100 0:moved@60,130 1:moved@40,70 0:ended@60,130 1:ended@40,70 "},
      {true, true, KMOD_RALT,
       "0:began@50,100 1:began@50,100 0:moved@60,130 1:moved@40,70 0:ended@60,130 1:ended@40,70 "},
      {true, true, KMOD_NONE, "0:began@50,100 0:moved@60,130 0:ended@60,130 "},
      {true, false, KMOD_LCTRL, "0:began@50,100 0:moved@60,130 0:ended@60,130 "},
      {false, true, KMOD_LCTRL, "0:began@50,100 0:moved@60,130 0:ended@60,130 "},
  };
  for (const Case& c : cases) {
    // A new translator for each row, so no press or second finger carries over from the row
    // before.
    eng::EventTranslator t = translator(c.phone);
    std::vector<PlatformEvent> all;
    eng::InputState s{c.multitouch, c.mods};
    for (const SDL_Event& e : {mouseButton(SDL_MOUSEBUTTONDOWN, 75, 100), mouseMotion(85, 130)}) {
      for (PlatformEvent& p : t.translate(e, s)) all.push_back(p);
    }
    // Letting go of the modifier mid-gesture keeps the second finger until the press ends.
    for (PlatformEvent& p :
         t.translate(mouseButton(SDL_MOUSEBUTTONUP, 85, 130), {c.multitouch, KMOD_NONE})) {
      all.push_back(p);
    }
    EXPECT_EQ(touches(all), c.expected)
        << "phone " << c.phone << ", multitouch " << c.multitouch << ", mods " << c.mods;
  }
}

// Alt with the mouse puts touches 0 and 1 down, and the finger adds touch 2, so all three sources
// of touches are in play. Each is cancelled at its last position, in the order of the ids.
TEST(EventTranslator, FocusLossCancelsEveryTouchThatIsDown) {
  eng::EventTranslator t = translator(true);
  eng::InputState s{true, KMOD_LALT};
  t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 75, 100), s);
  t.translate(finger(SDL_FINGERDOWN, 5, 0.5f, 0.0f), s);
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_EQ(touches(t.translate(lost, s)),
            "0:cancelled@50,100 1:cancelled@50,100 2:cancelled@50,0 ");
  // The release that arrives after the cancel must not produce an "ended", or one touch would
  // finish twice.
  EXPECT_EQ(touches(t.translate(mouseButton(SDL_MOUSEBUTTONUP, 75, 100), s)),
            "");  // nothing left to end
}

// Press and release give one event each with the same name. Escape and the platform's back key
// share the name "back", so the escape flag is what tells them apart.
TEST(EventTranslator, KeyNames) {
  struct Case {
    SDL_Keycode sym;
    const char* name;
  };
  const Case cases[] = {{SDLK_b, "b"},          {SDLK_z, "z"},          {SDLK_0, "0"},
                        {SDLK_ESCAPE, "back"},  {SDLK_AC_BACK, "back"}, {SDLK_LEFT, "left"},
                        {SDLK_RETURN, "return"}};
  eng::EventTranslator t = translator(false);
  for (const Case& c : cases) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      std::vector<PlatformEvent> out = t.translate(keyEvent(type, c.sym), {});
      // Stops before out[0] is read if the key gave no event.
      ASSERT_EQ(out.size(), 1u) << c.name;
      EXPECT_EQ(out[0].kind, PlatformEvent::Kind::Key) << c.name;
      EXPECT_EQ(out[0].key, c.name);
      EXPECT_EQ(out[0].keyDown, type == SDL_KEYDOWN) << c.name;
      EXPECT_EQ(out[0].escape, c.sym == SDLK_ESCAPE) << c.name;
    }
  }
}

// Left and right keys fold into one flag each, several can be set at once, and Caps Lock sets
// none: KMOD_LGUI with KMOD_CAPS gives meta alone.
TEST(EventTranslator, KeysCarryTheirModifiers) {
  struct Case {
    Uint16 mod;
    bool shift, ctrl, alt, meta;
  };
  const Case cases[] = {{KMOD_NONE, false, false, false, false},
                        {KMOD_LSHIFT, true, false, false, false},
                        {KMOD_RCTRL | KMOD_LALT, false, true, true, false},
                        {KMOD_LGUI | KMOD_CAPS, false, false, false, true}};
  eng::EventTranslator t = translator(false);
  for (const Case& c : cases) {
    // The input state is left at its defaults while the flags differ from row to row, so they have
    // to come from the key event.
    std::vector<PlatformEvent> out = t.translate(keyEvent(SDL_KEYDOWN, SDLK_s, c.mod), {});
    ASSERT_EQ(out.size(), 1u);
    const eng::KeyModifiers& m = out[0].modifiers;
    // Comparing the four flags as one list shows all of them in a single failure message.
    EXPECT_EQ(std::vector<bool>({m.shift, m.ctrl, m.alt, m.meta}),
              std::vector<bool>({c.shift, c.ctrl, c.alt, c.meta}))
        << "mod " << c.mod;
  }
}

TEST(Capture, FileNamesNeverReplaceAnEarlierCapture) {
  eng::TempDir dir;
  // One fixed time is used for both names. Taking the clock twice could give two different names
  // by itself, and the clash would go untested.
  auto when = std::chrono::system_clock::now();
  fs::path first = eng::captureFileName(dir.path(), "App", when);
  // rfind with position 0 is a test for a prefix: the app's name, a blank, and the first two
  // digits of the year.
  EXPECT_EQ(first.filename().string().rfind("App 20", 0), 0u) << first;
  EXPECT_EQ(first.extension(), ".png");
  // Puts a file under the first name, so that the same folder, app and time must now lead to the
  // name with " (2)".
  std::ofstream(first) << "x";
  fs::path second = eng::captureFileName(dir.path(), "App", when);
  EXPECT_NE(second, first);
  EXPECT_NE(second.filename().string().find(" (2).png"), std::string::npos) << second;
}

// Checks the picture by reading it back, then checks that failure is reported by the return value.
// The surface stays the caller's: it is used again after the first save and freed at the end.
TEST(Capture, PngIsWrittenWholeIntoANewFolderOrNotAtAll) {
  eng::TempDir dir;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 10, 30));
  // "Pictures" does not exist yet, so the save has to make the folder itself.
  fs::path file = dir.path() / "Pictures" / "shot.png";
  ASSERT_TRUE(eng::savePNGAtomically(surface, file));
  // The ".part" file is the one written before the final name appears; after a successful save
  // none may be left over.
  EXPECT_FALSE(fs::exists(file.string() + ".part"));
  SDL_Surface* back = IMG_Load(file.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 4);
  EXPECT_EQ(back->h, 3);
  SDL_FreeSurface(back);

  // A folder that cannot be made: a plain file stands in its way.
  std::ofstream(dir.path() / "blocked") << "x";
  EXPECT_FALSE(eng::savePNGAtomically(surface, dir.path() / "blocked" / "shot.png"));
  EXPECT_FALSE(eng::savePNGAtomically(nullptr, dir.path() / "none.png"));
  SDL_FreeSurface(surface);
}

// Checks both sides of the size limit: artwork larger than the icon is scaled to a square of
// kWindowIconSide, while a 40x20 image is neither enlarged nor made square.
TEST(WindowIcon, ArtworkIsScaledDownSmallImagesKeepTheirSize) {
  const fs::path artwork = fs::path(PENNYRISE_RESOURCES) / "iTunesArtwork.png";
  SDL_Surface* art = eng::loadIconSurface(artwork, eng::kWindowIconSide);
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->w, eng::kWindowIconSide);
  EXPECT_EQ(art->h, eng::kWindowIconSide);
  EXPECT_EQ(art->format->format, SDL_PIXELFORMAT_ARGB8888);
  // The pixels of SDL's own linear scaling of the whole artwork.
  SDL_Surface* decoded = IMG_Load(artwork.c_str());
  ASSERT_NE(decoded, nullptr);
  // SDL's linear stretch works on 32-bit surfaces of the same format, so the decoded picture is
  // converted before it is scaled. The comparison then also holds the loader to converting first
  // and scaling the whole picture in one step.
  SDL_Surface* whole = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, art->w, art->h, 32, art->format->format);
  ASSERT_EQ(SDL_SoftStretchLinear(whole, nullptr, want, nullptr), 0) << SDL_GetError();
  SDL_FreeSurface(whole);
  // Compares row by row, because a row may end in padding, which makes the pitch larger than the
  // width times 4 and leaves bytes that are not part of the picture. An equal result means equal
  // to the last bit, not just similar.
  for (int y = 0; y < art->h; ++y) {
    const auto* a =
        static_cast<const Uint8*>(art->pixels) + static_cast<std::ptrdiff_t>(y) * art->pitch;
    const auto* b =
        static_cast<const Uint8*>(want->pixels) + static_cast<std::ptrdiff_t>(y) * want->pitch;
    ASSERT_EQ(std::memcmp(a, b, static_cast<std::size_t>(art->w) * 4), 0) << "row " << y;
  }
  SDL_FreeSurface(want);
  SDL_FreeSurface(art);

  eng::TempDir dir;
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(small, nullptr);
  IMG_SavePNG(small, (dir.path() / "small.png").c_str());
  SDL_FreeSurface(small);
  SDL_Surface* kept = eng::loadIconSurface(dir.path() / "small.png", eng::kWindowIconSide);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->w, 40);
  EXPECT_EQ(kept->h, 20);
  SDL_FreeSurface(kept);

  eng::LogCapture log;
  // A missing icon is reported by false and a log line, so a start can go on without one.
  EXPECT_FALSE(eng::setWindowIconFromFile(nullptr, dir.path() / "missing.png"));
  EXPECT_TRUE(log.contains("Image not found: "));
}

// A variable set to "" counts as not set. A video driver chosen by name is enough without any
// server, which is what lets tests run on the offscreen driver.
TEST(Launcher, DisplayIsOfferedByAServerOrAChosenDriver) {
  struct Case {
    std::map<std::string, std::string> env;
    bool offered;
  };
  const Case cases[] = {
      {{}, false},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"SDL_VIDEODRIVER", "offscreen"}}, true},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& [k, v] : c.env) label += k + "=" + v + " ";
    EXPECT_EQ(eng::environmentOffersDisplay(envOf(c.env)), c.offered) << label;
  }
  // These drivers allow a start but show nothing on a screen, so they are told apart from a real
  // one such as x11.
  EXPECT_TRUE(eng::isInvisibleVideoDriver("offscreen"));
  EXPECT_TRUE(eng::isInvisibleVideoDriver("dummy"));
  EXPECT_FALSE(eng::isInvisibleVideoDriver("x11"));
}

// "No display found" only when none is named; a named display that cannot be opened is named
// in the message with the system's reason (here its socket is not there, which does not pass,
// so it is not tried again).
TEST(Launcher, WithoutADisplayItSaysSoAndEndsWithStatusTwo) {
  eng::TempDir root;
  fs::path docs = root.path() / "docs";
  const std::string noDisplay =
      "pennyrise: no display found; run it in a desktop session, or under Xvfb for tests\n";
  const std::string notThere =
      "pennyrise: cannot open display \":917\": /tmp/.X11-unix/X917: "
      "No such file or directory\n";
  struct Case {
    std::map<std::string, std::string> env;
    std::string line;
  };
  const Case cases[] = {
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, noDisplay},
      {{{"DISPLAY", ":917"},
        {"WAYLAND_DISPLAY", ""},
        {"SDL_VIDEODRIVER", ""},
        {"XDG_RUNTIME_DIR", root.path().string()}},
       notThere},
  };
  // The second row expects "No such file or directory", which holds just as long as no X server on
  // this machine uses number 917.
  ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X917"));
  for (const Case& c : cases) {
    spawn::Result r = spawn::run(PENNYRISE_BINARY, {"--documents", docs.string()}, c.env);
    // The label reads DISPLAY with at(), which throws for a missing key, so each row has to name
    // DISPLAY.
    EXPECT_EQ(r.exitCode, 2) << c.env.at("DISPLAY") << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.env.at("DISPLAY");
    EXPECT_NE(r.err.find(c.line), std::string::npos) << c.env.at("DISPLAY") << ": " << r.err;
    EXPECT_FALSE(fs::exists(docs)) << "nothing is made before the display is found";
  }
  // The loop searches stderr for the line; this run compares all of it, so the message must be the
  // sole output when no display is named.
  spawn::Result exact = spawn::run(PENNYRISE_BINARY, {}, cases[0].env);
  EXPECT_EQ(exact.err, noDisplay);
}

// An X11 name leads to a socket when its host part is empty or "unix": the number after the colon
// is used and a screen suffix is dropped, so ":12.1" gives X12. Another host, "localhost"
// included, is reached over the network and gives "", as does a name without a number.
TEST(Launcher, DisplaySocketsFollowFromTheNames) {
  const std::pair<const char*, const char*> x11[] = {
      {":0", "/tmp/.X11-unix/X0"},
      {":12.1", "/tmp/.X11-unix/X12"},
      {"unix:3", "/tmp/.X11-unix/X3"},
      {"host:0", ""},
      {"localhost:10.0", ""},
      {"bogus", ""},
      {":", ""},
      {":x1", ""},
  };
  for (const auto& [display, socket] : x11)
    EXPECT_EQ(eng::x11SocketPath(display), socket) << display;
  EXPECT_EQ(eng::waylandSocketPath(
                envOf({{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/7"}})),
            "/run/user/7/wayland-0");
  // An absolute Wayland name is the socket's path already and needs no runtime folder. A relative
  // one without XDG_RUNTIME_DIR, as in the next check, cannot be placed and gives "".
  EXPECT_EQ(eng::waylandSocketPath(envOf({{"WAYLAND_DISPLAY", "/tmp/w"}})), "/tmp/w");
  EXPECT_EQ(eng::waylandSocketPath(envOf({{"WAYLAND_DISPLAY", "wayland-0"}})), "");
  // The escape character is written out as the text \x1b, so a name from the environment cannot
  // send control sequences to the terminal that shows the message.
  EXPECT_EQ(eng::namedDisplay(envOf({{"DISPLAY", ":1\x1b"}})), "display \":1\\x1b\"");
  EXPECT_EQ(eng::namedDisplay(envOf({{"WAYLAND_DISPLAY", "w-1"}})), "Wayland display \"w-1\"");
}

// A socket that is there but takes no connections refuses (and may start to later); one that
// is not there is absent; a listening one accepts.
TEST(Launcher, TheProbeTellsARefusingDisplayFromAMissingOne) {
  eng::TempDir dir;
  // Binds a socket file at the path and returns its descriptor, which the caller must close.
  // Binding alone creates the file, but a connection to it is refused until listen is called, and
  // that is the state of a server which is still starting.
  auto bound = [](const fs::path& path, bool listening) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array, so the copy is bounded and ends in a zero byte.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (listening) {
      // The kernel completes a connection into the listen queue by itself, so the probe can
      // succeed although nothing here calls accept.
      EXPECT_EQ(::listen(fd, 4), 0);
    }
    return fd;
  };
  const int refusing = bound(dir.path() / "refusing", false);
  const int listening = bound(dir.path() / "listening", true);
  eng::DisplayProbe r = eng::probeSocket((dir.path() / "refusing").string());
  EXPECT_EQ(r.state, eng::DisplayProbe::result::refused);
  EXPECT_EQ(r.reason, (dir.path() / "refusing").string() + ": Connection refused");
  EXPECT_EQ(eng::probeSocket((dir.path() / "listening").string()).state,
            eng::DisplayProbe::result::accepts);
  eng::DisplayProbe m = eng::probeSocket((dir.path() / "missing").string(), true);
  EXPECT_EQ(m.state, eng::DisplayProbe::result::absent);
  EXPECT_EQ(m.reason, (dir.path() / "missing").string() + ": No such file or directory");
  // Without a socket path there is nothing to probe, which is the case for a display on another
  // host. The state is unknown rather than absent, since such a display may well exist.
  EXPECT_EQ(eng::probeSocket("").state, eng::DisplayProbe::result::unknown);
  ::close(refusing);
  ::close(listening);
}

// A refusal may pass, so it is worth further attempts within the time limit; an absent or unknown
// display gets a single one. The final reason comes from the probe where it has one, else from
// SDL. With 2000 ms in steps of 100 ms there are 20 pauses, and with the first attempt that makes
// 21.
TEST(Launcher, ARefusedDisplayIsTriedAgainBrieflyAndAMissingOneNot) {
  using ms = std::chrono::milliseconds;
  const eng::DisplayProbe refused{eng::DisplayProbe::result::refused, "/s",
                                  "/s: Connection refused"};
  const eng::DisplayProbe absent{eng::DisplayProbe::result::absent, "/s",
                                 "/s: No such file or directory"};
  const eng::DisplayProbe remote{eng::DisplayProbe::result::unknown, "", ""};
  struct Case {
    const char* what;
    eng::DisplayProbe probe;
    int failuresFirst;  // attempts that fail before one succeeds; -1: all fail
    bool opened;
    int attempts;
    std::string reason;
  };
  const Case cases[] = {
      {"refused twice, then opened", refused, 2, true, 3, ""},
      {"refused throughout", refused, -1, false, 21, "/s: Connection refused (tried for 2000 ms)"},
      {"no socket", absent, -1, false, 1, "/s: No such file or directory"},
      {"another host: SDL's reason", remote, -1, false, 1, "No available video device"},
  };
  for (const Case& c : cases) {
    int calls = 0;
    ms paused{0};
    // The callbacks are, in order, the attempt to open, the probe asked about a failure, and the
    // pause. The pause adds up the time instead of sleeping, so the row that is refused throughout
    // takes no real 2 seconds.
    eng::DisplayOpening o = eng::openDisplayPatiently(
        [&](std::string& why) {
          ++calls;
          why = "No available video device";
          // The count includes the current call: with failuresFirst 2, calls 1 and 2 fail and call
          // 3 succeeds. A value of -1 fails the first test, so no attempt succeeds.
          return c.failuresFirst >= 0 && calls > c.failuresFirst;
        },
        [&] { return c.probe; }, ms(2000), ms(100), [&](ms m) { paused += m; });
    EXPECT_EQ(o.opened, c.opened) << c.what;
    EXPECT_EQ(o.attempts, c.attempts) << c.what;
    EXPECT_EQ(o.reason, c.reason) << c.what;
    EXPECT_LE(paused.count(), 2000) << c.what;
  }
}

// Runs the program itself and reads its stdout. XDG_DATA_HOME points into a temporary folder, so
// the documents folder named in the help is known beforehand and does not depend on the user's
// home.
TEST(Launcher, HelpListsEveryOptionTheDocumentsFolderAndTheKeys) {
  eng::TempDir root;
  spawn::Result r =
      spawn::run(PENNYRISE_BINARY, {"--help"},
                 {{"DISPLAY", ""}, {"XDG_DATA_HOME", (root.path() / "data").string()}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const std::string& text : std::vector<std::string>{
           "--size WxH", "--documents DIR", "--phone", "--debug-tree FILE", "--help",
           "pennyrise --run [--raise R] [--inflation I] [--salary S] [--price P] [--format "
           "csv|json]",
           "--raise R", "--inflation I", "--salary S", "--price P", "--format F",
           (root.path() / "data" / "pennyrise").string(), "Keys:", "Escape", "Space", "Ctrl+E"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << "--help lacks '" << text << "':\n" << r.out;
  }
}

// Bad options end with status 2 and the usage text on stderr, while --help ends with 0 and writes
// to stdout. Arguments quoted in a message have their control characters written out: a line break
// becomes \n and byte 7 becomes \x07, so a message stays on its line and cannot steer the
// terminal.
TEST(Launcher, HelpAndBadOptionsExitWithoutAWindow) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* stdoutHas;
    const char* stderrHas;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: pennyrise", ""},
      {{"--bogus"}, 2, "", "unknown option '--bogus'"},
      {{"--size", "big"}, 2, "", "bad --size 'big'"},
      {{"--size", "\x1b]0;x\x07"}, 2, "", "pennyrise: bad --size '\\x1b]0;x\\x07'"},
      {{"--bo\ngus"}, 2, "", "pennyrise: unknown option '--bo\\ngus'\n"},
      {{"--debug-tree"}, 2, "", "pennyrise: --debug-tree needs a file\n"},
      {{"--debug-tree="}, 2, "", "pennyrise: --debug-tree needs a file\n"},
  };
  for (const Case& c : cases) {
    // No display at all: parsing must not need one.
    spawn::Result r =
        spawn::run(PENNYRISE_BINARY, c.args, {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", "none"}});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << ": " << r.err;
    // An empty expected text is found in any string, so the rows that leave a column "" do not
    // check that stream.
    EXPECT_NE(r.out.find(c.stdoutHas), std::string::npos) << c.args[0] << ": " << r.out;
    EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << c.args[0] << ": " << r.err;
    if (c.exitCode == 2) {
      EXPECT_NE(r.err.find("Usage:"), std::string::npos) << c.args[0] << ": " << r.err;
    }
  }
}

// A flipped wheel reports the opposite sign, so it is turned back, and fractions of a notch are
// kept. A pinch counts its distance in units of kGestureNotch: twice that distance gives 2
// notches. It has no pointer position of its own, so the last mouse motion supplies it, and (75,
// 100) becomes (50, 100).
TEST(EventTranslator, WheelAndDesktopTrackpadPinchAreWheelEventsAtThePointer) {
  auto wheel = [](float y, int x, int yPos, bool flipped) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // Sets just the precise amount and leaves the whole-number one at 0, so the notches checked
    // below must come from the precise field.
    e.wheel.preciseY = y;
    e.wheel.mouseX = x;
    e.wheel.mouseY = yPos;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
  };
  SDL_Event gesture{};
  gesture.type = SDL_MULTIGESTURE;
  gesture.mgesture.numFingers = 2;
  gesture.mgesture.dDist = 2 * eng::kGestureNotch;
  struct Case {
    const char* label;
    bool phone;
    std::vector<SDL_Event> events;
    std::vector<float> notches;  // of the wheel events, in order
    eng::Point lastPos;
  } cases[] = {
      {"wheel up at the pointer", false, {wheel(1, 75, 100, false)}, {1}, {50, 100}},
      {"flipped wheel", false, {wheel(1, 25, 0, true)}, {-1}, {0, 0}},
      {"smooth wheel", false, {wheel(-0.5f, 75, 100, false)}, {-0.5f}, {50, 100}},
      {"pinch at the hover point", false, {mouseMotion(75, 100), gesture}, {2}, {50, 100}},
      {"phone sees fingers, not the gesture", true, {gesture}, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    eng::EventTranslator t = translator(c.phone);
    std::vector<float> got;
    eng::Point last;
    for (const SDL_Event& e : c.events) {
      for (const PlatformEvent& p : t.translate(e, {})) {
        // The motion that sets the hover point may give events of its own; they are not part of
        // what a row counts.
        if (p.kind != PlatformEvent::Kind::Wheel) continue;
        got.push_back(p.notches);
        last = p.pos;
      }
    }
    ASSERT_EQ(got.size(), c.notches.size()) << c.label;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], c.notches[i]) << c.label;
    // A row without wheel events has no position to compare, so its lastPos is a mere filler.
    if (!got.empty()) {
      EXPECT_FLOAT_EQ(last.x, c.lastPos.x) << c.label;
      EXPECT_FLOAT_EQ(last.y, c.lastPos.y) << c.label;
    }
  }
}
