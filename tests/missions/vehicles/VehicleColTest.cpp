// The vehicles of the mission levels: what a vehicle running into things does to the level,
// coming to rest in the destination, the car on the escape road, and the car door's button.

#include "missions/vehicles/VehicleCol.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "missions/vehicles/CarMove.h"
#include "missions/vehicles/EnemyEscape.h"
#include "missions/vehicles/carenter.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Text.h"
#include "support/RunFor.h"
#include "targets/EnemyDeath.h"
#include "targets/animalMove.h"
#include "targets/carmove.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

// Gives the vehicle tests a common mission scene with a HUD, a game manager, a pain overlay and a
// player, plus helpers that build objects and move them into contact. A test makes its objects
// first, calls Finish to end the loading, then brings a tagged body to the origin or lets a car
// drive through gates, and reads the outcome from the panels and the manager's running sequences.
// VehicleColTest puts a vehicle at the origin beside a small herd, and EscapeRoadTest builds cars
// and gates along the x axis.
class MissionScene : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Gameplay", 1);
    // The scene keeps loading until Finish, so derived fixtures and tests can go on adding and
    // wiring objects.
    scene->BeginLoading();
    SceneObject* hud = Make("UIController");
    ui = hud->AddComponent<UIController>();
    ui->LevelFailedP = Make("LevelFailed", hud, false);
    ui->EnemyAlertedText = Make("Alert", hud, false);
    alert = ui->EnemyAlertedText->AddComponent<platform::Text>();
    gm = Make("GameManager")->AddComponent<GameManager>();
    pain = Make("Pain", nullptr, false);
    // The tag is what PainShown counts by. The overlay starts inactive, so the count is 0 until
    // something switches it on.
    pain->SetTag("Pain");
    gm->painFadeObj = pain;
    // Neither the player nor the in-game UI is handed to a component, yet the tire case expects
    // both to be switched off. Their names are all that marks them, so keep them as they are.
    player = Make("Player");
    inGameUi = Make("InGameUI");
  }
  // The mode is static and would otherwise carry over into the next test.
  void TearDown() override { MainMenuController::modeType = 0; }

  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }

  // Call this once everything is in place: it ends the loading and gives the components two frames
  // to start before the first contact.
  void Finish() {
    scene->FinishLoading();
    engine.RunFrames(2);
  }

  // A small solid thing with a kinematic body, waiting away from everything at `z`.
  SceneObject* Body(const std::string& name, const std::string& tag, float z = 40) {
    SceneObject* o = Make(name);
    o->SetTag(tag);
    o->transform().SetPosition({0, 0, z});
    o->AddComponent<platform::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    auto* body = o->AddComponent<platform::Rigidbody>();
    // Kinematic, so the thing stays exactly where the test puts it and is not pushed away by what
    // it meets.
    body->isKinematic = true;
    body->useGravity = false;
    return o;
  }

  // Moves `o` to the middle of the scene and lets a few physics steps see it there.
  void BringIn(SceneObject* o) {
    o->transform().SetPosition({0, 0, 0});
    engine.RunFrames(3);
  }

  bool FailedPanelShown() const { return ui->LevelFailedP->activeSelf(); }
  // Relies on the tag search passing over inactive objects, so the result is 1 while the overlay
  // shows and 0 while it is hidden.
  size_t PainShown() const { return scene->FindObjectsWithTag("Pain").size(); }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;
  platform::Text* alert = nullptr;
  SceneObject* pain = nullptr;
  SceneObject* player = nullptr;
  SceneObject* inGameUi = nullptr;
};

// ---- VehicleCol ----

