/*
 * Walks a human target along its route and keeps the witness data that DamageManager reads at a
 * kill. Each roaming frame corrects the waypoint index, turns, handles escape and watching, then
 * advances the index on arrival and moves. Patrol watching writes this walker into the
 * `watchedByPatrol` list of others, while bodies in its own trigger volume set `allowWatchedBy` on
 * itself. Clearing `isRoam` or disabling the component stops the walk.
 */
#include "targets/Enemy.h"

#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "targets/WatchedBy.h"
#include "targets/animalMove.h"

using platform::SceneObject;

SNIPER_COMPONENT_TYPE(Enemy, platform::Component) {
  SNIPER_FIELD(isRoam);
  SNIPER_FIELD(GravityMult);
  SNIPER_FIELD(Slip);
  SNIPER_FIELD(fallvelocity);
  SNIPER_FIELD(moveDirection);
  SNIPER_FIELD(Myself);
  SNIPER_FIELD(Speed);
  SNIPER_FIELD(footstepSound);
  SNIPER_FIELD(targetPosition);
  SNIPER_FIELD(timethink);
  SNIPER_FIELD(RunPose);
  SNIPER_FIELD(IdlePose);
  SNIPER_FIELD(state);
  SNIPER_FIELD(characterController);
  SNIPER_FIELD(Waypoints);
  SNIPER_FIELD(currentWaypoint);
  SNIPER_FIELD(watchingWho);
  SNIPER_FIELD(watchingWaypoint);
  SNIPER_FIELD(isPatrolWatching);
  SNIPER_FIELD(allowEscape);
  SNIPER_FIELD(escapeWaypoint);
  SNIPER_FIELD(gm);
  SNIPER_FIELD(DistanceToGround);
  SNIPER_FIELD(isGrounded);
  SNIPER_METHOD(GroundChecking);
}

namespace {

// The walker's own body: its colliders, limbs and zones are not someone else. Guards of one
// level share a parent, so the whole tree above them does not make them one body.
bool SameBody(const platform::Transform& part, const platform::Transform& walker) {
  return &part == &walker || part.IsChildOf(walker);
}

}  // namespace

void Enemy::OnFirstFrame() {
  // Turning, arrival and movement act on Myself, while ground and witness checks use the object
  // this component sits on.
  if (!Myself) Myself = &object();
  characterController = GetComponent<platform::CharacterController>();
  // The walk state is triggered here only for a walker that already roams on its first frame.
  if (isRoam)
    if (auto* states = object().GetComponentInChildren<platform::Animator>())
      states->SetTrigger("Walk");
  // A manager linked in the scene is kept when no instance exists yet.
  if (GameManager::instance) gm = GameManager::instance;
}

void Enemy::OnFrame() {
  if (!isRoam) return;
  platform::Transform& walker = Myself ? Myself->transform() : transform();
  waypoint_walk::KeepInRoute(Waypoints, currentWaypoint);
  // Without a waypoint to turn to, the rest of the frame is skipped, escape and watching included.
  if (!waypoint_walk::Turn(walker, Waypoints, currentWaypoint)) return;
  // Escape and WatchOver compare the index before arrival can advance it, so both see the waypoint
  // being walked to in this frame.
  Escape();
  if (isPatrolWatching) WatchOver();
  if (waypoint_walk::Arrived(walker, Waypoints, currentWaypoint))
    currentWaypoint = waypoint_walk::Next(Waypoints, currentWaypoint);
  isGrounded = GroundChecking();
  waypoint_walk::Forward(walker, Speed, time().DeltaTime());
}

void Enemy::Escape() {
  if (!allowEscape || currentWaypoint != escapeWaypoint) return;
  // Cleared first, so the failure is reported once although the index stays the same for many
  // frames.
  allowEscape = false;
  if (UIController* hud = UIController::instance.get()) hud->FailedBecause(kEscaped);
  if (gm) gm->StartSequence("LevelFailed", kEscapeFailDelay);
}

void Enemy::WatchOver() {
  // The index moves on at arrival, so this holds while the walker is on its way to
  // `watchingWaypoint`.
  const bool atPost = currentWaypoint == watchingWaypoint;
  for (const platform::Ref<SceneObject>& watched : watchingWho) {
    if (!watched) continue;
    auto* target = watched->GetComponent<WatchedBy>();
    if (!target) continue;
    if (atPost) {
      // Adding to an empty list alone keeps it at one entry over many frames; DamageManager takes
      // a size of exactly one as a patrol watching.
      if (target->watchedByPatrol.empty()) target->watchedByPatrol.emplace_back(&object());
    } else if (!target->watchedByPatrol.empty()) {
      // Emptying the list makes this branch run once per departure, so the flag below is not
      // raised again on each later frame.
      target->watchedByPatrol.clear();
      if (auto* own = GetComponent<WatchedBy>()) own->allowWatchedBy = true;
    }
  }
}

bool Enemy::GroundChecking() {
  if (characterController && characterController->isGrounded()) return true;
  const auto* body = GetComponent<platform::Collider>();
  if (!body) return false;
  // The ray starts at the collider's centre, not at the feet: the default 0.1 gives a reach of
  // 0.2, and a tall collider needs a larger DistanceToGround.
  const float reach = DistanceToGround + 0.1f;
  for (const platform::RaycastHit& hit : platform::Physics::RaycastAll(
           scene(), body->WorldCenter(), platform::Vec3{0, -1, 0}, reach)) {
    // All hits are looked through, because the ray may meet the walker's own limbs before the
    // ground.
    if (!SameBody(hit.transform(), transform())) return true;
  }
  return false;
}

void Enemy::SetWatchedBy(bool watched) {
  auto* own = GetComponent<WatchedBy>();
  if (!own) return;
  if (watched) {
    // OnTriggerStay repeats while a body is inside; returning here keeps the log to one line per
    // change.
    if (own->allowWatchedBy) return;
    own->allowWatchedBy = true;
    platform::Log::Line("WatchedBy True");
  } else {
    own->allowWatchedBy = false;
    platform::Log::Line("WatchedBy False");
  }
}

// Only a body inside this walker's volume counts: another trigger volume holding the walker,
// or the walker's own limbs, are not a witness.
void Enemy::OnTriggerStay(platform::Collider& other) {
  if (other.isTrigger || SameBody(other.transform(), transform())) return;
  SetWatchedBy(true);
}

void Enemy::OnTriggerExit(platform::Collider& other) {
  if (other.isTrigger || SameBody(other.transform(), transform())) return;
  // One body leaving clears the flag even if another remains; the other's next OnTriggerStay sets
  // it again.
  SetWatchedBy(false);
}
