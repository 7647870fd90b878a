// The bullet-time camera: taking the player's view and giving it back, gliding and jumping,
// following what it looks at, staying out of walls, its slow-motion clock, and which preset a
// shot gets; and what the preset base records.

#include "platform/kits/BulletTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "support/RunFor.h"

namespace {

using platform::AudioListener;
using platform::BulletTarget;
using platform::BulletTimeCamera;
using platform::BulletTimePreset;
using platform::Camera;
using platform::Quat;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

// Notes where the camera is after each physics tick (it is created after the camera, so it
// ticks after it).
class BulletTimeTickProbe : public platform::Component {
  SNIPER_COMPONENT(BulletTimeTickProbe)

 public:
  // Must be set before the first tick, since the step reads it without a null check; SetUp does so
  // before loading finishes.
  SceneObject* watched = nullptr;
  // Doubles as a tick counter: tests clear it and run frames until it has the size they need,
  // whatever number of ticks a frame makes.
  std::vector<Vec3> positions;

 protected:
  void OnPhysicsStep() override { positions.push_back(watched->transform().position()); }
};

SNIPER_COMPONENT_TYPE(BulletTimeTickProbe, platform::Component) {}

// Keeps the views of the latest drawing pass. Clearing at the start of each pass makes
// views.size() the number of cameras drawn in that pass, not a running total.
class RecordingBackend : public platform::RenderBackend {
 public:
  void BeginFrame(int, int) override { views.clear(); }
  void ClearScreen(const platform::Color&) override {}
  void DrawView(const platform::ViewDrawList& v) override { views.push_back(v); }
  std::vector<platform::ViewDrawList> views;
};

// The player's camera with its ears and the rifle's view camera, a cut-away camera that is
// off, three HUD parts, and the bullet camera's rig with its own camera and ears.
class BulletTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One test calls SetUp again by hand; without this the list would still hold pointers to the
    // former scene's parts.
    hud.clear();
    scene = &engine.NewScene("Range");
    // Loading stays open until Open() closes it, so a test can add its own objects and set fields
    // first.
    scene->BeginLoading();
    player = scene->CreateObject("Main Camera");
    player->transform().SetPosition({0, 2, -30});
    playerCamera = player->AddComponent<Camera>();
    playerEars = player->AddComponent<AudioListener>();
    weaponCamera = scene->CreateObject("GunCamera", &player->transform())->AddComponent<Camera>();
    weaponCamera->depth = 1;
    cutaway = scene->CreateObject("Cutaway")->AddComponent<Camera>();
    // Off from the start, so that a restore which simply switched every camera on would be
    // noticed.
    cutaway->SetEnabled(false);
    for (const char* name : {"OnFootUI", "InGameUI", "Radar"}) hud.push_back(Make(name));
    rig = Make("BulletTimeCamera");
    ownCamera = rig->AddComponent<Camera>();
    ownEars = rig->AddComponent<AudioListener>();
    cam = rig->AddComponent<BulletTimeCamera>();
    for (SceneObject* part : hud) cam->hideDuringView.emplace_back(part);
    probe = Make("Probe")->AddComponent<BulletTimeTickProbe>();
    probe->watched = rig;
  }

  // Ends loading and runs one frame, so tests go on from a scene that has already started, with
  // the real clock past zero.
  void Open() {
    scene->FinishLoading();
    engine.RunFrame();
  }

  SceneObject* Make(const std::string& name, Vec3 at = {}) {
    SceneObject* o = scene->CreateObject(name);
    o->transform().SetPosition(at);
    return o;
  }

  // A bullet view with its action clock running, as the presets start one.
  void BeginView(float seconds = 10) {
    // Duration and start are set before the view begins, so that its end is reckoned from now.
    // Both are in real seconds, which the time scale does not stretch.
    cam->actionDuration = seconds;
    cam->actionStart = static_cast<float>(Real());
    cam->BeginBulletView();
  }

  double Real() const { return engine.time().RealTime(); }
  float Scale() const { return engine.time().TimeScale(); }

  // Which cameras and ears are on: player, weapon, cut-away, own; then player's and own ears.
  std::vector<bool> Switches() const {
    return {playerCamera->enabled(), weaponCamera->enabled(), cutaway->enabled(),
            ownCamera->enabled(),    playerEars->enabled(),   ownEars->enabled()};
  }
  bool HudShown() const {
    for (SceneObject* part : hud)
      if (!part->activeSelf()) return false;
    return true;
  }

  // Declared before the physics system, which is built on it, and so destroyed after it.
  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  SceneObject* player = nullptr;
  Camera* playerCamera = nullptr;
  AudioListener* playerEars = nullptr;
  Camera* weaponCamera = nullptr;
  Camera* cutaway = nullptr;
  std::vector<SceneObject*> hud;
  SceneObject* rig = nullptr;
  Camera* ownCamera = nullptr;
  AudioListener* ownEars = nullptr;
  BulletTimeCamera* cam = nullptr;
  BulletTimeTickProbe* probe = nullptr;
};

