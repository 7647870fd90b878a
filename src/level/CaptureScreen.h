#pragma once

#include "platform/core/Component.h"

// Developer aid: K saves a screenshot; with takeShots set, one is saved every frame.
class CaptureScreen : public platform::Component {
  SNIPER_COMPONENT(CaptureScreen)

 public:
  int num = 1;
  bool takeShots = false;
  int resolutionMultiplier = 4;

  /// Saves "Screenshot<num>.png" in the screenshots folder of the data directory.
  void Capture();

 protected:
  void OnCreate() override;
  void OnFrame() override;
};
