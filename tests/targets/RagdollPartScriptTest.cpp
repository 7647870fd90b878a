// Limb points: a knock harder than 4 units a second against something outside the body pays
// its rounded speed times 100; knocks between the body's own limbs and soft ones pay nothing.

#include "targets/RagdollPartScript.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "targets/StairDismount.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

class RagdollPartScriptTest : public ::testing::Test {
 protected:
  // The position is set after parenting and is a world position, so `at` means the same place with
  // or without a parent.
  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, Vec3 at = {}) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().SetPosition(at);
    return o;
  }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  // The initializer uses `engine`, so `engine` has to stay declared above it.
  platform::Scene* scene = &engine.NewScene("Gameplay", 1);
};

TEST_F(RagdollPartScriptTest, HardKnocksAgainstOtherThingsPayTheirRoundedSpeed) {
  SceneObject* root = Make("Guard");
  auto* dismount = root->AddComponent<StairDismount>();
  SceneObject* arm = Make("Arm", root);
  auto* part = arm->AddComponent<RagdollPartScript>();
  // Linked by hand, because the arm has no rigidbody and no frame runs in this test, so the
  // counter is not attached for it.
  part->mainScript = dismount;
  auto* ownLeg = Make("Leg", root)->AddComponent<platform::BoxCollider>();
  auto* crate = Make("Crate")->AddComponent<platform::BoxCollider>();
  // A child of the crate, to show that a nested collider still counts as outside the guard when
  // its parents lead elsewhere.
  auto* crateSide = Make("Side", &crate->object())->AddComponent<platform::BoxCollider>();

  struct Case {
    platform::Collider* other;
    Vec3 relative;
    int points;
  };
  // The length of the relative velocity decides: {3, -3, 0} is 4.24 long, rounds to 4 and pays
  // 400, while 6.5 rounds up to 7 and pays 700. Exactly 4 pays nothing but 4.01 does. The guard's
  // own leg pays nothing even at 20.
  const Case cases[] = {
      {crate, {0, -3.9f, 0}, 0},    {crate, {0, -4, 0}, 0},           {crate, {3, -3, 0}, 400},
      {crate, {0, 0, 6.5f}, 700},   {crateSide, {0, 0, 12.2f}, 1200}, {ownLeg, {0, 0, 20}, 0},
      {crate, {0, -4.01f, 0}, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative.Length());
    // Points add up on the counter, so each case starts again from zero.
    dismount->score = 0;
    platform::Collision knock;
    knock.collider = c.other;
    knock.relativeVelocity = c.relative;
    platform::ComponentHooks::CollisionEnter(*part, knock);
    EXPECT_EQ(dismount->score, c.points);
  }
  // Without its body's counter a limb counts nothing.
  part->mainScript = nullptr;
  platform::Collision knock;
  knock.collider = crate;
  // Well above the limit, so only the missing counter can keep this knock from paying. The check
  // is that the call returns normally.
  knock.relativeVelocity = {0, 10, 0};
  platform::ComponentHooks::CollisionEnter(*part, knock);
}

TEST_F(RagdollPartScriptTest, ALimbDroppedOntoTheGroundScores) {
  SceneObject* ground = Make("Ground", nullptr, {0, -0.5f, 0});
  ground->AddComponent<platform::BoxCollider>()->size = {20, 1, 20};
  SceneObject* root = Make("Guard");
  auto* dismount = root->AddComponent<StairDismount>();
  // The ground's top is at 0 and the arm's box is 0.15 from centre to underside, so a start at
  // 2.15 leaves a drop of 2.
  SceneObject* arm = Make("Arm", root, {0, 2.15f, 0});
  arm->AddComponent<platform::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
  // No counter is added here: the rigidbody is what makes StairDismount give the arm one when the
  // frames run.
  arm->AddComponent<platform::Rigidbody>();
  // It falls 2 units: about 6.3 units a second when it lands.
  engine.RunFrames(120);
  // About 6.3 rounds to 6. The arm lies on the ground for much of the 120 frames, so the exact
  // total also shows that later contact pays nothing.
  EXPECT_EQ(dismount->score, 600);
  ASSERT_NE(arm->GetComponent<RagdollPartScript>(), nullptr);
}

}  // namespace
