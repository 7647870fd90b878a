// The fuel tank and the fuel truck: the blast that arms the guard's fatal zone under a
// cut-away, and the truck fire that a surveillance camera may see.

#include "missions/sabotage/hitpetrol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "missions/sabotage/SurveillanceCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kits/BulletTime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "support/RunFor.h"
#include "targets/DamageManager.h"
#include "targets/Enemy.h"
#include "targets/WatchedBy.h"
#include "targets/carmove.h"
#include "targets/death_trigger.h"

namespace {

using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

// Builds a small mission scene around one hitpetrol tank and drives it through three entry points:
// Enm_Death for the blast, fireintant for the truck fire, and camerainsta for the truck blown up
// under a camera's eye. Objects are made and wired while the scene is still loading; Open then
// ends the loading and sets the enemy count, and RunFor moves the clock past each delay. TruckTest
// adds the truck and its wreck, and CameraWitness runs that setup over a table of cases. The last
// test uses its own engine and checks how SurveillanceCamera sets allowWatchedBy, the flag the
// witness cases set by hand.
class hitpetrolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static outlives the scene, so it is put back to 0 before each test instead of trusting
    // what the last one left.
    MainMenuController::modeType = 0;
    engine.SetAudio(&audio);
    scene = &engine.NewScene("Mission", 1);
    // Loading stays open until Open() calls FinishLoading, which leaves each test room to add
    // guards or trucks and to finish the wiring first.
    scene->BeginLoading();
    SceneObject* hud = Make("HUD");
    ui = hud->AddComponent<UIController>();
    ui->LevelFailedP = Make("LevelFailed", hud, false);
    ui->EnemyAlertedText = Make("Alert", hud, false);
    alert = ui->EnemyAlertedText->AddComponent<platform::Text>();
    gameUI = Make("InGameUI", hud);
    gm = Make("GameManager")->AddComponent<GameManager>();
    gm->victoryObj = Make("Victory", nullptr, false);

    // The player's view, and the bullet camera that hands it back.
    playerCamera = Make("Main Camera")->AddComponent<platform::Camera>();
    SceneObject* bt = Make("BulletTimeCamera");
    // Starts switched off, so the player's camera is the one showing until BeginBulletView swaps
    // them.
    bt->AddComponent<platform::Camera>()->SetEnabled(false);
    bulletCamera = bt->AddComponent<platform::BulletTimeCamera>();
    // The bullet view hides this same HUD, so both it and the cut-away have a claim on gameUI. The
    // blast test checks that it ends up shown again.
    bulletCamera->hideDuringView = {gameUI};

    cutAway = Make("Blast Camera", nullptr, false);
    cutAway->AddComponent<platform::Camera>()->depth = 4;

    tank = Make("Fuel Tank");
    tank->SetTag("Camera");
    tank->AddComponent<platform::BoxCollider>();
    tank->AddComponent<platform::MeshRenderer>();
    tank->AddComponent<platform::AudioSource>()->clip =
        std::make_shared<platform::AudioClip>("blast", 1.0f);
    petrol = tank->AddComponent<hitpetrol>();
    petrol->camera_shaska = cutAway;
    petrol->GameUI = gameUI;
    petrol->mesh_mater = platform::Material::Named("dark grey");
    // Hidden until the blast. It hangs under the tank, so it goes out of the scene together with
    // the spent tank.
    flames = Make("Flames", tank, false);
    petrol->fire_part = {flames};
  }

  // Activity is set after creation, so an object made with active false still exists and can be
  // given components. Names need not be unique: the two truck fires share one.
  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }

  // A guard with hit points standing in the tank's fatal zone.
  SceneObject* GuardInZone() {
    SceneObject* zone = Make("Blast Zone");
    auto* box = zone->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    // With the zone at the origin this reaches 3 units each way on x and z. The guard at (1, 0, 1)
    // with radius 0.4 therefore stands wholly inside it.
    box->size = {6, 3, 6};
    zone->AddComponent<death_trigger>();
    // Despite its name, this field holds the zone object: the tests read death_trigger and the box
    // collider through it.
    petrol->enemy_anim = zone;
    SceneObject* guard = Make("Guard");
    guard->SetTag("EnemyParent");
    guard->transform().SetPosition({1, 0, 1});
    guard->AddComponent<platform::SphereCollider>()->radius = 0.4f;
    auto* body = guard->AddComponent<platform::Rigidbody>();
    // Kinematic and without gravity, the guard stays where it was put and cannot fall out of the
    // zone before the blast.
    body->isKinematic = true;
    body->useGravity = false;
    guard->AddComponent<Enemy>();
    guard->AddComponent<DamageManager>();
    return guard;
  }

  // The count is written after the two frames, so the test's number stands whatever the starting
  // components did to it. With 1 target, a single death brings it to 0 and wins the level.
  void Open(int targets) {
    scene->FinishLoading();
    engine.RunFrames(2);
    gm->EnemiesLeft = targets;
  }

  // Members are destroyed in reverse order: physics goes before the engine it refers to, and the
  // audio backend outlives the engine that was handed its address.
  platform::NullAudioBackend audio;
  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  UIController* ui = nullptr;
  platform::Text* alert = nullptr;
  SceneObject* gameUI = nullptr;
  GameManager* gm = nullptr;
  platform::Camera* playerCamera = nullptr;
  platform::BulletTimeCamera* bulletCamera = nullptr;
  SceneObject* cutAway = nullptr;
  SceneObject* tank = nullptr;
  hitpetrol* petrol = nullptr;
  SceneObject* flames = nullptr;
};

