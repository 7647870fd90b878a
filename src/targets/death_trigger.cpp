#include "targets/death_trigger.h"

#include "platform/anim/Animation.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "targets/DamageManager.h"

SNIPER_COMPONENT_TYPE(death_trigger, platform::Component) {
  SNIPER_FIELD(death_true);
}

void death_trigger::OnTriggerStay(platform::Collider& other) {
  platform::SceneObject& body = other.object();
  if (!death_true || !body.CompareTag("EnemyParent")) return;
  // The quiet death retags the body, which is what keeps it from dying twice; a body without
  // hit points could never leave the tag, so it is left alone.
  auto* points = body.GetComponentInParent<DamageManager>();
  if (!points) return;
  if (auto* states = body.GetComponentInChildren<platform::Animator>()) states->Play("death");
  points->Death2();
}