// In the order of Switches(): the player's and the weapon camera are on, the cut-away and the
// bullet camera off, and the player's ears are the ones that hear.
const std::vector<bool> kPlayerView{true, true, false, false, true, false};
const std::vector<bool> kBulletView{false, false, false, true, false, true};

// ---- The view ----

TEST_F(BulletTimeTest, TheBulletViewTakesTheScreenAndGivesEverythingBack) {
  Open();
  EXPECT_EQ(Switches(), kPlayerView) << "the bullet camera waits switched off";

  BeginView();
  EXPECT_TRUE(cam->inAction);
  EXPECT_TRUE(cam->viewSaved);
  EXPECT_EQ(Switches(), kBulletView);
  EXPECT_FALSE(hud[0]->activeSelf() || hud[1]->activeSelf() || hud[2]->activeSelf());

  // Whatever switches the player's cameras on during the view, it keeps the screen.
  playerCamera->SetEnabled(true);
  // The cut-away was off when the view was saved. Switching it on now shows that the restore goes
  // by the saved state and not by the state it finds.
  cutaway->SetEnabled(true);
  playerEars->SetEnabled(true);
  // The camera takes the screen back while a frame runs, so the switches are looked at after one.
  engine.RunFrame();
  EXPECT_EQ(Switches(), kBulletView);

  // A second start does not take the bullet view for the player's.
  cam->BeginBulletView();
  cam->RestoreView();
  EXPECT_FALSE(cam->viewSaved);
  EXPECT_EQ(Switches(), kPlayerView) << "the cut-away camera stays off as it was";
  EXPECT_TRUE(HudShown());
  EXPECT_TRUE(cam->inAction) << "restoring the view is not ending the action";

  // Nothing saved: nothing to give back.
  playerCamera->SetEnabled(false);
  // With viewSaved false the restore must leave every switch alone; otherwise the player's camera,
  // just put off, would come on again.
  cam->RestoreView();
  EXPECT_FALSE(playerCamera->enabled());
}

TEST_F(BulletTimeTest, TheBulletViewIsWhatTheScreenShows) {
  Open();
  platform::RenderSystem renderer;
  RecordingBackend screen;
  rig->transform().SetPosition({5, 1, 40});
  cam->SetFieldOfView(30);

  renderer.DrawCameras(*scene, 320, 240, screen);
  // The player's and the weapon camera are on, which makes two views. During the bullet view there
  // is one, from the rig.
  ASSERT_EQ(screen.views.size(), 2u);
  EXPECT_TRUE(platform::Approximately(screen.views[0].eye, Vec3{0, 2, -30}));

  BeginView();
  engine.RunFrame();
  renderer.DrawCameras(*scene, 320, 240, screen);
  ASSERT_EQ(screen.views.size(), 1u);
  EXPECT_TRUE(platform::Approximately(screen.views[0].eye, rig->transform().position()));
  // The field of view of 30 degrees is the full vertical angle, so the view carries the tangent of
  // half of it, 15 degrees, about 0.268.
  EXPECT_NEAR(screen.views[0].tanHalfFovY, std::tan(15 * platform::kDegToRad), 1e-4f);
  EXPECT_FLOAT_EQ(cam->FieldOfView(), 30);

  cam->RestoreView();
  renderer.DrawCameras(*scene, 320, 240, screen);
  ASSERT_EQ(screen.views.size(), 2u);
  EXPECT_TRUE(platform::Approximately(screen.views[0].eye, Vec3{0, 2, -30}));
}

