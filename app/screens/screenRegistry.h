#pragma once
// Registers the screens of this folder with the scene manager of the app's engine.
namespace app {

class appContext;

void registerScreens(appContext& ctx);

}  // namespace app
