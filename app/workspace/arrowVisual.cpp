/*
 * Builds an arrow from its layout entry as a group holding a picture and a polarity sign, then
 * fades both together with the zoom. The group is inserted into the diagram first, and its two
 * children are created inside it. The entry is kept by pointer, so the layout must outlive the
 * arrow.
 */
#include "app/workspace/arrowVisual.h"

#include <algorithm>

#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "app/workspace/layoutEntry.h"

namespace app {

std::shared_ptr<arrowVisual> arrowVisual::create(appContext& ctx, eng::Group* diagram,
                                                 nlohmann::json& entry) {
  namespace le = layoutEntry;
  auto a = std::make_shared<arrowVisual>();
  diagram->insert(a);
  a->imageData = &entry;
  a->visualKey = le::text(entry, "visualKey");
  a->name = a->visualKey;
  a->zoomThreshold = le::number(entry, "zoomThreshold", 0.5f);
  a->x = ctx.W * le::number(entry, "xF", 0);
  a->y = ctx.W * le::number(entry, "yF", 0);
  a->setScale(le::number(entry, "refScale", 1));

  const auto k = static_cast<float>(ctx.scaleManager.scaleFactor);
  a->image = ctx.frameImage(a.get(), kModelArrowsAtlas, le::text(entry, "imageKey"));
  a->image->name = a->visualKey + ".image";
  // Flipping is a negative scale on the picture alone, so the polarity sign beside it is never
  // mirrored.
  a->image->xScale = le::flag(entry, "xFlip") ? -k : k;
  a->image->yScale = le::flag(entry, "yFlip") ? -k : k;
  a->image->rotation = le::number(entry, "rotation", 0);
  if (auto tint = le::colour(entry, "color")) a->image->setFillColor(*tint);

  eng::TextOptions options;
  options.text = le::text(entry, "polarity");
  options.x = ctx.W * le::number(entry, "polarityXF", 0);
  options.y = ctx.W * le::number(entry, "polarityYF", 0);
  options.font = kRoboto;
  options.fontSize = ctx.W * 0.05f * le::number(entry, "polarityScale", 1);
  options.align = eng::TextAlign::Centre;
  a->polarityText = eng::TextObject::create(a.get(), options);
  a->polarityText->setFillColor({0, 0, 0, 1});
  a->polarityText->name = a->visualKey + ".polarityText";
  return a;
}

// Fades in over the 0.3 below the threshold: with 0.5, s = 0.2 gives 0, 0.35 gives one half and
// 0.5 or more gives 1.
void arrowVisual::updateAlpha(float s) {
  image->alpha = polarityText->alpha = std::clamp((s - (zoomThreshold - 0.3f)) / 0.3f, 0.0f, 1.0f);
}

}  // namespace app