TEST_F(BulletTimeTest, ACameraThatCameOrWentMeanwhileKeepsTheCamerasAsTheyAre) {
  for (bool added : {true, false}) {
    SCOPED_TRACE(added ? "a camera came" : "a camera went");
    // The test framework has already called SetUp once. Calling it again gives each pass a fresh
    // scene, so the camera added in the first pass is not there in the second.
    SetUp();
    Open();
    BeginView();
    if (added)
      Make("Drone")->AddComponent<Camera>();
    else
      scene->Destroy(&cutaway->object());
    engine.RunFrame();

    // The saved switches belong to a set of cameras that has changed, so they are not applied: the
    // player's camera stays off. The bullet camera still goes off, the HUD returns and the saved
    // mark is cleared, so code that adds or removes cameras during a view has to switch one on
    // itself.
    cam->RestoreView();
    EXPECT_FALSE(cam->viewSaved);
    EXPECT_TRUE(HudShown()) << "the HUD comes back in any case";
    EXPECT_FALSE(playerCamera->enabled());
    EXPECT_FALSE(ownCamera->enabled());
  }
}

TEST_F(BulletTimeTest, AForcedRestoreAfterAViewGivesThePlayerTheViewAgain) {
  // A mission cut-away switches cameras about after the bullet view, then asks for the view.
  Open();
  cam->BeginBulletView();
  cam->EndBulletView();
  playerCamera->SetEnabled(false);
  hud[1]->SetActive(false);
  // The switches saved at the start of the last view outlive its end. Setting the mark by hand is
  // enough to have RestoreView apply them once more.
  cam->viewSaved = true;
  cam->RestoreView();
  EXPECT_EQ(Switches(), kPlayerView);
  EXPECT_TRUE(HudShown());
}

TEST_F(BulletTimeTest, TheActionEndsByRealTimeAndClearsTheShot) {
  Open();
  SceneObject* deer = Make("Deer", {0, 0, 50});
  cam->lookAtObject = deer;
  // Each field the end must clear gets a value other than its resting one, so a field left out of
  // the clearing shows up below.
  cam->followOn = cam->detected = cam->hitTarget = true;
  cam->distanceMultiplier = 0.2f;
  cam->cameraOffset = {1, 0, 0};
  cam->lookAtOffset = {0, 1, 0};
  BeginView(2);
  // Deep slow motion set by someone else does not stretch the action.
  engine.time().SetTimeScale(0.01f);

  // The two runs lie on either side of the 2 second limit, at 1.9 and 2.1 real seconds. At scale
  // 0.01 that is about 0.02 seconds of game time, so an action timed by the game clock would still
  // be going.
  RunFor(engine, 1.9);
  EXPECT_TRUE(cam->inAction);
  RunFor(engine, 0.2);
  EXPECT_FALSE(cam->inAction || cam->followOn || cam->detected || cam->hitTarget);
  EXPECT_FALSE(cam->lookAtObject);
  EXPECT_FLOAT_EQ(cam->distanceMultiplier, 1);
  EXPECT_EQ(cam->cameraOffset, Vec3{});
  EXPECT_EQ(cam->lookAtOffset, Vec3{});
  EXPECT_EQ(Switches(), kPlayerView);
}

TEST_F(BulletTimeTest, SwitchingTheCameraOffMidShotGivesBackTheViewAndTheClock) {
  Open();
  BeginView();
  cam->StartSlowMotion(0.04f, 3);
  engine.RunFrame();

  // No frame runs between this and the checks, so the view, the time scale and the physics step
  // must all be given back within the call itself. A switched-off camera cannot count on a later
  // frame to do it.
  rig->SetActive(false);
  EXPECT_EQ(Switches(), kPlayerView);
  EXPECT_TRUE(HudShown());
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_FLOAT_EQ(engine.time().FixedStep(), platform::Time::kDefaultFixedStep);
  EXPECT_FALSE(cam->slowMotionRunning());
}

// ---- Motion ----

TEST_F(BulletTimeTest, ThePlacedCameraJumpsOrGlidesByDampingEachTick) {
  Open();
  cam->damping = 0.25f;
  cam->PlaceCamera({0, 0, -5}, false);
  EXPECT_EQ(rig->transform().position(), (Vec3{0, 0, -5})) << "a jump is at once";

  cam->PlaceCamera({8, 0, -5}, true);
  EXPECT_EQ(rig->transform().position(), (Vec3{0, 0, -5})) << "a glide waits for the ticks";
  // Emptied so that index 0 is the first tick of the glide, not one from before it.
  probe->positions.clear();
  while (probe->positions.size() < 3) engine.RunFrame();
  // Each tick covers a quarter of what is left of the way to x = 8: 0 + 8/4 = 2, then 2 + 6/4 =
  // 3.5, then 3.5 + 4.5/4 = 4.625.
  EXPECT_NEAR(probe->positions[0].x, 2, 1e-4f);
  EXPECT_NEAR(probe->positions[1].x, 3.5f, 1e-4f);
  EXPECT_NEAR(probe->positions[2].x, 4.625f, 1e-4f);
  // A glide nears its goal without a last step: 0.75 of the gap remains after each tick, so it
  // takes 32 ticks to bring 8 below the tolerance of 0.001.
  RunFor(engine, 2);
  EXPECT_TRUE(platform::Approximately(rig->transform().position(), Vec3{8, 0, -5}, 1e-3f));
}

