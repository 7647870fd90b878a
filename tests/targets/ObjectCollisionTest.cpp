// The falling load: it crushes a guard that is still on its feet, takes it off the level's
// count, and completes the level one second plus two seconds after the last one.

#include "targets/ObjectCollision.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kits/Ragdoll.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Text.h"
#include "support/RunFor.h"
#include "targets/Enemy.h"
#include "weapon/Hit_Body.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

// Handles to one built guard: the root carries the controller, walker and ragdoll, and the spine
// child carries the collider that gets struck. The pointers are raw and the ragdoll stays null
// when the guard is made without one. They must not be followed once the guard has been taken
// away.
struct Guard {
  SceneObject* root = nullptr;
  SceneObject* spine = nullptr;
  platform::Ragdoll* ragdoll = nullptr;
  platform::CharacterController* controller = nullptr;
  Enemy* walker = nullptr;
};

class ObjectCollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Mission", 1);
    gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
    victory = scene->CreateObject("Victory");
    // Starts inactive, so seeing it active later shows that the level's completion ran through.
    victory->SetActive(false);
    gm->victoryObj = victory;
    gm->enemydefeat = scene->CreateObject("Kills")->AddComponent<platform::Text>();
    // The load has no collider or rigidbody here, so it meets nothing by itself; tests either call
    // Hit or add those parts.
    load = scene->CreateObject("Crate")->AddComponent<ObjectCollision>();
  }

  // The tag goes to the spine only, while the root is tagged "EnemyParent" in each case. The spine
  // sits 1 unit above `at`, so its box reaches from 0.6 to 1.4 over the guard's feet.
  Guard MakeGuard(Vec3 at, bool withRagdoll = true, const char* tag = "Enemy") {
    Guard g;
    g.root = scene->CreateObject("Guard");
    g.root->SetTag("EnemyParent");
    g.root->transform().SetPosition(at);
    g.controller = g.root->AddComponent<platform::CharacterController>();
    g.walker = g.root->AddComponent<Enemy>();
    if (withRagdoll) g.ragdoll = g.root->AddComponent<platform::Ragdoll>();
    g.spine = scene->CreateObject("Spine", &g.root->transform());
    g.spine->SetTag(tag);
    g.spine->transform().SetLocalPosition({0, 1, 0});
    g.spine->AddComponent<platform::BoxCollider>()->size = {0.6f, 0.8f, 0.4f};
    // Links the struck part to the root, where the ragdoll, controller and walker sit.
    g.spine->AddComponent<Hit_Body>()->RootObject = g.root;
    return g;
  }

  // The load lands on the guard's body.
  void Hit(const Guard& g) {
    platform::Collision c;
    c.collider = g.spine->GetComponent<platform::Collider>();
    c.relativeVelocity = {0, 6, 0};
    // Calls the load's collision handler directly, so the effect is there on return and no frame
    // has to run between Hit and the checks.
    platform::ComponentHooks::CollisionEnter(*load, c);
  }

  // The count is written after the two frames, so a test begins from exactly `guards`, whatever
  // the components did to it while starting.
  void Start(int guards) {
    engine.RunFrames(2);
    gm->EnemiesLeft = guards;
  }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
  SceneObject* victory = nullptr;
  ObjectCollision* load = nullptr;
};

