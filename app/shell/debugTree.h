#pragma once
// A developer's view of the display tree: every named object and every text with its drawn
// bounds in content units and whether it is shown, as JSON. The real-window test reads it to
// find where to click. Written atomically, so a reader never sees half a file.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/display/Group.h"

namespace app {

nlohmann::json describeTree(const eng::Group& stage, const std::string& sceneName, float contentW,
                            float contentH);
// The tree as describeTree gives it, with the engine's count of frames drawn, its clock and the
// clock at the last frame drawn ("framesDrawn", "clockMs", "lastFrameClockMs"), from which a
// measurement from outside takes the frames a second.
bool writeDebugTree(eng::Engine& engine, const std::string& sceneName, float contentW,
                    float contentH, const std::filesystem::path& file);

}  // namespace app
