/*
 * Drops a hanging load and shows its fall. ActivateFall starts the cut-away and frees the load at
 * once; the CutAway sequence gives the view and the game UI back after cutaway::kDuration.
 */
#include "missions/sabotage/KnotHit.h"

#include "missions/sabotage/CutAway.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

SNIPER_COMPONENT_TYPE(KnotHit, platform::Component) {
  SNIPER_FIELD(Knot);
  SNIPER_FIELD(fall);
  SNIPER_FIELD(torus);
  SNIPER_FIELD(highlight);
  SNIPER_FIELD(Camera);
  SNIPER_FIELD(GameUI);
  SNIPER_METHOD(ActivateFall);
  SNIPER_METHOD(CutAway);
}

void KnotHit::ActivateFall() {
  // The load hangs while its body is kinematic; once dropped the knot has nothing left to do.
  auto* load = fall ? fall->GetComponent<platform::Rigidbody>() : nullptr;
  // The kinematic flag doubles as the once-only guard: it is cleared below, so a second hit stops
  // here.
  if (!load || !load->isKinematic) return;

  cutaway::Show(Camera.get());
  StartSequence(CutAway(), "CutAway");

  load->SetKinematic(false);
  // A sleeping body is not simulated, so the load could stay hanging without this.
  load->WakeUp();
  if (torus) torus->SetActive(false);
  if (Knot)
    if (auto* hold = Knot->GetComponent<platform::SphereCollider>()) hold->SetEnabled(false);
  if (highlight) highlight->SetActive(false);
  if (GameUI) GameUI->SetActive(false);
}

platform::Sequence KnotHit::CutAway() {
  co_await platform::Wait(cutaway::kDuration);
  cutaway::GiveViewBack(scene(), Camera.get());
  // Shown again whether or not it was up before the shot.
  if (GameUI) GameUI->SetActive(true);
}