TEST_F(ObjectCollisionTest, TheLastGuardCrushedCompletesTheLevelOnePlusTwoSecondsLater) {
  Guard first = MakeGuard({0, 0, 0});
  Guard last = MakeGuard({5, 0, 0});
  Start(2);
  // A Ref turns false once its object is destroyed, which the raw pointer in `first` cannot show.
  platform::Ref<SceneObject> firstBody(first.root);
  platform::LogCapture log;

  Hit(first);
  EXPECT_EQ(log.Count("FallCube"), 1);
  EXPECT_TRUE(first.ragdoll->IsRagdoll());
  EXPECT_FALSE(first.controller->enabled());
  EXPECT_EQ(first.walker->Speed, 0);
  EXPECT_EQ(gm->EnemiesLeft, 1);
  // The text reads guards defeated out of the total: 2 at the start with 1 left gives "1 / 2".
  EXPECT_EQ(gm->enemydefeat->text, "1 / 2");
  // Waits past the one second delay, so a completion wrongly begun by the first guard would be
  // running by now.
  RunFor(engine, 1.2f);
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));  // one still stands
  RunFor(engine, 1.7f);
  EXPECT_TRUE(firstBody);
  // 1.2 + 1.7 leaves the body present at 2.9 s, and this step takes the time to 3.1 s, so the
  // removal is pinned between the two.
  RunFor(engine, 0.2f);
  EXPECT_FALSE(firstBody);  // taken away 3 s after the crush

  Hit(last);
  EXPECT_EQ(gm->EnemiesLeft, 0);
  EXPECT_EQ(gm->enemydefeat->text, "2 / 2");
  // The waits bracket both delays: the sequence is off at 0.95 s and on at 1.05 s, then the
  // victory object is off at 2.95 s and on at 3.05 s.
  RunFor(engine, 0.95f);
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));
  RunFor(engine, 0.1f);
  EXPECT_TRUE(gm->IsSequenceRunning("LevelComplete"));
  RunFor(engine, 1.9f);
  EXPECT_FALSE(victory->activeSelf());
  RunFor(engine, 0.1f);
  EXPECT_TRUE(victory->activeSelf());
}

struct IgnoredCase {
  const char* label;
  bool withRagdoll;
  bool alreadyRagdoll;
  const char* tag;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of IgnoredCase;
// failures then show the label instead of raw bytes.
void PrintTo(const IgnoredCase& c, std::ostream* os) {
  *os << c.label;
}

class Ignored : public ObjectCollisionTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(Ignored, LeavesTheBodyAndTheCountAlone) {
  const IgnoredCase& c = GetParam();
  Guard g = MakeGuard({0, 0, 0}, c.withRagdoll, c.tag);
  Start(1);
  // Set on the ragdoll itself, past the load, so the controller stays enabled and the speed stays
  // at 3. The checks below can then tell whether Hit changed either.
  if (c.alreadyRagdoll) g.ragdoll->SetRagdoll(true);
  platform::LogCapture log;

  Hit(g);
  // Longer than both the 3 s removal and the 1 + 2 s completion, so a late effect would show as
  // well.
  RunFor(engine, 3.5f);
  EXPECT_EQ(gm->EnemiesLeft, 1);
  EXPECT_EQ(log.Count("FallCube"), 0);
  EXPECT_TRUE(g.controller->enabled());
  // The fixture never sets Speed, so 3 is the value the walker has by itself.
  EXPECT_EQ(g.walker->Speed, 3);
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));
  EXPECT_NE(scene->Find("Guard"), nullptr);
}

// The labels become test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, Ignored,
                         ::testing::Values(IgnoredCase{"AlreadyARagdoll", true, true, "Enemy"},
                                           IgnoredCase{"NotAGuard", true, false, "Untagged"},
                                           IgnoredCase{"CannotFall", false, false, "Enemy"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Here the physics system delivers the collision instead of Hit. The crate's underside starts at
// 2.5 and the spine's box ends at 1.4, so it has to fall before it can touch the body.
TEST_F(ObjectCollisionTest, ACrateDroppedOnAGuardCrushesItOnce) {
  Guard g = MakeGuard({0, 0, 0});
  auto* crate = &load->object();
  crate->transform().SetPosition({0, 3, 0});
  crate->AddComponent<platform::BoxCollider>()->size = {1, 1, 1};
  crate->AddComponent<platform::Rigidbody>()->mass = 50;
  // With three guards counted, a second contact that also counted would leave 1 instead of 2.
  Start(3);
  RunFor(engine, 1.5f);
  EXPECT_TRUE(g.ragdoll->IsRagdoll());
  EXPECT_EQ(gm->EnemiesLeft, 2);
}

}  // namespace
