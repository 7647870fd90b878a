// The player's vehicle: turned over, run into a building or driven out of the allowed area,
// it throws the rider out once and loses the level.

#include "missions/sabotage/ap_damage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "missions/sabotage/stay.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/kits/Ragdoll.h"
#include "platform/kits/Utilities.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;

// Builds a vehicle tagged Player with the rider as its child, and gives ap_damage the camera rig,
// rider and sound it uses. The tests then bring about the fall in four ways: by direct call, by
// roll, by collision and by leaving an area.
class ap_damageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainMenuController::modeType = 0;
    engine.SetAudio(&audio);
    scene = &engine.NewScene("Mission", 1);
    gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
    vehicle = scene->CreateObject("Snowmobile");
    vehicle->SetTag("Player");
    vehicle->AddComponent<platform::BoxCollider>();
    crash = vehicle->AddComponent<ap_damage>();
    rider = scene->CreateObject("Rider", &vehicle->transform());
    states = rider->AddComponent<platform::Animator>();
    ragdoll = rider->AddComponent<platform::Ragdoll>();
    SceneObject* rig = scene->CreateObject("Chase Camera");
    watch = rig->AddComponent<platform::LookAtTarget>();
    // Starts disabled, so finding it enabled later shows that the fall turned the camera towards
    // the rider.
    watch->SetEnabled(false);
    watch->target = rider;
    auto* sound = vehicle->AddComponent<platform::AudioSource>();
    sound->clip = std::make_shared<platform::AudioClip>("crash", 1.0f);
    crash->camera_move = rig;
    crash->player_mesh = rider;
    crash->death_sound = sound;
    engine.RunFrames(2);
  }

  // The ragdoll state stands for the fall in all the tests that need to know whether one took
  // place.
  bool Thrown() const { return ragdoll->IsRagdoll(); }

  // Declared before the engine, which is handed its address, so that it is destroyed only after
  // the engine.
  platform::NullAudioBackend audio;
  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
  SceneObject* vehicle = nullptr;
  SceneObject* rider = nullptr;
  ap_damage* crash = nullptr;
  platform::Animator* states = nullptr;
  platform::Ragdoll* ragdoll = nullptr;
  platform::LookAtTarget* watch = nullptr;
};

TEST_F(ap_damageTest, TheFallThrowsTheRiderOutOnceAndFailsTheLevelThreeSecondsLater) {
  crash->playerfall();
  EXPECT_EQ(rider->transform().parent(), nullptr);
  EXPECT_TRUE(watch->enabled());
  EXPECT_FALSE(states->enabled());
  EXPECT_TRUE(Thrown());
  EXPECT_TRUE(crash->death_sound->isPlaying());
  // Only the start of the sequence is checked, and no frames are run to let it finish.
  EXPECT_TRUE(gm->IsSequenceRunning("LevelFailed"));

  // Once down, the rider stays where he fell.
  rider->transform().SetParent(&vehicle->transform());
  states->SetEnabled(true);
  crash->playerfall();
  EXPECT_EQ(rider->transform().parent(), &vehicle->transform());
  EXPECT_TRUE(states->enabled());
}

TEST_F(ap_damageTest, OnlyARollPastEightyDegreesEitherWayTurnsTheVehicleOver) {
  // The vehicle counts as over strictly between 80 and 280 degrees. Angles run from 0 to 360, so
  // 280 is a roll of 80 the other way and still passes, while 279.5 is 80.5 that way and does not.
  struct Case {
    float roll;
    bool over;
  } cases[] = {{0, false},  {45, false},    {80, false},  {80.5f, true},
               {180, true}, {279.5f, true}, {280, false}, {320, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roll);
    // Takes back the fall of the row before, so each roll is judged by itself. It also makes a new
    // fall possible, as the row at 180 straight after the one at 80.5 needs.
    ragdoll->SetRagdoll(false);
    // The heading of 30 degrees is the same in every row and must not count towards the roll.
    vehicle->transform().SetLocalEulerAngles({0, 30, c.roll});
    engine.RunFrame();
    EXPECT_EQ(Thrown(), c.over);
  }
}

TEST_F(ap_damageTest, OnlyABuildingCrashesIt) {
  // The building has to come last: nothing resets the ragdoll between passes, so a fall would show
  // in every later one.
  for (const char* tag : {"scene", "Untagged", "buildings"}) {
    SCOPED_TRACE(tag);
    SceneObject* wall = scene->CreateObject(std::string("Wall ") + tag);
    wall->SetTag(tag);
    platform::Collision hit;
    hit.collider = wall->AddComponent<platform::BoxCollider>();
    // Calls the hook directly with only the collider filled in, so the outcome rests on what was
    // struck and not on speed or contact points.
    platform::ComponentHooks::CollisionEnter(*crash, hit);
    EXPECT_EQ(Thrown(), std::string(tag) == "buildings");
  }
}

TEST_F(ap_damageTest, LeavingTheAreaCrashesThePlayerAndShowsTheWarningEvenWhenDownAlready) {
  SceneObject* area = scene->CreateObject("Allowed Area");
  auto* keep = area->AddComponent<stay>();
  SceneObject* warning = scene->CreateObject("Turn Back");
  warning->SetActive(false);
  keep->textShow = warning;
  auto* body = vehicle->GetComponent<platform::Collider>();

  // The deer has neither the Player tag nor an ap_damage, so its leaving must cause no fall and no
  // warning.
  SceneObject* stranger = scene->CreateObject("Deer");
  platform::ComponentHooks::TriggerExit(*keep, *stranger->AddComponent<platform::BoxCollider>());
  EXPECT_FALSE(Thrown());
  EXPECT_FALSE(warning->activeSelf());

  platform::ComponentHooks::TriggerExit(*keep, *body);
  EXPECT_TRUE(Thrown());
  EXPECT_TRUE(warning->activeSelf());

  // Hides the warning and seats the rider again while the ragdoll stays on. The second exit must
  // then show the warning anew but leave the rider attached, because the fall itself happens once.
  warning->SetActive(false);
  rider->transform().SetParent(&vehicle->transform());
  platform::ComponentHooks::TriggerExit(*keep, *body);
  EXPECT_TRUE(warning->activeSelf());
  EXPECT_EQ(rider->transform().parent(), &vehicle->transform());
}

}  // namespace
