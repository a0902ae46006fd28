#pragma once
// The start-up hooks of the whole app: the workspace's loader and the registration of every
// screen outside the shell. The launcher and the whole-app tests start the app with these.
#include "app/shell/mainModule.h"

namespace app {

startHooks appStartHooks();

}  // namespace app
