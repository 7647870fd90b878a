// The charge-start marker: the first head or body zone of a charging dinosaur to run through it
// marks a point three units ahead of the dinosaur; later entries and other colliders leave the
// mark alone, and a dinosaur that is gone is at the origin.

#include "targets/GetPosition.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "targets/AttackerMove.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

class GetPositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Charge");
    SceneObject* volume = scene->CreateObject("ChargeStart");
    volume->transform().SetPosition({0, 1, 10});
    auto* box = volume->AddComponent<platform::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 2, 2};
    marker = volume->AddComponent<GetPosition>();
    dino = scene->CreateObject("Raptor");
    dino->transform().SetPosition({0, 0, -20});
    auto* body = dino->AddComponent<platform::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    marker->dino = dino;
  }

  SceneObject* Zone(const std::string& name, const std::string& tag, Vec3 at) {
    SceneObject* zone = scene->CreateObject(name, &dino->transform());
    zone->SetTag(tag);
    zone->transform().SetLocalPosition(at);
    zone->AddComponent<platform::SphereCollider>()->isTrigger = true;
    // It joins the physics world where it was made.
    engine.RunFrames(2);
    return zone;
  }

  // The dinosaur walks up to the marker, or back out of it.
  void StepTo(float z) {
    dino->transform().SetPosition({0, 0, z});
    engine.RunFrames(3);
  }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GetPosition* marker = nullptr;
  SceneObject* dino = nullptr;
};

TEST_F(GetPositionTest, TheFirstCountingEntryMarksTheChargeStart) {
  dino->AddComponent<AttackerMove>()->SetEnabled(false);
  SceneObject* neck = Zone("Neck", "Animal", {0, 1, 0});
  StepTo(9.5f);
  EXPECT_EQ(marker->count, 0);

  StepTo(-20);
  neck->SetActive(false);
  Zone("Headcollider", "Animal", {0, 1, 0});
  StepTo(9.5f);
  EXPECT_EQ(marker->count, 1);
  EXPECT_FLOAT_EQ(marker->startPos, 12.5f);

  StepTo(-20);
  StepTo(10.5f);
  EXPECT_EQ(marker->count, 1);
  EXPECT_FLOAT_EQ(marker->startPos, 12.5f);
}

TEST_F(GetPositionTest, WithoutAChargingDinosaurInTheSceneNothingIsMarked) {
  Zone("Deathcollider", "Animal", {0, 1, 0});
  StepTo(9.5f);
  EXPECT_EQ(marker->count, 0);
  EXPECT_EQ(marker->startPos, 0);
}

TEST_F(GetPositionTest, TheDinosaurIsAtTheOriginOnceItIsGone) {
  dino->transform().SetPosition({4, 0, 7});
  EXPECT_FLOAT_EQ(marker->StartPositionDino(), 10);
  EXPECT_EQ(marker->EndPositionOfDino(), (Vec3{4, 0, 7}));
  scene->Destroy(dino);
  engine.RunFrame();
  EXPECT_EQ(marker->EndPositionOfDino(), Vec3{});
  // The mark it left stays.
  EXPECT_FLOAT_EQ(marker->StartPositionDino(), 10);
}

}  // namespace
