#pragma once

#include "platform/core/Component.h"

// The demo scene's only actor: a short timeline that shows the loop's clocks at work.
class DemoTimeline : public platform::Component {
  SNIPER_COMPONENT(DemoTimeline)

 public:
  float firstWait = 1.5f;
  float slowScale = 0.5f;
  float slowWait = 0.1f;
  float pauseRealtime = 0.1f;
  bool quitWhenDone = false;

  int framesSeen() const { return framesSeen_; }

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  platform::Sequence Timeline();
  void Finish();

  int framesSeen_ = 0;
};
