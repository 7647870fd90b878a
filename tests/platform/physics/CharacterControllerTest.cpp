#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using namespace platform;

constexpr float kFall = -5;  // metres per second, as a walker's gravity

class CharacterControllerTest : public PhysicsScene {
 protected:
  // A walker whose object stands at its feet.
  CharacterController* Player(const Vec3& feet) {
    auto* cc = Make("Player", feet)->AddComponent<CharacterController>();
    cc->center = {0, 0.9f, 0};
    return cc;
  }

  // Walks at `velocity` (metres per second, across) with the walker's gravity for `frames`.
  int Walk(CharacterController* cc, const Vec3& velocity, int frames) {
    int flags = 0;
    for (int i = 0; i < frames; ++i) {
      flags |= cc->Move((velocity + Vec3{0, kFall, 0}) * kStep);
      Frames(1);
    }
    return flags;
  }

  Vec3 Feet(const CharacterController* cc) const { return cc->transform().position(); }

  // A slab turned `degrees` about z whose top rises from the ground at x = 2 towards +x.
  void Ramp(float degrees) {
    const float a = degrees * kDegToRad;
    BoxCollider* ramp = Box(
        "Ramp", {2 + 5 * std::cos(a) + 0.1f * std::sin(a), 5 * std::sin(a) - 0.1f * std::cos(a), 0},
        {10, 0.2f, 6});
    ramp->transform().SetLocalEulerAngles({0, 0, degrees});
  }
};

TEST_F(CharacterControllerTest, StandsAndWalksOnTerrain) {
  SceneObject* ground = Make("Terrain", {-32, 0, -32});
  auto* terrain = ground->AddComponent<TerrainCollider>();
  auto* field = ground->AddComponent<HeightField>();
  field->resolution = 33;
  field->size = {64, 4, 64};
  for (int z = 0; z < 33; ++z)
    for (int x = 0; x < 33; ++x)
      field->heights.push_back(0.5f + 0.25f * std::sin(0.3f * static_cast<float>(x)) *
                                          std::cos(0.2f * static_cast<float>(z)));
  CharacterController* cc = Player({0.5f, terrain->HeightAt(0.5f, 0.5f) + 2, 0.5f});
  Frames(1);

  EXPECT_FALSE(cc->Move({0, kFall * kStep, 0}) & CharacterController::kBelow);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_TRUE(Approximately(cc->velocity(), {0, kFall, 0}, 1e-3f));
  Walk(cc, {}, 40);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet(cc).y, terrain->HeightAt(Feet(cc).x, Feet(cc).z), 0.03f);

  // Across the hills it keeps its feet on the ground.
  for (int i = 0; i < 150; ++i) {
    const int flags = cc->Move(Vec3{3 * kStep, kFall * kStep, 1 * kStep});
    Frames(1);
    ASSERT_TRUE(flags & CharacterController::kBelow) << "frame " << i;
    const Vec3 feet = Feet(cc);
    ASSERT_NEAR(feet.y, terrain->HeightAt(feet.x, feet.z), 0.05f) << "frame " << i;
  }
  EXPECT_NEAR(Feet(cc).x, 0.5f + 150 * 3 * kStep, 0.05f);
  EXPECT_NEAR(Feet(cc).z, 0.5f + 150 * kStep, 0.05f);
}

