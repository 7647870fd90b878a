// The two bullet-follow presets: what the camera does at the shot, at the first and the running
// detection and at the strike, the odd orders a shot can bring (a strike without detection,
// detections on a running view, a detection after a strike), presets without a camera, and
// whole shots through a real bullet.

#include "weapon/AP_BulletFollowPreset_zelmar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/kits/BulletTime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "support/RunFor.h"
#include "targets/EnemyDeath.h"
#include "weapon/AP_BulletFollowPreset2_zelmar.h"
#include "weapon/AS_Bullet.h"
#include "weapon/Hit_Normal.h"

namespace {

using platform::BulletTarget;
using platform::BulletTimeCamera;
using platform::BulletTimePreset;
using platform::Camera;
using platform::Quat;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using support::RunFor;
using Preset1 = AP_BulletFollowPreset_zelmar;
using Preset2 = AP_BulletFollowPreset2_zelmar;

// Compares each axis by itself, for positions that come out of rotations and so carry rounding
// error. Positions that are simply copied are compared exactly instead.
void ExpectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// A level with its manager and HUD, the player's camera, the bullet camera's rig with both
// presets, and a deer whose body stands 150 m down range.
class AP_BulletFollowPresetTest : public ::testing::Test {
 protected:
  // Tests that loop over cases call Build again themselves, so a case starts with a new level,
  // camera and presets. Pointers taken from the level before must not be used after that.
  void SetUp() override { Build(); }

  // Leaves the scene loading and both presets without a camera. A test sets the camera and its own
  // tuning between Build and Open.
  void Build() {
    // This is a static, so a value set by another test would otherwise carry over into this level.
    MainMenuController::modeType = 0;
    scene = &engine.NewScene("Gameplay", 1);
    scene->BeginLoading();
    SceneObject* hud = scene->CreateObject("UIController");
    hud->AddComponent<UIController>();
    gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
    gm->enemydefeat =
        scene->CreateObject("Kills", &hud->transform())->AddComponent<platform::Text>();
    player = scene->CreateObject("Main Camera")->AddComponent<Camera>();
    rig = scene->CreateObject("BulletTimeCamera");
    rig->AddComponent<Camera>();
    rig->AddComponent<platform::AudioListener>();
    cam = rig->AddComponent<BulletTimeCamera>();
    // The full trailing distance behind the target: with the body at z = 150 and the view along
    // +z, an undetected strike puts the camera at z = 140.
    cam->trailingDistance = 10;
    first = Holder("Preset Tunable")->AddComponent<Preset1>();
    second = Holder("Preset Fixed")->AddComponent<Preset2>();
    deer = scene->CreateObject("Deer");
    deer->SetTag("Animals");
    body = scene->CreateObject("Body", &deer->transform());
    body->transform().SetPosition({0, 0, 150});
    // A second animal keeps the deer from being the level's last target. Otherwise the shot at it
    // would count as the final kill, for which the bullet asks the camera for its end-of-level
    // preset.
    scene->CreateObject("Bystander")->SetTag("Animals");
  }

  // The presets hang under the camera's rig, so switching the rig off makes them inactive as well.
  SceneObject* Holder(const std::string& name) {
    return scene->CreateObject(name, &rig->transform());
  }

  // Ends loading and runs one frame before a test fires or calls a hook. Targets have to exist by
  // then to count toward the level's goal.
  void Open() {
    scene->FinishLoading();
    engine.RunFrame();
  }

  // A bullet at the muzzle that has not been handed a preset (the camera has none listed).
  SceneObject* Bullet(Vec3 at = {0, 0, 0}, Quat facing = {}) {
    // It gets no Rigidbody, and the tests call the preset's hooks by hand. The expected camera
    // positions rely on the bullet still being where it was put, even after a second of frames.
    SceneObject* o = scene->CreateObject("Bullet");
    o->transform().SetPositionAndRotation(at, facing);
    o->AddComponent<AS_Bullet>();
    return o;
  }

