#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using namespace platform;

constexpr float kG = 9.81f;

// How far a body falls from rest in `steps` steps: velocity first, then position.
float Fallen(int steps, float g = kG) {
  return g * kStep * kStep * static_cast<float>(steps * (steps + 1)) / 2;
}

class RigidbodyTest : public PhysicsScene {
 protected:
  // A 1 m box body at `position`.
  Rigidbody* Crate(const Vec3& position, float mass = 1) {
    SceneObject* o = Make("Crate", position);
    o->AddComponent<BoxCollider>();
    auto* body = o->AddComponent<Rigidbody>();
    body->mass = mass;
    return body;
  }
};

TEST_F(RigidbodyTest, FallingBodyLandsOnABoxAndItsTransformFollows) {
  Box("Table", {0, 0.5f, 0}, {4, 1, 4});
  Rigidbody* body = Crate({0.3f, 6, -0.2f});
  // A marker on a child rides along.
  SceneObject* tag = Make("Tag", {0.3f, 7, -0.2f}, &body->transform());

  Frames(25);  // half a second of free fall
  EXPECT_NEAR(body->transform().position().y, 6 - Fallen(25), 1e-3f);
  EXPECT_NEAR(body->velocity().y, -kG * 25 * kStep, 1e-3f);

  Frames(125);
  const Vec3 rest = body->transform().position();
  EXPECT_NEAR(rest.y, 1.5f, 0.02f);
  EXPECT_NEAR(rest.x, 0.3f, 1e-3f);
  EXPECT_NEAR(rest.z, -0.2f, 1e-3f);
  EXPECT_LT(Quat::Angle(body->transform().rotation(), Quat::Identity()), 0.5f);
  EXPECT_LT(body->velocity().Length(), 0.05f);
  EXPECT_NEAR(tag->transform().position().y, rest.y + 1, 1e-4f);
  // Rays find it where its transform says.
  const RaycastHit hit = Cast({0.3f, 10, -0.2f}, {0, -1, 0});
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.rigidbody(), body);
  EXPECT_NEAR(hit.point.y, rest.y + 0.5f, 0.01f);
}

TEST_F(RigidbodyTest, ABodyStartsAtItsStartVelocityEachTimeItIsActivated) {
  // Its settings are in place before it first joins, as a scene file puts them.
  Rigidbody* body = Crate({0, 10, 0});
  body->object().SetActive(false);
  body->useGravity = false;
  body->startVelocity = {0, 0, 20};
  body->object().SetActive(true);
  Frames(10);
  EXPECT_NEAR(body->velocity().z, 20, 1e-3f);
  EXPECT_NEAR(body->transform().position().z, 20 * 10 * kStep, 1e-3f);
  body->SetVelocity({});
  Frames(1);
  const float stopped = body->transform().position().z;
  body->object().SetActive(false);
  Frames(1);
  body->object().SetActive(true);
  Frames(5);
  EXPECT_NEAR(body->velocity().z, 20, 1e-3f);
  EXPECT_GT(body->transform().position().z, stopped + 1);
  // A kinematic body has none of it.
  Rigidbody* still = Crate({5, 10, 0});
  still->object().SetActive(false);
  still->isKinematic = true;
  still->startVelocity = {0, 0, 20};
  still->object().SetActive(true);
  Frames(5);
  EXPECT_NEAR(still->transform().position().z, 0, 1e-4f);
}

