/*
 * Turns a hit on one zone of an animal into a provoked charge or a death. In death_enemy an
 * attacker survives its first hit, except in safari mode, and charges; a fatal hit plays the
 * death, stops the movers, reports score or failure and tidies up, in that order. Touching objects
 * can also wear a zone down to that death, and a head zone touching the player hurts them. Hit
 * state belongs to the zone, while animators and movers are those of the shared root, linked in
 * OnFirstFrame.
 */
#include "targets/EnemyDeath.h"

#include <string_view>
#include <vector>

#include "level/CounterIncrement.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "missions/vehicles/CarMove.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "targets/AnimationEventCaller.h"
#include "targets/AttackerMove.h"
#include "targets/PlayAnimationScript.h"
#include "targets/animalMove.h"
#include "targets/carmove.h"
#include "weapon/Hit_Normal.h"

using platform::Component;
using platform::SceneObject;
using platform::Transform;

SNIPER_COMPONENT_TYPE(EnemyDeath, platform::Component) {
  SNIPER_FIELD(Point1);
  SNIPER_FIELD(GetAnimatorHereNew);
  SNIPER_FIELD(Getanimator);
  SNIPER_FIELD(deathType);
  SNIPER_FIELD(deathanim);
  SNIPER_FIELD(runAnim);
  SNIPER_FIELD(attackAnim);
  SNIPER_FIELD(hitanim);
  SNIPER_FIELD(parentobject);
  SNIPER_FIELD(damage);
  SNIPER_FIELD(headcanvas);
  SNIPER_FIELD(scoreadd);
  SNIPER_FIELD(headshot);
  SNIPER_FIELD(failedcall);
  SNIPER_FIELD(uc);
  SNIPER_FIELD(gm);
  SNIPER_FIELD(animator);
  SNIPER_FIELD(animation);
  SNIPER_FIELD(NewAnim);
  SNIPER_FIELD(attackPlayer);
  SNIPER_FIELD(isdead);
  SNIPER_FIELD(featureUpdate);
  SNIPER_FIELD(counter);
  SNIPER_FIELD(calledOnce);
  SNIPER_METHOD(death_enemy);
  SNIPER_METHOD(Enemy_provoke);
  SNIPER_METHOD(Enemy_provoke1);
}

namespace {

void Switch(Component* c, bool enabled) {
  // Accepts null so that callers can pass a component lookup straight in; a missing component is
  // simply skipped.
  if (c) c->SetEnabled(enabled);
}

// A runner that stops for good: marked dead and switched off.
void KillCarmove(carmove* runner) {
  if (!runner) return;
  runner->isdead = true;
  runner->SetEnabled(false);
}

// The runner on the object's ancestors (not the object itself), nearest first.
carmove* CarmoveAbove(const SceneObject& object) {
  // Starts at the parent because callers look at the object itself first.
  for (Transform* t = object.transform().parent(); t; t = t->parent())
    if (auto* runner = t->object().GetComponent<carmove>()) return runner;
  return nullptr;
}

// The scene-wide count of hits on attackers, when the scene keeps one.
bool CountSceneHit(const platform::Scene& scene, int* count) {
  auto* counter = scene.FindObjectOfType<CounterIncrement>();
  if (!counter) return false;
  *count = counter->CounterIncerementFucntion();
  return true;
}

}  // namespace

SceneObject& EnemyDeath::Root() const {
  // Without a named parent the top of the tree is taken, so animals grouped under a common object
  // need `parentobject` to stay separate.
  return parentobject ? *parentobject : transform().root()->object();
}

void EnemyDeath::OnFirstFrame() {
  calledOnce = false;
  gm = GameManager::instance;
  uc = UIController::instance;
  if (uc) headcanvas = uc->headHitHint;
  // A zone whose hit fails the level must not count toward completing it as well.
  if (failedcall) scoreadd = false;

  SceneObject& root = Root();
  // The link is replaced only when the root has the component, so one set in the scene survives.
  if (auto* clips = root.GetComponent<platform::Animation>()) animation = clips;
  if (auto* states = root.GetComponent<platform::Animator>()) animator = states;
  featureUpdate = false;
  if (GetAnimatorHereNew)
    if (auto* states = GetAnimatorHereNew->GetComponent<platform::Animator>()) NewAnim = states;
  if (auto* mover = root.GetComponent<AttackerMove>()) {
    attackPlayer = mover;
    // An attacker stands by until StartCharge switches its mover on.
    mover->SetEnabled(false);
  }
  if (Point1) Point1->SetEnabled(false);

  // Only ever raises the flag; a zone marked in the editor keeps it under any name.
  if (animal_names::IsHeadZone(object().name())) headshot = true;
  // Has to follow the two rules above, since it overrides both: in pro mode every pterosaur zone
  // scores, counts as a head shot and cannot fail the level.
  if (gm && gm->mode() == GameManager::LevelType::ProMode &&
      animal_names::IsPterosaur(root.name())) {
    scoreadd = true;
    headshot = true;
    failedcall = false;
  }
  if (animal_names::HasAnimatedHeadBone(root.name()) &&
      object().name() == animal_names::kHeadColliderName) {
    // Lists the whole tree level by level, with the vector serving as its own queue; the index
    // loop is needed because the vector grows meanwhile.
    std::vector<Transform*> tree{&root.transform()};
    for (size_t i = 0; i < tree.size(); ++i)
      for (Transform* child : tree[i]->children()) tree.push_back(child);
    // Parents change only after the list is complete. If several bones are named "head", the last
    // one listed keeps the zone.
    for (Transform* t : tree)
      if (t->object().name() == animal_names::kHeadBoneName && transform().parent() != t)
        transform().SetParent(t);
  }
}