  // The deer's body as a target the bullet strikes: a zone that kills it.
  void MakeBodyAZone() {
    // The zone is tagged Animal, while the deer above it is tagged Animals. The box reaches 0.5 m
    // each way from z = 150, so a bullet enters at z = 149.5, the point the hook tests pass in.
    body->SetTag("Animal");
    body->AddComponent<platform::BoxCollider>()->size = {1, 1, 1};
    body->AddComponent<Hit_Normal>();
    auto* death = body->AddComponent<EnemyDeath>();
    death->parentobject = deer;
    death->scoreadd = true;
  }

  BulletTimePreset* PresetOf(bool tunable) const {
    // The two preset types have only their base in common, so one branch must be cast for the
    // conditional to have a type.
    return tunable ? static_cast<BulletTimePreset*>(first) : second;
  }
  BulletTarget Deer() const { return {body, deer}; }
  double Real() const { return engine.time().RealTime(); }
  float Scale() const { return engine.time().TimeScale(); }
  // Asks for both halves of the switch: the player's camera on and the rig's off. Two cameras on
  // at once is not the player's view.
  bool PlayersView() const { return player->enabled() && !rig->GetComponent<Camera>()->enabled(); }

  // The engine comes before the physics system built on it, so it is constructed first and
  // destroyed last.
  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
  Camera* player = nullptr;
  SceneObject* rig = nullptr;
  BulletTimeCamera* cam = nullptr;
  Preset1* first = nullptr;
  Preset2* second = nullptr;
  SceneObject* deer = nullptr;
  SceneObject* body = nullptr;
};

// ---- The shot and the first detection ----

TEST_F(AP_BulletFollowPresetTest, TheShotPutsTheCameraAtTheMuzzleLookingAtTheBullet) {
  for (bool tunable : {true, false}) {
    SCOPED_TRACE(tunable ? "tunable" : "fixed");
    Build();
    PresetOf(tunable)->bulletTimeCamera = cam;
    Open();
    // Set beforehand so that the check below shows Shoot clearing it, not merely finding it false.
    cam->inAction = true;
    SceneObject* bullet = Bullet({3, 1, -2});
    PresetOf(tunable)->Shoot(*bullet);
    EXPECT_FALSE(cam->inAction);
    EXPECT_EQ(cam->lookAtObject.get(), bullet);
    EXPECT_EQ(rig->transform().position(), (Vec3{3, 1, -2}));
    EXPECT_TRUE(PlayersView());
  }
}

// What the first look should leave behind for one preset. realSeconds is how long the slow motion
// holds, and caseSequence says whether the bullet's EjectBullet sequence is started.
struct FirstLookCase {
  bool tunable;
  float timeScale;
  float realSeconds;
  Vec3 offset;
  float fov;
  bool caseSequence;
};

TEST_F(AP_BulletFollowPresetTest, TheFirstDetectionSlowsTimeAndTrailsTheBullet) {
  // The tunable preset with scene values of its own; the fixed one with its constants.
  for (const FirstLookCase& c : {FirstLookCase{true, 0.1f, 2, {2, 0, -1}, 25, true},
                                 FirstLookCase{false, 0.04f, 3, {-1, 1, 0}, 30, false}}) {
    SCOPED_TRACE(c.tunable ? "tunable" : "fixed");
    Build();
    // The order is time scale, real seconds, field of view. These differ from the fixed preset's
    // 0.04, 3 and 30, so the tunable one cannot pass on constants.
    first->firstDetectedValues = {0.1f, 2, 25};
    first->camOffsetnew_First = {2, 0, -1};
    PresetOf(c.tunable)->bulletTimeCamera = cam;
    Open();
    // Starting at z = 1 shows where the distance is measured from: 150 - 1 = 149 from bullet to
    // body. Measuring from the origin would give 150, and measuring to the hit point 148.5.
    SceneObject* bullet = Bullet({0, 0, 1});
    platform::LogCapture lines;
    const double now = Real();

    PresetOf(c.tunable)->FirstDetected(*bullet, Deer(), {0, 0, 149.5f});

    EXPECT_TRUE(gm->slowBullet);
    EXPECT_TRUE(cam->inAction && cam->viewSaved && cam->followOn && cam->avoidCollisions);
    EXPECT_FALSE(PlayersView());
    EXPECT_FLOAT_EQ(cam->actionDuration, 10);
    EXPECT_NEAR(cam->actionStart, now, 1e-3);
    EXPECT_EQ(cam->lookAtObject.get(), bullet);
    EXPECT_FLOAT_EQ(Scale(), c.timeScale);
    // The physics step shrinks with the time scale, here to 0.002 s at 0.1 and 0.0008 s at 0.04.
    EXPECT_FLOAT_EQ(engine.time().FixedStep(), 0.02f * c.timeScale);
    EXPECT_FLOAT_EQ(cam->distanceMultiplier, 0.2f);
    EXPECT_EQ(rig->transform().position(), (Vec3{0, 0, 1})) << "nothing detected yet: a jump";
    EXPECT_EQ(cam->cameraOffset, c.offset);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), c.fov);
    EXPECT_EQ(bullet->GetComponent<AS_Bullet>()->IsSequenceRunning("EjectBullet"), c.caseSequence);
    // The base: the detection, the whole animal, and how far the shot is.
    EXPECT_TRUE(cam->detected);
    EXPECT_EQ(cam->lookAtRoot.get(), deer);
    EXPECT_FLOAT_EQ(gm->killedDistance, 149);
    EXPECT_TRUE(lines.Contains("State : FirstDetected"));

