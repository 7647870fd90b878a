#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Makes the game's sounds from their names: every clip of the AudioClip table has a recipe
/// (noise, oscillators, filters and envelopes) that gives the same samples on every run.
class ClipSynth {
 public:
  /// The rate of every synthesised sound, mono.
  static constexpr int kSampleRate = 44100;

  struct Clip {
    std::string name;
    std::vector<float> samples;
  };

  /// Samples in `seconds` of sound at kSampleRate.
  static int64_t SampleCount(float seconds);
  static bool HasRecipe(std::string_view name);
  /// The sound `name`, SampleCount(length) samples within [-1, 1]; empty when there is no
  /// recipe for the name.
  static std::vector<float> Synthesise(std::string_view name, float length);
  /// Every sound of AudioClip::KnownNames(), in that order, each as long as its clip.
  static std::vector<Clip> SynthesiseAll();
};

}  // namespace platform
