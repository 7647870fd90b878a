#include "frontend/MainMenuController.h"

int MainMenuController::modeType = 0;
bool MainMenuController::showModeSelection = false;
platform::Ref<MainMenuController> MainMenuController::instance;

SNIPER_COMPONENT_TYPE(MainMenuController, platform::Component) {}