    // The slow motion lasts its own real time, then the game speeds up again.
    RunFor(engine, c.realSeconds - 0.1);
    EXPECT_FLOAT_EQ(Scale(), c.timeScale);
    RunFor(engine, 0.5);
    EXPECT_EQ(Scale(), 1);
  }
}

TEST_F(AP_BulletFollowPresetTest, FurtherFirstDetectionsLeaveTheRunningViewAlone) {
  // Several targets on the first look, or a second bullet while the view runs.
  for (bool tunable : {true, false}) {
    SCOPED_TRACE(tunable ? "tunable" : "fixed");
    Build();
    SceneObject* head = scene->CreateObject("Head", &deer->transform());
    head->transform().SetPosition({0, 0, 180});
    PresetOf(tunable)->bulletTimeCamera = cam;
    Open();
    SceneObject* bullet = Bullet();
    auto* shot = bullet->GetComponent<AS_Bullet>();
    PresetOf(tunable)->FirstDetected(*bullet, Deer(), {});
    const float start = cam->actionStart;
    // Neither preset uses this offset or the field of view of 50 below, so a second call that set
    // the view up again would overwrite them and be noticed. The stopped sequences and the cleared
    // flag show the reverse: what the call does start again.
    cam->cameraOffset = {5, 5, 5};
    cam->SetFieldOfView(50);
    gm->StopSequence("SetSlowBullet");
    gm->slowBullet = false;
    shot->StopSequence("EjectBullet");
    RunFor(engine, 0.5);

    PresetOf(tunable)->FirstDetected(*bullet, {head, deer}, {});

    EXPECT_TRUE(gm->slowBullet && gm->IsSequenceRunning("SetSlowBullet")) << "started again";
    // Only the tunable preset starts the cartridge case again on a repeated first detection.
    EXPECT_EQ(shot->IsSequenceRunning("EjectBullet"), tunable);
    EXPECT_FLOAT_EQ(gm->killedDistance, 180) << "the last target reported";
    EXPECT_FLOAT_EQ(cam->actionStart, start);
    EXPECT_EQ(cam->cameraOffset, (Vec3{5, 5, 5}));
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 50);
    EXPECT_FLOAT_EQ(Scale(), 0.04f);
  }
}