void EnemyDeath::death_enemy() {
  if (gm) {
    // In safari mode the first hit already kills, an attacker included.
    if (gm->mode() == GameManager::LevelType::SafariMode)
      featureUpdate = true;
    else if (attackPlayer)
      CountAttackerHit();
  }
  platform::Log::Line(std::string("feature Update True hona chaheye ") +
                      (featureUpdate ? "True" : "False"));
  // An attacker that is not yet due to die leaves here, having at most begun its charge. Other
  // animals go on to die at any hit.
  if (attackPlayer && !featureUpdate) return;

  PlayDeath();
  StopMovers();
  Report();
  TidyAway();
}

void EnemyDeath::CountAttackerHit() {
  int count = counter + 1;
  // A scene counter replaces this zone's own count, so hits on different zones add up. Without one
  // the zone counts for itself: 0 + 1 = 1 charges, 1 + 1 = 2 kills.
  CountSceneHit(scene(), &count);
  counter = count;
  if (count == 1) {
    platform::Log::Line("First Hit Enemy should be run towards the player counter = " +
                        std::to_string(count));
    // The ordinary runner is stopped first, so that it does not move the same root as the charge.
    Switch(Root().GetComponent<carmove>(), false);
    StartSequence(StartCharge(), "StartCharge");
  } else if (count == 2) {
    platform::Log::Line("Die counter = " + std::to_string(count));
    // Lets the check in death_enemy pass within this same hit.
    featureUpdate = true;
    counter = 0;
  }
}

platform::Sequence EnemyDeath::StartCharge() {
  co_await platform::Wait(kChargeDelay);
  Switch(attackPlayer.get(), true);
  // Point1 was switched off on the first frame and comes on together with the charge.
  if (Point1) Point1->SetEnabled(true);
}

platform::Sequence EnemyDeath::StopAnimating() {
  co_await platform::Wait(0);
  if (animation) animation->SetEnabled(false);
  if (animator) animator->SetEnabled(false);
}

void EnemyDeath::PlayDeath() {
  SceneObject& root = Root();
  // Physics poses a ragdoll, so the animators are switched off and no death clip is played.
  if (deathType == AnimalType::RagDoll) {
    StartSequence(StopAnimating(), "StopAnimating");
    if (isdead) Switch(root.GetComponent<AttackerMove>(), false);
    return;
  }
  // The three are independent; whichever are linked play the clip.
  if (animation) animation->CrossFade(deathanim);
  if (animator) animator->Play(deathanim);
  if (NewAnim) NewAnim->Play(deathanim);
  isdead = true;
  Switch(root.GetComponent<AttackerMove>(), false);
}

void EnemyDeath::StopMovers() {
  SceneObject& root = Root();
  KillCarmove(root.GetComponent<carmove>());
  // Finds something only when `parentobject` names a root below the top of the tree, as when a
  // runner carries the animal.
  KillCarmove(CarmoveAbove(root));
  // A car driven straight stops where its tire was shot.
  Switch(root.GetComponentInParent<CarMove>(), false);
  damage = 0;
  if (Transform* arrow = root.transform().Find("RadarArrow")) arrow->object().SetActive(false);
  if (auto* herd = root.GetComponent<PlayAnimationScript>()) {
    herd->AlertPart();
    herd->isDeath = true;
  }
}

void EnemyDeath::Report() {
  SceneObject& root = Root();
  if (gm && gm->mode() == GameManager::LevelType::FreeRoamMode) {
    // Free roam keeps its own tally, and AnimalInstant is given the place of death while the
    // carcass still exists.
    gm->StartSequence(gm->AnimalInstant(root.transform().position()), "AnimalInstant");
    ++gm->freeModeKilled;
    if (gm->enemydefeat) gm->enemydefeat->SetText(std::to_string(gm->freeModeKilled));
    scene().Destroy(&root, kCarcassLifeTime);
  }
  // A body shot that fails the level still goes through the reports below; `scoreadd` is already
  // off for such a zone.
  if (failedcall && gm) {
    if (uc) uc->FailedBecause(kBodyShot);
    gm->StartSequence("LevelFailed", 2.0f);
    if (gm->headshottext) gm->headshottext->object().SetActive(true);
  }
  if (headshot) {
    if (headcanvas) headcanvas->SetActive(true);
    if (gm) ++gm->totalHeadShot;
  } else if (uc) {
    // Depends on the scope still being as it was at the shot, which is why TidyAway lowers it only
    // after this report.
    if (!uc->scopeActive && uc->noScopeHint) uc->noScopeHint->SetActive(true);
    uc->showAchievementText();
    uc->randomKillSounds();
  }
  if (scoreadd && gm) {
    ++gm->EnemiesKilled;
    gm->ShowKillCount();
    // EnemiesLeft serves as the target for a rising count here: with 3, the third kill completes
    // the level. DamageManager instead waits for it to reach zero.
    if (gm->EnemiesKilled >= gm->EnemiesLeft) gm->StartSequence("LevelComplete", 3.0f);
  }
}