TEST_F(BulletTimeTest, PlacingBehindAPointUsesTheTrailAndTheOffset) {
  Open();
  cam->trailingDistance = 10;
  cam->distanceMultiplier = 0.5f;
  // The distance is 10 * 0.5 = 5, taken back along the camera's forward axis: from z = 20 to 15.
  cam->PlaceCameraBehind({0, 0, 20}, false);
  EXPECT_TRUE(platform::Approximately(rig->transform().position(), Vec3{0, 0, 15}));
  // Without anything to look at, the offset is in the camera's own axes.
  rig->transform().SetRotation(Quat::Euler(0, 90, 0));
  // Turned by 90 degrees the camera faces +x, so behind means x = -5. The offset is scaled by the
  // same distance of 5, which turns one unit up into y = 5.
  cam->cameraOffset = {0, 1, 0};
  cam->PlaceCameraBehind({0, 0, 20}, false);
  EXPECT_TRUE(platform::Approximately(rig->transform().position(), Vec3{-5, 5, 20}));
}

TEST_F(BulletTimeTest, FollowingTrailsTheLookAtPointAndLooksAtIt) {
  SceneObject* bullet = Make("Bullet", {0, 0, 20});
  Open();
  cam->lookAtObject = bullet;
  cam->followOn = true;
  cam->trailingDistance = 10;
  cam->distanceMultiplier = 0.5f;
  // At damping 1 a tick covers the whole way, so the positions below are the goals themselves and
  // not points of a glide.
  cam->damping = 1;
  while (probe->positions.size() < 2) engine.RunFrame();
  EXPECT_TRUE(platform::Approximately(rig->transform().position(), Vec3{0, 0, 15}));

  bullet->transform().SetPosition({0, 0, 40});
  // The look-at point is now (0, 3, 40). The trail of 5 is measured from that point and not from
  // the bullet, which gives (0, 3, 35).
  cam->lookAtOffset = {0, 3, 0};
  probe->positions.clear();
  while (probe->positions.size() < 2) engine.RunFrame();
  EXPECT_TRUE(platform::Approximately(rig->transform().position(), Vec3{0, 3, 35}));
  // A dot product above 0.9999 means the camera faces within about 0.8 degrees of straight ahead.
  EXPECT_GT(Vec3::Dot(rig->transform().forward(), Vec3{0, 0, 1}), 0.9999f);

  // The offset is in the followed object's axes: turned with it, "right" points back here.
  bullet->transform().SetRotation(Quat::Euler(0, 90, 0));
  // Cleared so that the camera offset is the one thing moving the goal. The trail takes z from 40
  // to 35, and one unit along the turned bullet's right, which is -z, takes it to 34.
  cam->lookAtOffset = {};
  cam->cameraOffset = {1, 0, 0};
  probe->positions.clear();
  while (probe->positions.size() < 1) engine.RunFrame();
  EXPECT_TRUE(platform::Approximately(probe->positions[0], Vec3{0, 0, 34}, 1e-3f));
}

