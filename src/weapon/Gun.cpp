/*
 * Runs the rifle as a state machine paced by its animation clips: OnFrame calls StepState, which
 * moves gunState through cooldown, bolt and reload back to ready. Shoot spawns the bullets and
 * sets the next state, and Reload only asks for one. AmmoIn is the round ready to fire, Clip what
 * the magazine holds and AmmoPack the reserve. Zooming and IndexZoom are shared by the zoom calls,
 * the field of view, the look speed, the crosshair and the scope overlay. The sway in
 * OnPhysicsStep works from the rest pose that OnCreate records.
 */
#include "weapon/Gun.h"

#include <algorithm>
#include <cmath>

#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Gui.h"
#include "ui/AudioTurnOffGamePause.h"

namespace {

using platform::Quat;
using platform::Vec3;

// Shared by the crosshair probe and the bullet camera's decision, so both judge the aim over the
// same range.
constexpr float kProbeDistance = 2000;
constexpr float kShellLife = 5;
// The bolt clip ends its cycle here; the reload clip refills the magazine here.
constexpr float kBoltDone = 0.9f;
constexpr float kReloadDone = 0.8f;
constexpr float kPoseFade = 0.5f;
constexpr float kScopeOpenDelay = 0.25f;
constexpr float kScopeCloseDelay = 0.1f;

// A missing transform counts as untagged, so callers may pass a parent that does not exist.
bool ParentTagged(const platform::Transform* t, const char* tag) {
  return t && t->object().CompareTag(tag);
}

platform::Animator* AnimatorOf(const platform::Ref<platform::SceneObject>& view) {
  return view ? view->GetComponent<platform::Animator>() : nullptr;
}

// A rotation drawn uniformly over every orientation.
Quat RandomRotation(platform::Random& random) {
  // The square roots share out a unit length between the two pairs: u1 = 0.36 gives a = 0.8 and b
  // = 0.6, whose squares add up to 1. The quaternion is thus of unit length but for rounding.
  const float u1 = random.Value();
  const float u2 = random.Value() * 2 * platform::kPi;
  const float u3 = random.Value() * 2 * platform::kPi;
  const float a = std::sqrt(1 - u1);
  const float b = std::sqrt(u1);
  return Quat(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)).Normalized();
}

}  // namespace

SNIPER_COMPONENT_TYPE(Gun, platform::Weapon) {
  SNIPER_FIELD(Active);
  SNIPER_FIELD(Bullets);
  SNIPER_FIELD(LifeTimeBullet);
  SNIPER_FIELD(Shell);
  SNIPER_FIELD(ShellSpawn);
  SNIPER_FIELD(NormalCamera);
  SNIPER_FIELD(FireRate);
  SNIPER_FIELD(KickPower);
  SNIPER_FIELD(ZoomFOVLists);
  SNIPER_FIELD(IndexZoom);
  SNIPER_FIELD(Offset);
  SNIPER_FIELD(CooldownTime);
  SNIPER_FIELD(BoltTime);
  SNIPER_FIELD(CrosshairImg);
  SNIPER_FIELD(CrosshairZoom);
  SNIPER_FIELD(HideGunWhileZooming);
  SNIPER_FIELD(SoundGunFire);
  SNIPER_FIELD(SoundBoltEnd);
  SNIPER_FIELD(SoundBoltStart);
  SNIPER_FIELD(SoundReloadStart);
  SNIPER_FIELD(SoundReloadEnd);
  SNIPER_FIELD(MouseSensitive);
  SNIPER_FIELD(Zooming);
  SNIPER_FIELD(SemiAuto);
  SNIPER_FIELD(InfinityAmmo);
  SNIPER_FIELD(BulletNum);
  SNIPER_FIELD(Spread);
  SNIPER_FIELD(Clip);
  SNIPER_FIELD(ClipSize);
  SNIPER_FIELD(AmmoIn);
  SNIPER_FIELD(AmmoPack);
  SNIPER_FIELD(AmmoPackMax);
  SNIPER_FIELD(MouseSensitiveZoom);
  SNIPER_FIELD(boltout);
  SNIPER_FIELD(timefire);
  SNIPER_FIELD(gunState);
  SNIPER_FIELD(audiosource);
  SNIPER_FIELD(fovTemp);
  SNIPER_FIELD(cooldowntime);
  SNIPER_FIELD(rotationTemp);
  SNIPER_FIELD(positionTemp);
  SNIPER_FIELD(IdlePose);
  SNIPER_FIELD(ShootPose);
  SNIPER_FIELD(ReloadPose);
  SNIPER_FIELD(BoltPose);
  SNIPER_FIELD(FPSmotor);
  SNIPER_FIELD(uc);
  SNIPER_FIELD(rayCastOrigin);
  SNIPER_FIELD(hideCursor);
  SNIPER_FIELD(cam);
  SNIPER_FIELD(audioToggle);
  SNIPER_FIELD(drawCursorRed);
  SNIPER_FIELD(crossHairSize);
  SNIPER_METHOD(SetActive);
  SNIPER_METHOD(Shoot);
  SNIPER_METHOD(Reload);
  SNIPER_METHOD(Zoom);
  SNIPER_METHOD(ZoomToggle);
  SNIPER_METHOD(ZoomDelta);
  SNIPER_METHOD(ZoomBy);
  SNIPER_METHOD(ZoomDelay);
  t.Check(&Gun::CheckFields);
}

