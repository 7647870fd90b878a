/*
 * Maps game time onto a back-and-forth blend of two colours and writes the result to the object's
 * mesh renderer each frame.
 */
#include "missions/props/colourchange.h"

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

SNIPER_COMPONENT_TYPE(colourchange, platform::Component) {
  SNIPER_FIELD(colorStart);
  SNIPER_FIELD(colorEnd);
  SNIPER_FIELD(duration);
  SNIPER_FIELD(rend);
}

platform::Color colourchange::ColourAt(double t) const {
  // A duration of 0 or less has no swing: the start colour stays.
  if (!(duration > 0)) return colorStart;
  const double period = 2.0 * duration;
  // The inner fmod keeps the sign of t, so a period is added and folded again to bring negative
  // times into range: with duration 1, t = -0.5 gives phase 1.5 and share 0.5.
  const double phase = std::fmod(std::fmod(t, period) + period, period);
  const double p = phase <= duration ? phase : period - phase;
  const float share = static_cast<float>(p / duration);
  return {platform::Lerp(colorStart.r, colorEnd.r, share),
          platform::Lerp(colorStart.g, colorEnd.g, share),
          platform::Lerp(colorStart.b, colorEnd.b, share),
          platform::Lerp(colorStart.a, colorEnd.a, share)};
}

void colourchange::OnFirstFrame() {
  // Replaces whatever rend held; a null result leaves OnFrame idle.
  rend = GetComponent<platform::MeshRenderer>();
}

void colourchange::OnFrame() {
  if (rend) rend->color = ColourAt(time().ScaledTime());
}