// ---- The running detection ----

struct RunningCase {
  // One preset setup and the view expected after the running detection. followsTarget tells
  // whether the camera then follows and watches the struck body or the bullet.
  const char* label;
  bool tunable;
  bool bulletFollow;
  bool followsTarget;
  Vec3 goal;  // bullet at (0, 0, 100) turned to fly along +x; ZoomMulti 2
  Vec3 offset;
  float fov;
  float timeScale;
  float damping;
};

TEST_F(AP_BulletFollowPresetTest, TheRunningDetectionSwingsTheCameraBesideTheBullet) {
  // The bullet flies along +x, so its right is -z: beside and behind it is (-2, 0, 98).
  const RunningCase cases[] = {
      {"SideView", true, false, false, {-2, 0, 98}, {4, 0, 0}, 35, 0.2f, 0.1f},
      {"KeepTrailing", true, true, false, {0, 0, 100}, {-3, 1, 0}, 25, 0.2f, 0.1f},
      {"FixedTurnsToTheTarget", false, false, true, {-2, 0, 98}, {1, 0, 0}, 30, 0.04f, 0.5f},
  };
  // With bulletFollow the tunable preset keeps its first-look offset and field of view, and its
  // goal is the bullet's own position, yet it still takes the new time scale of 0.2. Without it,
  // the offset comes from deathCamPos and the field of view from targetDetectedValues.
  for (const RunningCase& c : cases) {
    SCOPED_TRACE(c.label);
    Build();
    first->firstDetectedValues = {0.04f, 3, 25};
    first->targetDetectedValues = {0.2f, 3, 35};
    first->camOffsetnew_First = {-3, 1, 0};
    first->deathCamPos = {4, 0, 0};
    first->bulletFollow = c.bulletFollow;
    first->ZoomMulti = second->ZoomMulti = 2;
    cam->damping = 0.5f;
    PresetOf(c.tunable)->bulletTimeCamera = cam;
    Open();
    // A quarter turn about y points the bullet along +x. Stepping back then changes x and stepping
    // aside changes z, so the goal (-2, 0, 98) shows the two moves apart.
    SceneObject* bullet = Bullet({0, 0, 100}, Quat::Euler(0, 90, 0));
    auto* shot = bullet->GetComponent<AS_Bullet>();
    PresetOf(c.tunable)->FirstDetected(*bullet, Deer(), {});
    // Long enough for a restarted action clock to differ from the first one, but still inside the
    // 3 s of slow motion.
    RunFor(engine, 1);
    platform::LogCapture lines;
    const Vec3 before = rig->transform().position();

    PresetOf(c.tunable)->TargetDetected(*bullet, Deer(), {});

    SceneObject* followed = c.followsTarget ? body : bullet;
    EXPECT_EQ(cam->followObject.get(), followed);
    EXPECT_EQ(cam->lookAtObject.get(), followed);
    EXPECT_TRUE(cam->followOn && cam->inAction);
    EXPECT_NEAR(cam->actionStart, Real(), 1e-3) << "the action clock starts over";
    EXPECT_FLOAT_EQ(cam->actionDuration, 10);
    // The fixed preset's goal is also worked out from the bullet, although the camera now follows
    // the target at z = 150.
    ExpectNear(cam->goalPosition(), c.goal);
    EXPECT_EQ(rig->transform().position(), before) << "detected before: it glides there";
    EXPECT_EQ(cam->cameraOffset, c.offset);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), c.fov);
    EXPECT_FLOAT_EQ(cam->timeScaleTarget(), c.timeScale);
    EXPECT_FLOAT_EQ(cam->distanceMultiplier, 0.2f);
    EXPECT_FLOAT_EQ(cam->damping, c.damping);
    EXPECT_EQ(lines.Contains("targetDetected"), c.tunable);
    EXPECT_FALSE(shot->IsSequenceRunning("EjectBullet"));
    EXPECT_TRUE(lines.Contains("State : TargetDetected"));
    engine.RunFrame();
    // For the tunable preset this is (0.04 + 0.2) / 2 = 0.12. The fixed one aims at the 0.04 it
    // already has, so its scale does not move.
    EXPECT_FLOAT_EQ(Scale(), (0.04f + c.timeScale) / 2) << "halfway there in a frame";
  }
}

