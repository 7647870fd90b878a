#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

class AS_Bullet;
class DamageManager;

// Sits on a collider the bullet can strike and answers the strike: effects, sounds and, for the
// body and head zones, damage. The camera presets learn the target's root from it.
class AS_BulletHiter : public platform::Component {
  SNIPER_COMPONENT(AS_BulletHiter)

 public:
  // Plays one of the strike sounds at the strike point, its pitch following slow motion.
  class StrikeSound : public platform::Component {
    SNIPER_COMPONENT(StrikeSound)

   public:
    std::vector<std::shared_ptr<platform::AudioClip>> sounds;

   protected:
    void OnFirstFrame() override;
    void OnFrame() override;

   private:
    void FollowTimeScale();
  };

  platform::Ref<platform::SceneObject> ParticleHit;
  platform::Ref<platform::SceneObject> RootObject;
  platform::Ref<platform::SceneObject> DecayFX;
  float DecayDuration = 10;
  std::vector<std::shared_ptr<platform::AudioClip>> Sounds;

  // The strike: `origin` and `direction` are those of the bullet's cast that found it. True
  // when it wore a living target's hit points down.
  virtual bool OnHit(const platform::RaycastHit& hit, AS_Bullet& bullet,
                     const platform::Vec3& origin, const platform::Vec3& direction);

  // A copy of an effect template, switched on, at the given pose (under `parent` when given).
  static platform::SceneObject* SpawnEffect(const platform::SceneObject& effect,
                                            const platform::Vec3& position,
                                            const platform::Quat& rotation,
                                            platform::Transform* parent = nullptr);

  static constexpr float kSoundLifeTime = 3;
  static constexpr float kLowestPitch = 0.5f;

 protected:
  void OnCreate() override;

  // The decal left where the bullet went in.
  void LeaveDecal(const platform::RaycastHit& hit, const AS_Bullet& bullet);
  void PlayStrikeSound(const platform::Vec3& point);
  // The DamageManager on the target's root, for zones that were not given one in the scene.
  DamageManager* FindDamageManager() const;
  // Body and head zones pass the bullet's damage, scaled for the zone and cut toward zero, to
  // the body, with the cast that found the strike. True when the body still had points to lose.
  static bool DamageBody(DamageManager* damageManage, int suffix, float damageMult,
                         const platform::RaycastHit& hit, const AS_Bullet& bullet,
                         const platform::Vec3& origin, const platform::Vec3& direction);
};
