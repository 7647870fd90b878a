/*
 * Showing the panel starts the delayed reveal of its button and sets the challenge text by the
 * GameManager's mode; hiding the panel switches the button off again.
 */
#include "ui/EnableOrDisable.h"

#include "level/GameManager.h"

SNIPER_COMPONENT_TYPE(EnableOrDisable, platform::Component) {
  SNIPER_FIELD(button);
  SNIPER_FIELD(challengeModeText);
  SNIPER_METHOD(EnableButton);
}

void EnableOrDisable::OnActivate() {
  StartSequence("EnableButton");
  if (challengeModeText) {
    const GameManager* gm = GameManager::instance.get();
    // Without a GameManager the text is hidden, as in the other modes.
    challengeModeText->SetActive(gm && gm->mode() == GameManager::LevelType::ChallangeMode);
  }
}

void EnableOrDisable::OnDeactivate() {
  if (button) button->SetActive(false);
}

platform::Sequence EnableOrDisable::EnableButton() {
  if (button) button->SetActive(false);
  co_await platform::Wait(kButtonDelay);
  if (button) button->SetActive(true);
}
