/*
 * Keeps the player's choice and the run's limit apart and combines them on reading, so either can
 * be set first.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>

namespace platform {
namespace {

struct Qualities {
  RenderQuality chosen, limit;
};

Qualities& TheQualities() {
  static Qualities q;
  return q;
}

}  // namespace

bool ParseRenderQuality(std::string_view text, RenderQuality* out) {
  if (text == "low") {
    *out = RenderQuality::Low();
  } else if (text == "high") {
    *out = RenderQuality::High();
  } else {
    return false;
  }
  return true;
}

// Combined field by field: shadows need both to agree, and the smaller map wins, so 2048 under a
// limit of 1024 gives 1024.
RenderQuality CurrentRenderQuality() {
  const Qualities& q = TheQualities();
  return {q.chosen.shadows && q.limit.shadows,
          std::min(q.chosen.shadowMapSize, q.limit.shadowMapSize)};
}

void SetRenderQuality(const RenderQuality& quality) {
  TheQualities().chosen = quality;
}

void LimitRenderQuality(const RenderQuality& limit) {
  TheQualities().limit = limit;
}

}  // namespace platform
