// The first start of the real app in a real window: a fresh documents folder, the quotation,
// then the terms screen, a real mouse click on "AGREE & CONTINUE" through the X server, and
// termsAgreed stored; then on to the main menu, the info menu, the limitations page and back,
// each with a real click on an object found in the display tree that the app writes. At the
// three content sizes the app is made for.
#include <gtest/gtest.h>

#include "windowDriver.h"

namespace {

using namespace e2e;

struct contentSize {
  int w;
  int h;
};

class OpeningFlowWindowTest : public ::testing::TestWithParam<contentSize> {};

TEST_P(OpeningFlowWindowTest, FirstStartQuotationTermsAndARealClickOnAgree) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  const contentSize size = GetParam();
  tempFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  windowApp app(scratch,
                {"--size", std::to_string(size.w) + "x" + std::to_string(size.h), "--documents",
                 docs.string()},
                size.w, size.h);
  ASSERT_TRUE(app.started());

  // The quotation, on a fresh documents folder that now holds the fresh state.
  auto quote = app.waitShown("quoteScene", "name", "quotation");
  ASSERT_TRUE(quote.has_value()) << "the quotation was never shown";
  auto state = readJSON(docs / "appData.json");
  ASSERT_TRUE(state.has_value());
  EXPECT_FALSE(state->contains("termsAgreed"));

  // Then the terms screen with its button.
  auto agree = app.waitShown("splash_notAgreed", "text", "AGREE & CONTINUE");
  ASSERT_TRUE(agree.has_value()) << "the terms screen never came";
  EXPECT_TRUE(readJSON(docs / "appData.json")->value("quoteShown", false));
  ASSERT_TRUE(app.click(*agree)) << "no window named Pennyrise";

  auto agreed = waitFor<bool>(
      [&]() -> std::optional<bool> {
        auto s = readJSON(docs / "appData.json");
        if (s && s->value("termsAgreed", false)) return true;
        return std::nullopt;
      },
      10s);
  EXPECT_TRUE(agreed.has_value()) << "termsAgreed was not stored after the click";

  // The main menu, the info menu, the limitations page and back to the info menu.
  auto info = app.waitShown("mainMenu", "name", "infoIcon", 10s);
  ASSERT_TRUE(info.has_value()) << "the main menu never came";
  app.click(*info);
  auto limitations = app.waitShown("infoMenu", "text", "Key Limitations", 10s);
  ASSERT_TRUE(limitations.has_value()) << "the info menu never came";
  app.click(*limitations);
  auto back = app.waitShown("limitationsScene", "name", "backIcon", 10s);
  ASSERT_TRUE(back.has_value()) << "the limitations page never came";
  EXPECT_TRUE(app.waitShown("limitationsScene", "text", "Constant inflation rate", 5s));
  app.click(*back);
  EXPECT_TRUE(app.waitShown("infoMenu", "text", "Contact Us", 10s)) << "not back on the info menu";
  app.stop();
}

INSTANTIATE_TEST_SUITE_P(Sizes, OpeningFlowWindowTest,
                         ::testing::Values(contentSize{540, 960}, contentSize{1080, 1920},
                                           contentSize{1536, 2048}),
                         [](const ::testing::TestParamInfo<contentSize>& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
