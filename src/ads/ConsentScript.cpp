/*
 * Keeps the consent question in two saved values: showConsent tells whether it is settled,
 * setConsent holds the answer. On the first frame a question still due stops time, and the answer
 * buttons close the dialog and let time run again through Answered. AdsManager reads the answer
 * when it starts the ad client.
 */
#include "ads/ConsentScript.h"

#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/WebLinks.h"

SNIPER_COMPONENT_TYPE(ConsentScript, platform::Component) {
  SNIPER_FIELD(PrivacyPolicy);
  SNIPER_FIELD(dialog);
  SNIPER_METHOD(Yes);
  SNIPER_METHOD(No);
  SNIPER_METHOD(Decline);
  SNIPER_METHOD(openPrivacyPolicy);
  SNIPER_METHOD(ShowConsentDialog);
}

bool ConsentScript::showConsent(const platform::Component& from) {
  // The stored value runs opposite to the name: missing or 0 means still due, 1 means settled.
  return Prefs::GetInt(from, PrefsKeys::showConsent, 0) == 0;
}

bool ConsentScript::getuserconsent(const platform::Component& from) {
  // A player who has not answered yet counts as a no.
  return Prefs::GetInt(from, PrefsKeys::setConsent, 0) != 0;
}

void ConsentScript::OnFirstFrame() {
  const bool due = showConsent(*this);
  scene().engine().time().SetTimeScale(due ? 0 : 1);
  if (Prefs::GetInt(*this, PrefsKeys::Coming_From_OtherScene, 0) == 0) {
    if (dialog) dialog->SetActive(due);
    platform::Log::Line("Initailizing start called...");
  } else {
    // The mark is used up here, so it holds for one arrival only.
    Prefs::SetInt(*this, PrefsKeys::Coming_From_OtherScene, 0);
  }
}

void ConsentScript::OnAppQuit() {
  if (Prefs::GetInt(*this, PrefsKeys::Coming_From_OtherScene, 0) == 1)
    Prefs::SetInt(*this, PrefsKeys::Coming_From_OtherScene, 0);
}

void ConsentScript::Answered() {
  if (dialog) dialog->SetActive(false);
  scene().engine().time().SetTimeScale(1);
}

void ConsentScript::Yes() {
  Answered();
  Prefs::SetInt(*this, PrefsKeys::showConsent, 1);
  Prefs::SetInt(*this, PrefsKeys::setConsent, 1);
}

void ConsentScript::No() {
  Answered();
  Prefs::SetInt(*this, PrefsKeys::showConsent, 1);
  // Yes and No both settle the question; only setConsent differs.
  Prefs::SetInt(*this, PrefsKeys::setConsent, 0);
}

void ConsentScript::Decline() {
  // The question stays due: it comes back at the next start.
  Answered();
  Prefs::SetInt(*this, PrefsKeys::setConsent, 0);
}

void ConsentScript::openPrivacyPolicy() {
  Prefs::SetInt(*this, PrefsKeys::showConsent, 1);
  platform::WebLinks* links = scene().engine().webLinks();
  if (!links) {
    platform::Log::Line("No web link service: not opening " + PrivacyPolicy);
    return;
  }
  links->Open(PrivacyPolicy);
}

void ConsentScript::ShowConsentDialog() {
  if (dialog) dialog->SetActive(true);
}