// Shoot spawns a bullet BulletNum times in one call, so 0 would fire nothing and a huge number
// would flood the scene at once.
std::optional<platform::FieldFault> Gun::CheckFields() const {
  if (BulletNum < 1 || BulletNum > kMaxBulletsPerShot)
    return platform::FieldFault{"BulletNum",
                                "expected from 1 to " + std::to_string(kMaxBulletsPerShot) +
                                    " bullets a shot, got " + std::to_string(BulletNum)};
  return std::nullopt;
}

// Shots, cooldown and sway all read this one clock, so the stored timefire and cooldowntime can be
// compared with it.
double Gun::Now() const {
  return time().ScaledTime();
}

platform::Animation* Gun::Model() const {
  return object().GetComponent<platform::Animation>();
}

void Gun::OnCreate() {
  // The rest pose has to be read before the rifle is lowered below; read afterwards, the sway
  // would settle it too low.
  rotationTemp = transform().localRotation();
  positionTemp = transform().localPosition();
  // The rifle rises into view from below as the sway eases it back.
  transform().SetLocalPosition(positionTemp - Vec3::Up());
}

void Gun::OnFirstFrame() {
  cam = scene().Find(kBulletTimeCameraName);
  // The bolt and reload states wait for their clips to advance, so the clips must run even while
  // the model is out of view.
  if (platform::Animation* anim = Model()) anim->animateWhenOffScreen = true;
  if (platform::Transform* root = transform().root())
    FPSmotor = root->object().GetComponentInChildren<platform::FPSController>();
  Zooming = false;
  audiosource = GetComponent<platform::AudioSource>();
  // The unscoped field of view that the zoom returns to; FollowSettings replaces it when the
  // player has set one.
  if (NormalCamera) fovTemp = NormalCamera->fieldOfView;
  // At most one round is ready to fire, whatever the scene gives: 5 becomes 1, and 0 stays 0, so
  // the rifle first works its bolt or reloads.
  AmmoIn = std::min(AmmoIn, 1);
  uc = UIController::instance;
  audioToggle.Reset();
  if (platform::SceneObject* hud = scene().Find("UIController"))
    audioToggle = hud->GetComponent<AudioTurnOffGamePause>();
}

// The unscoped field of view is passed in because the camera's present value may be part-way
// through a zoom.
void Gun::SetCamera(platform::Camera* camera, float fieldOfView) {
  NormalCamera = camera;
  fovTemp = fieldOfView;
}

bool Gun::SoundOn() const {
  return AudioTurnOffGamePause::SoundOn(audioToggle.get());
}