// Follows one blast along its clock: the arming at 0 s, the guard taken by 0.2 s, the cut-away
// still up at 1.9 s and everything handed back by 2.1 s.
TEST_F(hitpetrolTest, TheBlastKillsTheGuardInItsZoneUnderACutAwayThenGivesTheViewBack) {
  SceneObject* guard = GuardInZone();
  Open(1);
  // The bullet view took the screen for the shot.
  bulletCamera->BeginBulletView();
  // Asserted, not just expected: if the bullet view had not taken the screen, the later check that
  // the player's camera is on again would prove nothing.
  ASSERT_FALSE(playerCamera->enabled());
  ASSERT_FALSE(gameUI->activeSelf());
  // The view ended before the cut-away does: the restore must still run at its end.
  bulletCamera->viewSaved = false;

  petrol->Enm_Death();
  // Enm_Death does all of this before any frame has run. The flag only arms the zone; the kill
  // itself is looked for after some frames have passed.
  EXPECT_TRUE(petrol->enemy_anim->GetComponent<death_trigger>()->death_true);
  EXPECT_TRUE(cutAway->activeSelf());
  EXPECT_FALSE(gameUI->activeSelf());
  EXPECT_EQ(tank->GetComponent<platform::MeshRenderer>()->material, petrol->mesh_mater);
  EXPECT_TRUE(tank->GetComponent<platform::AudioSource>()->isPlaying());
  EXPECT_TRUE(flames->activeSelf());

  RunFor(engine, 0.2);
  // The zone took the guard quietly: off the count, and the level won.
  EXPECT_FALSE(guard->CompareTag("EnemyParent"));
  EXPECT_EQ(gm->EnemiesLeft, 0);
  EXPECT_TRUE(gm->IsSequenceRunning("LevelComplete"));

  // 0.2 + 1.7 = 1.9 seconds since the blast, just short of the end of the cut-away.
  RunFor(engine, 1.7);
  EXPECT_TRUE(cutAway->activeSelf());
  EXPECT_TRUE(tank->activeSelf());
  // Now 2.1 seconds in, so the end of the cut-away lies between the two checks.
  RunFor(engine, 0.2);
  EXPECT_FALSE(cutAway->activeSelf());
  EXPECT_TRUE(playerCamera->enabled());
  EXPECT_FALSE(bulletCamera->viewSaved);
  EXPECT_TRUE(gameUI->activeSelf());
  // The collider goes off with the cut-away, so a guard who walks in later meets no fatal zone.
  EXPECT_FALSE(petrol->enemy_anim->GetComponent<platform::BoxCollider>()->enabled());
  EXPECT_FALSE(tank->activeSelf());  // spent
}

// The guard stands in the same zone, but Enm_Death is not called. Half a second is more than the
// 0.2 that is enough for the kill in the blast test.
TEST_F(hitpetrolTest, AnUnarmedZoneKillsNobody) {
  SceneObject* guard = GuardInZone();
  Open(1);
  RunFor(engine, 0.5);
  EXPECT_TRUE(guard->CompareTag("EnemyParent"));
  EXPECT_EQ(gm->EnemiesLeft, 1);
}

