#include "level/UIController.h"

#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

platform::Ref<UIController> UIController::instance;
bool UIController::isPause = false;
bool UIController::gamestart = false;

SNIPER_COMPONENT_TYPE(UIController, platform::Component) {
  t.Field("Canvas", &UIController::Canvas);
  t.Field("showCamUI", &UIController::showCamUI);
  t.Field("OnFootUI", &UIController::OnFootUI);
  t.Field("DriveMobUI", &UIController::DriveMobUI);
  t.Field("ScopeTexture", &UIController::ScopeTexture);
  t.Field("headHitHint", &UIController::headHitHint);
  t.Field("noScopeHint", &UIController::noScopeHint);
  t.Field("InGameUI", &UIController::InGameUI);
  t.Field("PauseUI", &UIController::PauseUI);
  t.Field("LevelCompleteP", &UIController::LevelCompleteP);
  t.Field("LevelFailedP", &UIController::LevelFailedP);
  t.Field("loadingPanel", &UIController::loadingPanel);
  t.Field("gunUnlockedPanel", &UIController::gunUnlockedPanel);
  t.Field("EnemyAlertedText", &UIController::EnemyAlertedText);
  t.Field("currentScenePart", &UIController::currentScenePart);
  t.Field("MaxSceneOne", &UIController::MaxSceneOne);
  t.Field("gameui", &UIController::gameui);
  t.Field("leveltoload", &UIController::leveltoload);
  t.Field("gameplayTimerText", &UIController::gameplayTimerText);
  t.Field("timerBg", &UIController::timerBg);
  t.Field("BriefPanel", &UIController::BriefPanel);
  t.Field("objectiveObject", &UIController::objectiveObject);
  t.Field("betweenScope", &UIController::betweenScope);
  t.Field("scopeActive", &UIController::scopeActive);
  t.Method("EnableChallangeBrief", &UIController::EnableChallangeBrief);
}

void UIController::OnCreate() {
  instance = this;
  isPause = false;
  scene().engine().time().SetTimeScale(1);
  MaxSceneOne = Prefs::GetInt(*this, PrefsKeys::MaxSceneOne, 1);
  currentScenePart = Prefs::GetInt(*this, PrefsKeys::CurrentSceneOne, 1);
  platform::Log::Line("Level 1 Part :" + std::to_string(currentScenePart));
  platform::Log::Line("Max Parts Unlocked " + std::to_string(MaxSceneOne));
}

void UIController::EnableChallangeBrief() {
  if (timerBg) timerBg->SetActive(true);
}
