#pragma once
// Scene `splash_notAgreed`, the terms screen: the picture, the title, and the agreement group
// (the "Terms of Service" link, the forward arrow and "AGREE & CONTINUE"). It waits until the
// user agrees; agreeing stores termsAgreed and goes to `mainMenu` with a fade of 150 ms.
//
// - The link opens the maker's terms page on a tap and changes nothing else.
// - The arrow shrinks while pressed and holds the touch: a touch that starts on it agrees when
//   it is lifted, wherever.
// - The button text agrees when a touch ends over it; it holds no touch, so a touch that
//   starts on it and is lifted elsewhere does nothing.
#include <memory>

#include "app/shell/appContext.h"
#include "engine/display/Group.h"
#include "engine/display/ImageSheet.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/Scene.h"

namespace app {

class splash_notAgreed : public eng::Scene {
 public:
  static constexpr const char* kName = "splash_notAgreed";
  // Catalogue ids of the texts.
  static constexpr const char* kLinkText = "terms.link";
  static constexpr const char* kAgreeText = "terms.agree";
  static constexpr double kLeaveFadeMs = 150;

  explicit splash_notAgreed(appContext& ctx) : ctx_(ctx) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

 private:
  void agree();

  appContext& ctx_;
  std::shared_ptr<eng::Group> agreement_;
  std::shared_ptr<eng::TextObject> link_;
  std::shared_ptr<eng::SheetImage> arrow_;
  std::shared_ptr<eng::TextObject> agreeText_;
};

}  // namespace app
