#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class AudioListener;
class Camera;
class SceneObject;
class BulletTimePreset;

/// What a bullet found: the struck or detected object and the root of the target it belongs
/// to (the whole animal, not only the zone that was hit).
struct BulletTarget {
  SceneObject* object = nullptr;
  SceneObject* root = nullptr;
};

/// The bullet-time camera: a second camera that takes the screen over while a bullet flies,
/// rides with it in slow motion and watches the strike. It lives on a scene object that also
/// carries its own Camera and AudioListener; both stay off until a bullet view begins.
///
/// The camera's motion runs every physics tick: it turns toward `lookAtObject`
/// (+ `lookAtOffset`), follows a goal position (recomputed from the look-at point while
/// `followOn` is set), glides there by `damping` per tick and, with `avoidCollisions`, stays in
/// front of walls between itself and what it looks at. Its clocks (the action and the slow
/// motion) run in real time, so slow motion does not stretch them.
///
/// The time scale is only steered while a slow motion started here runs: from
/// StartSlowMotion / EaseIntoSlowMotion until the scale is back at 1, when it snaps to exactly
/// 1 with the physics step it started with and lets go. Other users of the time scale (the
/// pause, result panels) are left alone the rest of the time; while the game is paused
/// (`Time::Paused()`) a running slow motion holds the scale at 0. Switching the camera (or its
/// object) off mid-shot gives the player the view back and ends the slow motion at once.
class BulletTimeCamera : public Component {
  SNIPER_COMPONENT(BulletTimeCamera)

 public:
  static constexpr float kDefaultSlowMotionStep = 0.02f;
  /// Within this of 1, an easing time scale is taken as back at 1.
  static constexpr float kBackAtOneEpsilon = 1e-3f;
  /// How far in front of a wall the camera stays, in world units.
  static constexpr float kWallMargin = 0.3f;

  Ref<SceneObject> lookAtObject;
  Ref<SceneObject> followObject;
  Ref<SceneObject> lookAtRoot;
  Vec3 hitPosition;
  float actionDuration = 0;  // real seconds
  float actionStart = 0;     // real seconds since start-up
  bool inAction = false;
  bool detected = false;
  bool hitTarget = false;
  bool followOn = false;
  float distanceMultiplier = 1;
  float damping = 0.15f;  // share of the remaining way per physics tick
  /// Added to the goal position, in the look-at object's own axes (x right, y up, z forward;
  /// the camera's own while it looks at nothing), so that "left of the bullet" stays left of
  /// the line of fire whichever way it flies.
  Vec3 cameraOffset;
  Vec3 lookAtOffset;  // world units, added to the look-at object's position
  bool avoidCollisions = false;
  bool viewSaved = false;
  float trailingDistance = 10;  // world units
  std::vector<Ref<BulletTimePreset>> presets;
  int presetIndex = -1;  // -1: a random pick from `presets`
  Ref<BulletTimePreset> endOfLevelPreset;
  bool alwaysEndOfLevelPreset = false;
  /// The HUD parts hidden while the bullet view runs (on-foot controls, in-level interface,
  /// enemy radar).
  std::vector<Ref<SceneObject>> hideDuringView;
  Ref<BulletTimePreset> currentPreset;
  /// Layers the wall avoidance looks at (trigger colliders never count as walls).
  int collisionLayers = ~(1 << 2);
  /// Distance from the bullet to the target of the last first detection (world units).
  float detectedDistance = 0;