TEST_F(RigidbodyTest, FrozenAxesHoldWhateverPushes) {
  struct Case {
    int constraints;
    Vec3 velocity;
    Vec3 spin;  // radians per second
    Vec3 expectedMove;
    bool turns;
  } cases[] = {
      {kFreezeNone, {3, 0, 3}, {0, 0, 0}, {3, 0, 3}, false},
      {kFreezePositionX, {3, 0, 3}, {0, 0, 0}, {0, 0, 3}, false},
      {kFreezePositionX | kFreezePositionZ, {3, 2, 3}, {0, 0, 0}, {0, 2, 0}, false},
      {kFreezeRotation, {0, 0, 0}, {0, 4, 0}, {0, 0, 0}, false},
      {kFreezeRotationX | kFreezeRotationZ, {0, 0, 0}, {0, 4, 0}, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "constraints " << c.constraints);
    scene = &engine.NewScene("Case");
    Rigidbody* body = Crate({0, 10, 0});
    body->useGravity = false;
    body->angularDrag = 0;
    body->constraints = c.constraints;
    body->SetVelocity(c.velocity);
    body->SetAngularVelocity(c.spin);
    body->AddTorque({5, 0, 5}, ForceMode::kVelocityChange);
    Frames(50);
    const Vec3 moved = body->transform().position() - Vec3{0, 10, 0};
    EXPECT_TRUE(Approximately(moved, c.expectedMove, 0.02f))
        << moved.x << " " << moved.y << " " << moved.z;
    const Vec3 up = body->transform().up();
    if (c.constraints & kFreezeRotationX) {
      EXPECT_TRUE(Approximately(up, {0, 1, 0}, 1e-3f));
    }
    if (c.turns) {
      EXPECT_GT(Quat::Angle(body->transform().rotation(), Quat::Identity()), 10.0f);
    }
  }

  // Settings changed later reach the body through ApplySettings.
  Rigidbody* body = Crate({0, 10, 0});
  Frames(5);
  body->constraints = kFreezePositionY;
  body->ApplySettings();
  const float y = body->transform().position().y;
  Frames(10);
  EXPECT_FLOAT_EQ(body->transform().position().y, y);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityAsTheyShould) {
  struct Case {
    ForceMode mode;
    float afterCall;  // velocity change along x before any step
    float afterStep;  // and after one step
  } cases[] = {
      {ForceMode::kForce, 0, 10 / 2.0f * kStep},
      {ForceMode::kAcceleration, 0, 10 * kStep},
      {ForceMode::kImpulse, 10 / 2.0f, 10 / 2.0f},
      {ForceMode::kVelocityChange, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode));
    scene = &engine.NewScene("Case");
    Rigidbody* body = Crate({0, 10, 0}, 2);
    body->useGravity = false;
    body->AddForce({10, 0, 0}, c.mode);
    EXPECT_NEAR(body->velocity().x, c.afterCall, 1e-4f);
    Frames(1);
    EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-4f);
    // A force lasts one step.
    Frames(1);
    EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-4f);
  }

  // Relative to the body: turned a quarter about y, its forward is world +x.
  Rigidbody* body = Crate({0, 10, 0}, 2);
  body->useGravity = false;
  body->transform().SetLocalEulerAngles({0, 90, 0});
  body->AddRelativeForce({0, 0, 4}, ForceMode::kVelocityChange);
  EXPECT_TRUE(Approximately(body->velocity(), {4, 0, 0}, 1e-4f));
}

TEST_F(RigidbodyTest, GravityDragAndKinematicSwitches) {
  Rigidbody* floater = Crate({0, 10, 0});
  floater->useGravity = false;
  Rigidbody* dragged = Crate({20, 10, 0});
  dragged->useGravity = false;
  dragged->drag = 1;
  dragged->SetVelocity({0, 0, 10});
  Rigidbody* held = Crate({40, 10, 0});
  held->isKinematic = true;
  Frames(50);
  EXPECT_NEAR(floater->transform().position().y, 10, 1e-4f);
  // Drag 1 takes 1/(1 + dt) of the speed each step.
  EXPECT_NEAR(dragged->velocity().z, 10 * std::pow(1 / (1 + kStep), 50.0f), 0.01f);
  EXPECT_NEAR(held->transform().position().y, 10, 1e-6f);

  floater->SetUseGravity(true);
  held->SetKinematic(false);
  Frames(25);
  EXPECT_NEAR(floater->transform().position().y, 10 - Fallen(25), 1e-3f);
  EXPECT_NEAR(held->transform().position().y, 10 - Fallen(25), 1e-3f);

  // Back to kinematic it stops and follows its transform; moving a simulated body in code
  // takes it there with its velocity.
  held->SetKinematic(true);
  held->transform().SetPosition({40, 20, 0});
  const Vec3 speed = floater->velocity();
  floater->transform().SetPosition({0, 30, 0});
  Frames(1);
  EXPECT_NEAR(held->transform().position().y, 20, 1e-6f);
  EXPECT_NEAR(floater->transform().position().y, 30 + (speed.y - kG * kStep) * kStep, 1e-3f);

  // Gravity of the scene.
  Physics::SetGravity(*scene, {0, -1, 0});
  EXPECT_TRUE(Approximately(Physics::gravity(*scene), {0, -1, 0}));
  floater->SetVelocity({});
  const float top = floater->transform().position().y;
  Frames(50);
  EXPECT_NEAR(floater->transform().position().y, top - Fallen(50, 1), 1e-3f);
}

TEST_F(RigidbodyTest, ABodyOfSeveralCollidersTurnsAboutItsMiddle) {
  // A dumbbell: two balls on the ends of an object whose origin is at one end.
  SceneObject* bell = Make("Bell", {0, 10, 0});
  Sphere("Left", {0, 10, 0}, 0.5f, &bell->transform());
  Sphere("Right", {2, 10, 0}, 0.5f, &bell->transform());
  auto* body = bell->AddComponent<Rigidbody>();
  body->useGravity = false;
  body->angularDrag = 0;
  body->SetAngularVelocity({0, kPi, 0});  // half a turn a second
  Frames(50);
  // After half a turn about the middle (x = 1) the origin is at x = 2.
  EXPECT_TRUE(Approximately(bell->transform().position(), {2, 10, 0}, 0.02f));
  EXPECT_NEAR(scene->Find("Right")->transform().position().x, 0, 0.02f);
}

}  // namespace
}  // namespace physics_test
