/*
 * Lends the screen to a second camera while a bullet is followed, and slows time independently of
 * that view. A preset's hooks and other callers open the view, set the goal and start the slow
 * motion. Each physics tick then glides the camera toward its goal, each frame checks the action's
 * end and steers the time scale, and the late frame corrects the turn just before drawing. The
 * flag viewSaved guards the borrowed view and slowMotion_ guards the borrowed clock. Ending one
 * does not end the other, so code that stops a shot early has to end both.
 */
#include "platform/kits/BulletTime.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace platform {
namespace {

// The format must take exactly one double; text beyond 47 characters is cut off.
std::string Number(double v, const char* format) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

// A null top matches nothing, so an unset reference in IsIgnoredByWalls exempts no wall.
bool InTree(const SceneObject& object, const SceneObject* top) {
  return top && object.transform().IsChildOf(top->transform());
}

}  // namespace

SNIPER_COMPONENT_TYPE(BulletTimeCamera, Component) {
  SNIPER_FIELD(lookAtObject);
  SNIPER_FIELD(followObject);
  SNIPER_FIELD(lookAtRoot);
  SNIPER_FIELD(hitPosition);
  SNIPER_FIELD(actionDuration);
  SNIPER_FIELD(actionStart);
  SNIPER_FIELD(inAction);
  SNIPER_FIELD(detected);
  SNIPER_FIELD(hitTarget);
  SNIPER_FIELD(followOn);
  SNIPER_FIELD(distanceMultiplier);
  SNIPER_FIELD(damping);
  SNIPER_FIELD(cameraOffset);
  SNIPER_FIELD(lookAtOffset);
  SNIPER_FIELD(avoidCollisions);
  SNIPER_FIELD(viewSaved);
  SNIPER_FIELD(trailingDistance);
  SNIPER_FIELD(presets);
  SNIPER_FIELD(presetIndex);
  SNIPER_FIELD(endOfLevelPreset);
  SNIPER_FIELD(alwaysEndOfLevelPreset);
  SNIPER_FIELD(hideDuringView);
  SNIPER_FIELD(currentPreset);
  SNIPER_FIELD(collisionLayers);
  SNIPER_FIELD(detectedDistance);
  SNIPER_METHOD(BeginBulletView);
  SNIPER_METHOD(RestoreView);
  SNIPER_METHOD(EndBulletView);
  SNIPER_METHOD(EndSlowMotion);
  SNIPER_METHOD(SetFieldOfView);
}

SNIPER_COMPONENT_TYPE(BulletTimePreset, Component) {
  SNIPER_FIELD(bulletTimeCamera);
}

// ---- The view ----

void BulletTimeCamera::OnCreate() {
  // Physics ticks glide toward the goal even outside an action, so it starts where the camera
  // stands; a zero goal would pull the camera toward the origin.
  goal_ = transform().position();
  if (const Camera* own = GetComponent<Camera>()) fieldOfView_ = own->fieldOfView;
  // The player's view is the one on screen until a bullet is worth following.
  if (!viewSaved) SwitchOwnView(false);
}

// Gathers components whether enabled or not. RestoreView compares this count with the one saved by
// BeginBulletView, so both must gather in the same way.
template <class T>
std::vector<T*> BulletTimeCamera::Others() const {
  std::vector<T*> out;
  for (SceneObject* o : scene().Objects()) {
    if (o == &object()) continue;
    for (T* c : o->GetComponents<T>()) out.push_back(c);
  }
  return out;
}

void BulletTimeCamera::SwitchOwnView(bool on) {
  if (Camera* own = GetComponent<Camera>()) own->SetEnabled(on);
  if (AudioListener* ears = GetComponent<AudioListener>()) ears->SetEnabled(on);
}

// The caller sets actionStart and actionDuration as well: OnFrame ends the view once their sum is
// reached, which with both left at 0 is the next frame. A repeated call skips the saving, since by
// then the other cameras are off and their real states would be overwritten.
void BulletTimeCamera::BeginBulletView() {
  inAction = true;
  if (!viewSaved) {
    savedCameras_.clear();
    savedListeners_.clear();
    for (Camera* c : Others<Camera>()) {
      // The state is read before switching off, so a camera that was already off stays off after
      // the view.
      savedCameras_.push_back({c, c->enabled()});
      c->SetEnabled(false);
    }
    for (AudioListener* l : Others<AudioListener>()) {
      savedListeners_.push_back({l, l->enabled()});
      l->SetEnabled(false);
    }
    for (const Ref<SceneObject>& hud : hideDuringView)
      if (hud) hud->SetActive(false);
    viewSaved = true;
  }
  SwitchOwnView(true);
}

