// The rifle: its ready, cooldown, bolt and reload states, ammunition, the shot and the bullet
// camera's decision, the crosshair, zoom steps and field of view, the scope animation and sway.

#include "weapon/Gun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Gui.h"
#include "support/RunFor.h"

namespace {

using platform::AnimationClip;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;
using platform::WrapMode;
using support::RunFor;

// Timing tolerances are given in frames, because a change of state can be seen only after the
// frame in which it happens.
constexpr float kFrame = 1.0f / 60.0f;
// The three components differ, so a mixed-up axis shows when the rifle's position is compared with
// it.
const Vec3 kRest{0.2f, -0.3f, 0.5f};

std::shared_ptr<AnimationClip> MakeClip(const std::string& name, float length,
                                        WrapMode wrap = WrapMode::kOnce) {
  return std::make_shared<AnimationClip>(name, length, wrap);
}

// The player's rig at (0, 0, -50) looking along +Z with the rifle under its camera; a herd
// deer straight ahead of the aim probe at the origin and a charging raptor to its right.
class RifleTest : public ::testing::Test {
 protected:
  // References the rifle is expected to find by itself, such as the bullet camera, the HUD and the
  // motor, are left unset here. Everything else is assigned before loading finishes, so the first
  // frame sees a complete scene.
  void SetUp() override {
    engine.SetAudio(&audio);
    platform::Scene& s = engine.NewScene("Gameplay", 1);
    s.BeginLoading();
    SceneObject* hud = s.CreateObject("UIController");
    ui = hud->AddComponent<UIController>();
    scopeOverlay = s.CreateObject("ScopeTexture", &hud->transform());
    ui->ScopeTexture = scopeOverlay;
    // The rifle looks this object up by name, so it must carry exactly this one.
    bulletCam = s.CreateObject(Gun::kBulletTimeCameraName);

    SceneObject* player = s.CreateObject("Player");
    player->transform().SetPosition({0, 0, -50});
    motor = player->AddComponent<platform::FPSController>();
    SceneObject* view = s.CreateObject("Camera", &player->transform());
    camera = view->AddComponent<platform::Camera>();
    camera->fieldOfView = 60;
    rifle = s.CreateObject("Rifle", &view->transform());
    rifle->transform().SetLocalPosition(kRest);
    anim = rifle->AddComponent<platform::Animation>();
    // The lengths set the timing in the tests below: a one-second bolt and a two-second reload.
    // The names have to match the rifle's pose names.
    anim->clips = {MakeClip("Idle", 1, WrapMode::kLoop), MakeClip("Shoot", 0.3f),
                   MakeClip("Bolt", 1.0f), MakeClip("Reload", 2.0f)};
    anim->clip = anim->clips[0];
    rifle->AddComponent<platform::AudioSource>();
    gun = rifle->AddComponent<Gun>();
    gun->NormalCamera = camera;
    gun->ZoomFOVLists = {40, 30, 20, 10, 5};
    gun->SoundGunFire = Sound("fire");
    gun->SoundBoltStart = Sound("bolt start");
    gun->SoundBoltEnd = Sound("bolt end");
    gun->SoundReloadStart = Sound("reload start");
    gun->SoundReloadEnd = Sound("reload end");
    // Width and height differ, so swapping them would show in the drawn rectangle.
    gun->CrosshairImg = std::make_shared<platform::Texture>("crosshair", 60, 30);
    SceneObject* spawn = s.CreateObject("ShellSpawn", &rifle->transform());
    spawn->transform().SetLocalPosition({1.5f, 0, 0});  // clear of the player's body
    gun->ShellSpawn = spawn;

    // The aim probe stands at the origin, 50 units ahead of the camera. The crosshair and the
    // bullet camera's decision follow the probe, while bullets leave from the camera, so the two
    // can be tested apart.
    probe = s.CreateObject("Probe");
    gun->rayCastOrigin = probe;
    SceneObject* bullet = s.CreateObject("Bullet");
    // Bullet and shell are inactive templates. A shot makes copies whose names end in (Clone), and
    // the tests count those, never the templates.
    bullet->SetActive(false);
    gun->Bullets = bullet;
    SceneObject* shell = s.CreateObject("Shell");
    // Without gravity, only the throw from the rifle moves a spent case.
    shell->AddComponent<platform::Rigidbody>()->useGravity = false;
    shell->AddComponent<platform::BoxCollider>()->size = {0.02f, 0.02f, 0.05f};
    shell->SetActive(false);
    gun->Shell = shell;

    SceneObject* ground = s.CreateObject("Ground");
    // The box is one unit high and centred at -1.5, so its top lies at -1, just below the player's
    // origin.
    ground->transform().SetPosition({0, -1.5f, -50});
    ground->AddComponent<platform::BoxCollider>()->size = {10, 1, 10};

    // Both colliders are tagged Animal. What tells the animals apart is the tag on the collider's
    // parent: Animals for the deer, AttackDino for the raptor. Both also have a grandparent,
    // because a hit without one does not change the bullet camera.
    SceneObject* herd = s.CreateObject("Herd");
    SceneObject* deer = s.CreateObject("Deer", &herd->transform());
    deer->SetTag("Animals");
    deer->transform().SetPosition({0, 0, 20});
    SceneObject* deerBody = s.CreateObject("Body", &deer->transform());
    deerBody->SetTag("Animal");
    deerBody->AddComponent<platform::BoxCollider>()->size = {2, 2, 2};

    SceneObject* raptor = s.CreateObject("Raptor");
    SceneObject* raptorBody = s.CreateObject("RaptorBody", &raptor->transform());
    raptorBody->SetTag("AttackDino");
    raptorBody->transform().SetPosition({20, 0, 0});
    SceneObject* hitbox = s.CreateObject("Hitbox", &raptorBody->transform());
    hitbox->SetTag("Animal");
    hitbox->AddComponent<platform::BoxCollider>()->size = {2, 2, 2};
    s.FinishLoading();
    // Past the first frame and the fire-rate gate of a fresh rifle.
    engine.RunFrames(20);
    // Sounds from the warm-up frames are dropped, so the lists compared later hold only what a
    // test caused.
    audio.Clear();
  }
  // The HUD instance is static and would otherwise point into a scene that is gone.
  void TearDown() override { UIController::instance.Reset(); }