class VehicleColTest : public MissionScene {
 protected:
  void SetUp() override {
    MissionScene::SetUp();
    vehicle = Make("Vehicle");
    vehicle->transform().SetPosition({0, 0, 0});
    auto* box = vehicle->AddComponent<platform::BoxCollider>();
    // As a trigger the vehicle reports what it meets without bouncing off it, so it is still at
    // the origin when the outcome is read.
    box->isTrigger = true;
    box->size = {2, 2, 4};
    body = vehicle->AddComponent<platform::Rigidbody>();
    body->useGravity = false;
    col = vehicle->AddComponent<VehicleCol>();
    col->police = Make("Police", nullptr, false);
    col->endingcamera = Make("EndingCamera", nullptr, false);
    // A herd grazing by the road: one walks its round, both have a runner waiting.
    for (int k = 0; k < 2; ++k) {
      herd[k] = Make("Deer " + std::to_string(k + 1));
      // At x = 30 and 35 the herd is far from the origin, so it can react to a contact but never
      // cause one.
      herd[k]->transform().SetPosition({30.0f + 5.0f * static_cast<float>(k), 0, 0});
      runners[k] = herd[k]->AddComponent<carmove>();
      // Runners start switched off; a contact that scares the herd is seen by their coming on.
      runners[k]->SetEnabled(false);
      col->animalsrun.emplace_back(herd[k]);
    }
    // Only the first deer has a walk to stop. The second has none, so scaring the herd must also
    // cope with an animal without animalMove.
    walker = herd[0]->AddComponent<animalMove>();
  }

  SceneObject* vehicle = nullptr;
  platform::Rigidbody* body = nullptr;
  VehicleCol* col = nullptr;
  SceneObject* herd[2] = {};
  carmove* runners[2] = {};
  animalMove* walker = nullptr;
};

// What one tag does to the level. The delays and flags are independent columns, so a row also
// states what must not happen. endingShown stands for more than the camera: the player and the
// in-game UI go off with it and the alert comes up.
struct ContactCase {
  const char* tag;
  float failsAfter;  // seconds until the failed panel; 0 for none
  bool vehicleStays;
  bool painShown;
  bool herdRuns;
  bool policeComes;
  bool endingShown;
  const char* reason;
};

// GoogleTest finds this by argument lookup and uses it to print a failing case by its tag, so it
// has to stay in the namespace of ContactCase.
void PrintTo(const ContactCase& c, std::ostream* out) {
  *out << c.tag;
}

class VehicleContacts : public VehicleColTest, public ::testing::WithParamInterface<ContactCase> {};

// Checks three moments: right after the contact, then 1.9 seconds on, then 2.1. That separates
// what happens at once from the one-second failure and from the effects due at two seconds.
TEST_P(VehicleContacts, EachTagHasItsOwnOutcomeAndNoOther) {
  const ContactCase& c = GetParam();
  SceneObject* other = Body("Other", c.tag);
  Finish();
  // Opened before the contact, because the line it looks for is written when the two meet.
  platform::LogCapture log;
  BringIn(other);

  EXPECT_EQ(vehicle->activeSelf(), c.vehicleStays);
  EXPECT_EQ(PainShown(), c.painShown ? 1u : 0u);
  EXPECT_EQ(runners[0]->enabled(), c.herdRuns);
  EXPECT_EQ(runners[1]->enabled(), c.herdRuns);
  // Walking and running exclude each other: the deer's round is stopped when its runner starts.
  EXPECT_EQ(walker->enabled(), !c.herdRuns);
  EXPECT_EQ(col->endingcamera->activeSelf(), c.endingShown);
  EXPECT_EQ(player->activeSelf(), !c.endingShown);
  EXPECT_EQ(inGameUi->activeSelf(), !c.endingShown);
  EXPECT_EQ(log.Contains("carcollided"), c.policeComes);
  // The car that was hit loses its collider, so the same wreck cannot be run into twice.
  EXPECT_EQ(other->GetComponent<platform::BoxCollider>()->enabled(), !c.policeComes);

  RunFor(engine, 1.9);
  EXPECT_FALSE(col->police->activeSelf());
  if (c.failsAfter > 0) {
    // At 1.9 seconds the panel is up for a delay of 1 (Animal) but not for a delay of 2 (tire,
    // Boundary).
    EXPECT_EQ(FailedPanelShown(), c.failsAfter < 1.9f);
    // Read even in the rows whose panel is not up yet: the reason is stored before the panel
    // appears.
    EXPECT_EQ(ui->failureReason, c.reason);
  }
  RunFor(engine, 0.2);
  // The police are due two seconds after the crash: absent at 1.9, here at 2.1.
  EXPECT_EQ(col->police->activeSelf(), c.policeComes);
  EXPECT_EQ(FailedPanelShown(), c.failsAfter > 0);
  // Only the missed tire has its alert.
  EXPECT_EQ(alert->object().activeSelf(), c.endingShown);
  EXPECT_EQ(alert->text, c.endingShown ? VehicleCol::kTireMissed : "");
}