// Every frame of the view: only cameras and ears on active objects can draw or hear.
void BulletTimeCamera::KeepOthersOff() {
  for (Camera* c : scene().FindObjectsOfType<Camera>())
    if (&c->object() != &object() && c->enabled()) c->SetEnabled(false);
  for (AudioListener* l : scene().FindObjectsOfType<AudioListener>())
    if (&l->object() != &object() && l->enabled()) l->SetEnabled(false);
}

// Clearing viewSaved makes a second call do nothing and stops OnLateFrame from switching the
// player's camera off again.
void BulletTimeCamera::RestoreView() {
  if (!viewSaved) return;
  viewSaved = false;
  for (const Ref<SceneObject>& hud : hideDuringView)
    if (hud) hud->SetActive(true);
  SwitchOwnView(false);
  // A camera that came or went meanwhile makes the remembered states meaningless.
  if (Others<Camera>().size() != savedCameras_.size()) return;
  for (const Saved<Camera>& s : savedCameras_)
    if (s.component) s.component->SetEnabled(s.on);
  for (const Saved<AudioListener>& s : savedListeners_)
    if (s.component) s.component->SetEnabled(s.on);
}

// The offsets and multiplier return to neutral so that one shot's framing does not leak into the
// next. The goal and the time scale stay as they are.
void BulletTimeCamera::EndBulletView() {
  followOn = false;
  inAction = false;
  detected = false;
  hitTarget = false;
  lookAtObject.Reset();
  distanceMultiplier = 1;
  lookAtOffset = Vec3::Zero();
  cameraOffset = Vec3::Zero();
  RestoreView();
}

void BulletTimeCamera::SetFieldOfView(float degrees) {
  fieldOfView_ = degrees;
  if (Camera* own = GetComponent<Camera>()) own->fieldOfView = degrees;
}

float BulletTimeCamera::FieldOfView() const {
  const Camera* own = GetComponent<Camera>();
  return own ? own->fieldOfView : fieldOfView_;
}

BulletTimePreset* BulletTimeCamera::GetPreset(SceneObject& shot, bool levelEndingShot) {
  bullet_ = &shot;
  BulletTimePreset* chosen = nullptr;
  // An index of -1 or past the end falls through to the other choices, but a valid index whose
  // slot is empty yields null, not a random pick.
  const bool fixedIndex = presetIndex >= 0 && presetIndex < static_cast<int>(presets.size());
  if (fixedIndex) {
    chosen = presets[static_cast<size_t>(presetIndex)].get();
  } else if ((levelEndingShot || alwaysEndOfLevelPreset) && endOfLevelPreset) {
    chosen = endOfLevelPreset.get();
  } else {
    // Empty slots are dropped before the draw, so it cannot land on one. With three live presets
    // the draw is Range(0, 3), used directly as the index. It comes from the engine's shared
    // random source, so an extra draw here would shift later random results.
    std::vector<BulletTimePreset*> live;
    for (const Ref<BulletTimePreset>& p : presets)
      if (p) live.push_back(p.get());
    if (!live.empty())
      chosen = live[static_cast<size_t>(
          scene().engine().random().Range(0, static_cast<int>(live.size())))];
  }
  currentPreset = chosen;
  return chosen;
}

// ---- Motion ----

void BulletTimeCamera::PlaceCamera(const Vec3& position, bool blend) {
  // The goal is set even for a jump, or the next tick would glide back to the old one. While
  // followOn is set and there is a target, OnPhysicsStep replaces this goal on its next run.
  goal_ = position;
  if (!blend) transform().SetPosition(position);
}

void BulletTimeCamera::PlaceCameraBehind(const Vec3& point, bool blend) {
  const float distance = trailingDistance * distanceMultiplier;
  PlaceCamera(point + (OffsetInView(cameraOffset) - transform().forward()) * distance, blend);
}

Vec3 BulletTimeCamera::OffsetInView(const Vec3& offset) const {
  const SceneObject* frame = lookAtObject.get();
  return (frame ? frame->transform() : transform()).TransformDirection(offset);
}

