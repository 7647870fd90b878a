/*
 * Checks the speed of a player's body for as long as it is in the zone. Too fast shows the hint;
 * slow enough freezes the body, hides the hint and starts a single sequence that toggles the fade,
 * waits, toggles it again, brings on the player camera and removes the plane.
 */
#include "missions/vehicles/LandBox.h"

#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"

using platform::SceneObject;

bool LandBox::levelcompletecall = false;

SNIPER_COMPONENT_TYPE(LandBox, platform::Component) {
  SNIPER_FIELD(showtext);
  SNIPER_FIELD(fade);
  SNIPER_FIELD(fadecall);
  SNIPER_FIELD(camera_player);
  SNIPER_FIELD(active_player);
  SNIPER_FIELD(animplay);
  SNIPER_METHOD(LandingSequence);
}

void LandBox::OnFirstFrame() {
  // The flag is static and outlives any one zone, so an earlier landing would otherwise still
  // count in the next level.
  levelcompletecall = false;
}

void LandBox::OnTriggerStay(platform::Collider& other) {
  SceneObject& body = other.object();
  if (!body.CompareTag("Player") && !body.CompareTag("Player2")) return;
  platform::Log::Line("jetplane");
  platform::Rigidbody* plane = other.attachedRigidbody();
  // The collider may sit on a child, so the rigid body's object is preferred; LandingSequence
  // later deactivates whatever is stored here.
  active_player = plane ? &plane->object() : &body;
  if (!plane) return;
  // The limit itself is too fast: a speed of 10 gets the hint, 9.9 lands.
  if (plane->velocity().Length() >= kLandingSpeed) {
    if (showtext) showtext->SetActive(true);
    return;
  }
  levelcompletecall = true;
  plane->constraints = platform::kFreezeAll;
  plane->ApplySettings();
  if (showtext) showtext->SetActive(false);
  // The stay callback comes again while the plane rests here; without this guard the fade would
  // toggle again and more sequences would start.
  if (fadecall) return;
  fadecall = true;
  UIController::ToggleTween(fade.get());
  StartSequence("LandingSequence");
}

platform::Sequence LandBox::LandingSequence() {
  co_await platform::Wait(kStepOutDelay);
  UIController::ToggleTween(fade.get());
  if (camera_player) {
    camera_player->SetActive(true);
    if (auto* states = camera_player->GetComponentInChildren<platform::Animator>())
      states->Play(animplay);
  }
  if (active_player) active_player->SetActive(false);
}
