#include "targets/AnimationEventCaller.h"

#include "platform/core/Log.h"

SNIPER_COMPONENT_TYPE(AnimationEventCaller, platform::Component) {
  t.Field("hitCount", &AnimationEventCaller::hitCount);
  t.Method("HitcountIncrement",
           static_cast<void (AnimationEventCaller::*)()>(&AnimationEventCaller::HitcountIncrement));
}

void AnimationEventCaller::HitcountIncrement() {
  ++hitCount;
  platform::Log::Line("hit collider 1 increment of one " + std::to_string(hitCount));
}