bool BulletTimeCamera::IsIgnoredByWalls(const SceneObject& struck) const {
  return InTree(struck, &object()) || InTree(struck, bullet_.get()) ||
         InTree(struck, lookAtObject.get()) || InTree(struck, followObject.get()) ||
         InTree(struck, lookAtRoot.get());
}

// Casts from the watched point out to the camera and keeps the closest wall, whatever order the
// hits come in. A wall 4 units out puts the camera at 3.7; one at 0.2 clamps to 0, which puts it
// on the watched point itself.
Vec3 BulletTimeCamera::AvoidWalls(const Vec3& from, const Vec3& to) const {
  const Vec3 line = to - from;
  const float length = line.Length();
  // Too short a line has no usable direction, and a zero length would divide by zero.
  if (length < 1e-4f) return to;
  const Vec3 direction = line / length;
  float nearest = std::numeric_limits<float>::max();
  for (const RaycastHit& hit : Physics::RaycastAll(scene(), from, direction, length,
                                                   static_cast<uint32_t>(collisionLayers))) {
    // Trigger volumes are not walls, whatever layer they sit on.
    if (!hit.collider || hit.collider->isTrigger) continue;
    if (IsIgnoredByWalls(hit.collider->object())) continue;
    nearest = std::min(nearest, hit.distance);
  }
  if (nearest > length) return to;
  return from + direction * std::max(0.0f, nearest - kWallMargin);
}

// The order matters: the goal uses the heading left by earlier turns, the wall check works on the
// glided position, and the turn comes last because it needs the final position.
void BulletTimeCamera::OnPhysicsStep() {
  const SceneObject* target = lookAtObject.get();
  const Vec3 lookAt = target ? target->transform().position() + lookAtOffset : Vec3{};
  if (followOn && target)
    goal_ = lookAt - transform().forward() * (trailingDistance * distanceMultiplier) +
            OffsetInView(cameraOffset);
  Vec3 position = transform().position();
  // With damping 0.15 and 10 units to go, the first tick covers 1.5 and the next 1.275. The clamp
  // prevents overshooting the goal.
  position += (goal_ - position) * Clamp01(damping);
  if (avoidCollisions && target) position = AvoidWalls(lookAt, position);
  transform().SetPosition(position);
  if (target && (lookAt - position).SqrLength() > 1e-8f) transform().LookAt(lookAt);
}

// ---- Clocks ----

void BulletTimeCamera::OnFrame() {
  // This ends only the view; a slow motion still running is carried on by UpdateTime.
  if (inAction && time().RealTime() >= static_cast<double>(actionStart) + actionDuration)
    EndBulletView();
  UpdateTime();
}

void BulletTimeCamera::OnLateFrame() {
  // Other code may switch a camera back on during the frame; the bullet view keeps the screen.
  if (viewSaved) KeepOthersOff();
  // The tick turned toward where the bullet was before it moved on; the frame is drawn with
  // the camera turned toward where it is now, so a close follow keeps it in the middle.
  const SceneObject* target = lookAtObject.get();
  if (!inAction || !target) return;
  const Vec3 lookAt = target->transform().position() + lookAtOffset;
  if ((lookAt - transform().position()).SqrLength() > 1e-8f) transform().LookAt(lookAt);
}

void BulletTimeCamera::StartSlowMotion(float timeScale, float realSeconds) {
  Time& clock = scene().engine().time();
  // The step is remembered only when no slow motion is running; otherwise an already shortened
  // step would be taken for the normal one and put back at the end.
  if (!slowMotion_) startStep_ = clock.FixedStep();
  slowMotion_ = true;
  target_ = timeScale;
  targetEnd_ = clock.RealTime() + realSeconds;
  clock.SetTimeScale(clock.Paused() ? 0 : timeScale);
  // Scaling the step with time keeps the ticks per real second level: at scale 0.1 a step of 0.02
  // becomes 0.002, still 50 ticks a second, so the per-tick glide keeps its pace on screen.
  clock.SetFixedStep(startStep_ * timeScale);
  Log::Line("BulletTimeCamera: slow motion " + Number(timeScale, "%g") + " for " +
            Number(realSeconds, "%g") + " s at real " + Number(clock.RealTime(), "%.2f"));
}

