// Made-up motions picked from clip names, read from a model's clip player each frame.

#include "platform/render/AnimatedPose.h"

#include <gtest/gtest.h>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace platform {
namespace {

// The turn of a pose about one axis, in degrees (signed by the axis).
float TurnAbout(const AnimatedPose::LocalPose& p, const Vec3& axis) {
  const Vec3 q{p.rotation.x, p.rotation.y, p.rotation.z};
  return 2 * std::atan2(Vec3::Dot(q, axis), p.rotation.w) * kRadToDeg;
}

TEST(AnimatedPoseTest, ClipNamesPickTheMotion) {
  using P = AnimatedPose;
  // Walking: diagonal legs swing together about the hip, the other pair half a stride on. A
  // stride starts with the foot reaching forward and ends with it pushed back.
  const float stance = P::kStance;
  const auto fl = P::PoseOf("walk", "Leg FL", 0.25f), br = P::PoseOf("walk", "Leg BR", 0.25f);
  EXPECT_NEAR(TurnAbout(P::PoseOf("walk", "Leg FL", 0), Vec3::Right()), -P::kStrideDegrees, 1e-3f);
  EXPECT_NEAR(TurnAbout(P::PoseOf("walk", "Leg FL", stance - 1e-4f), Vec3::Right()),
              P::kStrideDegrees, 0.1f);
  EXPECT_NEAR(TurnAbout(br, Vec3::Right()), TurnAbout(fl, Vec3::Right()), 1e-3f);
  EXPECT_NEAR(TurnAbout(P::PoseOf("walk", "Leg FR", 0.25f), Vec3::Right()),
              TurnAbout(P::PoseOf("walk", "Leg FL", 0.75f), Vec3::Right()), 1e-3f);
  EXPECT_EQ(fl.pivot, (Vec3{0, 0.5f, 0}));
  // Looping clips keep moving past 1.
  EXPECT_NEAR(TurnAbout(P::PoseOf("walk", "Leg FL", 1.25f), Vec3::Right()),
              TurnAbout(fl, Vec3::Right()), 1e-2f);
  // Running swings further than walking.
  EXPECT_GT(std::fabs(TurnAbout(P::PoseOf("Run", "Leg FL", 0), Vec3::Right())),
            P::kStrideDegrees * 1.5f);
  // Words count where they begin a word of the name: the dinosaurs' "IdleAtk1" stands about,
  // "eat" grazes with the head down.
  EXPECT_NEAR(TurnAbout(P::PoseOf("IdleAtk1", "Head", 0.5f), Vec3::Right()), 0, 1e-3f);
  EXPECT_GT(TurnAbout(P::PoseOf("eat", "Head", 0.5f), Vec3::Right()), 30);
  EXPECT_GT(TurnAbout(P::PoseOf("Boar_Eat", "Head", 0.5f), Vec3::Right()), 30);

  // Dying: the model falls on its side and stays there.
  EXPECT_NEAR(TurnAbout(P::PoseOf("death", "", 1), Vec3::Forward()), 88, 0.5f);
  EXPECT_NEAR(TurnAbout(P::PoseOf("Deer_Death", "", 0), Vec3::Forward()), 0, 1e-3f);
  EXPECT_NEAR(TurnAbout(P::PoseOf("death", "", 3), Vec3::Forward()), 88, 0.5f);

  // The scope comes up to the eye when opening and goes back when closing.
  EXPECT_TRUE(Approximately(P::PoseOf("ScopeOpen", "", 1).offset, {-0.22f, 0.12f, -0.1f}));
  EXPECT_TRUE(P::PoseOf("ScopeOpen", "", 0).IsRest());
  EXPECT_TRUE(Approximately(P::PoseOf("ScopeClose", "", 0).offset, {-0.22f, 0.12f, -0.1f}));
  EXPECT_TRUE(P::PoseOf("ScopeClose", "", 1).IsRest());

  // Working the bolt: the Bolt part slides back half way through, then home again.
  EXPECT_LT(P::PoseOf("Reload", "Bolt", 0.5f).offset.z, -0.05f);
  EXPECT_TRUE(P::PoseOf("Reload", "Bolt", 1).IsRest());
  EXPECT_LT(P::PoseOf("Shoot", "", 0.15f).offset.z, -0.05f);

  // Death wins over the other words in a name; unknown clips leave the model at rest.
  EXPECT_NEAR(TurnAbout(P::PoseOf("walk death", "", 1), Vec3::Forward()), 88, 0.5f);
  EXPECT_TRUE(P::PoseOf("wave", "", 0.5f).IsRest());
  EXPECT_TRUE(P::PoseOf("walk", "Antlers", 0.3f).IsRest());
}

TEST(AnimatedPoseTest, ContentMayAddMotions) {
  AnimatedPose::DefineMotion("Wave", [](std::string_view part, float phase) {
    AnimatedPose::LocalPose p;
    if (part == "arm r") p.offset = {0, phase, 0};
    return p;
  });
  EXPECT_FLOAT_EQ(AnimatedPose::PoseOf("big wave", "Arm R", 0.5f).offset.y, 0.5f);
  EXPECT_TRUE(AnimatedPose::PoseOf("big wave", "Arm L", 0.5f).IsRest());
}

TEST(AnimatedPoseCacheTest, AClipAlreadyShownTakesAMotionDefinedLater) {
  EXPECT_TRUE(AnimatedPose::PoseOf("slow nod", "Head", 0.5f).IsRest());
  AnimatedPose::DefineMotion("Nod", [](std::string_view part, float phase) {
    AnimatedPose::LocalPose p;
    if (part == "head") p.offset = {0, -phase, 0};
    return p;
  });
  EXPECT_FLOAT_EQ(AnimatedPose::PoseOf("slow nod", "Head", 0.5f).offset.y, -0.5f);
  EXPECT_FLOAT_EQ(AnimatedPose::PoseOf("Slow Nod", "HEAD", 0.25f).offset.y, -0.25f);
}

class AnimatedPoseModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    deer_ = engine_.scene().CreateObject("Deer");
    deer_->SetActive(false);
    for (const char* name : {"Body", "Leg FL", "Leg FR", "Leg BL", "Leg BR", "Head"})
      engine_.scene().CreateObject(name, &deer_->transform());
    animation_ = deer_->AddComponent<Animation>();
    for (const char* clip : {"walk", "death", "idle"}) {
      std::string error;
      auto c = AssetLibrary::Get<AnimationClip>(clip, &error);
      ASSERT_TRUE(c) << error;
      animation_->clips.push_back(c);
    }
    animation_->playAutomatically = false;
    pose_ = deer_->AddComponent<AnimatedPose>();
    deer_->SetActive(true);
  }
  const AnimatedPose::MovedObject* Moved(const std::string& name) const {
    for (const auto& m : pose_->movedObjects())
      if (m.part && m.part->name() == name) return &m;
    return nullptr;
  }
  Engine engine_;
  SceneObject* deer_ = nullptr;
  Animation* animation_ = nullptr;
  AnimatedPose* pose_ = nullptr;
};

