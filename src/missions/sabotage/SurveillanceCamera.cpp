/*
 * Tests each frame whether the watched object lies within range and angle, and stores the answer
 * in that object's WatchedBy. Sees does the geometry alone and checks for no obstacles between;
 * SetSeen does the writing.
 */
#include "missions/sabotage/SurveillanceCamera.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "targets/WatchedBy.h"

SNIPER_COMPONENT_TYPE(SurveillanceCamera, platform::Component) {
  SNIPER_FIELD(watched);
  SNIPER_FIELD(viewRange);
  SNIPER_FIELD(viewAngle);
}

namespace {

void SetSeen(platform::SceneObject* target, bool seen) {
  auto* watch = target ? target->GetComponent<WatchedBy>() : nullptr;
  // Acts only on a change, so the log gets one line per transition rather than one per frame.
  if (!watch || watch->allowWatchedBy == seen) return;
  watch->allowWatchedBy = seen;
  platform::Log::Line(seen ? "CCTV sees " + target->name() : "CCTV lost " + target->name());
}

}  // namespace

bool SurveillanceCamera::Sees(const platform::SceneObject& target) const {
  const platform::Vec3 to = target.transform().position() - transform().position();
  const float d = to.Length();
  if (d > viewRange) return false;
  // At almost zero distance there is no usable direction to divide out, so the target counts as
  // seen.
  if (d < 1e-4f) return true;
  const float cosine = platform::Vec3::Dot(to / d, transform().forward());
  // Cosine falls as the angle grows: at viewAngle 30 the limit is about 0.866, so a target 20
  // degrees off (0.94) passes.
  return cosine >= std::cos(viewAngle * platform::kDegToRad);
}

void SurveillanceCamera::OnFrame() {
  if (watched) SetSeen(watched.get(), Sees(*watched));
}

// A camera switched off sees nothing.
void SurveillanceCamera::OnDeactivate() {
  if (watched) SetSeen(watched.get(), false);
}