TEST_F(BulletTimeTest, TheDrawnFrameLooksAtTheBulletWhereItIsNow) {
  SceneObject* bullet = Make("Bullet", {0, 0, 20});
  auto* body = bullet->AddComponent<platform::Rigidbody>();
  // Without gravity the velocity set below stays the same, so the bullet flies in a straight line.
  body->useGravity = false;
  Open();
  cam->lookAtObject = bullet;
  cam->followOn = true;
  cam->trailingDistance = 5;
  cam->damping = 0.5f;
  cam->cameraOffset = {-1, 1, 0};
  BeginView();
  // Sideways past the camera, fast: every tick the bullet moves on after the camera turned.
  body->SetVelocity({30, 0, 30});
  // Checked after every frame, since the tick's aim is already out of date once the bullet has
  // moved; the camera must turn again before the frame is drawn.
  for (int frame = 0; frame < 20; ++frame) {
    engine.RunFrame();
    const Vec3 toBullet = (bullet->transform().position() - rig->transform().position());
    EXPECT_GT(Vec3::Dot(rig->transform().forward(), toBullet.Normalized()), 0.9999f) << frame;
  }
  // Outside a bullet view the camera is left as the last tick put it.
  cam->EndBulletView();
  // The end of an action clears this field. It is set again so that the camera has something to
  // aim at, and the lag found below comes from there being no bullet view, not from a missing
  // target.
  cam->lookAtObject = bullet;
  engine.RunFrame();
  const Vec3 toBullet = (bullet->transform().position() - rig->transform().position());
  EXPECT_LT(Vec3::Dot(rig->transform().forward(), toBullet.Normalized()), 0.9999f);
}

struct WallCase {
  const char* label;
  bool trigger = false;
  int layer = 0;
  bool isTheBullet = false;
  bool partOfTarget = false;
  bool avoid = true;
  // The default is where a wall stops the camera: 0.3 in front of the face at 14.5. A case whose
  // wall does not count expects the goal itself, 20 - 10 = 10.
  float z = 14.8f;  // target at 20, goal at 10, wall face at 14.5
};

// The test framework finds this overload by the argument's type and prints the label in place of
// the struct's raw bytes.
void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.label;
}

class BulletTimeWalls : public BulletTimeTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(BulletTimeWalls, TheCameraStaysInFrontOfWallsBetweenItAndWhatItWatches) {
  const WallCase& c = GetParam();
  SceneObject* deer = Make("Deer", {0, 0, 20});
  SceneObject* body = Make("Body", {0, 0, 20});
  // Parented after being placed, and it keeps its place in the world: the distances below are
  // reckoned from z = 20.
  body->transform().SetParent(&deer->transform());
  SceneObject* wall = Make("Wall", {0, 0, 14});
  wall->SetLayer(c.layer);
  auto* box = wall->AddComponent<platform::BoxCollider>();
  // One unit thick around z = 14, so it reaches from 13.5 to 14.5 and lies between the target at
  // 20 and the goal at 10.
  box->size = {10, 10, 1};
  box->isTrigger = c.trigger;
  // The wall becomes a child of the deer, not of the body being looked at. It is passed over
  // because the target is judged by lookAtRoot, so a check against lookAtObject alone would stop
  // the camera here.
  if (c.partOfTarget) wall->transform().SetParent(&deer->transform());
  Open();
  // Called for its side effect: it tells the camera which object is the bullet. There are no
  // presets, so the result is null and is not used.
  if (c.isTheBullet) cam->GetPreset(*wall, false);
  cam->lookAtObject = body;
  cam->lookAtRoot = deer;
  cam->followOn = true;
  cam->avoidCollisions = c.avoid;
  cam->trailingDistance = 10;
  cam->damping = 1;

  RunFor(engine, 0.2);

  EXPECT_NEAR(rig->transform().position().z, c.z, 1e-3f);
}