TEST_F(AnimatedPoseModelTest, ShowsWhatTheClipPlayerPlays) {
  engine_.RunFrames(2);
  EXPECT_TRUE(pose_->clipShown().empty());
  EXPECT_TRUE(pose_->movedObjects().empty());

  ASSERT_TRUE(animation_->Play("walk"));
  engine_.RunFrames(15);  // a quarter of the one-second stride
  EXPECT_EQ(pose_->clipShown(), "walk");
  EXPECT_NEAR(pose_->phaseShown(), 0.25f, 0.02f);
  ASSERT_TRUE(Moved("Leg FL"));
  ASSERT_TRUE(Moved("Leg BR"));
  EXPECT_FALSE(Moved("Body"));
  EXPECT_NEAR(TurnAbout(Moved("Leg FL")->pose, Vec3::Right()),
              TurnAbout(Moved("Leg BR")->pose, Vec3::Right()), 1e-3f);
  // Only the drawing moves: the legs' transforms keep their rest pose.
  EXPECT_EQ(deer_->transform().Find("Leg FL")->localRotation(), Quat::Identity());

  ASSERT_TRUE(animation_->Play("death"));
  engine_.RunFrames(200);
  EXPECT_EQ(pose_->clipShown(), "death");
  ASSERT_TRUE(Moved("Deer"));
  EXPECT_NEAR(TurnAbout(Moved("Deer")->pose, Vec3::Forward()), 88, 0.5f);

  pose_->amount = 0.5f;
  engine_.RunFrame();
  EXPECT_NEAR(TurnAbout(Moved("Deer")->pose, Vec3::Forward()), 44, 0.5f);
  animation_->Stop();
  engine_.RunFrame();
  EXPECT_TRUE(pose_->movedObjects().empty());
}

// Limbs swing from the top of what is drawn of them, and head and neck bend together from the
// model's bend point (the base of the neck), however each is placed, turned or scaled.
TEST_F(AnimatedPoseModelTest, PartsTurnAboutTheirJoints) {
  deer_->transform().Find("Leg FL")->object().AddComponent<MeshRenderer>()->SetMesh(
      "box:0.1,0.6,0.1");
  Transform& head = *deer_->transform().Find("Head");
  head.SetLocalPosition({0, 1.6f, 0.85f});
  head.SetLocalScale({1.3f, 1.3f, 1.3f});
  SceneObject* neck = engine_.scene().CreateObject("Neck", &deer_->transform());
  neck->transform().SetLocalPosition({0, 1.33f, 0.72f});
  neck->transform().SetLocalRotation(Quat::Euler(30, 0, 0));
  const Vec3 bend{0, 1.13f, 0.6f};
  pose_->bendPoint = bend;
  ASSERT_TRUE(animation_->Play("walk"));
  engine_.RunFrames(10);
  ASSERT_TRUE(Moved("Leg FL"));
  EXPECT_TRUE(Approximately(Moved("Leg FL")->pose.pivot, {0, 0.3f, 0}));
  // The bend point, taken from each part's space back to the model's, is where it was.
  for (const char* name : {"Head", "Neck"}) {
    SCOPED_TRACE(name);
    const AnimatedPose::MovedObject* m = Moved(name);
    ASSERT_TRUE(m);
    const Transform& t = deer_->transform().Find(name)->object().transform();
    EXPECT_TRUE(Approximately(
        t.localPosition() + t.localRotation() * Vec3::Scale(t.localScale(), m->pose.pivot), bend));
  }
}

}  // namespace
}  // namespace platform
