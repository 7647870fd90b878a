#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"

// A cutscene: its cameras take turns, each for `delay` seconds and the fade panel's time, over
// and over, until the player skips it.
class CutSceneManager : public platform::Component {
  SNIPER_COMPONENT(CutSceneManager)

 public:
  int currentnum = 0;
  std::vector<platform::Ref<platform::SceneObject>> Cameras;
  platform::Ref<platform::SceneObject> FadePanel;
  float fadePanelAnimationDelay = 0.5f;
  int delay = 2;
  platform::SceneEvent ThingsActive;

  // The skip button.
  void Skip();

 protected:
  void OnFirstFrame() override;

 private:
  platform::Sequence CycleCameras();
  float FadeDuration() const;
};
