/*
 * Each activation starts a sequence that plays the scale tween forward, waits, and plays it in
 * reverse.
 */
#include "ui/ReverseAnim.h"

#include "platform/core/SceneObject.h"
#include "platform/tween/TweenComponents.h"

SNIPER_COMPONENT_TYPE(ReverseAnim, platform::Component) {
  SNIPER_METHOD(ScaleUpAndDown);
}

void ReverseAnim::OnActivate() {
  StartSequence("ScaleUpAndDown");
}

platform::Sequence ReverseAnim::ScaleUpAndDown() {
  if (auto* tween = GetComponent<platform::TweenScale>()) tween->PlayForward();
  co_await platform::Wait(kHoldSeconds);
  // The tween is looked up afresh, as it may have gone during the wait.
  if (auto* tween = GetComponent<platform::TweenScale>()) tween->PlayReverse();
}