// The tag doubles as the test's name, so it may hold only letters and digits. The Destination row
// says only that nothing fails and nothing is hidden; completing the level there has its own tests
// further down.
INSTANTIATE_TEST_SUITE_P(
    Rules, VehicleContacts,
    ::testing::Values(
        ContactCase{"Animal", 1, false, true, false, false, false, VehicleCol::kRanIntoAnimal},
        ContactCase{"path", 0, false, false, true, false, false, ""},
        ContactCase{"running", 0, false, false, true, false, false, ""},
        ContactCase{"Car", 0, false, false, false, true, false, ""},
        ContactCase{"tire", 2, true, false, false, false, true, VehicleCol::kTireMissed},
        ContactCase{"Boundary", 2, true, false, false, false, false, VehicleCol::kOutOfBounds},
        ContactCase{"Destination", 0, true, false, false, false, false, ""},
        ContactCase{"Untagged", 0, true, false, false, false, false, ""}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return info.param.tag; });

// The tagged part is a child, while the runner and the clips sit on the root. The contact has to
// reach up from the child to stop the run and play the attack.
TEST_F(VehicleColTest, AnAnimalItRunsIntoStopsRunningAndTurnsOnIt) {
  // The zone's animal: its root runs along its path with an attack clip.
  SceneObject* boar = Make("Boar");
  boar->transform().SetPosition({0, 0, 40});
  auto* runner = boar->AddComponent<carmove>();
  // Must match the name of a clip in the list below, since the attack is looked up by name.
  runner->attack_anim = "Attack";
  auto* clips = boar->AddComponent<platform::Animation>();
  clips->clips = {
      std::make_shared<platform::AnimationClip>("Run", 1.0f, platform::WrapMode::kLoop),
      std::make_shared<platform::AnimationClip>("Attack", 1.0f, platform::WrapMode::kOnce)};
  SceneObject* zone = Body("Body", "Animal");
  zone->transform().SetParent(&boar->transform());
  zone->AddComponent<EnemyDeath>();
  Finish();
  // Moves only the child to the origin; the root stays at z = 40, so the vehicle never touches the
  // root itself.
  BringIn(zone);
  EXPECT_FALSE(runner->enabled());
  EXPECT_TRUE(clips->IsPlaying("Attack"));
  // The usual outcome of an Animal contact still holds alongside the attack.
  EXPECT_FALSE(vehicle->activeSelf());
  EXPECT_EQ(PainShown(), 1u);
}

// The crash with the car switches the vehicle off. The boundary that arrives afterwards would fail
// the level if the vehicle still heard contacts.
TEST_F(VehicleColTest, AVehicleTakenOutOfTheSceneHearsNothingMore) {
  SceneObject* car = Body("Car", "Car");
  // Waits on the far side, at -40, so that it does not start in the same place as the car.
  SceneObject* edge = Body("Edge", "Boundary", -40);
  Finish();
  BringIn(car);
  ASSERT_FALSE(vehicle->activeSelf());
  BringIn(edge);
  // Longer than the two seconds a boundary failure needs to show its panel.
  RunFor(engine, 3);
  EXPECT_FALSE(FailedPanelShown());
  EXPECT_FALSE(gm->IsSequenceRunning("LevelFailed"));
  // The police still come: their call outlives the vehicle.
  EXPECT_TRUE(col->police->activeSelf());
}