void Gun::Play(const std::shared_ptr<platform::AudioClip>& clip) {
  // A missing clip, a missing source and sound switched off all end in silence, so callers need no
  // checks of their own.
  if (clip && audiosource && SoundOn()) audiosource->PlayOneShot(clip);
}

void Gun::SetActive(bool active) {
  Active = active;
  object().SetActive(active);
  Zooming = false;
  IndexZoom = 0;
  transform().SetLocalPosition(positionTemp - Vec3::Up());
  // Set at once rather than eased, since OnFrame returns before UpdateFieldOfView while the rifle
  // is not Active.
  if (NormalCamera) NormalCamera->fieldOfView = fovTemp;
}

void Gun::Reload() {
  // Only a ready rifle takes the request, so a running bolt, cooldown or reload is not cut short.
  if (gunState != kReady) return;
  AmmoIn = 0;
  Clip = 0;
  gunState = kReloadRequested;
}

void Gun::ZoomToggle() {
  Zooming = true;
  // Walks down the list and then out of the scope: with three entries, calls from step 0 give 1,
  // 2, and then 0 with Zooming false. A list of one entry or none closes the scope straight away.
  if (IndexZoom < static_cast<int>(ZoomFOVLists.size()) - 1) {
    ++IndexZoom;
  } else {
    Zooming = false;
    IndexZoom = 0;
  }
}

void Gun::ZoomDelta(int plus) {
  // Cast before subtracting: an unsigned 0 - 1 would wrap to a huge number, whereas here an empty
  // list gives -1 and leaves IndexZoom alone.
  const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
  // The zoom slider names an absolute step, down as well as up; a step past the list would
  // read outside it.
  if (Active && last >= 0) IndexZoom = std::clamp(plus, 0, last);
}

void Gun::ZoomBy(int steps) {
  // ZoomDelta's clamp holds the ends: from step 2 of a three-entry list, +1 stays at 2.
  ZoomDelta(IndexZoom + steps);
}

void Gun::OffsetAdjust(const Vec3& adj) {
  // SpawnBullet scales Offset by 0.001, so an adjustment of 1 moves the shot by about 0.1 at a
  // distance of 100.
  Offset += adj;
}

// Without a GunView nothing happens and Zooming stays as it is; the change itself comes later, in
// ZoomDelay.
void Gun::Zoom() {
  platform::SceneObject* view = scene().Find("GunView");
  if (!view) return;
  if (auto* animator = view->GetComponent<platform::Animator>()) animator->SetEnabled(true);
  StartSequence("ZoomDelay");
}

platform::Sequence Gun::ZoomDelay() {
  const platform::Ref<platform::SceneObject> view = scene().Find("GunView");
  // Opening plays its clip first and turns the scope on after the wait; closing waits first, then
  // starts its clip and turns the scope off in the same step.
  if (!Zooming) {
    if (platform::Animator* a = AnimatorOf(view)) a->Play("ScopeOpen");
    co_await platform::Wait(kScopeOpenDelay);
  } else {
    co_await platform::Wait(kScopeCloseDelay);
    if (platform::Animator* a = AnimatorOf(view)) a->Play("ScopeClose");
  }
  // A flip, not a set: a reload that dropped the scope meanwhile is flipped back.
  Zooming = !Zooming;
}

void Gun::FollowSettings() {
  // Nothing below runs unless Refresh reports a change, which keeps the texture lookup out of
  // ordinary frames.
  if (!settings_.Refresh(*this)) return;
  const GameSettings& s = settings_.get();
  if (s.fieldOfViewSet) fovTemp = s.fieldOfView;
  // Null without the setting, and OnGui then falls back to CrosshairImg.
  targetCrosshair_ =
      s.colourBlindCrosshair
          ? platform::AssetLibrary::Get<platform::Texture>(TargetCrosshairPicture(true))
          : nullptr;
}

const char* Gun::TargetCrosshairPicture(bool colourBlind) {
  return colourBlind ? "crosshair target" : "crosshair";
}