  static std::shared_ptr<platform::AudioClip> Sound(const std::string& name) {
    return std::make_shared<platform::AudioClip>(name, 0.2f);
  }
  // Turns the probe only. The camera and so the bullets keep their direction, whatever a test aims
  // at.
  void AimAt(const Vec3& direction) {
    probe->transform().SetRotation(Quat::LookRotation(direction));
  }
  void AimAtDeer() { AimAt(Vec3::Forward()); }
  void AimAtRaptor() { AimAt(Vec3::Right()); }
  void AimAtSky() { AimAt(Vec3::Up()); }

  double Now() const { return engine.time().ScaledTime(); }
  // An object can stay in the scene's list after its destruction was requested, so such objects
  // are not counted.
  int Count(const std::string& name) {
    int n = 0;
    for (SceneObject* o : engine.scene().Objects())
      if (o->name() == name && !o->destroyRequested()) ++n;
    return n;
  }
  int Bullets() { return Count("Bullet(Clone)"); }
  int Shells() { return Count("Shell(Clone)"); }
  // Runs frames until `done` holds (at most `seconds`); returns the time it first held.
  double RunUntil(const std::function<bool()>& done, double seconds = 5) {
    // The limit is in game time, so this must not be used while game time stands still. The
    // condition is tested before the first frame, so one that already holds returns at once.
    const double end = Now() + seconds;
    while (!done() && Now() < end) engine.RunFrame();
    EXPECT_TRUE(done()) << "still waiting at " << Now();
    return Now();
  }
  // Lets the fire-rate gate open again.
  void WaitFireRate() { RunFor(engine, gun->FireRate + 2 * kFrame); }

  // The mixer outlives the engine: the scene's sources stop as it closes.
  platform::NullAudioBackend audio;
  platform::Engine engine;
  // Declared after the engine it refers to, so it is destroyed before it.
  platform::PhysicsSystem physics{engine};
  UIController* ui = nullptr;
  SceneObject* scopeOverlay = nullptr;
  SceneObject* bulletCam = nullptr;
  platform::FPSController* motor = nullptr;
  platform::Camera* camera = nullptr;
  SceneObject* rifle = nullptr;
  platform::Animation* anim = nullptr;
  Gun* gun = nullptr;
  SceneObject* probe = nullptr;
};

// SetUp sets none of these, so each value was picked up by the rifle itself. The field of view and
// the rest position it stores are what it later returns to.
TEST_F(RifleTest, FirstFrameTakesItsSurroundings) {
  EXPECT_EQ(gun->FPSmotor.get(), motor);
  EXPECT_EQ(gun->cam.get(), bulletCam);
  EXPECT_EQ(gun->uc.get(), ui);
  EXPECT_EQ(gun->audiosource.get(), rifle->GetComponent<platform::AudioSource>());
  EXPECT_FLOAT_EQ(gun->fovTemp, 60);
  EXPECT_TRUE(anim->animateWhenOffScreen);
  EXPECT_FALSE(gun->audioToggle) << "no sound switch in this scene";
  EXPECT_EQ(gun->positionTemp, kRest);
}

TEST_F(RifleTest, AmmoInIsClampedToOneRoundOnTheFirstFrame) {
  SceneObject* other = engine.scene().CreateObject("Spare", rifle->transform().parent());
  // The object is inactive before the rifle is added, so the first frame of the spare comes only
  // after AmmoIn has been set to 5.
  other->SetActive(false);
  auto* spare = other->AddComponent<Gun>();
  spare->AmmoIn = 5;
  other->SetActive(true);
  engine.RunFrame();
  EXPECT_EQ(spare->AmmoIn, 1);
}

// The full cycle with default times: 0.8 seconds of cooldown, then the bolt, which throws the case
// 0.35 seconds in and chambers after 0.9. The rifle is ready again about 1.7 seconds after the
// shot.
TEST_F(RifleTest, BoltActionCycleRunsCooldownThenBoltWithCaseThenChambers) {
  const double shot = Now();
  gun->Shoot();
  EXPECT_EQ(gun->gunState, Gun::kCooldown);
  EXPECT_EQ(gun->AmmoIn, 0);
  // The shot uses the chambered round, which AmmoIn counts apart from the magazine, so Clip is
  // still full.
  EXPECT_EQ(gun->Clip, 30);
  EXPECT_EQ(Bullets(), 1);
  EXPECT_FLOAT_EQ(motor->kick, gun->KickPower);
  EXPECT_FALSE(gun->boltout);

  const double boltStart = RunUntil([&] { return gun->gunState == Gun::kBolt; });
  EXPECT_NEAR(boltStart - shot, gun->CooldownTime, 2.5 * kFrame);
  EXPECT_EQ(gun->Clip, 29) << "the bolt takes the next round from the magazine";
  EXPECT_EQ(Shells(), 0);

  const double caseOut = RunUntil([&] { return Shells() == 1; });
  // The bolt clip lasts one second, so the default BoltTime of 0.35 puts the case 0.35 seconds
  // after the bolt starts.
  EXPECT_NEAR(caseOut - boltStart, 0.35, 2.5 * kFrame);
  EXPECT_TRUE(gun->boltout);
  EXPECT_EQ(gun->gunState, Gun::kBolt);
  EXPECT_EQ(gun->AmmoIn, 0);

  const double chambered = RunUntil([&] { return gun->gunState == Gun::kReady; });
  // The rifle chambers at 0.9 seconds, before the one-second clip has run out.
  EXPECT_NEAR(chambered - boltStart, 0.9, 2.5 * kFrame);
  EXPECT_EQ(gun->AmmoIn, 1);
  EXPECT_EQ(Shells(), 1) << "one case per bolt cycle";
  EXPECT_EQ(audio.Played(), (std::vector<std::string>{"fire", "bolt start", "bolt end"}));

  // And the next cycle runs the whole clip again rather than finishing at once.
  WaitFireRate();
  gun->Shoot();
  const double second = RunUntil([&] { return gun->gunState == Gun::kBolt; });
  const double again = RunUntil([&] { return gun->gunState == Gun::kReady; });
  // Measured from the start of the second bolt. A clip left at its end by the first cycle would
  // make this time almost zero.
  EXPECT_NEAR(again - second, 0.9, 2.5 * kFrame);
  EXPECT_EQ(Shells(), 2);
}

// While zoomed the view rolls 20 one way as the bolt starts, then 5 the other way with a small
// kick as the case leaves.
TEST_F(RifleTest, ZoomedBoltCycleTiltsAndKicksTheView) {
  gun->Zooming = true;
  gun->Shoot();
  RunUntil([&] { return gun->gunState == Gun::kBolt; });
  EXPECT_EQ(motor->cameraTiltOffset, Vec3(0, 0, 20));
  RunUntil([&] { return gun->boltout; });
  EXPECT_EQ(motor->cameraTiltOffset, Vec3(0, 0, -5));
  EXPECT_FLOAT_EQ(motor->kick, 0.1f);
}

// One call of Shoot: the rounds and mode before it, and what must hold right after it, before any
// frame runs.
struct ShotCase {
  const char* name;
  bool semiAuto;
  int clip, ammoIn;
  int wantAmmoIn, wantClip, wantState, wantBullets, wantShells;
};

// GoogleTest finds this overload through the argument's type and prints the case name in place of
// raw bytes.
void PrintTo(const ShotCase& c, std::ostream* os) {
  *os << c.name;
}

class ShotAmmunition : public RifleTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotAmmunition, LeavesTheRoundsAndStateItShould) {
  const ShotCase& c = GetParam();
  gun->SemiAuto = c.semiAuto;
  gun->Clip = c.clip;
  gun->AmmoIn = c.ammoIn;
  gun->Shoot();
  EXPECT_EQ(gun->AmmoIn, c.wantAmmoIn);
  EXPECT_EQ(gun->Clip, c.wantClip);
  EXPECT_EQ(gun->gunState, c.wantState);
  EXPECT_EQ(Bullets(), c.wantBullets);
  EXPECT_EQ(Shells(), c.wantShells);
}

