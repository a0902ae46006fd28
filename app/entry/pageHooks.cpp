/*
 * Hands the entry back as it came, wrapping no extra step.
 */
#include "app/entry/pageHooks.h"

namespace app {

eng::AppEntry withPageHooks(eng::AppEntry entry) { return entry; }

}  // namespace app
