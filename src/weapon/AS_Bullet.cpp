/*
 * Flies a rifle round from the muzzle to its impact by ray casts, and tells the bullet-time preset
 * about the shot, the targets ahead and the strike. The preset is chosen on creation; the first
 * frame casts over the stretch before the muzzle and, if nothing is struck there, searches further
 * along the flight. Until the round is destroyed, each physics tick then sets speed or heading,
 * casts back over the distance flown and looks ahead. New colliders pass through StrikeCast and
 * ProcessStrike to Dispatch and their AS_BulletHiter. The flags firsthited, hited, targetdetected
 * and destroyed decide which steps still run.
 */
#include "weapon/AS_Bullet.h"

#include <algorithm>
#include <cstdio>

#include "level/GameManager.h"
#include "level/UIController.h"
#include "missions/props/MaterialType.h"
#include "missions/sabotage/KnotHit.h"
#include "missions/sabotage/hitpetrol.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "targets/EnemyDeath.h"
#include "ui/AudioTurnOffGamePause.h"
#include "weapon/AS_BulletHiter.h"

using platform::Collider;
using platform::Component;
using platform::Quat;
using platform::RaycastHit;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

// Run-time state is listed beside the tunable fields. OnFirstFrame overwrites part of it (the
// three hit flags, pointShoot, latestPosition, initialVelocity, initialDirection), so values given
// to those beforehand do not last.
SNIPER_COMPONENT_TYPE(AS_Bullet, platform::Component) {
  SNIPER_FIELD(ParticleHit);
  SNIPER_FIELD(ParticleHitWound);
  SNIPER_FIELD(ParticleSticky);
  SNIPER_FIELD(Damage);
  SNIPER_FIELD(DamageMethodName);
  SNIPER_FIELD(DoHitMethodName);
  SNIPER_FIELD(MuzzleVelocityMin);
  SNIPER_FIELD(MuzzleVelocityMax);
  SNIPER_FIELD(LifeTime);
  SNIPER_FIELD(HitForce);
  SNIPER_FIELD(HitCountMax);
  SNIPER_FIELD(DestroyWhenHit);
  SNIPER_FIELD(RunningRaylength);
  SNIPER_FIELD(FirstRaylength);
  SNIPER_FIELD(DetectorLength);
  SNIPER_FIELD(IgnoreTag);
  SNIPER_FIELD(DestroyerTag);
  SNIPER_FIELD(lineRenderer);
  SNIPER_FIELD(HitDistance);
  SNIPER_FIELD(hited);
  SNIPER_FIELD(firsthited);
  SNIPER_FIELD(destroyed);
  SNIPER_FIELD(actionPreset);
  SNIPER_FIELD(pointShoot);
  SNIPER_FIELD(initialPosition);
  SNIPER_FIELD(initialVelocity);
  SNIPER_FIELD(initialDirection);
  SNIPER_FIELD(hittedList);
  SNIPER_FIELD(bulletLerpT);
  SNIPER_FIELD(childEmptyTimer);
  SNIPER_FIELD(gm);
  SNIPER_FIELD(bulletShell);
  SNIPER_FIELD(shellEjectSound);
  SNIPER_FIELD(audioSource);
  SNIPER_FIELD(bulletMove);
  SNIPER_FIELD(count);
  SNIPER_FIELD(audioToggle);
  SNIPER_FIELD(audioTogglerBool);
  SNIPER_FIELD(runningmMagnitude);
  SNIPER_FIELD(latestPosition);
  SNIPER_FIELD(hitcount);
  SNIPER_FIELD(targetdetected);
  SNIPER_METHOD(EjectBullet);
  t.Check(&AS_Bullet::CheckFields);
}

