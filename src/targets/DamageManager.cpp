/*
 * Turns bullet strikes on a human target into lost points, a death and the outcome of the level.
 * The strike that uses up the points runs Dead, which drops the body, reports the kill through
 * CountDown and then asks CheckWitnesses whether it was seen. A seen kill goes on to AfterDeath,
 * which turns the guards on the player and fails the level. The GameManager holds the shared enemy
 * count and alarm flag.
 */
#include "targets/DamageManager.h"

#include <string>

#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/kits/Utilities.h"
#include "platform/ui/Text.h"
#include "targets/Enemy.h"
#include "targets/StairDismount.h"
#include "targets/WatchedBy.h"
#include "targets/guidance.h"

using platform::SceneObject;
using platform::Vec3;

// The damage entry points take several values and are called by the zones directly. The
// bullet's own plain "ApplyDamage" message climbs up to this object as well; there is no
// method of that name in the table, so the message passes by without touching the points.
SNIPER_COMPONENT_TYPE(DamageManager, platform::Component) {
  SNIPER_FIELD(isDead);
  SNIPER_FIELD(deadbody);
  SNIPER_FIELD(hitsound);
  SNIPER_FIELD(hp);
  SNIPER_FIELD(Score);
  SNIPER_FIELD(distancedamage);
  SNIPER_FIELD(prisonmove);
  SNIPER_FIELD(gm);
  SNIPER_METHOD(Death2);
  SNIPER_METHOD(AfterDeath);
  SNIPER_METHOD(AfterDead);
}

void DamageManager::OnFirstFrame() {
  gm = GameManager::instance;
}

void DamageManager::ApplyDamage(int damage, const Vec3& velosity, float distance, int suffix,
                                const Vec3& pos, const Vec3& dir) {
  // Makes death happen once: with hp 100 and strikes of 60, the first leaves 40, the second leaves
  // -20 and calls Dead, and a third returns here.
  if (hp <= 0) return;
  ApplyDamage(damage, velosity, distance);
  if (hp <= 0) Dead(suffix, pos, dir);
}

void DamageManager::ApplyDamage(int damage, const Vec3&, float distance) {
  if (hp <= 0) return;
  // Keeps the distance of the last strike that counted; strikes on a target already at zero do not
  // change it.
  distancedamage = distance;
  hp -= damage;
}

void DamageManager::Dead(int, const Vec3& pos, const Vec3& dir) {
  if (auto* dismount = GetComponent<StairDismount>()) dismount->RagdollHit(pos, dir);
  platform::Log::Line("RagdollActivating");
  // The patrol would otherwise go on moving the body while it falls.
  if (auto* walker = GetComponent<Enemy>()) walker->SetEnabled(false);
  // Must come before CheckWitnesses: AfterDeath looks guards up by tag, and this body must not be
  // among them.
  object().SetTag(SceneObject::kUntagged);
  CountDown(true);
  CheckWitnesses();
  // The removal is delayed by 2.75 seconds, so the body can be seen falling and the lines below
  // still have an object to work on.
  scene().Destroy(&object(), kBodyLifeTime);
  if (prisonmove)
    if (auto* prisoner = prisonmove->GetComponent<guidance>()) prisoner->isRoam = true;
  isDead = true;
}

void DamageManager::Death2() {
  object().SetTag(SceneObject::kUntagged);
  CountDown(false);
  if (auto* walker = GetComponent<Enemy>()) walker->SetEnabled(false);
}

void DamageManager::CountDown(bool withEnding) {
  // Fetches the manager again in case none existed on the first frame.
  if (!gm) gm = GameManager::instance;
  if (!gm) return;
  gm->HumanTargetDown();
  // Read after HumanTargetDown has taken in this kill; the level ends at exactly zero.
  if (gm->EnemiesLeft != 0) return;
  // The ending needs a kill through Dead in part 15. Other last kills, those by Death2 included,
  // complete the level after two seconds.
  if (withEnding && gm->map1Part == kEndingPart)
    gm->StartSequence("endingShaska");
  else
    gm->StartSequence("LevelComplete", kOutcomeDelay);
}

void DamageManager::CheckWitnesses() {
  const WatchedBy* watch = GetComponent<WatchedBy>();
  bool present = false;
  if (watch)
    for (const auto& watcher : watch->watchedBy) present = present || watcher;
  platform::Log::Line(present ? "True" : "False");
  if (!watch) return;
  // A patrol standing at its watching waypoint sees the kill even with no fixed watcher.
  const bool patrol = watch->watchedByPatrol.size() == 1;
  // Once an alarm is up, a further seen kill does not run AfterDeath again.
  const bool alarmed = gm && gm->isEnemyAttacking;
  if (!((present && watch->allowWatchedBy) || patrol) || alarmed) return;
  if (patrol && !watch->watchedByPatrol[0])
    platform::Log::Line("nothing");
  else
    AfterDeath();
}

void DamageManager::AfterDeath() {
  if (!gm) gm = GameManager::instance;
  if (gm) gm->isEnemyAttacking = true;
  const SceneObject* player = scene().Find("Player");
  for (SceneObject* guard : scene().FindObjectsWithTag("EnemyParent")) {
    auto* walker = guard->GetComponent<Enemy>();
    if (!walker) continue;
    // The route is switched off first, since its own turning would undo the turn toward the player
    // made below.
    walker->SetEnabled(false);
    if (auto* animator = guard->GetComponent<platform::Animator>()) animator->Play("Fire");
    // Guards stand upright: they turn about the vertical only, even toward a player on a ridge.
    if (player) {
      const platform::Vec3 at = player->transform().position();
      const platform::Vec3 from = guard->transform().position();
      guard->transform().LookAt({at.x, from.y, at.z});
    }
  }
  if (UIController* hud = UIController::instance.get()) {
    hud->FailedBecause(kAlertText);
    hud->AlertAfter(kAlertText, kAlertDelay);
  }
  if (gm) gm->StartSequence("LevelFailed", kOutcomeDelay);
}

void DamageManager::AfterDead(int suffix) {
  platform::ScoreKeeper* keeper = platform::ScoreKeeper::Find(scene());
  if (!keeper) return;
  // With the default Score of 10, suffix 2 adds 10 * 5 = 50 and other suffixes add 10.
  keeper->AddScore(suffix == kHeadSuffix ? Score * kHeadScoreFactor : Score);
}

void DamageManager::CopyTransformsRecurse(const platform::Transform& src, SceneObject& dst) {
  platform::Transform& to = dst.transform();
  // The parent is posed before its children, because moving it later would carry them out of
  // place.
  to.SetPosition(src.position());
  to.SetRotation(src.rotation());
  for (platform::Transform* child : to.children())
    for (const platform::Transform* match : src.children())
      if (match->object().name() == child->object().name()) {
        // Takes the first source child of that name. A child of `dst` without a match keeps its
        // pose, and so does everything below it.
        CopyTransformsRecurse(*match, child->object());
        break;
      }
}