// Only the target and its end are set here; UpdateTime does the easing on the following frames.
void BulletTimeCamera::EaseIntoSlowMotion(float timeScale, float realSeconds) {
  Time& clock = scene().engine().time();
  if (!slowMotion_) startStep_ = clock.FixedStep();
  slowMotion_ = true;
  target_ = timeScale;
  targetEnd_ = clock.RealTime() + realSeconds;
  Log::Line("BulletTimeCamera: easing into slow motion " + Number(timeScale, "%g") + " for " +
            Number(realSeconds, "%g") + " s at real " + Number(clock.RealTime(), "%.2f"));
}

// slowMotion_ stays set, so UpdateTime keeps easing until the scale is close enough to 1.
void BulletTimeCamera::EndSlowMotion() {
  if (!slowMotion_) return;
  target_ = 1;
  targetEnd_ = time().RealTime();
}

void BulletTimeCamera::UpdateTime() {
  if (!slowMotion_) return;
  Time& clock = scene().engine().time();
  // Checked before the pause, so an end reached while paused is still noted.
  if (clock.RealTime() >= targetEnd_) target_ = 1;
  if (clock.Paused()) {
    clock.SetTimeScale(0);
    return;
  }
  // Halves the gap each frame: from 1 toward 0.2 the scale goes 0.6, 0.4, 0.3.
  const float scale = clock.TimeScale() + (target_ - clock.TimeScale()) * 0.5f;
  // Halving alone would only creep toward 1. From 0.2 the gap of 0.8 falls below 0.001 on the
  // tenth frame, and the clock is released there.
  if (target_ == 1 && std::fabs(1 - scale) <= kBackAtOneEpsilon) {
    LetGoOfTime();
    return;
  }
  clock.SetTimeScale(scale);
  clock.SetFixedStep(startStep_ * scale);
}

void BulletTimeCamera::LetGoOfTime() {
  Time& clock = scene().engine().time();
  slowMotion_ = false;
  target_ = 1;
  // Put back even during a pause, because with slowMotion_ cleared UpdateTime will not touch the
  // step again.
  clock.SetFixedStep(startStep_);
  // The pause's own resume sets the scale back; until then it stays stopped.
  if (clock.Paused()) return;
  clock.SetTimeScale(1);
  Log::Line("BulletTimeCamera: time scale back to 1 at real " + Number(clock.RealTime(), "%.2f"));
}

void BulletTimeCamera::OnDeactivate() {
  // Switched off mid-shot (the rifle does so for a shot at a charging dinosaur): nobody else
  // would give the player the view back. When the scene itself ends only the clock matters,
  // or the next scene would start in slow motion.
  const bool switchedOff = !enabled() || !object().activeSelf();
  if (switchedOff && (inAction || viewSaved)) EndBulletView();
  // Snaps back instead of easing, as the easing depends on OnFrame, which a switched-off camera
  // cannot count on.
  if (slowMotion_) LetGoOfTime();
}

// ---- Presets ----

void BulletTimePreset::Shoot(SceneObject& /*bullet*/) {}

void BulletTimePreset::FirstDetected(SceneObject& bullet, const BulletTarget& target,
                                     const Vec3& /*point*/) {
  BulletTimeCamera* cam = camera();
  if (!cam) return;
  cam->detected = true;
  // Also exempts the whole target from the wall check, so its own body does not push the camera
  // in.
  cam->lookAtRoot = target.root;
  if (target.object)
    cam->detectedDistance =
        Vec3::Distance(bullet.transform().position(), target.object->transform().position());
  Log::Line("State : FirstDetected");
}

// Leaves detectedDistance as the first detection measured it.
void BulletTimePreset::TargetDetected(SceneObject& /*bullet*/, const BulletTarget& target,
                                      const Vec3& /*point*/) {
  BulletTimeCamera* cam = camera();
  if (!cam) return;
  cam->detected = true;
  cam->lookAtRoot = target.root;
  Log::Line("State : TargetDetected");
}

void BulletTimePreset::TargetHited(SceneObject& /*bullet*/, const BulletTarget& /*target*/,
                                   const Vec3& point) {
  BulletTimeCamera* cam = camera();
  if (!cam) return;
  cam->hitTarget = true;
  cam->hitPosition = point;
  Log::Line("State : TargetHited");
}

// After a strike the view stays until its action time runs out in OnFrame. Without one, both calls
// are needed, since EndBulletView leaves the clock alone.
void BulletTimePreset::OnBulletDestroy(SceneObject& /*bullet*/) {
  BulletTimeCamera* cam = camera();
  if (!cam || cam->hitTarget) return;
  cam->EndBulletView();
  cam->EndSlowMotion();
}

}  // namespace platform