platform::Color Gun::TargetCrosshairColour(bool colourBlind) {
  // Blue-yellow stays apart for every common kind of colour blindness.
  return colourBlind ? platform::Color{1, 0.85f, 0.1f, 1} : platform::Color{1, 0, 0, 1};
}

float Gun::Magnification() const {
  // With no zoom list or no valid angle the answer is 1, which also keeps a zero tangent out of
  // the division below.
  if (ZoomFOVLists.empty() || fovTemp <= 0) return 1;
  const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
  const float zoomed = ZoomFOVLists[static_cast<size_t>(std::clamp(IndexZoom, 0, last))];
  if (zoomed <= 0) return 1;
  // The size of things on screen goes with the inverse tangent ratio of the half angles, not with
  // the angles themselves: from 60 to 20 degrees is 0.577 / 0.176, shown as 3.3, not 3.
  const float m = std::tan(fovTemp * 0.5f * platform::kDegToRad) /
                  std::tan(zoomed * 0.5f * platform::kDegToRad);
  // One decimal below 10, whole numbers from there on: 60 to 6 degrees gives 11.02, shown as 11.
  return m >= 10 ? std::round(m) : std::round(m * 10) / 10;
}

void Gun::OnFrame() {
  FollowSettings();
  UpdateAimProbe();
  platform::Animation* anim = Model();
  if (!anim || !Active) return;
  // Comes before the look speed and field of view because starting a reload clears Zooming, and
  // both then follow in the same frame.
  StepState(*anim);
  if (platform::FPSController* motor = FPSmotor.get()) {
    // UpdateFieldOfView computes MouseSensitiveZoom at the end of the frame, so a new zoom step
    // reaches the look speed one frame later.
    const float sensitivity = Zooming ? MouseSensitiveZoom : MouseSensitive;
    motor->sensitivityXMult = sensitivity;
    motor->sensitivityYMult = sensitivity;
    motor->scopeNoise = Zooming;
  }
  UpdateFieldOfView();
}

void Gun::UpdateAimProbe() {
  if (!HideGunWhileZooming || !FPSmotor || !NormalCamera || !NormalCamera->enabled()) return;
  FPSmotor->ShowWeaponView(!Zooming);
  if (!rayCastOrigin) return;
  const platform::Transform& origin = rayCastOrigin->transform();
  platform::RaycastHit hit;
  bool overAnimal = false;
  if (platform::Physics::Raycast(scene(), origin.position(), origin.forward(), &hit,
                                 kProbeDistance) &&
      hit.collider->object().CompareTag("Animal"))
    overAnimal = !ParentTagged(hit.transform().parent(), "AttackDino");
  // Written after a miss too, so the crosshair loses its target colour as soon as the aim leaves
  // the animal.
  drawCursorRed = overAnimal;
  // This is a divisor in OnGui, so the smaller value draws the larger crosshair: a 96-pixel
  // picture is 64 wide over an animal and 48 elsewhere.
  crossHairSize = overAnimal ? 1.5f : 2.0f;
}

void Gun::UpdateFieldOfView() {
  if (Zooming) {
    if (ZoomFOVLists.empty()) return;
    const int last = static_cast<int>(ZoomFOVLists.size()) - 1;
    const float target = ZoomFOVLists[static_cast<size_t>(std::clamp(IndexZoom, 0, last))];
    // The look slows in proportion to the zoomed angle: 20 degrees with both sensitivities at 1
    // gives 0.32, and 10 degrees gives 0.16.
    MouseSensitiveZoom = target * MouseSensitive * 0.016f * settings_.get().scopedSensitivity;
    // Each frame closes a tenth of the remaining gap: from 60 towards 20 it goes to 56, then 52.4.
    if (NormalCamera) NormalCamera->fieldOfView += (target - NormalCamera->fieldOfView) / 10;
  } else if (NormalCamera) {
    NormalCamera->fieldOfView += (fovTemp - NormalCamera->fieldOfView) / 10;
  }
}

