// The waypoint volume near the player: it notes every collider that enters it in the log, and
// turns back a charging dinosaur whose head or body zone runs into it.

#include "targets/WaypointTriggerChecker.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "targets/AttackerMove.h"

namespace {

using platform::SceneObject;

class WaypointTriggerCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Charge");
    SceneObject* volume = scene->CreateObject("TurnBack");
    // With the size below, the box spans 0 to 2 in height and 9 to 11 along z, far from the
    // dinosaur's start at z = -20.
    volume->transform().SetPosition({0, 1, 10});
    auto* box = volume->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 2, 2};
    volume->AddComponent<WaypointTriggerChecker>();
  }

  // A dinosaur root with one zone under its body, standing well away from the volume.
  AttackerMove* Dinosaur(const std::string& zoneName, const std::string& tag, bool charging) {
    dino = scene->CreateObject("Raptor");
    dino->transform().SetPosition({0, 0, -20});
    auto* body = dino->AddComponent<platform::Rigidbody>();
    // Kinematic and without gravity, so the body does not fall and RunIn can place it through its
    // transform.
    body->isKinematic = true;
    body->useGravity = false;
    AttackerMove* mover = charging ? dino->AddComponent<AttackerMove>() : nullptr;
    // Sits between root and zone because the log names the zone's direct parent, which is "Body"
    // and not "Raptor".
    SceneObject* torso = scene->CreateObject("Body", &dino->transform());
    SceneObject* zone = scene->CreateObject(zoneName, &torso->transform());
    zone->SetTag(tag);
    zone->transform().SetLocalPosition({0, 1, 0});
    zone->AddComponent<platform::SphereCollider>()->isTrigger = true;
    // Lets the parts start and the physics see the zone outside the volume before RunIn moves it.
    // The returned mover is null when `charging` is false.
    engine.RunFrames(2);
    return mover;
  }
  // Puts the root at z = 10 in one jump, which brings the zone, 1 unit up, to the centre of the
  // volume. The frames after it let the physics report the entry.
  void RunIn() {
    dino->transform().SetPosition({0, 0, 10});
    engine.RunFrames(3);
  }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  SceneObject* dino = nullptr;
};

TEST_F(WaypointTriggerCheckerTest, HeadAndBodyZonesTurnTheDinosaurBack) {
  struct Case {
    const char* zone;
    const char* tag;
    bool turns;
  };
  for (const Case& c :
       {Case{"Headcollider", "Animal", true}, Case{"Deathcollider", "Animals", true},
        Case{"Leg L", "Animal", false}, Case{"Headcollider", "Untagged", false}}) {
    SCOPED_TRACE(std::string(c.zone) + " / " + c.tag);
    AttackerMove* mover = Dinosaur(c.zone, c.tag, true);
    // `test` is true while the dinosaur charges and goes false when it is turned back, so it has
    // to be true beforehand for the check to mean anything.
    ASSERT_TRUE(mover->test);
    platform::LogCapture log;
    RunIn();
    EXPECT_EQ(mover->test, !c.turns);
    // Expected in all four cases, since the entry is logged whether or not the zone turns the
    // dinosaur.
    EXPECT_EQ(log.Count("Waypoint collider parent name Body"), 1);
    scene->Destroy(dino);
    // Completes the destruction, so the next case starts with the volume empty.
    engine.RunFrame();
  }
}

TEST_F(WaypointTriggerCheckerTest, AZoneWithoutAMoverIsOnlyNoted) {
  // Name and tag both match here, so the handler gets as far as looking for a mover and has to
  // cope with finding none.
  Dinosaur("Headcollider", "Animal", false);
  platform::LogCapture log;
  RunIn();
  EXPECT_EQ(log.Count("Waypoint collider parent name Body"), 1);
}

}  // namespace
