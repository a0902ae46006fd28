#pragma once
// Driving the real `pennyrise` binary in a real window under Xvfb: start it with its display
// tree written to a file (--debug-tree), wait for objects to show there, and click them with
// real X input through xdotool (no shell: the tool is spawned with its arguments).
//
//   e2e::tempFolder scratch;
//   e2e::windowApp app(scratch, {"--size", "1080x1920"});
//   auto agree = app.waitShown("splash_notAgreed", "text", "AGREE & CONTINUE", 20s);
//   app.click(*agree);
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/testing/TempDir.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::optional<nlohmann::json> readJSON(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  auto json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

// Polls (real time: this is a real window) until check gives a value or the limit passes.
template <typename T>
std::optional<T> waitFor(const std::function<std::optional<T>()>& check,
                         std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto v = check()) return v;
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

// A child process of ours, ended by its own pid.
class child {
 public:
  child(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    argv.reserve(copy.size() + 1);
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~child() { stop(); }
  child(const child&) = delete;
  child& operator=(const child&) = delete;

  bool started() const { return pid_ > 0; }
  // Still running: started and not yet ended (it is not reaped here).
  bool running() const {
    if (pid_ <= 0) return false;
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }
  // Waits for the exit; the exit code, or -1.
  int wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Ends it as a crash would, at once and with nothing of its own run.
  void crash() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(20ms);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Runs xdotool with the arguments (no shell) and returns what it printed.
inline std::string xdotool(const std::vector<std::string>& args, const fs::path& scratch) {
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  const fs::path out = scratch / "xdotool.out";
  child tool(all, out);
  if (!tool.started()) return {};
  tool.wait();
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The tree's entry whose `field` ("name" or "text") is `value`, when the tree is that of the
// scene and shows the object.
inline std::optional<nlohmann::json> shown(const fs::path& treeFile, const std::string& scene,
                                           const std::string& field, const std::string& value) {
  auto tree = readJSON(treeFile);
  if (!tree || tree->value("scene", "") != scene) return std::nullopt;
  for (const auto& o : (*tree)["objects"]) {
    if (o.value(field, "") == value && o.value("shown", false)) return o;
  }
  return std::nullopt;
}

// The scratch folder of one real-window test.
using tempFolder = eng::TempDir;

// Waits until the app has stored `key` as true in its appData.json (a tour ended, terms agreed).
inline std::optional<bool> waitForStoredFlag(const fs::path& documents, const std::string& key,
                                             std::chrono::milliseconds limit) {
  return waitFor<bool>(
      [&]() -> std::optional<bool> {
        auto s = readJSON(documents / "appData.json");
        if (s && s->is_object() && s->value(key, false)) return true;
        return std::nullopt;
      },
      limit);
}

// The app in its window, with its tree file and its log in the scratch folder.
class windowApp {
 public:
  windowApp(const tempFolder& scratch, std::vector<std::string> args, int contentW = 1080,
            int contentH = 1920)
      : scratch_(scratch.path()),
        tree_(scratch.path() / "tree.json"),
        w_(contentW),
        h_(contentH),
        app_(withTree(std::move(args), scratch.path() / "tree.json"), scratch.path() / "app.log") {}

  bool started() const { return app_.started(); }
  bool running() const { return app_.running(); }
  const fs::path& treeFile() const { return tree_; }
  void stop() { app_.stop(); }
  int wait() { return app_.wait(); }

  std::optional<nlohmann::json> waitShown(const std::string& scene, const std::string& field,
                                          const std::string& value,
                                          std::chrono::milliseconds limit = 20s) const {
    return waitFor<nlohmann::json>([&] { return shown(tree_, scene, field, value); }, limit);
  }

  // A real click at the centre of a tree entry's bounds; false when the window is not found.
  bool click(const nlohmann::json& object) {
    if (!pointAt(object)) return false;
    xdotool({"click", "1"}, scratch_);
    return true;
  }
  // Real mouse-wheel notches over the centre of a tree entry's bounds, delayMs apart: positive
  // scrolls up (away from the user), negative down.
  bool wheel(const nlohmann::json& object, int notches, int delayMs) {
    if (!pointAt(object)) return false;
    xdotool({"click", "--repeat", std::to_string(std::abs(notches)), "--delay",
             std::to_string(delayMs), notches > 0 ? "4" : "5"},
            scratch_);
    return true;
  }
  // Presses and releases a key in the window (an X keysym name: "space", "Escape", "ctrl+e").
  bool key(const std::string& keysym) {
    if (window_.empty() && !findWindow()) return false;
    xdotool({"key", "--window", window_, keysym}, scratch_);
    return true;
  }

 private:
  static std::vector<std::string> withTree(std::vector<std::string> args, const fs::path& tree) {
    // The window's kept place goes into the scratch folder, not the user's config.
    setenv("XDG_CONFIG_HOME", (tree.parent_path() / "config").c_str(), 1);
    // The texts the tests look for are English unless a test asks for a language: the
    // machine's locale does not decide.
    if (std::find(args.begin(), args.end(), "--lang") == args.end()) {
      args.emplace_back("--lang");
      args.emplace_back("en");
    }
    args.insert(args.begin(), PENNYRISE_BINARY);
    args.emplace_back("--debug-tree");
    args.push_back(tree.string());
    return args;
  }
  // Moves the pointer onto the centre of a tree entry's bounds.
  bool pointAt(const nlohmann::json& object) {
    if (window_.empty() && !findWindow()) return false;
    const double scale = std::min(static_cast<double>(ww_) / w_, static_cast<double>(wh_) / h_);
    const auto& b = object["bounds"];
    const double cx = (b[0].get<double>() + b[2].get<double>()) / 2;
    const double cy = (b[1].get<double>() + b[3].get<double>()) / 2;
    const int x = static_cast<int>((ww_ - w_ * scale) / 2 + cx * scale);
    const int y = static_cast<int>((wh_ - h_ * scale) / 2 + cy * scale);
    xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)}, scratch_);
    return true;
  }
  bool findWindow() {
    const std::string id = xdotool({"search", "--sync", "--name", "^Pennyrise$"}, scratch_);
    window_ = id.substr(0, id.find('\n'));
    if (window_.empty()) return false;
    std::istringstream geometry(xdotool({"getwindowgeometry", "--shell", window_}, scratch_));
    for (std::string line; std::getline(geometry, line);) {
      if (line.rfind("WIDTH=", 0) == 0) ww_ = std::stoi(line.substr(6));
      if (line.rfind("HEIGHT=", 0) == 0) wh_ = std::stoi(line.substr(7));
    }
    return ww_ > 0 && wh_ > 0;
  }

  fs::path scratch_;
  fs::path tree_;
  int w_;
  int h_;
  child app_;
  std::string window_;
  int ww_ = 0;
  int wh_ = 0;
};

// A returning user's app (terms agreed, the quote and the tour seen) at 1080x1920 in a real
// window, with a scratch folder and a documents folder of its own. It starts on construction.
class returningUser {
 public:
  returningUser()
      : docs_(documentsOf(scratch_)),
        app_(scratch_, {"--size", "1080x1920", "--documents", docs_.string()}) {}

  // Waits for the main menu and clicks "the Model" there. A fatal failure of the test when the
  // app did not start, the menu never came or no window is found: call it under
  // ASSERT_NO_FATAL_FAILURE.
  void startAtTheModel() {
    ASSERT_TRUE(app_.started());
    auto model = app_.waitShown("mainMenu", "text", "the Model", 20s);
    ASSERT_TRUE(model.has_value()) << "the main menu never came";
    ASSERT_TRUE(app_.click(*model)) << "no window named Pennyrise";
  }

  windowApp& app() { return app_; }
  const fs::path& documents() const { return docs_; }

 private:
  static fs::path documentsOf(const tempFolder& scratch) {
    const fs::path docs = scratch.path() / "documents";
    fs::create_directories(docs);
    std::ofstream(docs / "appData.json")
        << R"({"quoteShown": true, "termsAgreed": true, "helpShown": true})";
    return docs;
  }

  tempFolder scratch_;
  fs::path docs_;
  windowApp app_;
};

}  // namespace e2e