// The truck set piece: the fire, and the check of the camera that watches the road.
class TruckTest : public hitpetrolTest {
 protected:
  // The base must run first, because the truck is made in its scene and wired into its petrol.
  void SetUp() override {
    hitpetrolTest::SetUp();
    truck = Make("Fuel Truck");
    truck->transform().SetPosition({30, 2, 40});
    // The turn of 75 degrees and the position off the origin are there to be told apart later: the
    // wreck must take over the position but not the turn.
    truck->transform().SetEulerAngles({0, 75, 0});
    runner = truck->AddComponent<carmove>();
    watch = truck->AddComponent<WatchedBy>();
    // An inactive template. The blast puts a separate copy into the scene and leaves this one
    // alone.
    wreck = Make("Burnt Truck", nullptr, false);
    petrol->truck = truck;
    petrol->dusratruck = wreck;
    for (int k = 0; k < 2; ++k) petrol->fire.push_back(Make("Truck Fire", nullptr, false));
  }

  SceneObject* truck = nullptr;
  carmove* runner = nullptr;
  WatchedBy* watch = nullptr;
  SceneObject* wreck = nullptr;
};

// The two fires each start a sequence of about six seconds. At 5.9 the truck still runs; at 6.1 it
// has stopped and the level is being completed.
TEST_F(TruckTest, EachFireStartsATruckSequenceThatStopsTheTruckAndCompletesTheLevel) {
  Open(1);
  petrol->fireintant();
  EXPECT_TRUE(petrol->fire[0]->activeSelf() && petrol->fire[1]->activeSelf());
  RunFor(engine, 5.9);
  EXPECT_TRUE(runner->enabled());
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));
  // Opened before the sequences end, so that the message about the dropped second outcome falls
  // inside the capture.
  platform::LogCapture lines;
  RunFor(engine, 0.2);
  EXPECT_FALSE(runner->enabled());
  EXPECT_TRUE(gm->IsSequenceRunning("LevelComplete"));
  // One start per fire: the manager pays for the first and drops the second.
  RunFor(engine, 10);
  EXPECT_EQ(lines.Count("GameManager: the level has already ended; this outcome is dropped"), 1);
}

// With passedtrue set the fire still stops the truck, but the completion is left out. 6.5 seconds
// is past the six-second delay, so its absence is not a matter of waiting too little.
TEST_F(TruckTest, APassedTruckFireCompletesNothing) {
  petrol->passedtrue = true;
  Open(1);
  petrol->fireintant();
  RunFor(engine, 6.5);
  EXPECT_FALSE(runner->enabled());
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));
}

// One row of the witness table. The level fails only when a watcher is alive, the truck is in view
// and no alarm is up yet; caught spells out that result. The label becomes part of the test's
// name, so it must hold only letters and digits.
struct WitnessCase {
  const char* label;
  bool liveWatcher;
  bool inView;
  bool alarmRaised;
  bool caught;
};

class CameraWitness : public TruckTest, public ::testing::WithParamInterface<WitnessCase> {};

