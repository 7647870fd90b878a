#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

class GameManager;
class WatchedBy;

// A human target of the mission levels walking its patrol route: it may watch over other
// targets from one waypoint, and it may escape, which fails the level.
class Enemy : public platform::Component {
  SNIPER_COMPONENT(Enemy)

 public:
  bool isRoam = false;
  float GravityMult = 1;
  float Slip = 10;
  float fallvelocity = 0;
  platform::Vec3 moveDirection;
  // The walker's own object unless the scene names another.
  platform::Ref<platform::SceneObject> Myself;
  float Speed = 3;
  std::vector<std::shared_ptr<platform::AudioClip>> footstepSound;
  platform::Vec3 targetPosition;
  int timethink = 0;
  std::string RunPose = "Run";
  std::string IdlePose = "Idle1";
  int state = 0;
  platform::Ref<platform::CharacterController> characterController;
  std::vector<platform::Ref<platform::SceneObject>> Waypoints;
  int currentWaypoint = 0;
  std::vector<platform::Ref<platform::SceneObject>> watchingWho;
  int watchingWaypoint = 0;
  bool isPatrolWatching = false;
  bool allowEscape = false;
  int escapeWaypoint = 0;
  platform::Ref<GameManager> gm;
  float DistanceToGround = 0.1f;
  bool isGrounded = false;

  // Ground under its feet: the controller says so, or a short ray down from its collider's
  // centre finds something. False without a collider.
  bool GroundChecking();

  static constexpr float kEscapeFailDelay = 2;
  static constexpr const char* kEscaped = "The guard escaped!";

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;

 private:
  void Escape();
  void WatchOver();
  void SetWatchedBy(bool watched);
};
