/*
 * Handles two kinds of body entering the trigger: one tagged EnemyParent is switched off in
 * exchange for this object's carmove, and one named carmove is switched off once `active` is on.
 */
#include "targets/enemyrun.h"

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"
#include "targets/carmove.h"

SNIPER_COMPONENT_TYPE(enemyrun, platform::Component) {
  SNIPER_FIELD(active);
}

void enemyrun::OnTriggerEnter(platform::Collider& other) {
  platform::SceneObject& body = other.object();
  // The tag is tested first, so a tagged body that is also named carmove takes only this branch.
  if (body.CompareTag("EnemyParent")) {
    platform::Log::Line(body.tag());
    if (auto* runner = GetComponent<carmove>()) runner->SetEnabled(true);
    if (auto* box = GetComponent<platform::BoxCollider>()) box->SetEnabled(false);
    body.SetActive(false);
  } else if (body.name() == "carmove") {
    if (active) active->SetActive(true);
    body.SetActive(false);
  }
}
