#include "app/shell/debugTree.h"

#include "app/core/data.h"
#include "engine/base/AtomicFile.h"
#include "engine/display/TextObject.h"

namespace app {

namespace {

void collect(const eng::DisplayObject& object, bool shown, nlohmann::json& out) {
  shown = shown && object.isVisible && object.alpha > 0;
  const auto* text = dynamic_cast<const eng::TextObject*>(&object);
  if (!object.name.empty() || text != nullptr) {
    const eng::Bounds b = object.contentBounds();
    nlohmann::json entry{
        {"name", object.name}, {"bounds", {b.xMin, b.yMin, b.xMax, b.yMax}}, {"shown", shown}};
    if (text != nullptr) entry["text"] = text->text();
    out.push_back(std::move(entry));
  }
  if (const auto* group = dynamic_cast<const eng::Group*>(&object)) {
    for (const auto& child : group->children()) collect(*child, shown, out);
  }
}

}  // namespace

nlohmann::json describeTree(const eng::Group& stage, const std::string& sceneName, float contentW,
                            float contentH) {
  nlohmann::json objects = nlohmann::json::array();
  collect(stage, true, objects);
  return {{"scene", sceneName}, {"content", {contentW, contentH}}, {"objects", objects}};
}

bool writeDebugTree(eng::Engine& engine, const std::string& sceneName, float contentW,
                    float contentH, const std::filesystem::path& file) {
  nlohmann::json tree = describeTree(engine.stage(), sceneName, contentW, contentH);
  tree["framesDrawn"] = engine.framesDrawn();
  tree["clockMs"] = engine.now();
  tree["lastFrameClockMs"] = engine.lastFrameMs();
  // A view for a live reader: compact, and not flushed to the disk (the rename alone keeps a
  // reader from seeing half of it). Numbers that are not finite are written as null.
  const std::string text = tree.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return eng::writeFileAtomically(file, text, {temporaryFileFor(file), nullptr, false});
}

}  // namespace app