void EnemyDeath::TidyAway() {
  SceneObject& root = Root();
  Switch(root.GetComponent<animalMove>(), false);
  // A cry already playing is left alone, and the subtitle appears only when a new one starts.
  if (auto* cry = root.GetComponent<platform::AudioSource>())
    if (!cry->isPlaying()) {
      cry->Play();
      if (uc && cry->clip) uc->ShowSubtitle(cry->clip->name());
    }
  // Tags are cleared at once on all the animal's zones, while the components go a little later,
  // this one too if it sits under the root.
  for (Hit_Normal* zone : root.GetComponentsInChildren<Hit_Normal>()) {
    zone->object().SetTag(SceneObject::kUntagged);
    scene().Destroy(zone, kZoneLifeAfterKill);
  }
  for (EnemyDeath* zone : root.GetComponentsInChildren<EnemyDeath>())
    scene().Destroy(zone, kZoneLifeAfterKill);
  scene().Destroy(&root, kCarcassLifeTime);
  // ScopeToggle flips the state, so it is called only while the scope is up.
  if (uc && uc->scopeActive) uc->ScopeToggle();
}

void EnemyDeath::Enemy_provoke() {
  Switch(Root().GetComponent<carmove>(), true);
}

void EnemyDeath::Enemy_provoke1() {
  SceneObject& root = Root();
  auto* runner = root.GetComponent<carmove>();
  // Unlike Enemy_provoke, falls back to a runner above the root.
  Switch(runner ? runner : CarmoveAbove(root), true);
}

void EnemyDeath::SpawnHitEffects(const SceneObject& body) {
  const auto* zone = GetComponent<Hit_Normal>();
  if (!zone) return;
  // Effects appear where the striking object is, not at the zone's centre; an effect that is not
  // set is left out.
  const platform::Vec3 position = body.transform().position();
  const platform::Quat rotation = body.transform().rotation();
  if (zone->ParticleHit) AS_BulletHiter::SpawnEffect(*zone->ParticleHit, position, rotation);
  if (zone->DecayFX) AS_BulletHiter::SpawnEffect(*zone->DecayFX, position, rotation);
}

void EnemyDeath::OnTriggerEnter(platform::Collider& other) {
  SceneObject& body = other.object();
  if (body.CompareTag("Usable")) {
    // Clearing the tag makes one object count once, even if it enters again.
    body.SetTag(SceneObject::kUntagged);
    // `damage` holds what the zone can still take, so zero or less means death.
    damage -= kUsableWear;
    if (damage <= 0) {
      // Attached to the zone, the object moves along with the falling body.
      body.transform().SetParent(&transform());
      SpawnHitEffects(body);
      death_enemy();
    } else {
      SceneObject& root = Root();
      auto* runner = root.GetComponent<carmove>();
      // An animal already running is not startled again and gets just the hit effects.
      if (!runner || !runner->IsActiveAndEnabled()) {
        if (animation) animation->Play(hitanim);
        if (auto* cry = root.GetComponent<platform::AudioSource>())
          if (!cry->isPlaying()) {
            cry->Play();
            if (uc && cry->clip) uc->ShowSubtitle(cry->clip->name());
          }
        // Called by name after a second, so the name must match the one in the method table.
        Invoke("Enemy_provoke", 1);
      }
      SpawnHitEffects(body);
    }
  }
  // Checked apart from the tag, and only head zones can bite.
  if (headshot && body.name().find("PlayerHitChecker") != std::string::npos) HurtPlayer();
}

void EnemyDeath::HurtPlayer() {
  const AnimationEventCaller* biter = gm ? gm->animEventCaller.get() : nullptr;
  // Once a bite has been counted, every touch hurts, whatever `calledOnce` says.
  if (biter && biter->HitCountAccess() >= 1) {
    calledOnce = false;
    if (gm) gm->PlayerIsHit();
    calledOnce = true;
  } else if (calledOnce) {
    // Before that, the first touch hurts, the next one only starts the release, and a touch after
    // kBiteDebounce seconds hurts again.
    StartSequence(ReleaseBite(), "ReleaseBite");
  } else {
    if (gm) gm->PlayerIsHit();
    calledOnce = true;
  }
}

platform::Sequence EnemyDeath::ReleaseBite() {
  co_await platform::Wait(kBiteDebounce);
  calledOnce = false;
}