TEST_P(CameraWitness, TheBlastAlwaysHappensAndOnlyASeenOneFailsTheLevel) {
  const WitnessCase& c = GetParam();
  SceneObject* camera = Make("CCTV Camera");
  SceneObject* gone = Make("Old Camera");
  // The destroyed camera comes first in the list, so a search that stopped at a dead entry would
  // miss the live one behind it.
  watch->watchedBy = {gone, camera};
  scene->Destroy(gone);
  if (!c.liveWatcher) scene->Destroy(camera);
  watch->allowWatchedBy = c.inView;
  Open(1);
  // Set after Open, so the starting frames cannot overwrite it.
  gm->isEnemyAttacking = c.alarmRaised;
  // Copied now, because camerainsta destroys the truck and its transform cannot be read
  // afterwards.
  const Vec3 at = truck->transform().position();
  // A Ref turns empty once its object is destroyed, which the raw truck pointer cannot show.
  Ref<SceneObject> truckRef(truck);

  petrol->camerainsta();
  // The text and the failure sequence are there at once, while the alert and the panel become
  // visible only after two seconds.
  EXPECT_EQ(alert->text, c.caught ? hitpetrol::kCaughtText : "");
  EXPECT_EQ(gm->IsSequenceRunning("LevelFailed"), c.caught);
  // Blown up in every case: the wreck stands where the truck was, upright.
  SceneObject* burnt = nullptr;
  // The copy is found by the start of its name, and the template is excluded because its name
  // matches too.
  for (SceneObject* o : scene->Objects())
    if (o->name().rfind("Burnt Truck", 0) == 0 && o != wreck) burnt = o;
  ASSERT_NE(burnt, nullptr);
  EXPECT_TRUE(burnt->activeSelf());
  EXPECT_TRUE(platform::Approximately(burnt->transform().position(), at));
  EXPECT_TRUE(platform::Approximately(burnt->transform().forward(), Vec3::Forward()));
  EXPECT_TRUE(petrol->fire[0]->activeSelf() && petrol->fire[1]->activeSelf());
  // The truck is looked for only after a frame, which leaves room for a destruction that is
  // carried out at the frame's end.
  engine.RunFrame();
  EXPECT_FALSE(truckRef);

  RunFor(engine, 1.9);
  EXPECT_FALSE(alert->object().activeSelf());
  EXPECT_FALSE(ui->LevelFailedP->activeSelf());
  RunFor(engine, 0.2);
  EXPECT_EQ(alert->object().activeSelf(), c.caught);
  EXPECT_EQ(ui->LevelFailedP->activeSelf(), c.caught);
  EXPECT_EQ(ui->failureReason, c.caught ? hitpetrol::kCaughtText : "");
}

// The first row meets all three conditions and fails the level; each of the others breaks just one
// of them.
INSTANTIATE_TEST_SUITE_P(
    Rules, CameraWitness,
    ::testing::Values(WitnessCase{"SeenByALiveCamera", true, true, false, true},
                      WitnessCase{"EveryCameraGone", false, true, false, false},
                      WitnessCase{"OutOfItsView", true, false, false, false},
                      WitnessCase{"TheAlarmIsUpAlready", true, true, true, false}),
    [](const auto& info) { return std::string(info.param.label); });

// The view flag is on but watchedBy is empty, so the flag alone must not count as a witness.
TEST_F(TruckTest, ATruckWithoutWatchersBurnsUnseen) {
  truck->GetComponent<WatchedBy>()->allowWatchedBy = true;
  Open(1);
  petrol->camerainsta();
  EXPECT_FALSE(gm->IsSequenceRunning("LevelFailed"));
}

}  // namespace

namespace {

// The camera on the pole: the truck counts as seen while it is in its view.
TEST(SurveillanceCameraTest, TheTruckIsSeenOnlyInsideTheCamerasRangeAndAngle) {
  platform::Engine engine;
  platform::Scene& scene = engine.NewScene("Mission", 1);
  SceneObject* pole = scene.CreateObject("CCTV Camera");
  pole->transform().SetEulerAngles({0, 90, 0});  // looking along +x
  auto* cctv = pole->AddComponent<SurveillanceCamera>();
  cctv->viewRange = 40;
  // The angle counts to each side of the nose. At x = 20, a z of 10 is about 26.6 degrees off and
  // seen, -11 is 28.8 and seen, 13 is 33 and not.
  cctv->viewAngle = 30;
  SceneObject* truck = scene.CreateObject("Fuel Truck");
  auto* watch = truck->AddComponent<WatchedBy>();
  cctv->watched = truck;
  const struct {
    Vec3 at;
    bool seen;
  } cases[] = {{{20, 0, 0}, true},  {{20, 0, 10}, true}, {{20, 0, 13}, false},
               {{39, 0, 0}, true},  {{41, 0, 0}, false}, {{-20, 0, 0}, false},
               {{0, 0, 20}, false}, {{20, 0, -11}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at.z);
    truck->transform().SetPosition(c.at);
    engine.RunFrame();
    EXPECT_EQ(watch->allowWatchedBy, c.seen);
  }
  truck->transform().SetPosition({20, 0, 0});
  engine.RunFrame();
  ASSERT_TRUE(watch->allowWatchedBy);
  // Switching the pole off must clear the flag at once, since no frame runs before the check;
  // otherwise the truck would stay seen by a camera that is gone.
  pole->SetActive(false);
  EXPECT_FALSE(watch->allowWatchedBy);
}

}  // namespace