// A standing walker is answered from its last walk only while nothing around it changes: what
// is taken away, moved, made a trigger or put under it counts at once.
TEST_F(CharacterControllerTest, AStandingWalkerFeelsEveryChangeUnderIt) {
  enum class Change { kMoveAway, kSwitchOff, kMakeTrigger, kLower, kSlabUnderFeet, kFarMoves };
  struct Case {
    const char* what;
    Change change;
    bool grounded;  // the walk right after the change
    float lo, hi;   // the feet a second later, against where they stood
  };
  const std::vector<Case> cases = {
      {"floor moved away", Change::kMoveAway, false, -3, -2},
      {"floor switched off", Change::kSwitchOff, false, -3, -2},
      {"floor made a trigger", Change::kMakeTrigger, false, -3, -2},
      {"floor lowered", Change::kLower, false, -1.05f, -0.95f},
      {"a slab slid in under the feet", Change::kSlabUnderFeet, true, 0.1f, 0.2f},
      {"something far away moved", Change::kFarMoves, true, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    scene = &engine.NewScene("Physics");
    BoxCollider* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider* far = Box("Far", {50, 0, 50}, {1, 1, 1});
    Box("Below", {0, -3, 0}, {30, 1, 30});
    CharacterController* cc = Player({0, 0.2f, 0});
    Walk(cc, {}, 60);
    ASSERT_TRUE(cc->isGrounded());
    const float standing = Feet(cc).y;
    Walk(cc, {}, 5);
    EXPECT_EQ(Feet(cc).y, standing);  // at rest
    switch (k.change) {
      case Change::kMoveAway:
        floor->transform().SetPosition({40, -0.5f, 0});
        break;
      case Change::kSwitchOff:
        floor->SetEnabled(false);
        break;
      case Change::kMakeTrigger:
        floor->isTrigger = true;
        floor->ApplySettings();
        break;
      case Change::kLower:
        floor->transform().SetPosition({0, -1.5f, 0});
        break;
      case Change::kSlabUnderFeet:
        Box("Slab", {0, 0.05f, 0}, {2, 0.2f, 2});
        break;
      case Change::kFarMoves:
        far->transform().SetPosition({60, 0, 60});
        break;
    }
    Frames(1);
    Walk(cc, {}, 1);
    EXPECT_EQ(cc->isGrounded(), k.grounded);
    Walk(cc, {}, 60);
    EXPECT_GE(Feet(cc).y, standing + k.lo);
    EXPECT_LE(Feet(cc).y, standing + k.hi);
  }
}

TEST_F(CharacterControllerTest, WallsStopItAndItSlidesAlongThem) {
  Ground();
  Box("Wall", {5, 2, 0}, {1, 4, 40});
  CharacterController* cc = Player({0, 0, 0});
  const int flags = Walk(cc, {3, 0, 0}, 100);
  EXPECT_TRUE(flags & CharacterController::kSides);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(Feet(cc).x, 4.5f - cc->radius, 0.02f);
  EXPECT_NEAR(Feet(cc).z, 0, 1e-3f);
  EXPECT_LT(std::abs(cc->velocity().x), 0.01f);

  // Pressing into it at an angle, it moves along it at the speed along it.
  Walk(cc, {3, 0, 2}, 50);
  EXPECT_NEAR(Feet(cc).x, 4.5f - cc->radius, 0.02f);
  EXPECT_NEAR(Feet(cc).z, 50 * 2 * kStep, 0.05f);
}

TEST_F(CharacterControllerTest, StepsUpLowLedgesAndGentleSlopesOnly) {
  struct Case {
    const char* what;
    float ledge;  // height of a block ahead, or 0 for a ramp
    float rampDegrees;
    bool climbs;
  } cases[] = {
      {"low ledge", 0.2f, 0, true},
      {"high ledge", 0.5f, 0, false},
      {"gentle ramp", 0, 30, true},
      {"steep ramp", 0, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene = &engine.NewScene(c.what);
    Ground();
    if (c.ledge > 0)
      Box("Ledge", {6, c.ledge / 2, 0}, {8, c.ledge, 6});
    else
      Ramp(c.rampDegrees);
    CharacterController* cc = Player({0, 0, 0});
    Walk(cc, {2, 0, 0}, 150);
    if (c.ledge > 0 && c.climbs) {
      EXPECT_GT(Feet(cc).x, 4);
      EXPECT_NEAR(Feet(cc).y, c.ledge, 0.03f);
    } else if (c.climbs) {
      EXPECT_GT(Feet(cc).y, 1.5f);
    } else {
      EXPECT_LT(Feet(cc).x, 2.1f);
      EXPECT_LT(Feet(cc).y, 0.05f);
    }
    EXPECT_TRUE(cc->isGrounded());
  }
}

TEST_F(CharacterControllerTest, CountsAsABodyForTriggersAndIsPushedOutOfWhatMovesIntoIt) {
  Ground();
  BoxCollider* zone = Box("Zone", {3, 1, 0}, {2, 2, 2});
  zone->isTrigger = true;
  auto* zoneLog = zone->object().AddComponent<ContactLog>();
  CharacterController* cc = Player({0, 0, 0});
  auto* playerLog = cc->object().AddComponent<ContactLog>();
  Walk(cc, {3, 0, 0}, 100);
  EXPECT_NEAR(Feet(cc).x, 6, 1e-3f);  // a trigger does not stop it
  EXPECT_EQ(zoneLog->Count("Enter:Player"), 1);
  EXPECT_EQ(zoneLog->Count("Exit:Player"), 1);
  EXPECT_EQ(playerLog->Count("Enter:Zone"), 1);
  EXPECT_EQ(playerLog->Count("Exit:Zone"), 1);

  // A door swung into it pushes it aside on its next move.
  const Vec3 before = Feet(cc);
  BoxCollider* door = Box("Door", {before.x + 0.5f, 1, 0}, {0.6f, 2, 2});
  door->object().AddComponent<Rigidbody>()->isKinematic = true;
  Frames(1);
  cc->Move({0, kFall * kStep, 0});
  EXPECT_LT(Feet(cc).x, before.x + 0.5f - 0.3f - cc->radius + 0.02f);
  EXPECT_NEAR(Feet(cc).z, 0, 1e-3f);

  // Switched off, it does not move.
  cc->SetEnabled(false);
  const Vec3 still = Feet(cc);
  EXPECT_EQ(cc->Move({1, 0, 0}), CharacterController::kNone);
  EXPECT_TRUE(Approximately(Feet(cc), still));
}

}  // namespace
}  // namespace physics_test
