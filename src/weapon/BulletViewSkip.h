#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/kits/BulletTime.h"
#include "settings/GameSettings.h"

// Hands the view back from the bullet camera before it would on its own: at once by the skip
// button or its key, and soon after the strike with the "shorter" bullet camera setting. The
// shot goes on unwatched, at full speed, to the same end: the round keeps its line, and only
// its camera is let go.
class BulletViewSkip : public platform::Component {
  SNIPER_COMPONENT(BulletViewSkip)

 public:
  // The "shorter" view ends this long after the strike, or after this long in all, in real
  // seconds.
  static constexpr float kShorterAfterStrike = 0.6f;
  static constexpr float kShorterAtMost = 3.0f;

  platform::Ref<platform::BulletTimeCamera> bulletCamera;
  /// Shown while the bullet view runs.
  platform::Ref<platform::SceneObject> skipButton;
  platform::Key skipKey = platform::Key::kReturn;

  /// The bullet view is on the screen.
  bool ViewRunning() const;
  /// Gives the view back now; returns whether there was a view to give back.
  bool Skip();

 protected:
  void OnFrame() override;

 private:
  SettingsInForce settings_;
  double viewSince_ = -1;
  double struckAt_ = -1;
  bool rearm_ = false;
};