void Gun::StartClip(platform::Animation& anim, const std::string& name) {
  // The default clip is set as well as faded in, because kBolt restarts anim.clip if it has
  // stopped and kReloading compares its name.
  anim.SetDefault(name);
  anim.CrossFade(name, kPoseFade);
}

void Gun::StepState(platform::Animation& anim) {
  switch (gunState) {
    case kReady:
      if (AmmoIn > 0) break;
      if (Clip <= 0) {
        gunState = kReloadRequested;
        break;
      }
      if (anim.GetClip(BoltPose)) StartClip(anim, BoltPose);
      gunState = kBolt;
      if (Zooming && FPSmotor) {
        FPSmotor->cameraTiltOffset = Vec3(0, 0, 20);
        FPSmotor->kick = 0.2f;
      }
      Play(SoundBoltStart);
      // The round leaves the magazine now but reaches AmmoIn only when the bolt is done; Shoot
      // needs kReady, so it cannot fire in between.
      --Clip;
      break;
    case kCooldown:
      // A bolt-action shot leaves AmmoIn at 0, so kReady passes straight on to the bolt.
      if (Now() >= static_cast<double>(cooldowntime) + CooldownTime) gunState = kReady;
      break;
    case kBolt: {
      // Without a bolt clip the cycle finishes at once rather than hanging the rifle.
      const platform::AnimationState* bolt = anim.GetState(BoltPose);
      const float t = bolt ? bolt->normalizedTime() : 1.0f;
      // A bolt clip stopped before its end is started again; otherwise its time could stay short
      // of kBoltDone and the rifle would be stuck here.
      if (anim.clip && !anim.IsPlaying(anim.clip->name()) && t < 1.0f) anim.Play();
      // The time test holds for many frames, so boltout limits this to one shell; Shoot clears it
      // for the next.
      if (t > BoltTime && Shell && ShellSpawn && !boltout) {
        EjectShell();
        boltout = true;
        if (Zooming && FPSmotor) {
          FPSmotor->cameraTiltOffset = Vec3(0, 0, -5);
          FPSmotor->kick = 0.1f;
        }
      }
      if (t > kBoltDone) {
        gunState = kReady;
        AmmoIn = 1;
        anim.CrossFade(IdlePose);
        Play(SoundBoltEnd);
      }
      break;
    }
    case kReloadRequested:
      if (!anim.GetClip(ReloadPose) || (AmmoPack <= 0 && !InfinityAmmo)) {
        // With nothing to load, an empty rifle comes back here from kReady again and again, so it
        // reloads by itself once AmmoPack is filled.
        gunState = kReady;
        break;
      }
      StartClip(anim, ReloadPose);
      gunState = kReloading;
      Zooming = false;
      Play(SoundReloadStart);
      break;
    case kReloading: {
      const std::shared_ptr<platform::AnimationClip> reload = anim.GetClip(ReloadPose);
      if (!reload) {
        gunState = kReady;
        break;
      }
      if (!anim.clip || anim.clip->name() != reload->name()) StartClip(anim, ReloadPose);
      const platform::AnimationState* state = anim.GetState(ReloadPose);
      if (state && state->normalizedTime() > kReloadDone) {
        // A bolt-action rifle returns with AmmoIn still 0, so kReady works the bolt before the
        // first shot from the new magazine.
        gunState = kReady;
        if (InfinityAmmo) {
          Clip = ClipSize;
        } else if (AmmoPack < ClipSize) {
          // The last, partial magazine: 3 rounds in reserve with a ClipSize of 5 load 3 and leave
          // AmmoPack at 0.
          Clip = AmmoPack;
          AmmoPack = 0;
        } else {
          Clip = ClipSize;
          AmmoPack -= ClipSize;
        }
        if (Clip >= 1) {
          anim.CrossFade(IdlePose);
          Play(SoundReloadEnd);
        }
      }
      break;
    }
    default:
      break;
  }
}