TEST_F(VehicleColTest, ItRestsInTheDestinationOnlyOnceItHasSlowedBelowTwo) {
  // The destination is wide, so the vehicle rolls inside it for a while.
  SceneObject* pad = Make("Pad");
  pad->SetTag("Destination");
  pad->transform().SetPosition({0, 0, 0});
  auto* area = pad->AddComponent<platform::BoxCollider>();
  area->isTrigger = true;
  area->size = {10, 4, 60};
  // The pad reaches from z = -30 to 30. The vehicle is 4 long, so at -25 it covers -27 to -23 and
  // starts wholly inside, with plenty of room to roll.
  vehicle->transform().SetPosition({0, 0, -25});
  Finish();

  struct Step {
    float speed;
    bool completes;
  };
  // Two itself does not complete, 1.9 does. The last step, at rest, would qualify by speed but
  // comes after the completion and must not start another.
  for (const Step s : {Step{6, false}, Step{2, false}, Step{1.9f, true}, Step{0, false}}) {
    SCOPED_TRACE(s.speed);
    // From the completion on the body is kinematic and is no longer given a velocity.
    if (!body->isKinematic) body->SetVelocity({0, 0, s.speed});
    engine.RunFrames(3);
    EXPECT_EQ(gm->IsSequenceRunning("LevelComplete"), s.completes);
    // A completion is started once: the vehicle is kinematic from then on.
    gm->StopSequence("LevelComplete");
  }
  EXPECT_TRUE(body->isKinematic);
}

// The vehicle rests in the pad at speed 0, which is below the limit, so only its being kinematic
// holds the completion back. The same state keeps a finished vehicle from completing twice.
TEST_F(VehicleColTest, AKinematicVehicleNeverCompletesTheDestination) {
  SceneObject* pad = Make("Pad");
  pad->SetTag("Destination");
  auto* area = pad->AddComponent<platform::BoxCollider>();
  area->isTrigger = true;
  area->size = {10, 4, 10};
  body->isKinematic = true;
  Finish();
  RunFor(engine, 1);
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));
}

// ---- CarMove and EnemyEscape ----

class EscapeRoadTest : public MissionScene {
 protected:
  // A car on the road, facing east, with its own trigger and body.
  SceneObject* Car(int speed, const std::string& tag = "Car") {
    SceneObject* car = Make("Car");
    car->SetTag(tag);
    car->transform().SetPosition({-30, 0, 0});
    // A yaw of 90 turns the nose towards +x, the direction in which the gates are laid out.
    car->transform().SetRotation(platform::Quat::Euler(0, 90, 0));
    auto* box = car->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 4};
    auto* body = car->AddComponent<platform::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    car->AddComponent<CarMove>()->speed = speed;
    return car;
  }

  // A gate with slows set carries EnemyEscape and acts on the car. Without it the gate is a plain
  // trigger known only by its name, and the car itself has to react.
  SceneObject* Gate(const std::string& name, float x, bool slows) {
    SceneObject* gate = Make(name);
    gate->transform().SetPosition({x, 0, 0});
    auto* box = gate->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {1, 4, 8};
    if (slows) gate->AddComponent<EnemyEscape>();
    return gate;
  }
};

TEST_F(EscapeRoadTest, TheCarDrivesAlongItsNoseAtItsSpeed) {
  SceneObject* car = Car(12);
  Finish();
  const Vec3 from = car->transform().position();
  RunFor(engine, 1);
  const Vec3 moved = car->transform().position() - from;
  // 12 units in one second; the 0.3 allows for 0.025 seconds of driving.
  EXPECT_NEAR(moved.x, 12, 0.3f);
  EXPECT_NEAR(moved.z, 0, 1e-3f);
}

