#include <gtest/gtest.h>

#include <fstream>

#include "app/core/appData.h"
#include "tests/core/tempDir.h"

namespace {

TEST(appDataModule, FirstStartWritesTheFreshState) {
  tempDir docs;
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  const nlohmann::json fresh = {{"chapterUnlockedData", {true}}, {"levelUnlockedData", {true}}};
  EXPECT_EQ(appData.table(), fresh);
  EXPECT_EQ(data.loadJSONData("appData.json"), fresh);
  EXPECT_FALSE(appData.get("termsAgreed"));
  EXPECT_TRUE(appData.get("chapterUnlockedData"));
}

TEST(appDataModule, UnreadableOrNonObjectFilesGiveTheFreshState) {
  for (const char* text : {"", "not json", "[true]", "42", "\"termsAgreed\"", "null"}) {
    tempDir docs;
    std::ofstream(docs.path() / "appData.json") << text;
    app::dataModule data(docs.path(), docs.path());
    app::appDataModule appData(data);
    EXPECT_EQ(appData.table(), app::appDataModule::freshState()) << "file: " << text;
    EXPECT_EQ(data.loadJSONData("appData.json"), app::appDataModule::freshState())
        << "file: " << text;
  }
}

TEST(appDataModule, StoredStateIsTakenAsItIsAndSavesKeepEarlierKeys) {
  tempDir docs;
  app::dataModule data(docs.path(), docs.path());
  ASSERT_TRUE(data.saveJSONData(nlohmann::json{{"termsAgreed", true}}, "appData.json"));
  {
    app::appDataModule appData(data);
    EXPECT_TRUE(appData.get("termsAgreed"));
    EXPECT_FALSE(appData.table().contains("chapterUnlockedData"));  // no defaults added
    appData.set("helpShown", true);
    ASSERT_TRUE(appData.save());
    appData.set("firstSimDone", true);
    ASSERT_TRUE(appData.save());
  }
  app::appDataModule again(data);
  EXPECT_EQ(again.table(),
            (nlohmann::json{{"termsAgreed", true}, {"helpShown", true}, {"firstSimDone", true}}));
}

TEST(appDataModule, FailedSaveKeepsTheStateInMemory) {
  tempDir docs;
  app::dataModule data(docs.path() / "missing", docs.path());
  app::appDataModule appData(data);
  appData.set("quoteShown", true);
  EXPECT_FALSE(appData.save());
  EXPECT_TRUE(appData.get("quoteShown"));
}

}  // namespace