// When the ray misses, or the struck object has fewer than two ancestors, this leaves the camera
// switched as it was.
void Gun::DecideBulletCamera() {
  if (!rayCastOrigin) return;
  const platform::Transform& origin = rayCastOrigin->transform();
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(scene(), origin.position(), origin.forward(), &hit,
                                  kProbeDistance))
    return;
  platform::Transform& struck = hit.transform();
  platform::Log::Line("----- transform hit object name" + struck.object().name() + " (Transform)");
  platform::Transform* parent = struck.parent();
  platform::Transform* grandparent = parent ? parent->parent() : nullptr;
  if (!grandparent || !cam) return;
  // The slow-motion camera never follows a shot at a charging dinosaur.
  const bool charging =
      ParentTagged(grandparent, "AttackDino") || ParentTagged(parent, "AttackDino");
  cam->SetActive(!charging && settings_.get().bulletCamera != GameSettings::BulletView::kOff);
}

void Gun::Shoot() {
  if (!Active) return;
  settings_.Refresh(*this);
  DecideBulletCamera();
  // With the bullet camera switched off no shot takes the view, whatever the aim found.
  if (cam && settings_.get().bulletCamera == GameSettings::BulletView::kOff) cam->SetActive(false);
  // Both gates have to be open, the FireRate pause and kReady; a press during cooldown, bolt or
  // reload is dropped, not queued.
  if (Now() <= static_cast<double>(timefire) + FireRate || gunState != kReady) return;
  if (AmmoIn >= 1) {
    // Counts pulls of the trigger, not bullets: a shot with BulletNum 8 adds 1.
    if (GameManager* manager = GameManager::instance.get()) ++manager->shotsFired;
    if (FPSmotor) FPSmotor->kick = KickPower;
    Play(SoundGunFire);
    for (int i = 0; i < BulletNum; ++i) SpawnBullet();
    boltout = false;
    if (platform::Animation* anim = Model()) {
      anim->Stop();
      anim->Play(ShootPose);
    }
    timefire = cooldowntime = static_cast<float>(Now());
    // A semi-automatic rifle skips cooldown and bolt: the shell goes now, the next round moves
    // from Clip to AmmoIn, and gunState stays kReady, so FireRate alone sets the pace.
    if (SemiAuto) {
      EjectShell();
      if (Clip <= 0) {
        gunState = kReloadRequested;
      } else {
        AmmoIn = 1;
        --Clip;
      }
    } else {
      gunState = kCooldown;
      --AmmoIn;
    }
  }
  // Replaces the kCooldown set above, so an empty magazine leads straight to the reload.
  if (Clip <= 0) gunState = kReloadRequested;
}

void Gun::SpawnBullet() {
  if (!Bullets || !NormalCamera) return;
  platform::Random& random = scene().engine().random();
  const platform::Gui& gui = platform::Gui::Of(scene().engine());
  const float w = gui.screenWidth(), h = gui.screenHeight();
  const platform::Transform& view = NormalCamera->transform();
  const Vec3 position = NormalCamera->ScreenToWorldPoint(w * 0.5f, h * 0.5f, 0, w, h);
  // Drawn anew for each bullet, so the bullets of one shot fan out.
  const float r1 = static_cast<float>(random.Range(-Spread, Spread));
  const float r2 = static_cast<float>(random.Range(-Spread, Spread));
  const float r3 = static_cast<float>(random.Range(-Spread, Spread));
  // Offset and spread count in thousandths of the forward vector: a Spread of 10 strays up to 0.01
  // an axis, or about 1 at a distance of 100.
  const Vec3 direction = view.forward() + Vec3(Offset.x + r1, Offset.y + r2, r3) * 0.001f;
  // Turned like the camera, then onto the line of flight, before the bullet wakes.
  platform::SceneObject* bullet =
      scene().Instantiate(*Bullets, position, Quat::LookRotation(direction.Normalized()));
  if (!bullet) return;
  // Templates wait inactive in the scene.
  bullet->SetActive(true);
  scene().Destroy(bullet, LifeTimeBullet);
}

