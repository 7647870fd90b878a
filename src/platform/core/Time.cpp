/*
 * Counts seconds since the clock object was built, on the steady clock, so changing the system
 * time cannot turn it back.
 */
#include "platform/core/Time.h"

#include <chrono>

namespace platform {
namespace {
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

RealClock::RealClock() : startNs_(NowNs()) {}

double RealClock::FrameStart() {
  return static_cast<double>(NowNs() - startNs_) * 1e-9;
}

}  // namespace platform