// The upper limit bounds the work of PredictedFirstLook, which may cast one ray for each metre of
// DetectorLength.
std::optional<platform::FieldFault> AS_Bullet::CheckFields() const {
  // Written as a negated range so that NaN, which fails both comparisons, is reported as a fault
  // too.
  if (!(DetectorLength >= 0 && DetectorLength <= kMaxDetectorLength))
    return platform::FieldFault{"DetectorLength", "expected from 0 to " +
                                                      std::to_string(int(kMaxDetectorLength)) +
                                                      " m, got " + std::to_string(DetectorLength)};
  return std::nullopt;
}

namespace {

// Exact, case-sensitive match; an empty list contains nothing, so an empty IgnoreTag filters no
// one out.
bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string Format(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

// snprintf cuts the text at 95 characters, so very large components shorten the label instead of
// overrunning the buffer.
std::string Format(const Vec3& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.1f, %.1f, %.1f)", static_cast<double>(v.x),
                static_cast<double>(v.y), static_cast<double>(v.z));
  return buffer;
}

}  // namespace

// The ramp crawls first and then rushes: about 48 ticks of 0.0025 reach 0.12, four of 0.05 reach
// 0.32 and seven of 0.1 reach 1.02. The last step can overshoot 1, so the caller clamps the
// result; from 1 on the value stays put.
float AS_Bullet::NextLerpT(float t) {
  if (t < 0.12f) return t + 0.0025f;
  if (t < 0.3f) return t + 0.05f;
  if (t < 1.0f) return t + 0.1f;
  return t;
}

// Null when the object has no rigid body, which callers must check.
platform::Rigidbody* AS_Bullet::Body() const {
  return GetComponent<platform::Rigidbody>();
}

// Runs before OnFirstFrame, so the preset's Shoot hook sees initialPosition set but
// initialVelocity and initialDirection not yet computed.
void AS_Bullet::OnCreate() {
  initialPosition = transform().position();
  TakePresetFromCamera();
  if (auto* source = GetComponent<platform::AudioSource>()) audioSource = source;
  if (auto* model = GetComponent<platform::MeshRenderer>()) model->SetEnabled(true);
  if (SceneObject* hud = scene().Find("UIController"))
    if (auto* toggle = hud->GetComponent<AudioTurnOffGamePause>()) audioToggle = toggle;
}

// The receiver's RootObject wins over the top of the hierarchy, so a target nested under another
// object can still name its own root.
platform::BulletTarget AS_Bullet::TargetOf(const AS_BulletHiter& receiver) {
  SceneObject& struck = receiver.object();
  SceneObject* root =
      receiver.RootObject ? receiver.RootObject.get() : &struck.transform().root()->object();
  return {&struck, root};
}

// The rifle switches the camera's object off for shots it must not follow; then there is no
// camera to ask and no hook runs.
void AS_Bullet::TakePresetFromCamera() {
  platform::BulletTimeCamera* camera = nullptr;
  for (auto* c : scene().FindObjectsOfType<platform::BulletTimeCamera>())
    if (c->enabled()) {
      camera = c;
      break;
    }
  if (!camera) return;
  // The shot that would bring the kill count to the level's goal gets the end-of-level preset.
  const GameManager* manager = GameManager::instance.get();
  // EnemiesLeft is compared as a total, not as a remainder: with 5 there, the round fired after 4
  // kills is the level-ending one. Without a manager the ordinary preset is asked for.
  const bool levelEnding = manager && manager->EnemiesKilled + 1 == manager->EnemiesLeft;
  platform::BulletTimePreset* preset = camera->GetPreset(object(), levelEnding);
  if (!preset) return;
  actionPreset = preset;
  platform::Log::Line(preset->object().name());
  preset->Shoot(object());
}

