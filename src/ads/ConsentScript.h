#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

// Asks the player once whether data about their play may be used to choose the ads they see,
// with a link to the privacy policy, and keeps the answer. While the question is open the
// game stands still.
class ConsentScript : public platform::Component {
  SNIPER_COMPONENT(ConsentScript)

 public:
  // The privacy policy's web address.
  std::string PrivacyPolicy;
  platform::Ref<platform::SceneObject> dialog;

  // True while the question is still due. `from` is any component of the running game.
  static bool showConsent(const platform::Component& from);
  // True when the player said yes.
  static bool getuserconsent(const platform::Component& from);

  void Yes();
  void No();
  void Decline();
  void openPrivacyPolicy();
  void ShowConsentDialog();

 protected:
  void OnFirstFrame() override;
  void OnAppQuit() override;

 private:
  void Answered();
};
