// Joints between limbs: a limb hangs from its parent within its swing limit and twists no
// further than its twist limit, two free limbs fall and land as one, the joint lets go and takes
// hold again as the bodies leave and come back, and simulated bodies on child objects write their
// pose back to the right place.

#include "platform/physics/Joint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using namespace platform;

class JointTest : public PhysicsScene {
 protected:
  Rigidbody* Body(const std::string& name, const Vec3& position, const Vec3& size,
                  bool kinematic = false, Transform* parent = nullptr) {
    BoxCollider* box = Box(name, position, size, parent);
    auto* body = box->object().AddComponent<Rigidbody>();
    body->isKinematic = kinematic;
    return body;
  }

  Joint* Link(Rigidbody* limb, Rigidbody* parent, const Vec3& anchor, float swing = 45,
              float twist = 30) {
    auto* joint = limb->object().AddComponent<Joint>();
    joint->connectedBody = parent;
    joint->anchor = anchor;
    joint->swingLimit = swing;
    joint->twistLimit = twist;
    return joint;
  }

  // An arm sticking out sideways from a shoulder held in place: it spans x 0.5 to 2 at
  // height 5, jointed at x 0.5.
  void Arm(float swing = 45, float twist = 30) {
    shoulder = Body("Shoulder", {0, 5, 0}, {1, 1, 1}, true);
    arm = Body("Arm", {1.25f, 5, 0}, {1.5f, 0.3f, 0.3f});
    joint = Link(arm, shoulder, {-0.75f, 0, 0}, swing, twist);
  }

  float AnchorGap() const {
    return Vec3::Distance(arm->transform().TransformPoint(joint->anchor), kShoulderAnchor);
  }

  // Degrees between the arm's long axis and its rest direction.
  float Swing() const { return Vec3::Angle(arm->transform().right(), Vec3::Right()); }

  static constexpr Vec3 kShoulderAnchor{0.5f, 5, 0};
  Rigidbody* shoulder = nullptr;
  Rigidbody* arm = nullptr;
  Joint* joint = nullptr;
};

TEST_F(JointTest, ALimbHangsFromItsParentNoLowerThanItsSwingLimit) {
  for (float limit : {30.0f, 60.0f}) {
    SCOPED_TRACE(limit);
    scene = &engine.NewScene("Physics");
    Arm(limit);
    Frames(150);
    EXPECT_LT(AnchorGap(), 0.05f);
    // Gravity pulls it down onto the limit, and the limit holds it there.
    EXPECT_LT(arm->transform().right().y, 0);
    EXPECT_NEAR(Swing(), limit, 5);
    EXPECT_LT(arm->velocity().Length(), 0.1f);
  }
}

TEST_F(JointTest, ASpinningLimbStopsAtItsTwistLimitAndStaysInLine) {
  Arm(45, 30);
  arm->SetUseGravity(false);
  Frames(1);
  arm->SetAngularVelocity({6, 0, 0});
  // It spins freely up to the limit, then turns back off it.
  float most = 0;
  for (int i = 0; i < 50; ++i) {
    Frames(1);
    const Quat turn = arm->transform().rotation();
    most = std::max(most, 2 * std::atan2(std::abs(turn.x), std::abs(turn.w)) * 180 / 3.14159265f);
    EXPECT_LT(Swing(), 3);
    EXPECT_LT(AnchorGap(), 0.05f);
  }
  EXPECT_GT(most, 28);
  EXPECT_LT(most, 35);
  EXPECT_LT(arm->angularVelocity().x, 0);
}

TEST_F(JointTest, TwoFreeLimbsFallAndLandAsOne) {
  Ground();
  // They overlap where they meet; linked limbs do not push each other apart.
  Rigidbody* thigh = Body("Thigh", {0, 3, 0}, {1, 0.4f, 0.4f});
  Rigidbody* shin = Body("Shin", {0.9f, 3, 0}, {1, 0.4f, 0.4f});
  Joint* knee = Link(shin, thigh, {-0.45f, 0, 0});
  Frames(150);
  const Vec3 onShin = shin->transform().TransformPoint(knee->anchor);
  const Vec3 onThigh = thigh->transform().TransformPoint({0.45f, 0, 0});
  EXPECT_LT(Vec3::Distance(onShin, onThigh), 0.05f);
  EXPECT_NEAR(thigh->transform().position().y, 0.2f, 0.05f);
  EXPECT_NEAR(shin->transform().position().y, 0.2f, 0.05f);
  EXPECT_LT(thigh->velocity().Length(), 0.1f);
  EXPECT_LT(shin->velocity().Length(), 0.1f);
}