// The order matters: direction and cleared flags come before the first cast, which reads the one
// and sets the others, and the look-ahead runs only when that cast struck nothing.
void AS_Bullet::OnFirstFrame() {
  const Vec3 forward = transform().forward();
  initialVelocity = forward * MuzzleVelocityMax;
  initialDirection = forward;
  pointShoot = latestPosition = transform().position();
  platform::Rigidbody* body = Body();
  if (body) {
    body->mass = 1;
    body->drag = 0;
    body->angularDrag = 0;
    body->ApplySettings();
  }
  hited = firsthited = destroyed = false;

  // With the default FirstRaylength of 20, something 15 m away is struck here, before the bullet
  // has moved. That sets firsthited, which silences FirstDetected, TargetDetected and TargetHited
  // for this round.
  if (!StrikeCast(CastForm::kFirst)) {
    // Under gravity the path is an arc, so the search follows it in short segments; otherwise one
    // straight ray covers the whole DetectorLength.
    if (body && body->useGravity)
      PredictedFirstLook();
    else
      FirstLook(transform().position(), transform().forward(), DetectorLength);
  }
  scene().Destroy(&object(), static_cast<float>(LifeTime));

  if (body) {
    body->SetVelocity(initialVelocity);
    if (initialVelocity.SqrLength() > 0)
      transform().SetRotation(Quat::LookRotation(initialVelocity, transform().up()));
  }
  // Until this is set, OnPhysicsStep takes the normal-speed branch; it also does so for good when
  // the level has no manager.
  gm = GameManager::instance;
}

void AS_Bullet::OnFrame() {
  // Measured from the position stored at the end of the last physics step; the next running cast
  // uses it as its length.
  runningmMagnitude = Vec3::Distance(transform().position(), latestPosition);
  if (runningmMagnitude <= 0) runningmMagnitude = 0.2f;
}

// Velocity and heading are settled first because StrikeCast follows the velocity and RunningLook
// follows the nose.
void AS_Bullet::OnPhysicsStep() {
  platform::Rigidbody* body = Body();
  if (gm && gm->slowBullet) {
    const float speed =
        platform::Lerp(MuzzleVelocityMin, MuzzleVelocityMax, platform::Clamp01(bulletLerpT));
    // Overwriting the velocity every tick drops whatever gravity added, so a slowed round flies
    // straight along its nose. With the default range of 0 to 1000, progress 0.12 gives a speed of
    // 120.
    if (body) body->SetVelocity(transform().forward() * speed);
    bulletLerpT = NextLerpT(bulletLerpT);
  } else if (body) {
    const Vec3 v = body->velocity();
    // Keeps the nose on the curved path; a zero velocity gives no direction to look along, so the
    // old rotation stays.
    if (v.SqrLength() > 0) transform().SetRotation(Quat::LookRotation(v, transform().up()));
  }

  if (!destroyed) {
    StrikeCast(CastForm::kRunning);
    if (!hited) RunningLook();
  }
  // Stored after the casts, because a strike on a receiver moves the bullet to the point of
  // impact.
  latestPosition = transform().position();
}

// Objects sharing the bullet's own tag are skipped as well, which keeps it from striking itself or
// other rounds tagged alike.
bool AS_Bullet::PassesTagFilter(const Collider* collider) const {
  if (!collider) return false;
  const std::string& tag = collider->object().tag();
  return !Contains(IgnoreTag, tag) && tag != object().tag();
}