TEST_F(AP_BulletFollowPresetTest, ADetectionAfterAStrikeOnlyRunsTheBase) {
  for (bool tunable : {true, false}) {
    SCOPED_TRACE(tunable ? "tunable" : "fixed");
    Build();
    PresetOf(tunable)->bulletTimeCamera = cam;
    Open();
    SceneObject* bullet = Bullet();
    auto* shot = bullet->GetComponent<AS_Bullet>();
    PresetOf(tunable)->FirstDetected(*bullet, Deer(), {});
    PresetOf(tunable)->TargetHited(*bullet, Deer(), {0, 0, 149.5f});
    // Detection and root are wiped, and the case sequence is started by hand, so that whatever the
    // next hook sets or stops can be told from what the strike left.
    cam->detected = false;
    cam->lookAtRoot.Reset();
    shot->StartSequence(shot->EjectBullet(1), "EjectBullet");
    const float start = cam->actionStart;
    const float target = cam->timeScaleTarget();
    platform::LogCapture lines;

    // The body is passed as its own root. A root of body afterwards must come from this call,
    // since the earlier ones gave the deer.
    PresetOf(tunable)->TargetDetected(*bullet, {body, body}, {});

    EXPECT_TRUE(cam->detected);
    EXPECT_EQ(cam->lookAtRoot.get(), body);
    EXPECT_EQ(cam->lookAtObject.get(), body) << "still watching the strike";
    EXPECT_FLOAT_EQ(cam->actionStart, start);
    EXPECT_FLOAT_EQ(cam->actionDuration, 2);
    EXPECT_FLOAT_EQ(cam->timeScaleTarget(), target);
    EXPECT_EQ(lines.Contains("targetDetected"), tunable);
    // The tunable preset stops the case sequence even after a strike; the fixed one leaves it
    // running.
    EXPECT_EQ(shot->IsSequenceRunning("EjectBullet"), !tunable);
  }
}

// ---- The strike ----

TEST_F(AP_BulletFollowPresetTest, TheStrikeIsWatchedForTwoRealSeconds) {
  struct Case {
    bool tunable;
    float fov;
    Vec3 offset;  // the tunable preset takes its strike offset; the fixed one keeps its own
  };
  // The fixed preset changes the field of view to 40 but keeps the offset (-1, 1, 0) from its
  // first look.
  for (const Case& c : {Case{true, 60, {0, 2, 0}}, Case{false, 40, {-1, 1, 0}}}) {
    SCOPED_TRACE(c.tunable ? "tunable" : "fixed");
    Build();
    first->camOffsetnew_First = {-1, 1, 0};
    first->targetHitOffset = {0, 2, 0};
    PresetOf(c.tunable)->bulletTimeCamera = cam;
    Open();
    SceneObject* bullet = Bullet();
    PresetOf(c.tunable)->FirstDetected(*bullet, Deer(), {});
    RunFor(engine, 1);
    const Vec3 before = rig->transform().position();
    const double now = Real();

    PresetOf(c.tunable)->TargetHited(*bullet, Deer(), {0, 0, 149.5f});

    EXPECT_EQ(rig->transform().position(), before) << "detected: no jump";
    EXPECT_FLOAT_EQ(cam->actionDuration, 2);
    EXPECT_NEAR(cam->actionStart, now, 1e-3);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), c.fov);
    EXPECT_FLOAT_EQ(cam->timeScaleTarget(), 0.3f);
    EXPECT_EQ(cam->followObject.get(), body);
    EXPECT_EQ(cam->lookAtObject.get(), body);
    EXPECT_EQ(cam->cameraOffset, c.offset);
    EXPECT_TRUE(cam->hitTarget);
    EXPECT_EQ(cam->hitPosition, (Vec3{0, 0, 149.5f}));

    // The checks fall at 1.9, 2.1, 2.8 and 3.3 s after the strike, on both sides of the view's end
    // at 2 s and of the slow motion's end at about 3 s.
    RunFor(engine, 1.9);
    EXPECT_TRUE(cam->inAction);
    EXPECT_NEAR(Scale(), 0.3f, 1e-3f);
    RunFor(engine, 0.2);
    EXPECT_FALSE(cam->inAction);
    EXPECT_TRUE(PlayersView());
    RunFor(engine, 0.7);
    EXPECT_LT(Scale(), 1) << "the slow motion outlasts the view by a second";
    RunFor(engine, 0.5);
    EXPECT_EQ(Scale(), 1);
  }
}

