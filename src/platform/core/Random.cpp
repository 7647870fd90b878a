/*
 * Expands one seed into four state words and derives every draw from Next, so the same seed and
 * order of calls give the same results.
 */
#include "platform/core/Random.h"

namespace platform {
namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Reseed(uint64_t seed) {
  for (uint64_t& s : state_) s = SplitMix(seed);
}

// xoshiro256**: small, fast and the same on every machine.
uint64_t Random::Next() {
  const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened before subtracting, since the full int range spans 4294967295 and would overflow int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do {
    r = Next();
  } while (r >= limit);
  // For Range(-2, 3) the span is 5, so a remainder of 4 gives 2, the highest result.
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // The top 24 bits run from 0 to 16777215, so dividing by that makes 1 reachable.
  return static_cast<float>((Next() >> 40) * (1.0 / 16777215.0));
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

}  // namespace platform
