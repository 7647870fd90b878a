/*
 * Runs a scripted sequence that logs the game clock, real clock and frame count while the time
 * scale goes from normal to slow to zero and back. OnFirstFrame starts Timeline, which ends by
 * invoking Finish; OnFrame counts frames meanwhile for Finish to report.
 */
#include "demo/DemoTimeline.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using platform::Log;

SNIPER_COMPONENT_TYPE(DemoTimeline, platform::Component) {
  SNIPER_FIELD(firstWait);
  SNIPER_FIELD(slowScale);
  SNIPER_FIELD(slowWait);
  SNIPER_FIELD(pauseRealtime);
  SNIPER_FIELD(quitWhenDone);
  SNIPER_METHOD(Timeline);
  SNIPER_METHOD(Finish);
}

namespace {
std::string Seconds(float s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", s);
  return text;
}

std::string Clocks(const platform::Time& t) {
  char text[96];
  std::snprintf(text, sizeof text, "game %.3f s, real %.3f s, frame %lld", t.ScaledTime(),
                t.RealTime(), static_cast<long long>(t.FrameCount()));
  return text;
}
}  // namespace

void DemoTimeline::OnFirstFrame() {
  StartSequence("Timeline");
}

void DemoTimeline::OnFrame() {
  ++framesSeen_;
}

platform::Sequence DemoTimeline::Timeline() {
  platform::Time& clock = scene().engine().time();
  Log::Line("Demo: timeline starts (" + Clocks(clock) + ")");
  co_await platform::Wait(firstWait);
  Log::Line("Demo: waited " + Seconds(firstWait) + " s of game time (" + Clocks(clock) + ")");
  // Wait counts game time, so at the default scale of 0.5 the 0.1 s slow wait lasts about 0.2 s of
  // real time.
  clock.SetTimeScale(slowScale);
  Log::Line("Demo: slow motion, time scale " + Seconds(slowScale));
  co_await platform::Wait(slowWait);
  Log::Line("Demo: slow wait over (" + Clocks(clock) + ")");
  clock.SetTimeScale(0);
  Log::Line("Demo: paused");
  // Game time stands still at scale 0, so a plain Wait here would never end; only the real-time
  // wait can resume the sequence.
  co_await platform::WaitRealtime(pauseRealtime);
  Log::Line("Demo: still paused after real time passed (" + Clocks(clock) + ")");
  clock.SetTimeScale(1);
  Invoke("Finish", 0);
}

void DemoTimeline::Finish() {
  Log::Line("Demo: done after " + std::to_string(framesSeen_) + " frames (" +
            Clocks(scene().time()) + ")");
  if (quitWhenDone) scene().engine().Quit();
}