// The labels become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Walls, BulletTimeWalls,
    ::testing::Values(WallCase{"ASolidWallStopsIt"},
                      WallCase{"ATriggerIsNoWall", true, 0, false, false, true, 10},
                      WallCase{"AnIgnoredLayerIsNoWall", false, 2, false, false, true, 10},
                      WallCase{"TheBulletIsNoWall", false, 0, true, false, true, 10},
                      WallCase{"TheTargetIsNoWall", false, 0, false, true, true, 10},
                      WallCase{"OnlyWhenAsked", false, 0, false, false, false, 10}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- The slow-motion clock ----

TEST_F(BulletTimeTest, SlowMotionHoldsForItsRealTimeThenEasesBackAndLetsGo) {
  Open();
  platform::LogCapture lines;
  const double start = Real();
  cam->StartSlowMotion(0.04f, 3);
  EXPECT_FLOAT_EQ(Scale(), 0.04f) << "at once";
  // The physics step shrinks with the scale, 0.02 * 0.04 = 0.0008 game seconds. That is still one
  // tick per 0.02 real seconds, so slow motion stays as smooth as normal play.
  EXPECT_FLOAT_EQ(engine.time().FixedStep(), 0.02f * 0.04f);
  EXPECT_TRUE(lines.Contains("BulletTimeCamera: slow motion 0.04 for 3 s at real 0.02"));

  std::vector<float> after;
  double backAt = 0;
  while (Real() < start + 5) {
    engine.RunFrame();
    // Nothing is checked within 0.05 seconds of the limit, because frames need not fall exactly on
    // it.
    if (Real() < start + 2.95) {
      ASSERT_FLOAT_EQ(Scale(), 0.04f) << Real();
    } else if (Real() > start + 3.05 && after.empty()) {
      ADD_FAILURE() << "still slow after its three seconds";
    }
    // Runs before backAt is set, so the frame that reaches 1 is still collected and after.back()
    // can be compared with exactly 1. The frames after it are left out.
    if (Scale() > 0.04f && backAt == 0) after.push_back(Scale());
    if (Scale() == 1 && backAt == 0) backAt = Real();
  }
  // Halfway to 1 every frame, then exactly 1 with the physics step it had.
  ASSERT_GE(after.size(), 3u);
  // Half of the gap to 1 goes each frame: (0.04 + 1) / 2 = 0.52, then 0.76, then 0.88.
  EXPECT_FLOAT_EQ(after[0], 0.52f);
  EXPECT_FLOAT_EQ(after[1], 0.76f);
  EXPECT_FLOAT_EQ(after[2], 0.88f);
  EXPECT_EQ(after.back(), 1.0f);
  EXPECT_EQ(engine.time().FixedStep(), platform::Time::kDefaultFixedStep);
  // Three seconds of holding and about 0.2 seconds of easing frames.
  EXPECT_NEAR(backAt - start, 3.2, 0.1);
  EXPECT_TRUE(lines.Contains("BulletTimeCamera: time scale back to 1 at real 3."));
  EXPECT_FALSE(cam->slowMotionRunning());

  // Let go: the pause and the result panels own the time scale again.
  engine.time().SetTimeScale(0);
  RunFor(engine, 1);
  EXPECT_EQ(Scale(), 0);
  engine.time().SetTimeScale(0.5f);
  RunFor(engine, 1);
  EXPECT_EQ(Scale(), 0.5f);
}

TEST_F(BulletTimeTest, EasingIntoSlowMotionGoesHalfwayEachFrameWithTheStartingStep) {
  // A step other than the default, set before the slow motion starts, shows that the camera
  // returns to the step it found and not to a constant.
  engine.time().SetFixedStep(0.01f);
  Open();
  cam->EaseIntoSlowMotion(0.3f, 1);
  EXPECT_FLOAT_EQ(Scale(), 1) << "only the target is set";
  engine.RunFrame();
  // Halfway from 1 to 0.3 is 0.65, and halfway from there is 0.475. The step follows the scale of
  // the moment, not the target.
  EXPECT_FLOAT_EQ(Scale(), 0.65f);
  EXPECT_FLOAT_EQ(engine.time().FixedStep(), 0.01f * 0.65f);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(Scale(), 0.475f);
  RunFor(engine, 0.9);
  EXPECT_NEAR(Scale(), 0.3f, 1e-4f);

  // By now some 1.4 real seconds have gone by: the one second asked for and enough frames to ease
  // back.
  RunFor(engine, 0.5);
  EXPECT_EQ(Scale(), 1);
  EXPECT_EQ(engine.time().FixedStep(), 0.01f);
}

TEST_F(BulletTimeTest, ThePauseHoldsTheScaleAtZeroWhileTheRealClocksRunOut) {
  Open();
  BeginView();
  cam->StartSlowMotion(0.04f, 3);
  RunFor(engine, 1);

  engine.time().SetPaused(true);
  // Stands for other code changing the scale during the pause; the next frame must put it back to
  // 0.
  engine.time().SetTimeScale(0.7f);
  engine.RunFrame();
  EXPECT_EQ(Scale(), 0);
  // Longer than both the 10 second action and the 3 second slow motion, so both run out while the
  // game is paused.
  RunFor(engine, 11);
  EXPECT_EQ(Scale(), 0);
  EXPECT_FALSE(cam->inAction) << "the action ran out during the pause";
  EXPECT_EQ(Switches(), kPlayerView);
  EXPECT_TRUE(cam->slowMotionRunning()) << "held at 0, not let go while paused";

  engine.time().SetPaused(false);
  engine.RunFrame();
  // Easing starts from the held scale: halfway from 0 to 1 is 0.5.
  EXPECT_FLOAT_EQ(Scale(), 0.5f) << "the slow motion ran out too: straight back toward 1";
  RunFor(engine, 0.5);
  EXPECT_EQ(Scale(), 1);
  EXPECT_FALSE(cam->slowMotionRunning());
}

TEST_F(BulletTimeTest, EndingASlowMotionEasesBackAtOnce) {
  Open();
  // With no slow motion running this must not start an easing back, or the camera would pull the
  // 0.25 set next toward 1.
  cam->EndSlowMotion();
  engine.time().SetTimeScale(0.25f);
  engine.RunFrame();
  EXPECT_EQ(Scale(), 0.25f) << "nothing to end";

  cam->StartSlowMotion(0.04f, 10);
  engine.RunFrame();
  cam->EndSlowMotion();
  engine.RunFrame();
  // The first easing step, (0.04 + 1) / 2, comes on the next frame although most of the ten
  // seconds are left.
  EXPECT_FLOAT_EQ(Scale(), 0.52f);
}

// ---- Choosing a preset ----

struct ChoiceCase {
  const char* label;
  // An index into the presets, or -1 for no fixed choice. The list has three slots, so 7 is out of
  // range and is treated like -1.
  int index;
  bool levelEnding;
  bool always;
  bool hasEndPreset;
  const char* want;  // "A", "B", "End" or "random" (A or B)
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.label;
}

class BulletTimeChoice : public BulletTimeTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(BulletTimeChoice, TheShotGetsTheFixedTheEndOfLevelOrARandomPreset) {
  const ChoiceCase& c = GetParam();
  SceneObject* bullet = Make("Bullet");
  auto* a = Make("A")->AddComponent<BulletTimePreset>();
  // Sits in the middle of the list and is destroyed after loading. Its slot stays, so index 2
  // still means B, while a random pick must pass it over.
  auto* dead = Make("Dead")->AddComponent<BulletTimePreset>();
  auto* b = Make("B")->AddComponent<BulletTimePreset>();
  auto* end = Make("End")->AddComponent<BulletTimePreset>();
  cam->presets = {a, dead, b};
  cam->presetIndex = c.index;
  cam->alwaysEndOfLevelPreset = c.always;
  if (c.hasEndPreset) cam->endOfLevelPreset = end;
  Open();
  scene->Destroy(&dead->object());
  // Gives the destruction a frame to take effect before the picks.
  engine.RunFrame();

  std::vector<std::string> picks;
  for (int i = 0; i < 40; ++i) {
    BulletTimePreset* p = cam->GetPreset(*bullet, c.levelEnding);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(cam->currentPreset.get(), p);
    picks.push_back(p->object().name());
  }
  const std::string want = c.want;
  if (want != "random") {
    EXPECT_EQ(picks, std::vector<std::string>(40, want));
    return;
  }
  // An even choice gives about 20 of each. Five or fewer of one would then be a chance of less
  // than one in a million, so the bound tells a random pick from a stuck one.
  EXPECT_GT(std::count(picks.begin(), picks.end(), "A"), 5);
  EXPECT_GT(std::count(picks.begin(), picks.end(), "B"), 5);
  // Adding up to 40 means that neither the destroyed preset nor the end-of-level one was ever
  // picked.
  EXPECT_EQ(
      std::count(picks.begin(), picks.end(), "A") + std::count(picks.begin(), picks.end(), "B"),
      40);
  // The engine's seed decides the picks, so a run can be played again.
  std::vector<std::string> runs[2];
  for (std::vector<std::string>& run : runs) {
    // Setting the same seed again restarts the random sequence, so both runs draw from its
    // beginning.
    engine.SetSeed(engine.seed());
    for (int i = 0; i < 40; ++i)
      run.push_back(cam->GetPreset(*bullet, c.levelEnding)->object().name());
  }
  EXPECT_EQ(runs[0], runs[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, BulletTimeChoice,
    ::testing::Values(ChoiceCase{"FixedIndex", 2, false, false, true, "B"},
                      ChoiceCase{"FixedIndexBeatsTheEndOfLevel", 0, true, true, true, "A"},
                      ChoiceCase{"LevelEndingShot", -1, true, false, true, "End"},
                      ChoiceCase{"AlwaysTheEndOfLevel", -1, false, true, true, "End"},
                      ChoiceCase{"LevelEndingWithoutAnEndPreset", -1, true, false, false, "random"},
                      ChoiceCase{"AnyOtherShot", -1, false, false, true, "random"},
                      ChoiceCase{"AnIndexOutOfRangeIsNoFixedIndex", 7, true, false, true, "End"},
                      ChoiceCase{"AnIndexOutOfRangePicksAtRandom", 7, false, false, true,
                                 "random"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BulletTimeTest, WithoutPresetsTheShotGetsNone) {
  SceneObject* bullet = Make("Bullet");
  Open();
  // A preset left from an earlier shot must be cleared, or later code would go on using it for a
  // shot that has none.
  cam->currentPreset = Make("Old")->AddComponent<BulletTimePreset>();
  EXPECT_EQ(cam->GetPreset(*bullet, true), nullptr);
  EXPECT_FALSE(cam->currentPreset);
}

// ---- What the preset base records ----

TEST_F(BulletTimeTest, ThePresetBaseRecordsDetectionDistanceAndStrike) {
  SceneObject* bullet = Make("Bullet", {0, 0, 0});
  SceneObject* deer = Make("Deer");
  SceneObject* body = Make("Body", {0, 0, 30});
  SceneObject* head = Make("Head", {0, 0, 50});
  auto* preset = Make("Preset")->AddComponent<BulletTimePreset>();
  auto* loose = Make("Loose")->AddComponent<BulletTimePreset>();
  preset->bulletTimeCamera = cam;
  Open();
  platform::LogCapture lines;

  // The braces hold the object found and its root. The camera records the root as lookAtRoot, here
  // the deer and not its body.
  loose->FirstDetected(*bullet, {body, deer}, {});
  loose->TargetHited(*bullet, {body, deer}, {});
  EXPECT_FALSE(cam->detected || cam->hitTarget);
  EXPECT_TRUE(lines.Lines().empty()) << "a preset without a camera ignores every hook";

  preset->FirstDetected(*bullet, {body, deer}, {0, 0, 29.5f});
  EXPECT_TRUE(cam->detected);
  EXPECT_EQ(cam->lookAtRoot.get(), deer);
  // Measured from the bullet at 0 to the object's own position at 30, not to the reported point at
  // 29.5.
  EXPECT_FLOAT_EQ(cam->detectedDistance, 30);
  preset->FirstDetected(*bullet, {head, deer}, {0, 0, 49.5f});
  EXPECT_FLOAT_EQ(cam->detectedDistance, 50) << "the last target reported";

  // Reset by hand, so that the check below proves TargetDetected sets the flag too and does not
  // merely find it set.
  cam->detected = false;
  preset->TargetDetected(*bullet, {head, head}, {});
  EXPECT_TRUE(cam->detected);
  EXPECT_EQ(cam->lookAtRoot.get(), head);
  preset->TargetHited(*bullet, {head, deer}, {0, 0, 49.5f});
  EXPECT_TRUE(cam->hitTarget);
  EXPECT_EQ(cam->hitPosition, (Vec3{0, 0, 49.5f}));
  EXPECT_EQ(lines.Lines(),
            (std::vector<std::string>{"State : FirstDetected", "State : FirstDetected",
                                      "State : TargetDetected", "State : TargetHited"}));
}

TEST_F(BulletTimeTest, ABulletEndingWithoutAStrikeEndsTheViewAndTheSlowMotion) {
  SceneObject* bullet = Make("Bullet");
  auto* preset = Make("Preset")->AddComponent<BulletTimePreset>();
  preset->bulletTimeCamera = cam;
  Open();
  // The struck pass comes first and leaves its view and slow motion running. The second pass
  // begins on top of them, and must still give back the player's view and not the bullet view it
  // started from.
  for (bool struck : {true, false}) {
    SCOPED_TRACE(struck ? "after a strike" : "without a strike");
    BeginView();
    cam->StartSlowMotion(0.04f, 10);
    // Set directly in place of a reported strike. After one the shot plays on, so the hook leaves
    // action, view and scale alone; without one it ends all three, and the scale takes its first
    // step back to 0.52.
    cam->hitTarget = struck;
    preset->OnBulletDestroy(*bullet);
    engine.RunFrame();
    EXPECT_EQ(cam->inAction, struck);
    EXPECT_EQ(Switches(), struck ? kBulletView : kPlayerView);
    EXPECT_FLOAT_EQ(Scale(), struck ? 0.04f : 0.52f);
  }
}

}  // namespace
