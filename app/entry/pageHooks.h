#pragma once
// What a browser page adds around the app's entry: the page's window.pennyriseTree(), which
// returns the display tree as the launcher's --debug-tree writes it. A desktop adds nothing.
#include "engine/app/Engine.h"

namespace app {

eng::AppEntry withPageHooks(eng::AppEntry entry);

}  // namespace app