// A semi-automatic rifle refills the chamber within the shot: from 5 and 1 it goes to 4 and 1.
// With an empty magazine it asks for a reload and AmmoIn still reads 1. A bolt rifle leaves the
// magazine alone and only empties the chamber.
INSTANTIATE_TEST_SUITE_P(
    Rifle, ShotAmmunition,
    ::testing::Values(ShotCase{"BoltFullMagazine", false, 30, 1, 0, 30, Gun::kCooldown, 1, 0},
                      // The last chambered round: straight to reload, no cooldown.
                      ShotCase{"BoltEmptyMagazine", false, 0, 1, 0, 0, Gun::kReloadRequested, 1, 0},
                      ShotCase{"SemiAutoLastRound", true, 1, 1, 1, 0, Gun::kReloadRequested, 1, 1},
                      ShotCase{"SemiAutoEmptyMagazine", true, 0, 1, 1, 0, Gun::kReloadRequested, 1,
                               1},
                      ShotCase{"SemiAutoFull", true, 5, 1, 1, 4, Gun::kReady, 1, 1},
                      ShotCase{"NothingChambered", false, 0, 0, 0, 0, Gun::kReloadRequested, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RifleTest, ARifleFreshInHandFiresAtOnceWhateverItsFireRate) {
  // A slow rifle equipped for the level: its rate holds back the second shot, not the first.
  gun->SemiAuto = true;
  gun->FireRate = 30;
  // If more than FireRate seconds had already passed, the first shot would prove nothing about a
  // fresh rifle.
  ASSERT_LT(Now(), gun->FireRate);
  gun->Shoot();
  EXPECT_EQ(Bullets(), 1);
  // One second is far less than the rate of 30. The rifle is semi-automatic and has rounds left,
  // so only the rate can stop this second shot.
  RunFor(engine, 1);
  gun->Shoot();
  EXPECT_EQ(Bullets(), 1);
}

TEST_F(RifleTest, SemiAutoFiresAgainAfterTheFireRateWithoutABoltCycle) {
  gun->SemiAuto = true;
  gun->Shoot();
  gun->Shoot();
  EXPECT_EQ(Bullets(), 1) << "the fire rate holds the second shot back";
  WaitFireRate();
  EXPECT_EQ(gun->gunState, Gun::kReady);
  gun->Shoot();
  EXPECT_EQ(Bullets(), 2);
  // Two shots went off and each drew one round from the magazine, so 30 becomes 28. The call that
  // was held back cost nothing.
  EXPECT_EQ(gun->Clip, 28);
}

TEST_F(RifleTest, InactiveRifleIgnoresTheShotEntirely) {
  // With this aim an active rifle would switch the bullet camera off, so a camera still on shows
  // that the call ended before that decision.
  AimAtRaptor();
  gun->Active = false;
  gun->Shoot();
  EXPECT_EQ(Bullets(), 0);
  EXPECT_TRUE(bulletCam->activeSelf()) << "not even the camera decision";
}

// A reason for the rifle to refuse a shot: either its state, or a last shot that was too recent.
struct BlockedCase {
  const char* name;
  int state;
  bool tooSoon;
};

void PrintTo(const BlockedCase& c, std::ostream* os) {
  *os << c.name;
}

class BlockedShot : public RifleTest, public ::testing::WithParamInterface<BlockedCase> {};

// The bullet camera is decided before the state and the fire rate are checked. A refused shot can
// therefore switch it off or on, although it costs no round and makes no sound.
TEST_P(BlockedShot, SpawnsAndPlaysNothingButStillDecidesTheCamera) {
  const BlockedCase& c = GetParam();
  gun->gunState = c.state;
  // timefire holds the moment of the last shot, so setting it to now closes the fire-rate gate.
  if (c.tooSoon) gun->timefire = static_cast<float>(Now());
  AimAtRaptor();
  gun->Shoot();
  EXPECT_EQ(Bullets(), 0);
  EXPECT_TRUE(audio.Played().empty());
  EXPECT_EQ(gun->AmmoIn, 1);
  EXPECT_FALSE(bulletCam->activeSelf());
  AimAtDeer();
  gun->Shoot();
  EXPECT_TRUE(bulletCam->activeSelf());
  EXPECT_EQ(Bullets(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rifle, BlockedShot,
                         ::testing::Values(BlockedCase{"Cooldown", Gun::kCooldown, false},
                                           BlockedCase{"Bolt", Gun::kBolt, false},
                                           BlockedCase{"Reloading", Gun::kReloading, false},
                                           BlockedCase{"FireRate", Gun::kReady, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RifleTest, ShotAtAChargingDinosaurSwitchesTheBulletCameraOffUntilTheNextShot) {
  platform::LogCapture log;
  AimAtRaptor();
  gun->Shoot();
  EXPECT_FALSE(bulletCam->activeSelf());
  // The message joins its text and the object's name without a space, and the check expects
  // exactly that.
  EXPECT_TRUE(log.Contains("----- transform hit object nameHitbox"));

  // A miss, or a hit without a grandparent, leaves the camera as it is.
  WaitFireRate();
  // The bolt rifle is still in its cooldown at this point, 0.8 seconds against a wait of about
  // 0.23, so the state is set by hand to let the next shot go off.
  gun->gunState = Gun::kReady;
  AimAtSky();
  gun->Shoot();
  EXPECT_FALSE(bulletCam->activeSelf());

  AimAtDeer();
  // No wait is needed here. Even if the rifle refuses this shot, the call still decides the
  // camera.
  gun->Shoot();
  EXPECT_TRUE(bulletCam->activeSelf());
}

// crossHairSize divides the texture, so the smaller number gives the larger crosshair. Over the
// deer 60 x 30 becomes 40 x 20 with its corner at (620, 350), elsewhere 30 x 15.
TEST_F(RifleTest, CrosshairIsRedAndLargerOnlyOverAHuntableAnimal) {
  struct Case {
    const char* what;
    std::function<void()> aim;
    bool red;
    float size;
  } cases[] = {
      {"deer", [&] { AimAtDeer(); }, true, 1.5f},
      {"charging raptor", [&] { AimAtRaptor(); }, false, 2.0f},
      {"sky", [&] { AimAtSky(); }, false, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.aim();
    engine.RunFrame();
    EXPECT_EQ(gun->drawCursorRed, c.red);
    EXPECT_FLOAT_EQ(gun->crossHairSize, c.size);
    const auto& draws = platform::Gui::Of(engine).draws();
    ASSERT_EQ(draws.size(), 1u);
    const platform::Gui::Draw& d = draws[0];
    EXPECT_EQ(d.texture, gun->CrosshairImg);
    EXPECT_EQ(d.color, c.red ? (platform::Color{1, 0, 0, 1}) : platform::Color{});
    EXPECT_FLOAT_EQ(d.rect.width, 60 / c.size);
    EXPECT_FLOAT_EQ(d.rect.height, 30 / c.size);
    EXPECT_FLOAT_EQ(d.rect.x, 640 - d.rect.width / 2);
    EXPECT_FLOAT_EQ(d.rect.y, 360 - d.rect.height / 2);
  }
}

// The overlay is switched on by hand. The rifle is not zoomed, so it must take the overlay down
// even when it has no cursor to draw.
TEST_F(RifleTest, HiddenCursorDrawsNothingYetStillHidesTheScopeOverlay) {
  scopeOverlay->SetActive(true);
  gun->hideCursor = true;
  engine.RunFrame();
  EXPECT_TRUE(platform::Gui::Of(engine).draws().empty());
  EXPECT_FALSE(scopeOverlay->activeSelf());
}

TEST_F(RifleTest, ScopeUpShowsTheOverlayOnlyWithAZoomTexture) {
  gun->Zooming = true;
  engine.RunFrame();
  EXPECT_FALSE(scopeOverlay->activeSelf()) << "no zoom texture";
  gun->CrosshairZoom = std::make_shared<platform::Texture>("scope", 512, 512);
  engine.RunFrame();
  EXPECT_TRUE(scopeOverlay->activeSelf());
  EXPECT_TRUE(platform::Gui::Of(engine).draws().empty()) << "no crosshair through the scope";
}

// Whether the scope overlay is up when the frame is drawn.
struct OverlayAtDraw : platform::EngineSystem {
  // Not owned. It has to be set before the system is added, since Draw uses it without a check.
  SceneObject* overlay = nullptr;
  bool shown = false;
  // Sampled during drawing, because the state after RunFrame could differ from what the player saw
  // in that frame.
  void Draw(platform::Engine&) override { shown = overlay->activeInHierarchy(); }
};

// The overlay depends on the player's camera being on as well as on the zoom. Each switch is
// checked after a single frame, since one late frame would show as a flash.
TEST_F(RifleTest, TheBulletViewShowsNoScopeOverlayAndTheScopeBringsItBack) {
  OverlayAtDraw drawn;
  drawn.overlay = scopeOverlay;
  engine.AddSystem(&drawn);
  gun->CrosshairZoom = std::make_shared<platform::Texture>("scope", 512, 512);
  gun->Zooming = true;
  engine.RunFrame();
  EXPECT_TRUE(drawn.shown);
  // The bullet view switches the player's camera off: its very first frame has no overlay.
  camera->SetEnabled(false);
  engine.RunFrame();
  EXPECT_FALSE(drawn.shown);
  engine.RunFrames(3);
  EXPECT_FALSE(drawn.shown);
  // The view comes back with the scope still up: so does the overlay, at once.
  camera->SetEnabled(true);
  engine.RunFrame();
  EXPECT_TRUE(drawn.shown);
  // It comes back lowered (a kill drops the scope meanwhile): no overlay.
  camera->SetEnabled(false);
  engine.RunFrame();
  gun->Zooming = false;
  camera->SetEnabled(true);
  engine.RunFrame();
  EXPECT_FALSE(drawn.shown);
  // The engine keeps a pointer to this local, which ends before the fixture's engine does, so it
  // must be taken out first.
  engine.RemoveSystem(&drawn);
}

// The argument is the step itself and is not added to the current one: from step 4, a value of 2
// gives step 2. Values outside the list are clamped to its ends, and an inactive rifle ignores the
// call.
TEST_F(RifleTest, ZoomDeltaSetsAnyStepOfTheListUpOrDown) {
  struct Case {
    int from, plus, want;
    bool active;
  } cases[] = {
      {0, 0, 0, true}, {2, 0, 0, true},  {4, 2, 2, true},  {3, 1, 1, true},
      {0, 3, 3, true}, {0, 2, 0, false}, {2, -1, 0, true},  // below the first step: the first
      {1, 9, 4, true},                                      // past the last step: the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " + " << c.plus);
    gun->Active = c.active;
    gun->IndexZoom = c.from;
    gun->ZoomDelta(c.plus);
    EXPECT_EQ(gun->IndexZoom, c.want);
  }
}

// The first toggle goes straight to step 1, because the index advances before the scope comes up.
// Running past step 4 wraps to 0 and lowers the scope.
TEST_F(RifleTest, ZoomToggleStepsThroughTheListAndDropsTheScopeAfterTheLast) {
  std::vector<int> steps;
  std::vector<bool> zoomed;
  for (int i = 0; i < 5; ++i) {
    gun->ZoomToggle();
    steps.push_back(gun->IndexZoom);
    zoomed.push_back(gun->Zooming);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_EQ(zoomed, (std::vector<bool>{true, true, true, true, false}));
  // With no steps there is nothing to zoom to, so the toggle must leave both the index and the
  // flag alone.
  gun->ZoomFOVLists.clear();
  gun->ZoomToggle();
  EXPECT_EQ(gun->IndexZoom, 0);
  EXPECT_FALSE(gun->Zooming);
}

// From 60 towards 20 the gap is 40, so the first frame gives 56. The next gap is 36 and gives
// 52.4. Lowered, the view returns the same way towards the stored 60.
TEST_F(RifleTest, FieldOfViewClosesATenthOfTheGapEachFrame) {
  gun->Zooming = true;
  gun->IndexZoom = 2;  // 20 degrees
  engine.RunFrame();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 56);
  EXPECT_FLOAT_EQ(gun->MouseSensitiveZoom, 20 * 0.016f);
  // The motor receives the zoomed sensitivity before the new one is worked out, so it lags by one
  // frame: first the default 0.5, then 20 * 0.016 = 0.32.
  EXPECT_FLOAT_EQ(motor->sensitivityXMult, 0.5f) << "last frame's zoomed sensitivity";
  EXPECT_TRUE(motor->scopeNoise);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 52.4f);
  EXPECT_FLOAT_EQ(motor->sensitivityXMult, 20 * 0.016f);
  EXPECT_FLOAT_EQ(motor->sensitivityYMult, 20 * 0.016f);

  gun->Zooming = false;
  engine.RunFrame();
  EXPECT_NEAR(camera->fieldOfView, 52.4f + (60 - 52.4f) / 10, 1e-4);
  EXPECT_FLOAT_EQ(motor->sensitivityXMult, gun->MouseSensitive);
  EXPECT_FALSE(motor->scopeNoise);

  // Without zoom steps the scope keeps whatever view it had.
  gun->ZoomFOVLists.clear();
  gun->Zooming = true;
  const float before = camera->fieldOfView;
  engine.RunFrames(3);
  EXPECT_FLOAT_EQ(camera->fieldOfView, before);
}

// A reload throws away the chambered round and the whole magazine at the moment it is asked for.
// The 30 rounds do not go back into the reserve, which stays at 90.
TEST_F(RifleTest, ReloadOnlyFromReadyAndDiscardsTheRounds) {
  gun->gunState = Gun::kCooldown;
  gun->Reload();
  EXPECT_EQ(gun->Clip, 30);
  gun->gunState = Gun::kReady;
  gun->Reload();
  EXPECT_EQ(gun->AmmoIn, 0);
  EXPECT_EQ(gun->Clip, 0);
  EXPECT_EQ(gun->gunState, Gun::kReloadRequested);
  EXPECT_EQ(gun->AmmoPack, 90);
}

// The reserve before a reload, and the magazine and reserve expected once it is filled.
struct ReloadCase {
  const char* name;
  bool infinite;
  int pack;
  int wantClip, wantPack;
};

void PrintTo(const ReloadCase& c, std::ostream* os) {
  *os << c.name;
}

class Refill : public RifleTest, public ::testing::WithParamInterface<ReloadCase> {};

// The reload passes through three stages: requested, reloading, then a bolt cycle that moves one
// round from the new magazine into the chamber.
TEST_P(Refill, FillsTheMagazineThenChambersFromIt) {
  const ReloadCase& c = GetParam();
  gun->InfinityAmmo = c.infinite;
  gun->AmmoPack = c.pack;
  gun->Zooming = true;
  // Both flags start set, so the test can tell that the rifle lowers its own and leaves the HUD's
  // as it was.
  ui->scopeActive = true;
  gun->Reload();
  engine.RunFrame();
  EXPECT_EQ(gun->gunState, Gun::kReloading);
  EXPECT_FALSE(gun->Zooming) << "the scope drops at once";
  EXPECT_TRUE(ui->scopeActive) << "the HUD is not told";
  const double start = Now();
  const double done = RunUntil([&] { return gun->gunState != Gun::kReloading; });
  // The magazine is filled at 80 percent of the two-second reload clip, after 1.6 seconds and not
  // at its end.
  EXPECT_NEAR(done - start, 0.8 * 2.0, 2.5 * kFrame);
  EXPECT_EQ(gun->Clip, c.wantClip);
  EXPECT_EQ(gun->AmmoPack, c.wantPack);
  // Checked before the chambering is awaited, because the bolt that follows plays sounds of its
  // own.
  EXPECT_EQ(audio.Played(), (std::vector<std::string>{"reload start", "reload end"}));
  RunUntil([&] { return gun->AmmoIn == 1 && gun->gunState == Gun::kReady; });
  EXPECT_EQ(gun->Clip, c.wantClip - 1);
}

// An endless supply fills all 30 and leaves the reserve at 12. A reserve of 12 gives only 12 and
// is used up, and one of 90 gives 30 and keeps 60.
INSTANTIATE_TEST_SUITE_P(Rifle, Refill,
                         ::testing::Values(ReloadCase{"Infinite", true, 12, 30, 12},
                                           ReloadCase{"ShortReserve", false, 12, 12, 0},
                                           ReloadCase{"FullReserve", false, 90, 30, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no round anywhere the reload cannot begin, so the request is dropped and raised again on
// alternate frames. No clip or sound may start in that loop.
TEST_F(RifleTest, EmptyRifleWithoutReserveFlickersBetweenReadyAndReloadSilently) {
  gun->InfinityAmmo = false;
  gun->AmmoPack = 0;
  gun->Reload();
  std::vector<int> states;
  for (int i = 0; i < 6; ++i) {
    engine.RunFrame();
    states.push_back(gun->gunState);
  }
  EXPECT_EQ(states, (std::vector<int>{0, 3, 0, 3, 0, 3}));
  EXPECT_TRUE(audio.Played().empty());
  WaitFireRate();
  // Set by hand, since the state may be on either side of the flicker. The empty chamber alone
  // must then stop the shot.
  gun->gunState = Gun::kReady;
  gun->Shoot();
  EXPECT_EQ(Bullets(), 0);
}

TEST_F(RifleTest, RifleWithoutAReloadClipNeverReloads) {
  // The pose names a clip the rifle does not have. The rounds are already gone when that matters,
  // so the magazine stays empty.
  gun->ReloadPose = "Jammed";
  gun->Reload();
  engine.RunFrames(3);
  EXPECT_EQ(gun->Clip, 0);
  EXPECT_NE(gun->gunState, Gun::kReloading);
}

TEST_F(RifleTest, BulletFliesAlongTheCameraPlusTheAimOffsetAndExpires) {
  // The offset counts in thousandths of the forward direction, so (10, -20) bends the flight by
  // (0.01, -0.02) before it is normalized.
  gun->Offset = {10, -20, 0};
  gun->Shoot();
  std::vector<SceneObject*> spawned;
  for (SceneObject* o : engine.scene().Objects())
    if (o->name() == "Bullet(Clone)") spawned.push_back(o);
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_TRUE(spawned[0]->activeSelf());
  EXPECT_TRUE(platform::Approximately(spawned[0]->transform().position(), {0, 0, -50}));
  EXPECT_TRUE(platform::Approximately(spawned[0]->transform().forward(),
                                      Vec3(0.01f, -0.02f, 1).Normalized()));
  // With the default life of 5 seconds the bullet is still there at 4.9 and gone at 5.1.
  RunFor(engine, gun->LifeTimeBullet - 0.1);
  EXPECT_EQ(Bullets(), 1);
  RunFor(engine, 0.2);
  EXPECT_EQ(Bullets(), 0);
}

// A spread of 5 shifts each axis by -5 to 4 thousandths. The upper end is one lower than the
// spread, which is why the limits below are not symmetric.
TEST_F(RifleTest, SpreadScattersEachBulletWithinItsRange) {
  gun->BulletNum = 4;
  gun->Spread = 5;
  gun->Shoot();
  std::vector<Vec3> directions;
  for (SceneObject* o : engine.scene().Objects())
    if (o->name() == "Bullet(Clone)") directions.push_back(o->transform().forward());
  ASSERT_EQ(directions.size(), 4u);
  bool scattered = false;
  for (const Vec3& d : directions) {
    // The direction was normalized, so dividing by z restores a forward part of 1 and leaves the
    // plain offsets in x and y.
    const Vec3 raw = d / d.z;  // back to forward + offset
    EXPECT_GE(raw.x, -0.0051f);
    EXPECT_LE(raw.x, 0.0041f);
    EXPECT_GE(raw.y, -0.0051f);
    EXPECT_LE(raw.y, 0.0041f);
    scattered = scattered || !platform::Approximately(d, directions[0]);
  }
  EXPECT_TRUE(scattered);
}

TEST_F(RifleTest, SemiAutoCaseIsThrownAlongTheSpawnsRightAxis) {
  gun->SemiAuto = true;
  gun->Shoot();
  SceneObject* shell = nullptr;
  for (SceneObject* o : engine.scene().Objects())
    if (o->name() == "Shell(Clone)") shell = o;
  ASSERT_NE(shell, nullptr);
  engine.RunFrames(3);
  auto* body = shell->GetComponent<platform::Rigidbody>();
  ASSERT_NE(body, nullptr);
  // The rig is not turned, so the spawn point's right axis is the world's X axis.
  EXPECT_GT(body->velocity().x, 0);
  RunFor(engine, 5.1);
  EXPECT_EQ(Shells(), 0);
}

TEST_F(RifleTest, SetActiveFalsePutsTheRifleAwayAndRestoresTheView) {
  gun->Zooming = true;
  gun->IndexZoom = 3;
  camera->fieldOfView = 12;
  // Putting the rifle away undoes the zoom at once: the field of view jumps back to the stored 60
  // and does not ease there frame by frame.
  gun->SetWeaponActive(false);
  EXPECT_FALSE(gun->Active);
  EXPECT_FALSE(rifle->activeSelf());
  EXPECT_FALSE(gun->Zooming);
  EXPECT_EQ(gun->IndexZoom, 0);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
  // The rifle is left one unit below its rest position, so that it rises into view when it is next
  // taken out.
  EXPECT_EQ(rifle->transform().localPosition(), kRest - Vec3::Up());
  // The method is registered under the name SetActive, which differs from its C++ name, and calls
  // by name depend on that.
  ASSERT_TRUE(gun->CallMethod("SetActive", true));
  EXPECT_TRUE(rifle->activeSelf());
  EXPECT_TRUE(gun->Active);
}

// After the warm-up frames the rifle is still on its way up. It settles 0.05 * 0.3 = 0.015 above
// the rest height, and a second look 0.37 seconds later would catch any bobbing.
TEST_F(RifleTest, StandingStillTheRifleRisesToRestWithoutBobbing) {
  EXPECT_LT(rifle->transform().localPosition().y, kRest.y - 0.1f) << "rises from below";
  RunFor(engine, 4);
  const Vec3 settled = rifle->transform().localPosition();
  EXPECT_TRUE(platform::Approximately(settled, kRest + Vec3(0, 0.05f * 0.3f, 0), 1e-3f));
  RunFor(engine, 0.37);
  EXPECT_TRUE(platform::Approximately(rifle->transform().localPosition(), settled, 1e-5f));
}

TEST_F(RifleTest, WalkingSwayBobsFasterAndHigherInEachSpeedBand) {
  // The rifle eases a share of the way to its bob each physics tick (4 x the step), which
  // shrinks a bob of angular speed w by this factor.
  const auto eased = [](float radiansPerSecond) {
    // The factor is 1 for a height that does not change and falls as the bob gets faster, so the
    // quicker band loses more of its range.
    const double step = platform::Time::kDefaultFixedStep, share = step * 4;
    const double angle = radiansPerSecond * step;
    return static_cast<float>(
        share / std::sqrt(1 - 2 * (1 - share) * std::cos(angle) + (1 - share) * (1 - share)));
  };
  struct Bob {
    float range = 0;    // top to bottom of the rifle's height
    float radians = 0;  // per second of game time
    float middle = 0;   // the height it bobs about
  };
  // The body moves at `speed`; once the rifle has settled into its rhythm, its height is
  // watched for four seconds.
  const auto watch = [&](float speed) {
    motor->walkSpeed = speed;
    motor->moveInput = {0, 0, 1};
    // Three seconds let the last case's rhythm and the rise from below fade before any height is
    // recorded.
    RunFor(engine, 3);
    EXPECT_FLOAT_EQ(motor->velocity().Length(), speed);
    constexpr double kWatch = 4;
    std::vector<float> heights;
    for (const double end = Now() + kWatch; Now() < end;) {
      engine.RunFrame();
      heights.push_back(rifle->transform().localPosition().y);
    }
    Bob bob;
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    bob.range = *high - *low;
    bob.middle = (*high + *low) / 2;
    int crossings = 0;
    // Each pair of neighbouring samples on opposite sides of the middle counts as one crossing.
    for (size_t i = 1; i < heights.size(); ++i)
      if ((heights[i - 1] < bob.middle) != (heights[i] < bob.middle)) ++crossings;
    // A full bob crosses the middle twice, so the speed is pi times the crossings per second. At
    // 10 radians a second, four seconds give about 13 crossings.
    bob.radians = static_cast<float>(platform::kPi * crossings / kWatch);
    return bob;
  };
  // Bands of half the body's speed: below 1 the rifle holds still (0.05 high), from 1 to 2
  // it bobs 0.1 at 10 radians a second, above 2 it bobs 0.2 at 14; the height is 0.3 of the
  // bob on each side.
  struct Case {
    // Half of this picks the band. 1.8 gives 0.9 and stands still, 2.0 and 4.0 give the two ends
    // of the slower band, and 4.4 gives 2.2, which is already in the faster one.
    float bodySpeed;
    float amplitude, radians;
  } cases[] = {{1.8f, 0, 0},     {2.0f, 0.1f, 10}, {3.0f, 0.1f, 10},
               {4.0f, 0.1f, 10}, {4.4f, 0.2f, 14}, {40, 0.2f, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "body at " << c.bodySpeed << " m/s");
    const Bob bob = watch(c.bodySpeed);
    if (c.radians == 0) {
      EXPECT_LT(bob.range, 1e-4f) << "no bob below the walking band";
      EXPECT_NEAR(bob.middle, kRest.y + 0.05f * 0.3f, 1e-3f);
      continue;
    }
    // One crossing more or less changes the result by about 0.8, so the tolerance of 12 percent
    // has to leave room for that.
    EXPECT_NEAR(bob.radians, c.radians, c.radians * 0.12f);
    // Top to bottom is twice the amplitude, scaled by 0.3: 0.06 in the slower band and 0.12 in the
    // faster one, before the easing shrinks it.
    const float range = 2 * c.amplitude * 0.3f * eased(c.radians);
    EXPECT_NEAR(bob.range, range, range * 0.08f);
    // While bobbing the rifle swings about the rest height itself, without the 0.015 it has when
    // standing.
    EXPECT_NEAR(bob.middle, kRest.y, 2e-3f);
  }
}

class ScopeAnimation : public RifleTest {
 protected:
  // The base SetUp creates the scene, so it has to run first. The rifle is given no reference to
  // the animator and must find it through the GunView object.
  void SetUp() override {
    RifleTest::SetUp();
    SceneObject* gunView = engine.scene().CreateObject("GunView");
    animator = gunView->AddComponent<platform::Animator>();
    animator->states = {{"Idle", MakeClip("GunIdle", 1, WrapMode::kLoop), 1},
                        {"ScopeOpen", MakeClip("ScopeOpen", 0.25f), 1},
                        {"ScopeClose", MakeClip("ScopeClose", 0.1f), 1}};
    // Starts switched off, so the test can see that Zoom switches it on.
    animator->SetEnabled(false);
  }
  platform::Animator* animator = nullptr;
};

// Opening raises the flag only when the 0.25-second clip is about over: not yet after 0.2 seconds,
// but by 0.3. Closing first waits a moment, then plays its clip and lowers the flag.
TEST_F(ScopeAnimation, OpensThenRaisesAndClosesThenLowers) {
  gun->Zoom();
  EXPECT_TRUE(animator->enabled());
  EXPECT_EQ(animator->currentState(), "ScopeOpen");
  RunFor(engine, 0.2);
  EXPECT_FALSE(gun->Zooming);
  RunFor(engine, 0.1);
  EXPECT_TRUE(gun->Zooming);

  gun->Zoom();
  EXPECT_NE(animator->currentState(), "ScopeClose") << "closes after a short wait";
  RunFor(engine, 0.12);
  EXPECT_EQ(animator->currentState(), "ScopeClose");
  EXPECT_FALSE(gun->Zooming);
}

// The flag is inverted after the wait and not set to a value chosen at the call. If something
// lowers the scope in between, the closing press raises it again.
TEST_F(ScopeAnimation, FlipsWhateverTheFlagBecameDuringTheWait) {
  gun->Zooming = true;
  gun->Zoom();
  gun->Zooming = false;  // as a reload would
  RunFor(engine, 0.12);
  EXPECT_TRUE(gun->Zooming);
}

// Without a GunView object there is no animation to play, and the flag must then stay down even
// after the waits would have ended.
TEST_F(RifleTest, ScopeButtonDoesNothingWithoutTheGunView) {
  gun->Zoom();
  RunFor(engine, 0.5);
  EXPECT_FALSE(gun->Zooming);
}

TEST(GunFields, RegisteredAsAWeaponWithDefaults) {
  EXPECT_EQ(platform::TypeRegistry::Find("Gun"), &Gun::StaticType());
  EXPECT_TRUE(Gun::StaticType().IsA(platform::Weapon::StaticType()));

  // Built outside any scene, so no first frame has run and these are the plain field defaults that
  // the tests above count on.
  const Gun g;
  EXPECT_TRUE(g.Active);
  EXPECT_FLOAT_EQ(g.LifeTimeBullet, 5);
  EXPECT_FLOAT_EQ(g.FireRate, 0.2f);
  EXPECT_FLOAT_EQ(g.KickPower, 10);
  EXPECT_FLOAT_EQ(g.CooldownTime, 0.8f);
  EXPECT_FLOAT_EQ(g.BoltTime, 0.35f);
  EXPECT_TRUE(g.HideGunWhileZooming);
  EXPECT_TRUE(g.InfinityAmmo);
  EXPECT_EQ(g.Clip, 30);
  EXPECT_EQ(g.ClipSize, 30);
  EXPECT_EQ(g.AmmoIn, 1);
  EXPECT_EQ(g.AmmoPack, 90);
  EXPECT_FLOAT_EQ(g.MouseSensitiveZoom, 0.5f);
  EXPECT_FLOAT_EQ(g.crossHairSize, 2);
  // The four pose names are joined to check them in one go. They are the clip names that the
  // fixtures give their rifles.
  EXPECT_EQ(g.IdlePose + g.ShootPose + g.ReloadPose + g.BoltPose, "IdleShootReloadBolt");
}

}  // namespace
