/*
 * Checks the collision world from outside, through what rays meet and which contact hooks arrive.
 * The first tests cover ray queries: masks, switched-off objects, hit order, normals, and
 * colliders that are moved or given new settings. The next ones walk or drop bodies through
 * volumes and onto the ground, stepping frame by frame, and read the ContactLog on each side. The
 * last ones change what a collider belongs to, by a scene load, a body that comes or goes, or a
 * late join. Expected numbers are worked out from the sizes and positions set up in each test, so
 * changing a shape means working them out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTestScene.h"

namespace physics_test {

SNIPER_COMPONENT_TYPE(ContactLog, platform::Component) {}

namespace {

using namespace platform;

class PhysicsWorldTest : public PhysicsScene {};

// Three walls down +z: a plain one, one on the ignore-ray-cast layer and a trigger on layer 8.
class RayMaskTest : public PhysicsScene {
 protected:
  // Each wall is 1 thick along z, so its near face lies 0.5 before its centre: at 4.5, 9.5 and
  // 14.5.
  void SetUp() override {
    Box("Plain", {0, 0, 5}, {2, 2, 1});
    Box("Ignored", {0, 0, 10}, {2, 2, 1})->object().SetLayer(kIgnoreRaycastLayer);
    BoxCollider* zone = Box("Zone", {0, 0, 15}, {2, 2, 1});
    zone->isTrigger = true;
    zone->object().SetLayer(8);
  }
};

TEST_F(RayMaskTest, MasksChooseWhatTheRayMeetsAndTriggersCount) {
  // A null `first` stands for a miss, and `distance` is then not read. The mask without bit 0
  // passes through Plain, which sits on layer 0, and meets Ignored instead. The limit of 4.4 ends
  // the ray 0.1 short of the first face.
  struct Case {
    uint32_t mask;
    float maxDistance;
    const char* first;
    float distance;
  } cases[] = {
      {kDefaultRaycastLayers, 1e30f, "Plain", 4.5f},
      {1u << kIgnoreRaycastLayer, 1e30f, "Ignored", 9.5f},
      {1u << 8, 1e30f, "Zone", 14.5f},
      {kAllLayers & ~1u, 1e30f, "Ignored", 9.5f},
      {kAllLayers, 4.4f, nullptr, 0},
      {0, 1e30f, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << std::hex << c.mask);
    const RaycastHit hit = Cast({0, 0, 0}, {0, 0, 1}, c.mask, c.maxDistance);
    if (!c.first) {
      EXPECT_EQ(hit.collider, nullptr);
      continue;
    }
    // ASSERT leaves the test on a null collider, which the next line would dereference.
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->object().name(), c.first);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_TRUE(Approximately(hit.point, {0, 0, c.distance}, 1e-3f));
    EXPECT_TRUE(Approximately(hit.normal, {0, 0, -1}, 1e-3f));
  }

  auto names = [&](uint32_t mask) {
    std::vector<std::string> out;
    for (const RaycastHit& h : Physics::RaycastAll(*scene, {0, 0, 0}, {0, 0, 1}, 100, mask))
      out.push_back(h.collider->object().name());
    return out;
  };
  // The default mask leaves out the ignore-ray-cast layer but not layer 8, so the trigger is
  // listed. The lists are compared in order, which also checks that nearer walls come first.
  EXPECT_EQ(names(kDefaultRaycastLayers), (std::vector<std::string>{"Plain", "Zone"}));
  EXPECT_EQ(names(kAllLayers), (std::vector<std::string>{"Plain", "Ignored", "Zone"}));

  // No way to go, no hit.
  EXPECT_FALSE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, 0}));
  EXPECT_FALSE(Physics::Raycast(*scene, {0, 0, 0}, {0, 0, std::nanf("")}));
  EXPECT_TRUE(Physics::RaycastAll(*scene, {std::nanf(""), 0, 0}, {0, 0, 1}).empty());
  // A ray that starts inside a collider does not meet it.
  EXPECT_EQ(CastName({0, 0, 5}, {0, 0, 1}), "Zone");
  // The object's layer is read when the ray is cast.
  scene->Find("Plain")->SetLayer(kIgnoreRaycastLayer);
  // Plain and Ignored are now both on the layer that the default mask leaves out, so the ray goes
  // on to the trigger. No frame runs between the change and the cast.
  EXPECT_EQ(CastName({0, 0, 0}, {0, 0, 1}), "Zone");
}

TEST_F(PhysicsWorldTest, InactiveObjectsAndDisabledCollidersNeverHit) {
  SceneObject* holder = Make("Holder", {0, 0, 0});
  // Near hangs under Holder so that it can be taken out in three ways: by its own component, by
  // its object, or by its parent. Far stands behind it and shows that the ray really went through.
  BoxCollider* near = Box("Near", {0, 0, 5}, {2, 2, 1}, &holder->transform());
  Box("Far", {0, 0, 10}, {2, 2, 1});
  const Vec3 from{0, 0, 0}, along{0, 0, 1};
  ASSERT_EQ(CastName(from, along), "Near");

  near->SetEnabled(false);
  EXPECT_EQ(CastName(from, along), "Far");
  EXPECT_EQ(Physics::RaycastAll(*scene, from, along).size(), 1u);
  near->SetEnabled(true);
  EXPECT_EQ(CastName(from, along), "Near");

  near->object().SetActive(false);
  EXPECT_EQ(CastName(from, along), "Far");
  near->object().SetActive(true);
  // Near's own object stays active here; the inactive parent alone must take it out of the
  // queries.
  holder->SetActive(false);
  EXPECT_EQ(CastName(from, along), "Far");
  holder->SetActive(true);
  EXPECT_EQ(CastName(from, along), "Near");

  scene->Destroy(&near->object());
  // Destroying is checked after a frame, unlike the switches above, which are checked at once.
  Frames(1);
  EXPECT_EQ(CastName(from, along), "Far");
}

TEST_F(PhysicsWorldTest, AllHitsNameEveryColliderOnceNearestFirst) {
  // Down through a closed mesh cube (met twice), an animal's two zones on a kinematic body,
  // a floating simulated body of two colliders and the terrain (whose accelerator repeats hits).
  auto* mesh = Make("Crate", {0, 20, 0})->AddComponent<MeshCollider>();
  // The cube reaches 1 m to each side of y = 20, so a ray from above enters at 21 and leaves at
  // 19. Just the entry at 21 may be reported.
  mesh->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                    {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  mesh->triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                     3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};

  SceneObject* animal = Make("Animal", {0, 14, 0});
  animal->AddComponent<Rigidbody>()->isKinematic = true;
  // Head spans y 14 to 15 and Body 12.75 to 13.75. The gap between them keeps the order of the two
  // hits beyond doubt.
  Sphere("Head", {0, 14.5f, 0}, 0.5f, &animal->transform());
  Box("Body", {0, 13.25f, 0}, {1, 1, 1}, &animal->transform());

  SceneObject* drone = Make("Drone", {0, 8, 0});
  drone->AddComponent<Rigidbody>()->useGravity = false;
  Box("Top", {0, 9, 0}, {1, 1, 1}, &drone->transform());
  Sphere("Bottom", {0, 7, 0}, 0.5f, &drone->transform());

  SceneObject* ground = Make("Terrain", {-20, 0, -20});
  ground->AddComponent<TerrainCollider>();
  auto* terrain = ground->AddComponent<HeightField>();
  // A resolution of 9 means 9 x 9 = 81 samples. Heights are fractions of size.y, so 0.2 of 5 puts
  // the surface at y = 1.
  terrain->resolution = 9;
  terrain->size = {40, 5, 40};
  terrain->heights.assign(81, 0.2f);

  // No frame has run since the objects were made, so the query itself has to see them in place.
  // With x equal to z the ray also runs through the diagonal shared by the two triangles of the
  // crate's top face, where both may report it.
  const std::vector<RaycastHit> hits = Physics::RaycastAll(*scene, {0.1f, 50, 0.1f}, {0, -1, 0});
  std::vector<std::string> names;
  std::vector<float> heights;
  for (const RaycastHit& h : hits) {
    names.push_back(h.collider->object().name());
    heights.push_back(h.point.y);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Crate", "Head", "Body", "Top", "Bottom", "Terrain"}));
  // The ray passes 0.14 m off the balls' centres.
  const float cap = std::sqrt(0.25f - 0.02f);
  // In order: 20 + 1, the head's cap at about 14.5 + 0.48, 13.25 + 0.5, 9 + 0.5, the lower ball's
  // cap at about 7.48, and the terrain at 1.
  const std::vector<float> expected = {21, 14.5f + cap, 13.75f, 9.5f, 7 + cap, 1};
  ASSERT_EQ(heights.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(heights[i], expected[i], 2e-3f) << i;

  // Children of a simulated body are told apart, and know their body.
  const RaycastHit bottom = Cast({0, 7, -5}, {0, 0, 1});
  ASSERT_NE(bottom.collider, nullptr);
  EXPECT_EQ(bottom.collider->object().name(), "Bottom");
  EXPECT_EQ(bottom.rigidbody(), drone->GetComponent<Rigidbody>());
  // The ray meets the Head child, while the body sits on its parent: rigidbody() has to look up
  // the hierarchy.
  EXPECT_EQ(Cast({0, 14.5f, -5}, {0, 0, 1}).rigidbody(), animal->GetComponent<Rigidbody>());
  EXPECT_EQ(Cast({0, 21, -5}, {0, 0, 1}).rigidbody(), nullptr);
}

TEST_F(PhysicsWorldTest, CapsuleNormalsPointAwayFromTheAxis) {
  auto* capsule = Make("Pole", {0, 1, 0})->AddComponent<CapsuleCollider>();
  capsule->radius = 0.5f;
  // The height includes both round ends: 3 less twice the radius leaves a straight part of 2,
  // centred on the object at y = 1.
  capsule->height = 3;
  for (float angle : {0.0f, 20.0f, 45.0f, 70.0f, 130.0f}) {
    // The three heights aim at the lower cap, the straight side and the upper cap, where the
    // normal is formed differently.
    for (float y : {-0.2f, 1.3f, 2.3f}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << " y " << y);
      const Vec3 dir = Quat::AngleAxis(angle, Vec3::Up()) * Vec3{0, -0.2f, 1};
      // The ray passes through x = 0.13 at height y, a little off the axis, and starts 6 m back
      // along its own slope. An aim straight at the axis would hide a normal that merely reverses
      // the ray.
      const Vec3 from = Vec3{0.13f, y, 0} - dir.Normalized() * 6;
      const RaycastHit hit = Cast(from, dir);
      ASSERT_NE(hit.collider, nullptr);
      // The segment of the axis is y 0 .. 2; the normal is the way from it to the point.
      const Vec3 onAxis{0, std::clamp(hit.point.y, 0.0f, 2.0f), 0};
      const Vec3 expected = (hit.point - onAxis).Normalized();
      EXPECT_NEAR(Vec3::Distance(hit.point, onAxis), 0.5f, 1e-3f);
      EXPECT_LT(Vec3::Angle(hit.normal, expected), 0.1f);
    }
  }
}

TEST_F(PhysicsWorldTest, CollidersFollowTheirParentsMovedInCode) {
  SceneObject* cart = Make("Cart", {0, 0, 0});
  Box("Crate", {0, 0, 3}, {1, 1, 1}, &cart->transform());
  ASSERT_EQ(CastName({0, 5, 3}, {0, -1, 0}), "Crate");

  // Moved, turned a quarter about y and doubled: the crate is now a 2 m box at x = 16.
  cart->transform().SetPosition({10, 0, 0});
  cart->transform().SetLocalEulerAngles({0, 90, 0});
  cart->transform().SetLocalScale({2, 2, 2});
  Frames(1);
  // The old place has to be empty, or the collider would have been copied to the new pose rather
  // than moved.
  EXPECT_EQ(CastName({0, 5, 3}, {0, -1, 0}), "-");
  const RaycastHit hit = Cast({16, 5, 0}, {0, -1, 0});
  ASSERT_NE(hit.collider, nullptr);
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
  // The doubled crate reaches 1 m to each side of x = 16, so a ray coming back from x = 20 meets
  // it at 17.
  EXPECT_NEAR(Cast({20, 0, 0}, {-1, 0, 0}).point.x, 17, 1e-3f);
  EXPECT_TRUE(Approximately(hit.collider->WorldCenter(), {16, 0, 0}, 1e-4f));

  // Moved again in the same frame: the next query sees it once transforms are synced.
  cart->transform().SetPosition({-10, 0, 0});
  // No frame runs here, so this call alone carries the move over. The cart is still turned and
  // doubled: -10 + 2 * 3 puts the crate at x = -4.
  Physics::SyncTransforms(*scene);
  EXPECT_EQ(CastName({-4, 5, 0}, {0, -1, 0}), "Crate");

  // Taken under another parent.
  SceneObject* truck = Make("Truck", {0, 0, 40});
  // With false the crate keeps its local offset of 3 along z instead of its world place, so under
  // the truck at z = 40 it lands at z = 43, without the cart's turn and scale.
  scene->Find("Crate")->transform().SetParent(&truck->transform(), false);
  Frames(1);
  EXPECT_EQ(CastName({0, 5, 43}, {0, -1, 0}), "Crate");
  truck->transform().Translate({5, 0, 0}, Space::kWorld);
  Frames(1);
  EXPECT_EQ(CastName({5, 5, 43}, {0, -1, 0}), "Crate");
}

TEST_F(PhysicsWorldTest, SettingsChangedInCodeReachTheWorldThroughApplySettings) {
  BoxCollider* box = Box("Wall", {0, 0, 5}, {1, 1, 1});
  auto* mesh = Make("Floor", {0, -3, 0})->AddComponent<MeshCollider>();
  mesh->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  ASSERT_NEAR(Cast({0, 0, 0}, {0, 0, 1}).distance, 4.5f, 1e-3f);
  ASSERT_NEAR(Cast({0, 0, 0}, {0, -1, 0}).distance, 3, 1e-3f);

  // The new box is 3 deep around z = 5 + 1, so it spans 4.5 to 7.5. Its near face stays where it
  // was and its far face moves from 5.5 to 7.5, which is why the casts from z = 10 tell old from
  // new.
  box->size = {1, 1, 3};
  box->center = {0, 0, 1};
  box->isTrigger = true;
  for (Vec3& v : mesh->vertices) v.y = 1;
  Frames(1);
  // Still the old far face: 10 - 5.5 = 4.5. Running a frame does not pick up changed fields.
  EXPECT_NEAR(Cast({0, 0, 10}, {0, 0, -1}).distance, 4.5f, 1e-3f);
  box->ApplySettings();
  mesh->ApplySettings();
  Frames(1);
  EXPECT_NEAR(Cast({0, 0, 0}, {0, 0, 1}).distance, 4.5f, 1e-3f);
  EXPECT_NEAR(Cast({0, 0, 10}, {0, 0, -1}).distance, 2.5f, 1e-3f);
  // The floor's vertices moved up by 1 around an object at y = -3, so its surface is now at -2.
  EXPECT_NEAR(Cast({0, 0, 0}, {0, -1, 0}).distance, 2, 1e-3f);
  // Now a trigger: a ray still meets it, a walker passes through.
  SceneObject* walker = Make("Walker", {0, 0, -3});
  auto* cc = walker->AddComponent<CharacterController>();
  // 200 moves of 0.1 would take the walker from z = -3 to 17. Getting past 10 means it has left
  // the box, which ends at 7.5, behind.
  for (int i = 0; i < 200; ++i) cc->Move({0, 0, 0.1f});
  EXPECT_GT(walker->transform().position().z, 10);
}

// A kinematic body (the collider on a child, the body on the parent) walked through a trigger
// volume by its transform.
TEST_F(PhysicsWorldTest, KinematicBodyMovedByItsTransformEntersStaysAndLeavesOnce) {
  BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone->isTrigger = true;
  auto* zoneLog = zone->object().AddComponent<ContactLog>();
  SceneObject* deer = Make("Deer", {-4, 0, 0});
  deer->AddComponent<Rigidbody>()->isKinematic = true;
  // The body and its collider are on different objects, and each has a log: both must hear of the
  // zone, while the zone's log names the object that holds the collider.
  auto* deerLog = deer->AddComponent<ContactLog>();
  Sphere("Head", {-4, 0, 0}, 0.25f, &deer->transform());
  auto* headLog = scene->Find("Head")->AddComponent<ContactLog>();

  std::vector<float> enterAt, exitAt;
  // 80 steps of 0.1 m take the deer from x = -4 to x = 4, right through the zone and out on the
  // far side.
  for (int i = 0; i < 80; ++i) {
    deer->transform().Translate({0.1f, 0, 0}, Space::kWorld);
    // Remembering the length lets the loop below look just at what this frame added, and pair it
    // with the deer's position in that frame.
    const size_t before = zoneLog->entries.size();
    Frames(1);
    for (size_t k = before; k < zoneLog->entries.size(); ++k) {
      if (zoneLog->entries[k] == "Enter:Head") enterAt.push_back(deer->transform().position().x);
      if (zoneLog->entries[k] == "Exit:Head") exitAt.push_back(deer->transform().position().x);
    }
  }
  ASSERT_EQ(enterAt.size(), 1u);
  ASSERT_EQ(exitAt.size(), 1u);
  // It touches from x = -1.25 and is clear past x = 1.25 (plus Bullet's contact hysteresis).
  EXPECT_GT(enterAt[0], -1.26f);
  EXPECT_LT(enterAt[0], -1.1f);
  EXPECT_GT(exitAt[0], 1.24f);
  EXPECT_LT(exitAt[0], 1.45f);

  // Stays come only between the enter and the exit, on every object involved.
  for (ContactLog* log : {zoneLog, deerLog, headLog}) {
    const std::string other = log == zoneLog ? "Head" : "Zone";
    ASSERT_FALSE(log->entries.empty());
    EXPECT_EQ(log->entries.front(), "Enter:" + other);
    EXPECT_EQ(log->entries.back(), "Exit:" + other);
    EXPECT_EQ(log->Count("Enter:" + other), 1);
    EXPECT_EQ(log->Count("Exit:" + other), 1);
    // Apart from one enter and one exit, each entry must be a stay. This also rules out entries
    // from other objects or of other kinds.
    EXPECT_EQ(log->Count("Stay:" + other), static_cast<int>(log->entries.size()) - 2);
    EXPECT_GT(log->Count("Stay:" + other), 10);
  }
}

TEST_F(PhysicsWorldTest, BoundsThatOverlapWithoutTouchingRaiseNoEvents) {
  // A diamond (a box turned 45 degrees) and a ball gliding past one edge: their bounding boxes
  // overlap on the way, the shapes stay 0.16 m apart.
  BoxCollider* zone = Box("Diamond", {0, 0, 0}, {2, 2, 2});
  zone->isTrigger = true;
  zone->transform().SetLocalEulerAngles({0, 45, 0});
  auto* log = zone->object().AddComponent<ContactLog>();
  SceneObject* ball = Make("Ball", {-1, 0, 3});
  ball->AddComponent<Rigidbody>()->isKinematic = true;
  ball->AddComponent<SphereCollider>()->radius = 0.25f;
  // The ball's centre runs along x + z = 2, which passes the origin at 2 / sqrt(2) = 1.41. The
  // diamond's face is 1 away and the ball's radius is 0.25, which leaves the gap of 0.16.
  for (int i = 0; i < 40; ++i) {
    ball->transform().Translate({0.1f, 0, -0.1f}, Space::kWorld);
    Frames(1);
  }
  // The streamed message is evaluated just when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log->entries.empty()) << log->entries.front();
}

TEST_F(PhysicsWorldTest, NoEventsWithoutABodyOnEitherSide) {
  std::vector<ContactLog*> logs;
  BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
  zone->isTrigger = true;
  logs.push_back(zone->object().AddComponent<ContactLog>());
  // Rock and the other zone both lie inside the first zone, so there are overlaps of trigger with
  // solid and of trigger with trigger, none with a body.
  logs.push_back(Box("Rock", {0.5f, 0, 0}, {1, 1, 1})->object().AddComponent<ContactLog>());
  BoxCollider* other = Box("Other zone", {-0.5f, 0, 0}, {1, 1, 1});
  other->isTrigger = true;
  logs.push_back(other->object().AddComponent<ContactLog>());
  // Two kinematic bodies pressed into each other do not collide either.
  for (float x : {10.0f, 10.5f}) {
    BoxCollider* b = Box("Kinematic", {x, 0, 0}, {1, 1, 1});
    b->object().AddComponent<Rigidbody>()->isKinematic = true;
    logs.push_back(b->object().AddComponent<ContactLog>());
  }
  Frames(10);
  // Moving a collider that has no body must not wake the overlaps either. Rock still lies inside
  // the zone after the move.
  scene->Find("Rock")->transform().Translate({0.3f, 0, 0});
  Frames(10);
  for (ContactLog* log : logs) EXPECT_TRUE(log->entries.empty()) << log->object().name();
}

TEST_F(PhysicsWorldTest, CollisionEnterCarriesTheOtherSideAndTheSpeedOfImpact) {
  BoxCollider* ground = Ground();
  auto* groundLog = ground->object().AddComponent<ContactLog>();
  SceneObject* ball = Make("Ball", {0, 5.5f, 0});
  auto* body = ball->AddComponent<Rigidbody>();
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  auto* ballLog = ball->AddComponent<ContactLog>();
  // The fall takes about one second. The remaining frames give a bouncing or resting ball time to
  // report a second collision, which the size check below would catch.
  Frames(150);

  // Dropped from 5 m: it meets the ground at about sqrt(2 g h).
  const float impact = std::sqrt(2 * 9.81f * 5);
  ASSERT_EQ(ballLog->collisions.size(), 1u);
  const Collision& seen = ballLog->collisions[0];
  EXPECT_EQ(seen.collider, ground);
  EXPECT_EQ(seen.rigidbody, nullptr);
  // The velocity is that of the other side relative to this one. The ball falls at about 9.9, so
  // the resting ground comes at it with +9.9 along y; the ground's own log below has the opposite
  // sign.
  EXPECT_NEAR(seen.relativeVelocity.y, impact, 0.03f * impact);
  EXPECT_NEAR(seen.relativeVelocity.x, 0, 1e-3f);
  ASSERT_FALSE(seen.contacts.empty());
  for (const ContactPoint& c : seen.contacts) {
    // The normal points from the other collider toward the object that is told: up for the ball,
    // down for the ground.
    EXPECT_TRUE(Approximately(c.normal, {0, 1, 0}, 1e-3f));
    EXPECT_NEAR(c.point.y, 0, 0.05f);
  }

  ASSERT_EQ(groundLog->collisions.size(), 1u);
  const Collision& felt = groundLog->collisions[0];
  EXPECT_EQ(felt.collider, ball->GetComponent<SphereCollider>());
  EXPECT_EQ(felt.rigidbody, body);
  EXPECT_NEAR(felt.relativeVelocity.y, -impact, 0.03f * impact);
  EXPECT_TRUE(Approximately(felt.contacts.at(0).normal, {0, -1, 0}, 1e-3f));
  // Resting afterwards is not a new collision, and it never was a trigger.
  EXPECT_EQ(ballLog->entries, std::vector<std::string>{"Hit:Ground"});
}

TEST_F(PhysicsWorldTest, AKinematicBodyPushesWithTheSpeedItIsMovedAt) {
  Ground();
  SceneObject* ball = Make("Ball", {0, 0.5f, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  ball->AddComponent<Rigidbody>();
  auto* ballLog = ball->AddComponent<ContactLog>();
  // Lets the ball settle first, so that its landing on the ground is over before the blade
  // arrives.
  Frames(20);
  SceneObject* paddle = Make("Paddle", {-2, 0.5f, 0});
  paddle->AddComponent<Rigidbody>()->isKinematic = true;
  Box("Blade", {-2, 0.5f, 0}, {0.2f, 1, 2}, &paddle->transform());
  for (int i = 0; i < 60; ++i) {
    // Moving 3 * kStep in each frame makes 3 m/s. The blade's front starts at x = -1.9 and the
    // ball's near side is at -0.5, so they meet after about 24 frames, well within the 60.
    paddle->transform().Translate({3 * kStep, 0, 0}, Space::kWorld);
    Frames(1);
  }
  // Knocked off the ground, the ball may land again; the blade meets it once.
  ASSERT_EQ(ballLog->Count("Hit:Blade"), 1);
  // The count asserted above guarantees that there is such a collision, so the result of find_if
  // can be dereferenced.
  const Collision& hit =
      *std::find_if(ballLog->collisions.begin(), ballLog->collisions.end(),
                    [](const Collision& c) { return c.collider->object().name() == "Blade"; });
  EXPECT_EQ(hit.rigidbody, paddle->GetComponent<Rigidbody>());
  EXPECT_NEAR(hit.relativeVelocity.x, 3, 0.05f);
  EXPECT_NEAR(hit.relativeVelocity.z, 0, 1e-3f);
  // The blade's half thickness and the ball's radius add up to 0.6, so a ball more than 0.5 ahead
  // has been pushed rather than passed through.
  EXPECT_GT(ball->transform().position().x, paddle->transform().position().x + 0.5f);
}

TEST_F(PhysicsWorldTest, ATriggerOnAFallingBodyRidesWithItAndIgnoresItsOwnBody) {
  Ground();
  SceneObject* ball = Make("Ball", {0, 5, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.5f;
  ball->AddComponent<Rigidbody>();
  auto* ballLog = ball->AddComponent<ContactLog>();
  SphereCollider* sense = Sphere("Sense", {0, 5, 0}, 1.5f, &ball->transform());
  sense->isTrigger = true;
  auto* senseLog = sense->object().AddComponent<ContactLog>();
  float enteredAt = -1;
  // A negative `enteredAt` means not yet, and the loop ends on the frame of the enter. The sense
  // has radius 1.5, so that should be near y = 1.5; the bounds below leave room for the distance
  // fallen in one step.
  for (int i = 0; i < 100 && enteredAt < 0; ++i) {
    Frames(1);
    if (senseLog->Count("Enter:Ground") == 1) enteredAt = ball->transform().position().y;
  }
  // The sense reaches the ground a metre before the ball does.
  EXPECT_GT(enteredAt, 1.2f);
  EXPECT_LT(enteredAt, 1.8f);
  Frames(100);
  EXPECT_EQ(senseLog->entries.front(), "Enter:Ground");
  // The sense surrounds the ball's own collider all the way down, so this would be 1 if colliders
  // of one body were paired.
  EXPECT_EQ(senseLog->Count("Enter:Ball"), 0);
  EXPECT_EQ(ballLog->Count("Enter:Ground"), 1);  // the body hears its trigger's contacts
  EXPECT_EQ(ballLog->Count("Hit:Ground"), 1);
  // At rest the ball's centre is about 0.5 above the ground, well inside the sense's radius of
  // 1.5, so the overlap must last.
  EXPECT_EQ(senseLog->Count("Exit:Ground"), 0);
}

TEST_F(PhysicsWorldTest, ObjectsThatSurviveASceneLoadStayInTheNewWorld) {
  SceneObject* keeper = Make("Keeper", {0, 0, 5});
  keeper->AddComponent<BoxCollider>();
  scene->DontDestroyOnLoad(keeper);
  ASSERT_EQ(CastName({0, 0, 0}, {0, 0, 1}), "Keeper");

  // The fixture's pointer has to follow, since Box and the casts below go through it.
  scene = &engine.NewScene("Next");
  Frames(1);
  EXPECT_EQ(CastName({0, 0, 0}, {0, 0, 1}), "Keeper");
  // And it still takes part in events there.
  BoxCollider* zone = Box("Zone", {0, 0, 5}, {3, 3, 3});
  zone->isTrigger = true;
  auto* log = zone->object().AddComponent<ContactLog>();
  // Neither side had a body until now, and without one there are no events. The collider came over
  // from the old scene, so the body has to adopt it in the new world.
  keeper->AddComponent<Rigidbody>()->isKinematic = true;
  Frames(2);
  EXPECT_EQ(log->Count("Enter:Keeper"), 1);
}

TEST_F(PhysicsWorldTest, CollidersChangeBodiesAsBodiesComeAndGo) {
  SceneObject* cart = Make("Cart", {0, 2, 0});
  for (int i = 0; i < 3; ++i)
    Box("Part" + std::to_string(i), {static_cast<float>(i), 2, 0}, {1, 1, 1}, &cart->transform());
  EXPECT_EQ(Cast({2, 10, 0}, {0, -1, 0}).rigidbody(), nullptr);

  // The parts existed before the body did. Adding it on their parent must take in all three at
  // once, as the casts below run no frame first.
  auto* body = cart->AddComponent<Rigidbody>();
  body->useGravity = false;
  for (int i = 0; i < 3; ++i) {
    const RaycastHit hit = Cast({static_cast<float>(i), 10, 0}, {0, -1, 0});
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->object().name(), "Part" + std::to_string(i));
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
  }
  // Kinematic, the parts still ride on it; without it they stand where they are.
  body->SetKinematic(true);
  cart->transform().Translate({0, 1, 0});
  Frames(1);
  EXPECT_NEAR(Cast({2, 10, 0}, {0, -1, 0}).point.y, 3.5f, 1e-3f);
  EXPECT_EQ(Cast({2, 10, 0}, {0, -1, 0}).rigidbody(), body);
  // Losing the body must not lose the colliders: they go back to having none, and stay at the
  // raised height instead of returning to the old one.
  body->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(Cast({2, 10, 0}, {0, -1, 0}).rigidbody(), nullptr);
  EXPECT_NEAR(Cast({2, 10, 0}, {0, -1, 0}).point.y, 3.5f, 1e-3f);
}

// An animal walked by its transform, whose head zone joins its body at run time in one of the
// ways the game does it, with the body moved again before the next step: the head must ride
// with the body from then on, for rays and for the trigger volume it is walked into.
enum class Join { kAdded, kEnabledAgain, kReparented, kLimbTakesABody };

struct JoinCase {
  // Becomes part of the test's name, so it must be unique in the list and made of letters and
  // digits.
  const char* label;
  Join join;
  bool kinematic;
  bool trigger;  // the head zone is a trigger, else solid
};

// GoogleTest finds this by the argument's type and prints the label instead of the raw bytes of
// the struct.
void PrintTo(const JoinCase& c, std::ostream* os) {
  *os << c.label;
}

class LateHeadTest : public PhysicsScene, public ::testing::WithParamInterface<JoinCase> {
 protected:
  Rigidbody* Animal(const std::string& name, const Vec3& position, bool kinematic) {
    SceneObject* o = Make(name, position);
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = kinematic;
    // Without gravity a simulated animal stays at the height it is put at, so both kinds of body
    // can be held to the same numbers.
    body->useGravity = false;
    return body;
  }

  SceneObject* Head(Transform& parent, bool trigger) {
    SceneObject* head = scene->CreateObject("Head", &parent);
    // For an animal at y = 0 the head's top is at 0.5 + 0.25 = 0.75, the height that HeadAt
    // checks.
    head->transform().SetLocalPosition({0, 0.5f, 0});
    auto* sphere = head->AddComponent<SphereCollider>();
    sphere->radius = 0.25f;
    sphere->isTrigger = trigger;
    return head;
  }

  // Where a ray straight down through `x, z` first meets the head, or "-".
  std::string HeadAt(float x, float z) {
    const RaycastHit hit = Cast({x, 5, z}, {0, -1, 0});
    if (!hit.collider || hit.collider->object().name() != "Head") return "-";
    // A head at the wrong height gets its own text, so a failure tells a lost offset from a head
    // that is missing.
    return std::abs(hit.point.y - 0.75f) < 1e-3f ? "Head" : "Head at the wrong height";
  }
};

TEST_P(LateHeadTest, TheHeadRidesWithTheBodyItJoined) {
  const JoinCase& c = GetParam();
  BoxCollider* zone = Box("Zone", {0, 0, 10}, {2, 2, 2});
  zone->isTrigger = true;
  zone->object().SetLayer(kIgnoreRaycastLayer);  // rays look for the head only
  auto* log = zone->object().AddComponent<ContactLog>();

  Rigidbody* body = Animal("Animal", {0, 0, -20}, c.kinematic);
  Transform& animal = body->transform();
  // Torso and leg stand 3 m to either side of the head. They stay clear of the rays and of the
  // zone, which reaches just 1 m from its centre, so an enter can come from the head alone.
  Box("Torso", {3, 0, -20}, {1, 1, 1}, &animal);
  BoxCollider* leg = Box("Leg", {-3, 0, -20}, {1, 1, 1}, &animal);
  Rigidbody* other = Animal("Other", {30, 0, 0}, c.kinematic);
  SceneObject* head = nullptr;
  if (c.join == Join::kReparented) head = Head(other->transform(), c.trigger);
  if (c.join == Join::kEnabledAgain || c.join == Join::kLimbTakesABody)
    head = Head(animal, c.trigger);
  // Lets the bodies settle into the world before the join, so the head joins one that has already
  // been stepped.
  Frames(3);

  switch (c.join) {
    case Join::kAdded:
      head = Head(animal, c.trigger);
      break;
    case Join::kEnabledAgain:
      head->GetComponent<SphereCollider>()->SetEnabled(false);
      // The body moves while the head is out, so on its return the head must take the body's
      // present pose and not the one it left with.
      animal.SetPosition({0, 0, -30});
      Frames(2);
      head->GetComponent<SphereCollider>()->SetEnabled(true);
      break;
    case Join::kReparented:
      // With false the head keeps its local offset and leaves its old body 30 m away for the
      // animal's.
      head->transform().SetParent(&animal, false);
      break;
    case Join::kLimbTakesABody:
      // The leg leaves the animal's body for its own. The head, which was not touched, must stay
      // with the animal.
      leg->object().AddComponent<Rigidbody>()->isKinematic = true;
      break;
  }
  // Follows the join with no frame between them, so the first step has to deal with both changes
  // at once.
  animal.SetPosition({0, 0, -40});
  Frames(3);
  EXPECT_EQ(HeadAt(0, -40), "Head");
  // Other stands at x = 30. A head found here would have stayed behind with the body it was taken
  // from.
  EXPECT_EQ(HeadAt(30, 0), "-");

  animal.SetPosition({0, 0, 10});
  Frames(3);
  EXPECT_EQ(HeadAt(0, 10), "Head");
  EXPECT_EQ(Cast({0, 5, 10}, {0, -1, 0}).rigidbody(), body);
  // Exactly one: a head that was left behind gives none, and one registered twice or dropped and
  // added again while inside gives more.
  EXPECT_EQ(log->Count("Enter:Head"), 1);

  animal.SetPosition({0, 0, -40});
  Frames(3);
  EXPECT_EQ(HeadAt(0, -40), "Head");
  EXPECT_EQ(log->Count("Exit:Head"), 1);
  EXPECT_EQ(log->Count("Enter:Head"), 1);
}

// Adding a head is tried with both kinds of body, as trigger and as solid. The other three joins
// have one case on a kinematic body and one on a simulated body.
INSTANTIATE_TEST_SUITE_P(
    Joins, LateHeadTest,
    ::testing::Values(
        JoinCase{"AddedToAKinematicBody", Join::kAdded, true, true},
        JoinCase{"AddedSolidToAKinematicBody", Join::kAdded, true, false},
        JoinCase{"AddedToASimulatedBody", Join::kAdded, false, true},
        JoinCase{"AddedSolidToASimulatedBody", Join::kAdded, false, false},
        JoinCase{"EnabledAgainOnAKinematicBody", Join::kEnabledAgain, true, true},
        JoinCase{"EnabledAgainSolidOnASimulatedBody", Join::kEnabledAgain, false, false},
        JoinCase{"ReparentedBetweenKinematicBodies", Join::kReparented, true, true},
        JoinCase{"ReparentedSolidBetweenSimulatedBodies", Join::kReparented, false, false},
        JoinCase{"KeptWhileALimbTakesABodyOfItsOwn", Join::kLimbTakesABody, true, true},
        JoinCase{"KeptWhileALimbOfASimulatedBodyTakesABody", Join::kLimbTakesABody, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace physics_test
