#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

class GameManager;

// The hit points of a human target (guard or police) on its body's root. Bullets wear them
// down through the body and head zones; at zero the body falls as a ragdoll, the level's
// enemy count drops, and a kill that a watcher saw brings every guard to fire and fails the
// level.
class DamageManager : public platform::Component {
  SNIPER_COMPONENT(DamageManager)

 public:
  bool isDead = false;
  std::vector<platform::Ref<platform::SceneObject>> deadbody;
  std::vector<std::shared_ptr<platform::AudioClip>> hitsound;
  int hp = 100;
  int Score = 10;
  float distancedamage = 0;
  // A prisoner who walks off when this target dies.
  platform::Ref<platform::SceneObject> prisonmove;
  platform::Ref<GameManager> gm;

  // A bullet's strike through a zone: `suffix` is the zone's code, `pos` and `dir` the cast
  // that found the strike.
  void ApplyDamage(int damage, const platform::Vec3& velosity, float distance, int suffix,
                   const platform::Vec3& pos, const platform::Vec3& dir);
  // Wears the points down without the death check.
  void ApplyDamage(int damage, const platform::Vec3& velosity, float distance);
  void Dead(int suffix, const platform::Vec3& pos, const platform::Vec3& dir);
  // A quiet death in a fatal zone: no ragdoll, no witnesses.
  void Death2();
  // The kill was seen: every guard opens fire and the level fails.
  void AfterDeath();
  // The kill's points on the scene's score keeper; a head zone (code 2) pays five times.
  void AfterDead(int suffix);
  // Poses `dst` like `src`, matching children by name.
  static void CopyTransformsRecurse(const platform::Transform& src, platform::SceneObject& dst);

  static constexpr float kOutcomeDelay = 2;
  static constexpr float kAlertDelay = 2;
  static constexpr float kBodyLifeTime = 2.75f;
  static constexpr int kHeadSuffix = 2;
  static constexpr int kHeadScoreFactor = 5;
  static constexpr int kEndingPart = 15;
  static constexpr const char* kAlertText = "Police has seen you killing !";

 protected:
  void OnFirstFrame() override;

 private:
  // Whether a watcher saw the kill; logs whether one was there at all.
  void CheckWitnesses();
  void CountDown(bool withEnding);
};
