/*
 * Answers a bullet's strike on a collider with a decal and supplies the tools for richer answers:
 * effect copies, a strike sound and damage to a body. The base OnHit only leaves the decal;
 * derived zones can override it and call PlayStrikeSound, FindDamageManager and DamageBody. The
 * sound lives on its own short-lived object, where StrikeSound picks a clip and keeps its pitch
 * tied to the time scale.
 */
#include "weapon/AS_BulletHiter.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "targets/DamageManager.h"
#include "weapon/AS_Bullet.h"

using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

SNIPER_COMPONENT_TYPE(AS_BulletHiter, platform::Component) {
  SNIPER_FIELD(ParticleHit);
  SNIPER_FIELD(RootObject);
  SNIPER_FIELD(DecayFX);
  SNIPER_FIELD(DecayDuration);
  SNIPER_FIELD(Sounds);
}

// Made in code only, so it stays out of the registry of scene-file types.
const platform::TypeInfo& AS_BulletHiter::StrikeSound::StaticType() {
  static const platform::TypeInfo info = [] {
    platform::TypeBuilder<StrikeSound> builder("SoundHit", &platform::Component::StaticType());
    SniperDescribe(builder);
    return builder.Build();
  }();
  return info;
}

void AS_BulletHiter::StrikeSound::SniperDescribe(platform::TypeBuilder<StrikeSound>& t) {
  SNIPER_FIELD(sounds);
}

void AS_BulletHiter::StrikeSound::OnFirstFrame() {
  auto* source = GetComponent<platform::AudioSource>();
  if (!source || sounds.empty()) return;
  // The pick is used directly as an index, so the range must exclude its upper bound.
  const int pick = scene().engine().random().Range(0, static_cast<int>(sounds.size()));
  source->clip = sounds[static_cast<size_t>(pick)];
  // Set before Play so the clip does not start at the wrong pitch.
  FollowTimeScale();
  if (source->clip) source->Play();
}

void AS_BulletHiter::StrikeSound::OnFrame() {
  FollowTimeScale();
}

// A time scale of 0.8 gives pitch 0.8, while 0.04 is raised to 0.5 to stay audible.
void AS_BulletHiter::StrikeSound::FollowTimeScale() {
  if (auto* source = GetComponent<platform::AudioSource>())
    source->SetPitch(std::max(time().TimeScale(), kLowestPitch));
}

// A root given in the scene is kept; otherwise it is fixed here, and later reparenting does not
// change it.
void AS_BulletHiter::OnCreate() {
  if (!RootObject) RootObject = &transform().root()->object();
}

// Returning false means the strike hurt nobody, so on its own it brings no hit marker.
bool AS_BulletHiter::OnHit(const platform::RaycastHit& hit, AS_Bullet& bullet, const Vec3&,
                           const Vec3&) {
  LeaveDecal(hit, bullet);
  return false;
}

// Sets no lifetime; removing the copy is up to the caller.
SceneObject* AS_BulletHiter::SpawnEffect(const SceneObject& effect, const Vec3& position,
                                         const Quat& rotation, platform::Transform* parent) {
  SceneObject* copy = effect.scene().Instantiate(effect, position, rotation, parent);
  copy->SetActive(true);
  return copy;
}

void AS_BulletHiter::LeaveDecal(const platform::RaycastHit& hit, const AS_Bullet& bullet) {
  if (!DecayFX) return;
  // Tips the flight direction downward: a level shot is turned about 11 degrees.
  const Vec3 facing = bullet.transform().forward() - Vec3::Up() * 0.2f;
  SceneObject* decal = SpawnEffect(*DecayFX, hit.point, Quat::LookRotation(facing));
  scene().Destroy(decal, DecayDuration);
}

void AS_BulletHiter::PlayStrikeSound(const Vec3& point) {
  if (Sounds.empty()) return;
  SceneObject* sound = scene().CreateObject("SoundHit");
  sound->transform().SetPosition(point);
  sound->AddComponent<platform::AudioSource>();
  // Handed over before the component's first frame, which is when it chooses a clip.
  sound->AddComponent<StrikeSound>()->sounds = Sounds;
  scene().Destroy(sound, kSoundLifeTime);
}

// May return null, which DamageBody accepts.
DamageManager* AS_BulletHiter::FindDamageManager() const {
  return RootObject ? RootObject->GetComponent<DamageManager>() : nullptr;
}

bool AS_BulletHiter::DamageBody(DamageManager* damageManage, int suffix, float damageMult,
                                const platform::RaycastHit& hit, const AS_Bullet& bullet,
                                const Vec3& origin, const Vec3& direction) {
  if (!damageManage || damageManage->hp <= 0) return false;
  // A factor of 0.25 on damage 10 gives 2.5, cut to 2. A factor of 0.05 gives 0, yet the call
  // still returns true.
  const int damage = static_cast<int>(damageMult * static_cast<float>(bullet.Damage));
  // The push comes from HitForce along the nose, not from the bullet's actual speed.
  const Vec3 velosity = bullet.transform().forward() * static_cast<float>(bullet.HitForce);
  damageManage->ApplyDamage(damage, velosity, Vec3::Distance(bullet.pointShoot, hit.point), suffix,
                            origin, direction);
  return true;
}
