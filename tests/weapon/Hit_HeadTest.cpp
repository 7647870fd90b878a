// Head and body zones of human targets under real bullets: the zone's multiplier on the
// bullet's damage, cut toward zero, reaches the body's hit points with the shot's distance; the
// killing shot throws the struck limb; zones without a body to hurt stay inert.

#include "weapon/Hit_Head.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/core/Engine.h"
#include "platform/kits/Ragdoll.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "targets/DamageManager.h"
#include "targets/StairDismount.h"
#include "weapon/AS_Bullet.h"
#include "weapon/Hit_Body.h"

namespace {

using platform::Quat;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

class Hit_HeadTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(); }
  void TearDown() override { MainMenuController::modeType = 0; }

  void Build() {
    scene = &engine.NewScene("Gameplay", 1);
    scene->BeginLoading();
    Make("UIController")->AddComponent<UIController>();
    gm = Make("GameManager")->AddComponent<GameManager>();
  }

  void Open() {
    scene->FinishLoading();
    engine.RunFrame();
    gm->EnemiesLeft = 2;
  }

  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, Vec3 at = {}) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().SetPosition(at);
    return o;
  }

  // A guard 10 units down the range: a chest and, above its walking capsule, a head.
  void Guard(bool withDamageManager = true) {
    root = Make("Guard", nullptr, {0, 0, 10});
    root->SetTag("EnemyParent");
    SceneObject* chest = Make("Chest", root, {0, 1.3f, 10});
    chest->AddComponent<platform::BoxCollider>()->size = {0.5f, 0.8f, 0.3f};
    chestBody = chest->AddComponent<platform::Rigidbody>();
    body = chest->AddComponent<Hit_Body>();
    SceneObject* headObject = Make("Head", chest, {0, 2.2f, 10});
    headObject->AddComponent<platform::SphereCollider>()->radius = 0.15f;
    headBody = headObject->AddComponent<platform::Rigidbody>();
    headObject->AddComponent<platform::Joint>()->connectedBody = chestBody;
    head = headObject->AddComponent<Hit_Head>();
    if (withDamageManager) damage = root->AddComponent<DamageManager>();
    root->AddComponent<platform::CharacterController>()->center = {0, 1, 0};
    ragdoll = root->AddComponent<platform::Ragdoll>();
    root->AddComponent<StairDismount>();
  }

  // A bullet from the muzzle at height `y`, straight down the range; it strikes in the next
  // frame.
  AS_Bullet* Fire(float y, int damage) {
    SceneObject* o = Make("Bullet", nullptr, {0, y, 0});
    o->SetTag("Bullet");
    o->transform().SetRotation(Quat::LookRotation({0, 0, 1}));
    o->AddComponent<platform::Rigidbody>()->SetUseGravity(false);
    auto* bullet = o->AddComponent<AS_Bullet>();
    bullet->Damage = damage;
    return bullet;
  }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
  SceneObject* root = nullptr;
  platform::Rigidbody* chestBody = nullptr;
  platform::Rigidbody* headBody = nullptr;
  Hit_Body* body = nullptr;
  Hit_Head* head = nullptr;
  DamageManager* damage = nullptr;
  platform::Ragdoll* ragdoll = nullptr;
};

TEST_F(Hit_HeadTest, AZoneScalesTheBulletsDamageAndCutsItTowardZero) {
  struct Case {
    const char* label;
    bool atHead;
    float mult;
    int bulletDamage;
    int hpLeft;
  };
  const Case cases[] = {
      {"HeadAtHalf", true, 0.5f, 35, 83},
      {"BodyTwoAndAHalfTimes", false, 2.5f, 10, 75},
      {"HeadAThird", true, 0.33f, 10, 97},
      {"BodyAtOne", false, 1, 60, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Build();
    Guard();
    head->DamageMult = body->DamageMult = c.mult;
    Open();
    const float y = c.atHead ? 2.2f : 1.3f;
    Fire(y, c.bulletDamage);
    engine.RunFrame();
    // The bullet's own plain damage message reaches the body too, and takes nothing.
    EXPECT_EQ(damage->hp, c.hpLeft);
    EXPECT_FALSE(damage->isDead);
    // From the muzzle to where it went in, 0.15 short of the limb's middle.
    EXPECT_NEAR(damage->distancedamage, 9.85f, 1e-3f);
  }
}

TEST_F(Hit_HeadTest, TheKillingShotThroughTheHeadThrowsTheHeadLimb) {
  Guard();
  head->Suffix = 2;
  head->DamageMult = 0.5f;
  Open();
  Fire(2.2f, 35);
  engine.RunFrame();
  ASSERT_EQ(damage->hp, 83);
  EXPECT_FALSE(ragdoll->IsRagdoll());

  Fire(2.2f, 200);
  engine.RunFrame();
  EXPECT_EQ(damage->hp, -17);
  EXPECT_TRUE(damage->isDead);
  EXPECT_TRUE(ragdoll->IsRagdoll());
  auto* dismount = root->GetComponent<StairDismount>();
  EXPECT_EQ(dismount->impactTarget.get(), headBody);
  EXPECT_TRUE(platform::Approximately(dismount->impact, Vec3{0, 0, 2}));
  EXPECT_EQ(gm->EnemiesLeft, 1);
  engine.RunFrames(15);
  EXPECT_GT(headBody->transform().position().z, 10.2f);
}

TEST_F(Hit_HeadTest, ZonesFindTheBodyOnTheirRootOrStayInert) {
  // Left empty in the scene, a zone takes its target's DamageManager on the first frame.
  Guard();
  Open();
  EXPECT_EQ(head->damageManage.get(), damage);
  EXPECT_EQ(body->damageManage.get(), damage);

  // A target without one: the zones stay empty and a strike hurts nothing.
  Build();
  Guard(false);
  SceneObject* other = Make("Other guard", nullptr, {30, 0, 0});
  auto* otherDamage = other->AddComponent<DamageManager>();
  Open();
  EXPECT_FALSE(head->damageManage);
  AS_Bullet* shot = Fire(2.2f, 500);
  engine.RunFrame();
  EXPECT_TRUE(shot->destroyed);
  EXPECT_FALSE(ragdoll->IsRagdoll());
  EXPECT_EQ(otherDamage->hp, 100);
  EXPECT_EQ(gm->EnemiesLeft, 2);

  // The zone of a body that is gone is inert too.
  Build();
  Guard();
  other = Make("Other guard", nullptr, {30, 0, 0});
  head->damageManage = other->AddComponent<DamageManager>();
  Open();
  scene->Destroy(other);
  engine.RunFrame();
  EXPECT_FALSE(head->damageManage);
  Fire(2.2f, 500);
  engine.RunFrame();
  EXPECT_EQ(damage->hp, 100);
}

}  // namespace