TEST_F(AP_BulletFollowPresetTest, AStrikeWithoutDetectionJumpsBehindTheTarget) {
  for (bool tunable : {true, false}) {
    SCOPED_TRACE(tunable ? "tunable" : "fixed");
    Build();
    PresetOf(tunable)->bulletTimeCamera = cam;
    Open();
    SceneObject* bullet = Bullet();
    PresetOf(tunable)->Shoot(*bullet);
    // The jump depends on this: once a target has been detected, a strike leaves the camera where
    // it is.
    ASSERT_FALSE(cam->detected);

    PresetOf(tunable)->TargetHited(*bullet, Deer(), {0, 0, 149.5f});

    // Behind the target along the camera's view, at the full trailing distance.
    ExpectNear(rig->transform().position(), {0, 0, 140});
    EXPECT_TRUE(cam->inAction);
    EXPECT_FALSE(PlayersView());
    RunFor(engine, 1.9);
    EXPECT_TRUE(cam->inAction);
    RunFor(engine, 0.2);
    EXPECT_TRUE(PlayersView());
  }
}

// ---- Without the camera ----

TEST_F(AP_BulletFollowPresetTest, APresetWithoutACameraIgnoresEveryHook) {
  // The rig's camera exists, but neither preset is given it. The checks on cam at the end show
  // that they do not find it by themselves.
  Open();
  SceneObject* bullet = Bullet();
  // A marker that no distance in this scene would produce, so a hook that measured the shot would
  // change it.
  gm->killedDistance = 7;
  platform::LogCapture lines;
  for (BulletTimePreset* preset : {PresetOf(true), PresetOf(false)}) {
    preset->Shoot(*bullet);
    preset->FirstDetected(*bullet, Deer(), {});
    preset->TargetDetected(*bullet, Deer(), {});
    preset->TargetHited(*bullet, Deer(), {});
    preset->OnBulletDestroy(*bullet);
  }
  engine.RunFrame();
  EXPECT_TRUE(lines.Lines().empty());
  EXPECT_FALSE(gm->slowBullet);
  EXPECT_FLOAT_EQ(gm->killedDistance, 7);
  EXPECT_FALSE(bullet->GetComponent<AS_Bullet>()->IsSequenceRunning("EjectBullet"));
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(cam->inAction || cam->detected || cam->lookAtObject);
}

// ---- Whole shots ----

class AP_BulletFollowShot : public AP_BulletFollowPresetTest {
 protected:
  // Without gravity the round flies straight at the body. The bullet takes its preset as soon as
  // AS_Bullet is added, so the camera's list has to be filled before this is called.
  AS_Bullet* Fire() {
    SceneObject* o = scene->CreateObject("Bullet");
    o->SetTag("Bullet");
    o->AddComponent<platform::Rigidbody>()->SetUseGravity(false);
    return o->AddComponent<AS_Bullet>();
  }
};