  /// Starts (or goes on with) the bullet view: remembers and switches off every other camera
  /// and audio listener and the HUD parts, and switches this camera on.
  void BeginBulletView();
  /// Gives the player's view back when it was taken (`viewSaved`): the HUD parts show again,
  /// and every camera and listener gets its remembered state back unless the number of
  /// cameras in the scene changed since. Leaves the time scale alone.
  void RestoreView();
  /// Ends the action: clears the flags, look-at object and offsets, then RestoreView.
  void EndBulletView();
  /// Sets the goal position; jumps there at once, or glides with `blend`.
  void PlaceCamera(const Vec3& position, bool blend);
  /// Goal = point + (`cameraOffset` - forward) x trailing distance x `distanceMultiplier`.
  void PlaceCameraBehind(const Vec3& point, bool blend);
  /// Time scale = `timeScale` at once (physics step scaled with it); back to 1 after
  /// `realSeconds` of real time.
  void StartSlowMotion(float timeScale, float realSeconds);
  /// Eases the time scale toward `timeScale` (halfway every frame) for `realSeconds` of real
  /// time, then back toward 1.
  void EaseIntoSlowMotion(float timeScale, float realSeconds);
  /// Sends a running slow motion back toward 1 now (it eases there).
  void EndSlowMotion();
  bool slowMotionRunning() const { return slowMotion_; }
  float timeScaleTarget() const { return target_; }
  void SetFieldOfView(float degrees);
  float FieldOfView() const;
  /// The preset for `bullet`'s shot, also kept in `currentPreset`: `presets[presetIndex]`
  /// when a valid index is set; otherwise `endOfLevelPreset` for a level-ending shot (or
  /// always with `alwaysEndOfLevelPreset`) when there is one; otherwise a random pick.
  BulletTimePreset* GetPreset(SceneObject& bullet, bool levelEndingShot);
  /// The bullet last handed a preset; the wall avoidance never takes it for a wall.
  SceneObject* bullet() const { return bullet_.get(); }
  Vec3 goalPosition() const { return goal_; }

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;
  void OnDeactivate() override;

 private:
  template <class T>
  struct Saved {
    Ref<T> component;
    bool on = false;
  };

  template <class T>
  std::vector<T*> Others() const;
  void SwitchOwnView(bool on);
  void KeepOthersOff();
  void UpdateTime();
  void LetGoOfTime();
  Vec3 OffsetInView(const Vec3& offset) const;
  Vec3 AvoidWalls(const Vec3& from, const Vec3& to) const;
  bool IsIgnoredByWalls(const SceneObject& object) const;

  std::vector<Saved<Camera>> savedCameras_;
  std::vector<Saved<AudioListener>> savedListeners_;
  Vec3 goal_;
  bool gliding_ = false;
  bool slowMotion_ = false;
  float target_ = 1;
  double targetEnd_ = 0;  // real time at which the target goes back to 1
  float startStep_ = kDefaultSlowMotionStep;
  float fieldOfView_ = 60;
  Ref<SceneObject> bullet_;
};

/// The base of the camera presets. A preset decides what the bullet-time camera does at each
/// moment of a shot; the bullet calls its hooks. The base hooks record what the camera needs
/// (detection, target root, distance, strike point); a preset without a camera ignores all.
class BulletTimePreset : public Component {
  SNIPER_COMPONENT(BulletTimePreset)

 public:
  Ref<BulletTimeCamera> bulletTimeCamera;

  /// The bullet has been created.
  virtual void Shoot(SceneObject& bullet);
  /// The bullet's first look ahead found `target` at `point` (once per target found).
  /// Base: `detected`, `lookAtRoot` and `detectedDistance` (bullet to target).
  virtual void FirstDetected(SceneObject& bullet, const BulletTarget& target, const Vec3& point);
  /// The bullet's running look ahead found `target` (once per bullet).
  virtual void TargetDetected(SceneObject& bullet, const BulletTarget& target, const Vec3& point);
  /// The bullet struck `target` at `point`. Base: `hitTarget`, `hitPosition`.
  virtual void TargetHited(SceneObject& bullet, const BulletTarget& target, const Vec3& point);
  /// The bullet is ending. Base: without a registered strike the view ends at once and the
  /// slow motion eases back to 1.
  virtual void OnBulletDestroy(SceneObject& bullet);

  BulletTimeCamera* camera() const { return bulletTimeCamera.get(); }
};

}  // namespace platform
