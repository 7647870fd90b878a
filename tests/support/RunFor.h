#pragma once

namespace platform {
class Engine;
}

namespace support {

// How many frames of the engine's manual clock make up `seconds`, to the nearest whole frame.
// The time scale does not change it: slow motion runs the same frames, less game time.
int FramesIn(platform::Engine& engine, double seconds);

// Runs the loop for `seconds` of clock time, to the nearest whole frame.
void RunFor(platform::Engine& engine, double seconds);

}  // namespace support