TEST_F(AP_BulletFollowShot, AShotAtAFarDeerSlowsTimeAndGivesItBackAfterTheStrike) {
  for (bool tunable : {true, false}) {
    SCOPED_TRACE(tunable ? "tunable" : "fixed");
    Build();
    MakeBodyAZone();
    PresetOf(tunable)->bulletTimeCamera = cam;
    // Both links are needed: the line above lets the preset drive the camera, and this list is
    // where the bullet finds the preset.
    cam->presets = {PresetOf(tunable)};
    Open();
    platform::LogCapture lines;
    AS_Bullet* bullet = Fire();
    ASSERT_EQ(bullet->actionPreset.get(), PresetOf(tunable));
    const double fired = Real();

    engine.RunFrame();
    EXPECT_FLOAT_EQ(Scale(), 0.04f) << "the first look ahead found the deer";
    EXPECT_FALSE(PlayersView());
    EXPECT_NEAR(gm->killedDistance, 150, 1e-3);

    // Zero means not seen yet. The loop ends when the time scale is back or 15 real seconds have
    // passed, and the checks after it tell which.
    double struck = 0, back = 0, viewBack = 0;
    float scaleAtStrike = 1;
    while (Real() < fired + 15 && back == 0) {
      engine.RunFrame();
      if (struck == 0 && gm->EnemiesKilled == 1) {
        struck = Real();
        scaleAtStrike = Scale();
      }
      if (struck > 0 && viewBack == 0 && PlayersView()) viewBack = Real();
      // Counted only after the strike, so a scale of 1 before it cannot pass for the recovery. The
      // comparison is exact, so a scale that only came near 1 would run into the time limit.
      if (struck > 0 && Scale() == 1) back = Real();
    }
    ASSERT_GT(struck, 0) << "the deer was struck";
    EXPECT_LT(scaleAtStrike, 0.5f) << "the strike itself is seen in slow motion";
    EXPECT_TRUE(lines.Contains("State : TargetDetected"));
    EXPECT_TRUE(lines.Contains("State : TargetHited"));
    EXPECT_NEAR(viewBack - struck, 2, 0.1) << "the view comes back two seconds after the strike";
    EXPECT_GE(back - struck, 3) << "the time scale is back at exactly 1 three to four seconds on";
    EXPECT_LE(back - struck, 4);
    EXPECT_EQ(engine.time().FixedStep(), platform::Time::kDefaultFixedStep);
    EXPECT_TRUE(lines.Contains("BulletTimeCamera: slow motion 0.04 for 3 s at real"));
    EXPECT_TRUE(lines.Contains("BulletTimeCamera: time scale back to 1 at real"));
  }
}

TEST_F(AP_BulletFollowShot, AShotAtAChargingDinosaurIsNotFollowed) {
  // The rifle switches the bullet camera's object off for such a shot.
  MakeBodyAZone();
  first->bulletTimeCamera = cam;
  cam->presets = {first};
  Open();
  // Switched off after loading but before the shot, since the bullet looks for an active bullet
  // camera when it is created. The preset is listed and has its camera, so the switch alone
  // accounts for the bullet having none.
  rig->SetActive(false);
  platform::LogCapture lines;
  AS_Bullet* bullet = Fire();
  EXPECT_FALSE(bullet->actionPreset);
  // The scale is checked in each frame up to the kill, so even a short slow-down would fail. The
  // limit of 60 frames ends the loop if the deer is not struck.
  for (int i = 0; i < 60 && gm->EnemiesKilled == 0; ++i) {
    engine.RunFrame();
    ASSERT_EQ(Scale(), 1);
  }
  EXPECT_EQ(gm->EnemiesKilled, 1);
  EXPECT_FALSE(lines.Contains("State :"));
  EXPECT_FALSE(gm->slowBullet);
  EXPECT_TRUE(player->enabled());
}

}  // namespace