TEST_F(JointTest, TheJointLetsGoWhileABodyIsAwayAndTakesHoldAgainWhenItIsBack) {
  Arm();
  EXPECT_TRUE(joint->IsHolding());

  // Two bodies moved by their transforms have nothing to hold.
  arm->SetKinematic(true);
  EXPECT_FALSE(joint->IsHolding());
  arm->SetKinematic(false);
  EXPECT_TRUE(joint->IsHolding());
  Frames(50);
  EXPECT_LT(AnchorGap(), 0.05f);

  shoulder->object().SetActive(false);
  EXPECT_FALSE(joint->IsHolding());
  Frames(25);
  EXPECT_GT(AnchorGap(), 0.5f);  // falling freely

  // Back at the pose the joint first found them in.
  shoulder->object().SetActive(true);
  EXPECT_TRUE(joint->IsHolding());
  Frames(100);
  EXPECT_LT(AnchorGap(), 0.05f);
  EXPECT_NEAR(Swing(), 45, 5);

  joint->SetEnabled(false);
  EXPECT_FALSE(joint->IsHolding());
  Frames(25);
  EXPECT_GT(AnchorGap(), 0.5f);
}

TEST_F(JointTest, AJointWithoutItsOtherBodyHoldsNothing) {
  Arm();
  joint->connectedBody = nullptr;
  joint->ApplySettings();
  EXPECT_FALSE(joint->IsHolding());
  Frames(25);
  EXPECT_GT(AnchorGap(), 0.5f);
}

// ---- Simulated bodies on child objects ----

TEST_F(JointTest, ABodyBelowAnotherBodyFallsLikeAFreeOne) {
  // The child's body joins the world first, so it is the first one written back.
  SceneObject* top = Make("Top", {0, 10, 0});
  SceneObject* below = Make("Below", {5, 10, 0}, &top->transform());
  below->AddComponent<SphereCollider>();
  auto* belowBody = below->AddComponent<Rigidbody>();
  top->AddComponent<SphereCollider>();
  auto* topBody = top->AddComponent<Rigidbody>();
  Rigidbody* loose = Sphere("Loose", {-5, 10, 0}, 0.5f)->object().AddComponent<Rigidbody>();

  Frames(50);
  const float fallen = 10 - loose->transform().position().y;
  EXPECT_GT(fallen, 4);
  EXPECT_NEAR(topBody->transform().position().y, 10 - fallen, 1e-3f);
  EXPECT_NEAR(belowBody->transform().position().y, 10 - fallen, 1e-3f);
  EXPECT_NEAR(belowBody->transform().position().x, 5, 1e-3f);
  EXPECT_NEAR(belowBody->velocity().y, loose->velocity().y, 1e-3f);
}

TEST_F(JointTest, ABodyOnATurnedScaledChildLandsWhereItsColliderIs) {
  Ground();
  SceneObject* holder = Make("Holder", {3, 0, 0});
  holder->transform().SetRotation(Quat::Euler(0, 90, 0));
  holder->transform().SetLocalScale({2, 2, 2});
  SphereCollider* ball = Sphere("Ball", {3, 4, 2}, 0.5f, &holder->transform());
  auto* body = ball->object().AddComponent<Rigidbody>();

  Frames(150);
  const Vec3 rest = body->transform().position();
  EXPECT_NEAR(rest.y, 1, 0.02f);  // the scaled radius
  EXPECT_NEAR(rest.x, 3, 1e-3f);
  EXPECT_NEAR(rest.z, 2, 1e-3f);
  const RaycastHit hit = Cast({3, 10, 2}, {0, -1, 0});
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.rigidbody(), body);
  EXPECT_NEAR(hit.point.y, 2, 0.02f);
}

}  // namespace
}  // namespace physics_test