// Gathers the new colliders on the ray, sorts them from the muzzle outward and strikes them in
// that order. Returns true when at least one was processed, whether or not it was a target.
bool AS_Bullet::StrikeCast(CastForm form) {
  Vec3 direction;
  Vec3 start;
  float length = 0;
  if (form == CastForm::kFirst) {
    length = std::max(FirstRaylength, kMinCastLength);
    direction = initialDirection;
    start = initialPosition;
  } else {
    length = std::max(runningmMagnitude, kMinCastLength);
    const platform::Rigidbody* body = Body();
    direction = body ? body->velocity().Normalized() : Vec3{};
    // A bullet standing still has no flight line; it watches along its nose.
    if (direction.SqrLength() < 0.5f) direction = transform().forward();
    // The cast ends at the bullet and starts behind it: at 100 m, after a 20 m move, it covers 80
    // to 100 m. A shorter move is stretched to kMinCastLength, so successive casts may overlap.
    start = transform().position() - direction * length;
  }
  TraceCast(start, direction, length);

  const std::vector<RaycastHit> hits =
      platform::Physics::RaycastAll(scene(), start, direction, length, ignoreWalkThru);
  std::vector<Candidate> candidates;
  for (size_t i = 0; i < hits.size(); ++i) {
    Collider* collider = hits[i].collider;
    if (!PassesTagFilter(collider)) continue;
    const Vec3 fromMuzzle = (hits[i].point - initialPosition).Normalized();
    // Early running casts can start behind the muzzle. A point found there has a negative dot
    // product and is dropped, as is anything 60 degrees or more off the line of fire.
    if (Vec3::Dot(fromMuzzle, initialDirection) <= kConeDot) continue;
    if (std::any_of(hittedList.begin(), hittedList.end(),
                    [collider](const Ref<Collider>& c) { return c == collider; }))
      continue;
    // Remembered for the life of the round, so overlapping casts cannot strike the same collider
    // twice.
    hittedList.emplace_back(collider);
    candidates.push_back({static_cast<int>(i), Vec3::Distance(hits[i].point, initialPosition),
                          collider->object().name()});
    const platform::Transform* parent = collider->transform().parent();
    platform::Log::Line("----------->CAST Count " + std::to_string(candidates.size()) +
                        " casted objects name " +
                        (parent ? parent->object().name() : collider->object().name()));
  }
  // Nearest first, so that when HitCountMax cuts the list short it is the farther colliders that
  // go unstruck.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });

  // A strike may take colliders away; hold on to them weakly while going through the list.
  std::vector<Ref<Collider>> struck;
  // Filled in the sorted order, so struck[n] always belongs to candidates[n].
  for (const Candidate& c : candidates)
    struck.emplace_back(hits[static_cast<size_t>(c.index)].collider);

  bool processed = false;
  // The loop does not stop at destroyed: with DestroyWhenHit set, the remaining colliders of this
  // same cast are still struck, and only later casts are prevented.
  for (size_t n = 0; n < candidates.size() && hitcount < HitCountMax; ++n) {
    if (!struck[n]) continue;
    if (ProcessStrike(hits[static_cast<size_t>(candidates[n].index)], form, start, direction))
      targetStruck_ = true;
    processed = true;
  }
  // Judged after the whole cast: the carcass a killing round passes on into is no miss.
  if (processed && !targetStruck_ && !missReported_ && UIController::instance) {
    missReported_ = true;
    UIController::instance->randomMissedSound();
  }
  // Reached on the cast that ended the round; later ticks skip StrikeCast, so the preset is told
  // once.
  if (destroyed) {
    if (actionPreset) actionPreset->OnBulletDestroy(object());
    scene().Destroy(&object(), kRemoveAfterStrike);
  }
  return processed;
}