// The nose is 2 ahead of the car's middle, so it meets the first gate at x = -22.5, after 7.5 / 12
// = 0.625 seconds. The remaining 0.575 seconds at 5 bring the car to about -19.6, and the way out
// is touched at -8.5, some 2.2 seconds later: between the checks at 2.0 and 2.4.
TEST_F(EscapeRoadTest, TheCarSlowsOnceOnTheEscapeRoadAndReachingTheWayOutFails) {
  SceneObject* car = Car(12);
  Gate("Slow Down", -20, true);
  Gate("Escape", -6, false);
  Finish();
  platform::LogCapture log;
  RunFor(engine, 1.2);  // past the slow-down gate
  EXPECT_EQ(car->GetComponent<CarMove>()->speed, EnemyEscape::kSlowSpeed);
  EXPECT_EQ(log.Count("Escape"), 1);
  // The gate removes itself after slowing a car, so it works once.
  EXPECT_EQ(scene->Find("Slow Down"), nullptr);
  EXPECT_FALSE(gm->IsSequenceRunning("LevelFailed"));
  // 11 m to go at 5 m/s: the way out, then the failed panel 2 seconds later.
  RunFor(engine, 2.0);
  EXPECT_FALSE(gm->IsSequenceRunning("LevelFailed"));
  RunFor(engine, 0.4);
  EXPECT_TRUE(gm->IsSequenceRunning("LevelFailed"));
  // Contact came about 0.2 seconds before this wait began, so 1.9 of the panel's two seconds have
  // passed here and the next 0.4 carry it over.
  RunFor(engine, 1.7);
  EXPECT_FALSE(FailedPanelShown());
  RunFor(engine, 0.4);
  EXPECT_TRUE(FailedPanelShown());
  EXPECT_EQ(ui->failureReason, CarMove::kGotAway);
}

// The gate writes its line for whoever enters, but it slows the car and uses itself up only for
// the Car tag. At 12 the van covers 14.4 units, from -30 to -15.6, and so passes right through.
TEST_F(EscapeRoadTest, OnlyACarSlowsAndUsesTheGateUp) {
  SceneObject* van = Car(12, "Untagged");
  Gate("Slow Down", -20, true);
  Finish();
  platform::LogCapture log;
  RunFor(engine, 1.2);
  EXPECT_EQ(van->GetComponent<CarMove>()->speed, 12);
  EXPECT_EQ(log.Count("Escape"), 1);
  EXPECT_NE(scene->Find("Slow Down"), nullptr);
  // Other gates are nothing to it.
  EXPECT_FALSE(gm->IsSequenceRunning("LevelFailed"));
}

TEST_F(EscapeRoadTest, AShotTireStopsTheCar) {
  SceneObject* car = Car(12);
  SceneObject* tire = Make("Tire", car);
  tire->SetTag("Animal");
  auto* zone = tire->AddComponent<EnemyDeath>();
  // The zone names the tire as its parent object, not the car, so stopping the car means going one
  // level further up to its CarMove.
  zone->parentobject = tire;
  Finish();
  // The car drives for half a second first, so standing still afterwards is a change and not how
  // it began.
  RunFor(engine, 0.5);
  zone->death_enemy();
  const Vec3 at = car->transform().position();
  RunFor(engine, 1);
  // Tighter than a single frame of driving at 12, so the car must have stopped at once.
  EXPECT_LT(Vec3::Distance(car->transform().position(), at), 1e-4f);
}

// ---- carenter ----

TEST_F(MissionScene, TheCarDoorButtonShowsWhileTheDoorIsNear) {
  SceneObject* reach = Make("Door Reach");
  auto* box = reach->AddComponent<platform::BoxCollider>();
  box->isTrigger = true;
  box->size = {3, 3, 3};
  auto* enter = reach->AddComponent<carenter>();
  enter->car_enterBut = Make("GetIn", nullptr, false);
  SceneObject* door = Body("Door", "Door");
  // Stands for anything that is not the door and starts on the opposite side from it.
  SceneObject* bush = Body("Bush", "Untagged", -40);
  Finish();
  BringIn(bush);
  EXPECT_FALSE(enter->car_enterBut->activeSelf());
  // The bush is still within reach, so the button must respond to the door even with something
  // else there.
  BringIn(door);
  EXPECT_TRUE(enter->car_enterBut->activeSelf());
  // Something other than the door leaving must not hide the button; only the door's own exit,
  // next, does.
  bush->transform().SetPosition({0, 0, -40});
  engine.RunFrames(3);
  EXPECT_TRUE(enter->car_enterBut->activeSelf());
  door->transform().SetPosition({0, 0, 40});
  engine.RunFrames(3);
  EXPECT_FALSE(enter->car_enterBut->activeSelf());
}

}  // namespace
