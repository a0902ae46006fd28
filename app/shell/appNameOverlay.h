#pragma once
// Scene `appNameOverlay`, the about overlay over the main menu: a close button, a copy of the
// app-name badge over a white card, and on the card a scrolling text about the app with the
// "Get More Apps" button that opens the page of the whole series. It is shown as a modal overlay
// sliding in from the bottom (400 ms), built afresh each time, and slides down and is discarded
// when closed. It handles no keys: the menu beneath keeps its back key.
#include <memory>

#include "app/shell/appContext.h"
#include "engine/scenes/Scene.h"
#include "engine/widgets/ScrollView.h"

namespace app {

class appNameOverlay : public eng::Scene {
 public:
  static constexpr const char* kName = "appNameOverlay";
  // Catalogue ids of the texts.
  static constexpr const char* kQuotation = "about.quotation";
  static constexpr const char* kAttribution = "about.attribution";
  static constexpr const char* kGetMoreApps = "about.getMoreApps";

  explicit appNameOverlay(appContext& ctx) : ctx_(ctx) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

 private:
  void close();
  void fillContent(eng::ScrollView& scroll, float viewWidth);

  appContext& ctx_;
  bool closing_ = false;  // the close button acts once per showing
};

}  // namespace app