bool AS_Bullet::ProcessStrike(const RaycastHit& hit, CastForm form, const Vec3& origin,
                              const Vec3& direction) {
  (form == CastForm::kFirst ? firsthited : hited) = true;
  Collider& collider = *hit.collider;
  SceneObject& struck = collider.object();
  if (platform::Rigidbody* body = hit.rigidbody())
    body->AddForce(direction * static_cast<float>(HitForce), platform::ForceMode::kForce);

  // Counted before Dispatch and OnHit, since either may bring a target down; the marker compares
  // the count again at the end.
  const int downBefore = TargetsDown();
  bool hurt = Dispatch(struck, hit.point);
  // What the surface is made of decides what the strike throws up besides.
  MaterialType::SpawnImpact(struck, hit.point, hit.normal);

  SceneObject* effect = nullptr;
  const Quat struckRotation = struck.transform().rotation();
  if (auto* receiver = struck.GetComponent<AS_BulletHiter>()) {
    if (receiver->ParticleHit) {
      effect = AS_BulletHiter::SpawnEffect(*receiver->ParticleHit, hit.point, struckRotation,
                                           &struck.transform());
      if (struck.CompareTag("Enemy") && ParticleHitWound)
        effect = AS_BulletHiter::SpawnEffect(*ParticleHitWound, hit.point, struckRotation,
                                             &struck.transform());
    }
    // firsthited excludes strikes found by the first cast, which happen before the camera has had
    // any view to show.
    if (!firsthited && actionPreset)
      actionPreset->TargetHited(object(), TargetOf(*receiver), hit.point);
    // The bullet is put at the impact before OnHit and the messages, so receivers find it there.
    transform().SetPosition(hit.point);
    if (receiver->OnHit(hit, *this, origin, direction)) hurt = true;
    platform::Log::Line("Bullet collided with " + struck.name());
    struck.SendMessageUpwards(DamageMethodName, static_cast<float>(Damage));
    object().SendMessageUpwards(DoHitMethodName);
  } else if (ParticleHit) {
    effect = AS_BulletHiter::SpawnEffect(*ParticleHit, hit.point, struckRotation);
  }
  if (effect) {
    effect->transform().SetRotation(Quat::LookRotation(hit.normal));
    // A receiver's effect was already spawned under the struck object; this matters for the
    // bullet's own ParticleHit, which starts without a parent.
    if (ParticleSticky) effect->transform().SetParent(&collider.transform());
    scene().Destroy(effect, kEffectLifeTime);
  }

  if (hurt && UIController::instance)
    UIController::instance->ShowHitMarker(TargetsDown() > downBefore);
  // Counted before the test, so this strike is included: with DestroyWhenHit off and HitCountMax
  // 10, the tenth strike ends the round, or an earlier one on a DestroyerTag object.
  ++hitcount;
  if (DestroyWhenHit || hitcount >= HitCountMax || Contains(DestroyerTag, struck.tag()))
    destroyed = true;
  return hurt;
}

// Only the change across a strike is used, so a kill that raised two of these counters would still
// read as one kill.
int AS_Bullet::TargetsDown() {
  const GameManager* manager = GameManager::instance.get();
  return manager ? manager->EnemiesKilled + manager->humanTargetsDown + manager->freeModeKilled : 0;
}

// The Camera and Knot tags set off their component but still return false, so such a strike shows
// a hit marker only if the receiver's OnHit reports damage.
bool AS_Bullet::Dispatch(SceneObject& struck, const Vec3& point) {
  // A copy, so the later comparisons use the tag as it was on impact even if Enm_Death or
  // ActivateFall changes it.
  const std::string tag = struck.tag();
  if (tag == "Camera") {
    if (auto* tank = struck.GetComponent<hitpetrol>()) tank->Enm_Death();
    platform::Log::Line("Camera");
  }
  if (tag == "Knot")
    if (auto* knot = struck.GetComponent<KnotHit>()) knot->ActivateFall();
  if (tag != "Animal") return false;
  platform::Log::Line("-------------------------------------");
  // The kill's banner shows how far this round flew, also when no camera looked ahead for it
  // or the look-ahead saw another target first.
  if (GameManager* manager = GameManager::instance.get())
    manager->killedDistance = Vec3::Distance(pointShoot, point);
  if (auto* death = struck.GetComponent<EnemyDeath>()) death->death_enemy();
  return true;
}

// Colliders without a receiver are passed over and do not end the search, so one ray may report
// several targets.
bool AS_Bullet::FirstLook(const Vec3& origin, const Vec3& direction, float length) {
  if (!actionPreset || firsthited) return false;
  bool found = false;
  for (const RaycastHit& hit :
       platform::Physics::RaycastAll(scene(), origin, direction, length, platform::kAllLayers)) {
    if (!PassesTagFilter(hit.collider)) continue;
    auto* receiver = hit.collider->object().GetComponent<AS_BulletHiter>();
    if (!receiver) continue;
    found = true;
    // Tested again on each hit because the hook runs outside code, and the reference may have
    // emptied since the last call.
    if (actionPreset) actionPreset->FirstDetected(object(), TargetOf(*receiver), hit.point);
  }
  return found;
}

