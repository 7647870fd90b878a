/*
 * Waits offtimer seconds from its first frame, then deactivates its own object and activates the
 * objects it holds, skipping empty references.
 */
#include "missions/sabotage/objfase.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"

SNIPER_COMPONENT_TYPE(objfase, platform::Component) {
  SNIPER_FIELD(offtimer);
  SNIPER_FIELD(obje_tre);
  SNIPER_METHOD(SwitchOver);
}

void objfase::OnFirstFrame() {
  StartSequence(SwitchOver(), "SwitchOver");
}

platform::Sequence objfase::SwitchOver() {
  co_await platform::Wait(offtimer);
  // No wait may follow this line: a sequence ends with its object, and the activations below still
  // run only because they belong to the same step.
  object().SetActive(false);
  if (obje_tre.empty()) co_return;
  platform::Log::Line("truepolice");
  for (const auto& o : obje_tre)
    if (o) o->SetActive(true);
}
