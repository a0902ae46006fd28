// The first start of the real app in a real window: a fresh documents folder, the quotation,
// then the terms screen, a real mouse click on "AGREE & CONTINUE" through the X server, and
// termsAgreed stored. The app writes its display tree to a file (--debug-tree) so the test
// knows what is shown and where; the click goes through xdotool.
#include <fcntl.h>
#include <gtest/gtest.h>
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
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::optional<nlohmann::json> readJSON(const fs::path& file) {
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
  // Waits for the exit; the exit code, or -1.
  int wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
std::string xdotool(const std::vector<std::string>& args, const fs::path& scratch) {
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
std::optional<nlohmann::json> shown(const fs::path& treeFile, const std::string& scene,
                                    const std::string& field, const std::string& value) {
  auto tree = readJSON(treeFile);
  if (!tree || tree->value("scene", "") != scene) return std::nullopt;
  for (const auto& o : (*tree)["objects"]) {
    if (o.value(field, "") == value && o.value("shown", false)) return o;
  }
  return std::nullopt;
}

class tempFolder {
 public:
  tempFolder() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("pennyrise-e2e-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~tempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  tempFolder(const tempFolder&) = delete;
  tempFolder& operator=(const tempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(OpeningFlowWindowTest, FirstStartQuotationTermsAndARealClickOnAgree) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  tempFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  const fs::path tree = scratch.path() / "tree.json";
  constexpr int kW = 1080;
  constexpr int kH = 1920;
  child app({PENNYRISE_BINARY, "--size", "1080x1920", "--documents", docs.string(), "--debug-tree",
             tree.string()},
            scratch.path() / "app.log");
  ASSERT_TRUE(app.started());

  // The quotation, on a fresh documents folder that now holds the fresh state.
  auto quote =
      waitFor<nlohmann::json>([&] { return shown(tree, "quoteScene", "name", "quotation"); }, 20s);
  ASSERT_TRUE(quote.has_value()) << "the quotation was never shown";
  auto state = readJSON(docs / "appData.json");
  ASSERT_TRUE(state.has_value());
  EXPECT_FALSE(state->contains("termsAgreed"));

  // Then the terms screen with its button.
  auto agree = waitFor<nlohmann::json>(
      [&] { return shown(tree, "splash_notAgreed", "text", "AGREE & CONTINUE"); }, 20s);
  ASSERT_TRUE(agree.has_value()) << "the terms screen never came";
  EXPECT_TRUE(readJSON(docs / "appData.json")->value("quoteShown", false));

  // Where the button's centre lies in the window: the content is letterboxed into it.
  const std::string id = xdotool({"search", "--sync", "--name", "^Pennyrise$"}, scratch.path());
  const std::string window = id.substr(0, id.find('\n'));
  ASSERT_FALSE(window.empty()) << "no window named Pennyrise";
  std::istringstream geometry(xdotool({"getwindowgeometry", "--shell", window}, scratch.path()));
  int ww = 0;
  int wh = 0;
  for (std::string line; std::getline(geometry, line);) {
    if (line.rfind("WIDTH=", 0) == 0) ww = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) wh = std::stoi(line.substr(7));
  }
  ASSERT_GT(ww, 0);
  ASSERT_GT(wh, 0);
  const double scale = std::min(static_cast<double>(ww) / kW, static_cast<double>(wh) / kH);
  const auto& b = (*agree)["bounds"];
  const double cx = (b[0].get<double>() + b[2].get<double>()) / 2;
  const double cy = (b[1].get<double>() + b[3].get<double>()) / 2;
  const int x = static_cast<int>((ww - kW * scale) / 2 + cx * scale);
  const int y = static_cast<int>((wh - kH * scale) / 2 + cy * scale);
  xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}, scratch.path());
  xdotool({"click", "1"}, scratch.path());

  auto agreed = waitFor<bool>(
      [&]() -> std::optional<bool> {
        auto s = readJSON(docs / "appData.json");
        if (s && s->value("termsAgreed", false)) return true;
        return std::nullopt;
      },
      10s);
  EXPECT_TRUE(agreed.has_value()) << "termsAgreed was not stored after the click at " << x << ","
                                  << y << " in a " << ww << "x" << wh << " window";
  app.stop();
}

}  // namespace