// Walks the predicted arc and stops at the first segment that holds a target, so targets farther
// along are not reported.
void AS_Bullet::PredictedFirstLook() {
  if (!actionPreset || firsthited) return;
  const float speed = initialVelocity.Length();
  if (speed <= 0) return;
  // Time to fly one metre at muzzle speed: at 1000 m/s a step is 0.001 s, so the default 2000
  // steps look about two seconds ahead.
  const float dt = 1 / speed;
  const Vec3 g = platform::Physics::gravity(scene());
  Vec3 point = initialPosition;
  Vec3 velocity = initialVelocity;
  const int steps = static_cast<int>(DetectorLength);
  for (int i = 0; i < steps; ++i) {
    // Position uses the velocity from the start of the step, which is why velocity is advanced
    // only afterwards; for constant gravity this is exact.
    const Vec3 next = point + velocity * dt + g * 0.5f * dt * dt;
    velocity += g * dt;
    const Vec3 segment = next - point;
    const float length = segment.Length();
    // The length test guards the division that turns the segment into a unit direction.
    if (length > 0 && FirstLook(point, segment / length, length)) return;
    point = next;
  }
}

void AS_Bullet::RunningLook() {
  if (!actionPreset || firsthited || targetdetected) return;
  for (const RaycastHit& hit : platform::Physics::RaycastAll(
           scene(), transform().position(), transform().forward(), RunningRaylength)) {
    if (!PassesTagFilter(hit.collider)) continue;
    auto* receiver = hit.collider->object().GetComponent<AS_BulletHiter>();
    if (!receiver) continue;
    if (actionPreset) actionPreset->TargetDetected(object(), TargetOf(*receiver), hit.point);
    // Set after the first report, so the preset hears TargetDetected at most once for each round.
    targetdetected = true;
    return;
  }
}

// Draws the cast as a line in the world; without a lineRenderer template nothing is spawned.
void AS_Bullet::TraceCast(const Vec3& start, const Vec3& direction, float length) {
  if (!lineRenderer) return;
  SceneObject* line =
      AS_BulletHiter::SpawnEffect(*lineRenderer, start, Quat::LookRotation(direction));
  line->SetName("laser " + Format(length) + " direction " + Format(direction));
  if (auto* drawer = line->GetComponent<platform::LineRenderer>()) {
    drawer->useWorldSpace = true;
    drawer->SetPositions({start, start + direction * length});
  }
  scene().Destroy(line, kLineLifeTime);
}

bool AS_Bullet::SoundOn() const {
  return AudioTurnOffGamePause::SoundOn(audioToggle.get());
}

// Both waits run on real time, so slow motion does not stretch them. References are tested after
// waiting because their objects may be gone by then.
platform::Sequence AS_Bullet::EjectBullet(int delay) {
  co_await platform::WaitRealtime(static_cast<float>(delay));
  if (bulletMove) {
    bulletMove->SetEnabled(false);
    bulletMove->transform().SetLocalRotation(Quat::Euler(0, -90, 0));
  }
  // gm is filled only on the first frame, so the global instance stands in when it is empty.
  const GameManager* manager = gm ? gm.get() : GameManager::instance.get();
  // The distance is read after the delay. Exactly 61, or no manager at all, selects
  // bulletShellSpeed.
  if (bulletShell)
    bulletShell->Play(manager && manager->killedDistance > 61 ? "bulletShell" : "bulletShellSpeed");
  if (SoundOn()) {
    if (audioSource && shellEjectSound) audioSource->PlayOneShot(shellEjectSound);
  } else if (audioSource) {
    audioSource->SetEnabled(false);
  }
  co_await platform::WaitRealtime(1);
  // Asked again because the switch may have been flipped during the second that passed.
  if (SoundOn()) {
    if (audioSource) audioSource->Play();
  } else if (audioSource) {
    audioSource->SetEnabled(false);
  }
}
