#pragma once

#include <cstdint>

namespace platform {

/// The game's one source of random draws, seeded from the command line so that a run can be
/// played again exactly.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Reseed(seed); }
  void Reseed(uint64_t seed);

  /// A whole number from `min` up to but not including `maxExclusive` (`min` when the range
  /// is empty).
  int Range(int min, int maxExclusive);
  /// A number from `min` to `max`, both included.
  float Range(float min, float max);
  /// A number from 0 to 1, both included.
  float Value();

 private:
  uint64_t Next();
  uint64_t state_[4];
};

}  // namespace platform