void Gun::EjectShell() {
  if (!Shell || !ShellSpawn) return;
  const platform::Transform& spawn = ShellSpawn->transform();
  platform::SceneObject* shell = scene().Instantiate(*Shell, spawn.position(), spawn.rotation());
  if (!shell) return;
  shell->SetActive(true);
  if (auto* body = shell->GetComponent<platform::Rigidbody>()) {
    body->AddForce(spawn.right() * 2);
    // The angles of a random rotation serve merely as a random torque vector, so that shells
    // tumble differently.
    body->AddTorque(RandomRotation(scene().engine().random()).EulerAngles() * 10);
  }
  scene().Destroy(shell, kShellLife);
}

void Gun::OnPhysicsStep() {
  platform::FPSController* motor = FPSmotor.get();
  if (!motor || !Active) return;
  // The thresholds below apply to half the motor's speed: moving at 5 gives 2.5 and the widest
  // sway, 3 gives 1.5 and the middle one.
  const float speed = std::clamp(motor->velocity().Length() * 0.5f, 0.0f, 10.0f);
  // Below a halved speed of 1, b stays 0, so cosine and sine hold at 1 and 0 and the rifle rests
  // still, 0.015 above its rest position.
  float a = 0.05f, b = 0;
  if (speed > 2) {
    a = 0.2f;
    b = 1.4f;
  } else if (speed >= 1) {
    a = 0.1f;
    b = 1;
  }
  const float t = static_cast<float>(Now());
  const float c = std::cos(b * t * 10);
  const float d = std::sin(b * t * 5);
  const float step = time().FixedStep();
  // Up and down runs at twice the sideways rate, so the rifle swings along an arc that is highest
  // in the middle.
  const Vec3 target = positionTemp + Vec3(a * d * 0.2f, a * c * 0.3f, 0);
  // Moves a share of the way each tick, 8% at a step of 0.02 s; this also lifts the rifle after
  // OnCreate or SetActive has lowered it.
  transform().SetLocalPosition(Vec3::Lerp(transform().localPosition(), target, step * 4));
  const Vec3 rest = rotationTemp.EulerAngles();
  const Vec3 turn = motor->viewChange();
  // Moving sideways rolls the rifle, by 7 degrees at a moveInput.x of 1.
  const Quat aim = Quat::Euler(rest.x + turn.x, rest.y + turn.y, rest.z + motor->moveInput.x * 7);
  transform().SetLocalRotation(Quat::Slerp(transform().localRotation(), aim, step * 3));
}

void Gun::OnLateFrame() {
  if (Active) UpdateScopeOverlay();
}

// Switched before the frame is drawn, so the overlay never lags a frame behind the scope or
// the bullet view.
void Gun::UpdateScopeOverlay() {
  platform::SceneObject* scope = uc ? uc->ScopeTexture.get() : nullptr;
  if (!scope) return;
  // With the player's camera off the screen is another camera's (the bullet's): no scope.
  const bool playerView = NormalCamera && NormalCamera->enabled();
  scope->SetActive(playerView && Zooming && CrosshairZoom);
}

void Gun::OnGui() {
  if (!Active || !NormalCamera || !NormalCamera->enabled()) return;
  if (Zooming || !CrosshairImg || hideCursor) return;
  platform::Gui& gui = platform::Gui::Of(scene().engine());
  const bool colourBlind = settings_.get().colourBlindCrosshair;
  // Set in both cases, so that the target colour does not linger once the aim has left the animal.
  gui.SetColor(drawCursorRed ? TargetCrosshairColour(colourBlind) : platform::Color{});
  const std::shared_ptr<platform::Texture>& picture =
      drawCursorRed && targetCrosshair_ ? targetCrosshair_ : CrosshairImg;
  const float w = static_cast<float>(picture->width()) / crossHairSize;
  const float h = static_cast<float>(picture->height()) / crossHairSize;
  // Half the picture's size is taken off to centre it: 48 wide on a 1920 screen, it starts at 936.
  gui.DrawTexture({gui.screenWidth() * 0.5f - w * 0.5f, gui.screenHeight() * 0.5f - h * 0.5f, w, h},
                  picture);
}
