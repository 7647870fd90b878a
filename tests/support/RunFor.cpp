/*
 * Turns a stretch of clock time into whole frames of the engine's manual clock and runs them.
 */
#include "support/RunFor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"

namespace support {

int FramesIn(platform::Engine& engine, double seconds) {
  const auto* clock = dynamic_cast<const platform::ManualClock*>(&engine.clock());
  if (clock == nullptr) {
    ADD_FAILURE() << "running for a time needs the engine's manual clock";
    return 0;
  }
  // With a step of 1/60, 0.51 seconds is 30.6 steps and gives 31 frames.
  return static_cast<int>(std::lround(seconds / clock->step()));
}

void RunFor(platform::Engine& engine, double seconds) {
  engine.RunFrames(FramesIn(engine, seconds));
}

}  // namespace support
