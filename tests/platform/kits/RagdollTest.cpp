// The ragdoll switch: animated limbs are kinematic and follow the character, ragdoll limbs fall
// held by their joints with the animation stopped and the velocity they had, and switching back
// holds them still again.

#include "platform/kits/Ragdoll.h"

#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsTestScene.h"
#include "platform/render/AnimatedPose.h"

namespace physics_test {
namespace {

using namespace platform;

// Walks its object along x at a steady pace, one physics step at a time.
class RagdollTestWalk : public Component {
  SNIPER_COMPONENT(RagdollTestWalk)

 public:
  float speed = 3;

 protected:
  void OnPhysicsStep() override {
    transform().Translate({speed * time().DeltaTime(), 0, 0}, Space::kWorld);
  }
};

SNIPER_COMPONENT_TYPE(RagdollTestWalk, platform::Component) {}

class RagdollTest : public PhysicsScene {
 protected:
  // A guard standing on the ground: pelvis, chest and head, each a limb jointed to the one
  // below it. The scene left the limbs simulated; the ragdoll decides.
  void Guard(bool startAsRagdoll = false) {
    Ground();
    root = Make("Guard", {0, 0, 0});
    root->SetActive(false);
    animator = root->AddComponent<Animator>();
    animation = root->AddComponent<Animation>();
    animation->playAutomatically = false;
    pose = root->AddComponent<AnimatedPose>();
    rootBody = root->AddComponent<Rigidbody>();
    rootBody->isKinematic = true;
    pelvis = Limb("Pelvis", {0, 1, 0}, {0.4f, 0.3f, 0.3f}, root);
    chest = Limb("Chest", {0, 1.5f, 0}, {0.4f, 0.6f, 0.3f}, &pelvis->object());
    head = Limb("Head", {0, 2, 0}, {0.3f, 0.3f, 0.3f}, &chest->object());
    joints = {Link(chest, pelvis, {0, -0.3f, 0}), Link(head, chest, {0, -0.15f, 0})};
    ragdoll = root->AddComponent<Ragdoll>();
    ragdoll->isRagdoll = startAsRagdoll;
    root->SetActive(true);
  }

  Rigidbody* Limb(const std::string& name, const Vec3& at, const Vec3& size, SceneObject* parent) {
    BoxCollider* box = Box(name, at, size, &parent->transform());
    return box->object().AddComponent<Rigidbody>();
  }

  Joint* Link(Rigidbody* limb, Rigidbody* parent, const Vec3& anchor) {
    auto* joint = limb->object().AddComponent<Joint>();
    joint->connectedBody = parent;
    joint->anchor = anchor;
    return joint;
  }

  std::vector<Rigidbody*> Limbs() const { return {pelvis, chest, head}; }

  // How far apart the two ends of a joint are; `otherEndAtRest` is where the anchor sat in the
  // connected limb when the joint was made.
  static float Gap(const Joint* joint, const Vec3& otherEndAtRest) {
    const Vec3 here = joint->transform().TransformPoint(joint->anchor);
    return Vec3::Distance(here, joint->connectedBody->transform().TransformPoint(otherEndAtRest));
  }

  SceneObject* root = nullptr;
  Animator* animator = nullptr;
  Animation* animation = nullptr;
  AnimatedPose* pose = nullptr;
  Rigidbody* rootBody = nullptr;
  Rigidbody *pelvis = nullptr, *chest = nullptr, *head = nullptr;
  std::vector<Joint*> joints;
  Ragdoll* ragdoll = nullptr;
};

TEST_F(RagdollTest, AnimatedLimbsFollowTheCharacterAndRagdollLimbsFallTogether) {
  Guard();
  Frames(50);
  EXPECT_FALSE(ragdoll->IsRagdoll());
  for (Rigidbody* limb : Limbs()) EXPECT_TRUE(limb->isKinematic) << limb->object().name();
  EXPECT_NEAR(head->transform().position().y, 2, 1e-4f);
  EXPECT_FALSE(joints[0]->IsHolding());
  root->transform().SetPosition({1, 0, 0});
  Frames(1);
  EXPECT_NEAR(head->transform().position().x, 1, 1e-4f);
  const RaycastHit hit = Cast({1, 5, 0}, {0, -1, 0});
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.rigidbody(), head);

  ragdoll->SetRagdoll(true);
  EXPECT_TRUE(ragdoll->IsRagdoll());
  EXPECT_TRUE(ragdoll->isRagdoll);
  EXPECT_FALSE(animator->enabled());
  EXPECT_FALSE(animation->enabled());
  EXPECT_FALSE(pose->enabled());
  for (Rigidbody* limb : Limbs()) EXPECT_FALSE(limb->isKinematic) << limb->object().name();
  // The character's own body is not a limb.
  EXPECT_TRUE(rootBody->isKinematic);
  for (Joint* joint : joints) EXPECT_TRUE(joint->IsHolding());

  Frames(200);
  for (Rigidbody* limb : Limbs()) EXPECT_LT(limb->transform().position().y, 0.6f);
  EXPECT_LT(Gap(joints[0], {0, 0.2f, 0}), 0.05f);
  EXPECT_LT(Gap(joints[1], {0, 0.35f, 0}), 0.05f);

  // Back to the animation: the limbs stay where they fell, moved by nothing but it.
  const Vec3 fallen = head->transform().position();
  ragdoll->SetRagdoll(false);
  EXPECT_FALSE(ragdoll->IsRagdoll());
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(animation->enabled());
  EXPECT_TRUE(pose->enabled());
  for (Rigidbody* limb : Limbs()) EXPECT_TRUE(limb->isKinematic);
  for (Joint* joint : joints) EXPECT_FALSE(joint->IsHolding());
  Frames(50);
  EXPECT_TRUE(Approximately(head->transform().position(), fallen));
}

TEST_F(RagdollTest, LimbsKeepTheVelocityTheyHadWhenTheRagdollTakesOver) {
  Guard();
  root->AddComponent<RagdollTestWalk>();
  Frames(20);
  ragdoll->SetRagdoll(true);
  for (Rigidbody* limb : Limbs()) {
    SCOPED_TRACE(limb->object().name());
    EXPECT_NEAR(limb->velocity().x, 3, 0.05f);
    EXPECT_NEAR(limb->velocity().y, 0, 0.05f);
  }
}

TEST_F(RagdollTest, ACharacterThatStartsAsARagdollFallsAtOnce) {
  Guard(true);
  Frames(100);
  EXPECT_FALSE(animator->enabled());
  for (Rigidbody* limb : Limbs()) EXPECT_FALSE(limb->isKinematic);
  EXPECT_LT(head->transform().position().y, 1);
}

}  // namespace
}  // namespace physics_test
