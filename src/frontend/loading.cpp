/*
 * Runs the menu's timed screens as sequences. On the first frame a flag shared through
 * MainMenuController decides between the start screen, where st and StartScreenText run side by
 * side, and a jump to the mode panel. The splash has two sequences of its own, which are not
 * started from here on the first frame.
 */
#include "frontend/loading.h"

#include "frontend/MainMenuController.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenComponents.h"

SNIPER_COMPONENT_TYPE(loading, platform::Component) {
  SNIPER_FIELD(Mainmenu);
  SNIPER_FIELD(ModeSelectionPanel);
  SNIPER_FIELD(startScreenText);
  SNIPER_FIELD(gameLoadScreenText);
  SNIPER_FIELD(startTextObj);
  SNIPER_FIELD(gameLoadTextObj);
  SNIPER_FIELD(textToShowStartScreenText);
  SNIPER_FIELD(textToShowGameLoadScreenText);
  SNIPER_FIELD(textTimer);
  SNIPER_METHOD(GameTextLoader);
  SNIPER_METHOD(ActivatorGameLoader);
  SNIPER_METHOD(st);
  SNIPER_METHOD(StartScreenText);
  SNIPER_METHOD(GameLoadScreenText);
}

void loading::OnFirstFrame() {
  // The waits in this class count game time, so a time scale left at 0 would hold the start screen
  // forever.
  scene().engine().time().SetTimeScale(1);
  if (!MainMenuController::showModeSelection) {
    StartSequence("st");
    StartSequence("StartScreenText");
    return;
  }
  // Back from a mode's last level: straight onto the modes, no start screen.
  if (Mainmenu) Mainmenu->SetActive(false);
  if (ModeSelectionPanel) {
    ModeSelectionPanel->SetActive(true);
    if (auto* tween = ModeSelectionPanel->GetComponent<platform::TweenElement>()) tween->Toggle();
  }
  object().SetActive(false);
  // The flag is static and outlives this object; clearing it lets the next visit begin with the
  // start screen again.
  MainMenuController::showModeSelection = false;
}

platform::Sequence loading::st() {
  co_await platform::Wait(kStartScreenSeconds);
  if (Mainmenu) Mainmenu->SetActive(true);
  if (auto* menu = scene().FindObjectOfType<MainMenuController>()) menu->MainButtonsTween();
  object().SetActive(false);
}

platform::Sequence loading::StartScreenText() {
  for (size_t k = 0; k < textToShowStartScreenText.size(); ++k) {
    // No wait before the first hint: six hints come at 0, 1.5, 3, 4.5, 6 and 7.5 seconds, all
    // within the nine seconds of st.
    if (k > 0) co_await platform::Wait(kStartHintSeconds);
    if (startScreenText) startScreenText->SetText(textToShowStartScreenText[k]);
  }
}

void loading::GameTextLoader() {
  StartSequence("GameLoadScreenText");
}

platform::Sequence loading::GameLoadScreenText() {
  const int shown = static_cast<int>(textToShowGameLoadScreenText.size());
  const int drawn = std::min(shown, kLoadHintsDrawn);
  // Starting at 1 gives one round fewer than there are hints: five hints make four rounds, about
  // two seconds, and a list of one or none makes no round.
  for (int i = 1; i < shown; ++i) {
    // The upper bound is exclusive, so this draws 0 to 3. With two hints, a draw of 2 or 3 leaves
    // the previous text standing for that round.
    textTimer = scene().engine().random().Range(0, kLoadHintsDrawn);
    co_await platform::Wait(kLoadHintSeconds);
    // A list shorter than four shows its own entries only.
    if (gameLoadScreenText && textTimer < drawn)
      gameLoadScreenText->SetText(textToShowGameLoadScreenText[static_cast<size_t>(textTimer)]);
  }
}

platform::Sequence loading::ActivatorGameLoader() {
  if (gameLoadTextObj) gameLoadTextObj->SetActive(false);
  co_await platform::Wait(kStartScreenSeconds);
  if (gameLoadTextObj) gameLoadTextObj->SetActive(true);
}
