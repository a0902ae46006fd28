// A new user's first start writes its files before the first frame (the fresh state, the
// layouts and their backup copies); their flushes to the disk may come after it, but the files
// themselves are whole in the documents folder from then on: an app that crashes right after
// its first frame leaves every one of them whole, and no temporary file beside them.
#include <gtest/gtest.h>

#include "windowDriver.h"

namespace {

using namespace e2e;

TEST(FirstStartFilesWindowTest, ACrashRightAfterTheFirstFrameLosesNoFile) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  tempFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  const fs::path log = scratch.path() / "app.log";
  child app({PENNYRISE_BINARY, "--size", "540x960", "--documents", docs.string()}, log);
  ASSERT_TRUE(app.started());
  const auto shown = waitFor<bool>(
      [&]() -> std::optional<bool> {
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (text.find("first frame after") != std::string::npos) return true;
        return std::nullopt;
      },
      30s);
  app.crash();
  ASSERT_TRUE(shown.has_value()) << "no first frame";

  for (const char* name : {"appData.json", "variableImageData.json", "arrowImageData.json",
                           "variableImageDataBkp.json", "arrowImageDataBkp.json"}) {
    const auto json = readJSON(docs / name);
    ASSERT_TRUE(json.has_value()) << name << " is missing or not whole";
    EXPECT_TRUE(json->is_object()) << name;
    EXPECT_FALSE(json->empty()) << name;
  }
  for (const auto& entry : fs::directory_iterator(docs)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << "a temporary file was left: " << name;
    if (entry.path().extension() == ".json") {
      EXPECT_TRUE(readJSON(entry.path()).has_value()) << name << " is not whole";
    }
  }
}

}  // namespace
