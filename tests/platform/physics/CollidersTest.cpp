/*
 * Checks that terrain, mesh and plain colliders are where their settings put them, mostly by
 * casting rays and comparing the point, normal or object name that comes back. Each test builds
 * its objects in the fixture's scene, from code or from scene text, and fills in the fields after
 * adding the components. Most cast straight away, so a collider has to be up to date for a query
 * without a frame in between. The test with broken data steps one frame first, then reads the
 * captured log and casts at what is left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsTestScene.h"
#include "platform/scene/SceneFiles.h"

namespace physics_test {
namespace {

using namespace platform;

class CollidersTest : public PhysicsScene {};

TEST_F(CollidersTest, TerrainHeightAtMatchesWhereRaysLand) {
  // Rough ground, moved and stretched by its object.
  SceneObject* ground = Make("Terrain", {-20, 1, -30});
  // The field is 40 by 8 by 40 before scaling, so in the world it covers x from -20 to 40 and z
  // from -30 to 10, with heights from 1 to 1 + 2 * 8 = 17. The random points below fill exactly
  // that area, and rays starting at y = 40 begin above any hill.
  ground->transform().SetLocalScale({1.5f, 2, 1});
  auto* terrain = ground->AddComponent<TerrainCollider>();
  auto* field = ground->AddComponent<HeightField>();
  field->resolution = 17;
  field->size = {40, 8, 40};
  // A fixed seed gives the same ground and the same rays on every run, so a failure can be
  // repeated.
  Random random(7);
  for (int i = 0; i < 17 * 17; ++i) field->heights.push_back(random.Range(0.0f, 1.0f));

  int checked = 0;
  for (int i = 0; i < 300; ++i) {
    const float x = random.Range(-20.0f, 40.0f), z = random.Range(-30.0f, 10.0f);
    SCOPED_TRACE(testing::Message() << "at " << x << ", " << z);
    const RaycastHit hit = Cast({x, 40, z}, {0, -1, 0});
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_NEAR(hit.point.y, terrain->HeightAt(x, z), 2e-3f);
    EXPECT_GT(hit.normal.y, 0);
    ++checked;
  }
  EXPECT_EQ(checked, 300);
  // Beyond its edge the height is the edge's.
  EXPECT_NEAR(terrain->HeightAt(-100, -30), terrain->HeightAt(-20, -30), 1e-5f);
  // Both take world x and z and answer with a world height, with the object's position and scale
  // counted in.
  EXPECT_NEAR(field->HeightAt(12, -4), terrain->HeightAt(12, -4), 1e-5f);
  // The centre lies halfway across the ground, at x = -20 + 60 / 2 = 10 and z = -30 + 40 / 2 =
  // -10. Its height is midway between the lowest and highest samples present, not the middle of
  // the field's full height of 8.
  const auto [low, high] = std::minmax_element(field->heights.begin(), field->heights.end());
  EXPECT_TRUE(
      Approximately(terrain->WorldCenter(), {10, 1 + 2 * 8 * (*low + *high) / 2, -10}, 1e-3f));
}

TEST_F(CollidersTest, MeshesCollideAsTrianglesOrAsTheirHull) {
  // A trough: two slopes meeting at a crease along z at the bottom, open at the top.
  const std::vector<Vec3> vertices = {{-1, 1, -1}, {0, 0, -1}, {1, 1, -1},
                                      {-1, 1, 1},  {0, 0, 1},  {1, 1, 1}};
  // Two triangles make up each slope: the first pair the left one, from x = -1 to the crease, the
  // second pair the right one. Nothing closes the top.
  const std::vector<int> triangles = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
  auto* trough = Make("Trough", {0, 0, 0})->AddComponent<MeshCollider>();
  trough->vertices = vertices;
  trough->triangles = triangles;
  auto* hull = Make("Hull", {10, 0, 0})->AddComponent<MeshCollider>();
  hull->vertices = vertices;
  hull->triangles = triangles;
  hull->convex = true;

  // Down the middle: the trough is met at its crease, the hull at its top.
  EXPECT_NEAR(Cast({0, 5, 0}, {0, -1, 0}).point.y, 0, 1e-3f);
  // The hull fills the trough up to its rim, so the ray stops at y = 1.
  EXPECT_NEAR(Cast({10, 5, 0}, {0, -1, 0}).point.y, 1, 0.02f);
  // The right-hand slope is the plane y = x, so at x = 0.5 the ray lands at height 0.5, and the
  // normal leans back towards the crease.
  const RaycastHit side = Cast({0.5f, 5, 0}, {0, -1, 0});
  EXPECT_NEAR(side.point.y, 0.5f, 1e-3f);
  EXPECT_TRUE(Approximately(side.normal, Vec3{-1, 1, 0}.Normalized(), 1e-3f));

  // On a simulated body a mesh is always its hull.
  SceneObject* lid = Make("Lid", {30, 5, 0});
  auto* lidMesh = lid->AddComponent<MeshCollider>();
  lidMesh->vertices = vertices;
  lidMesh->triangles = triangles;
  lid->AddComponent<Rigidbody>()->useGravity = false;
  // `convex` was never set on this mesh, yet the ray stops at the rim, 5 + 1 = 6, where an open
  // trough would let it down to 5. Adding the Rigidbody after the mesh is enough to bring the
  // change about.
  EXPECT_NEAR(Cast({30, 10, 0}, {0, -1, 0}).point.y, 6, 0.02f);
}

TEST_F(CollidersTest, BrokenMeshAndTerrainDataAreReportedAndTheRestStillCollides) {
  LogCapture log;
  auto* mesh = Make("Rock", {0, 0, 0})->AddComponent<MeshCollider>();
  mesh->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
  // Only the first triangle is usable: the second names vertex 7 of 4, and the last index is left
  // over without a triangle. What remains is the half of the square where x is greater than z, so
  // the ray at (0.5, -0.5) hits and the one at (-0.5, 0.5) finds nothing.
  mesh->triangles = {0, 1, 2, 0, 2, 7, 3};
  SceneObject* field = Make("Field", {20, 0, 0});
  field->AddComponent<TerrainCollider>();
  auto* heights = field->AddComponent<HeightField>();
  // Resolution counts samples along one side, so 3 needs 3 * 3 = 9 heights. With only 4 the
  // terrain is reported and does not collide at all.
  heights->resolution = 3;
  heights->heights = {1, 1, 1, 1};
  Make("Bare", {200, 0, 0})->AddComponent<TerrainCollider>();
  Frames(1);
  EXPECT_TRUE(log.Contains("MeshCollider at /Rock"));
  EXPECT_TRUE(log.Contains("1 triangles name vertices beyond"));
  EXPECT_TRUE(
      log.Contains("TerrainCollider at /Field: HeightField.heights: 4 heights for "
                   "resolution 3, which needs 9"));
  EXPECT_TRUE(log.Contains("TerrainCollider at /Bare: no HeightField on its object"));
  EXPECT_NEAR(Cast({0.5f, 5, -0.5f}, {0, -1, 0}).point.y, 0, 1e-3f);
  EXPECT_EQ(CastName({-0.5f, 5, 0.5f}, {0, -1, 0}), "-");
  EXPECT_EQ(CastName({20.1f, 5, 0.1f}, {0, -1, 0}), "-");
  EXPECT_EQ(CastName({210, 5, 10}, {0, -1, 0}), "-");
}

TEST_F(CollidersTest, SceneFilesSetEverySetting) {
  const char* text = R"({
    "objects": [
      {"name": "Wall", "position": [0, 0, 5], "components": [
        {"type": "BoxCollider", "size": [2, 2, 1], "center": [0, 1, 0]}]},
      {"name": "Post", "position": [5, 3, 5], "components": [
        {"type": "CapsuleCollider", "radius": 0.25, "height": 4, "direction": 0},
        {"type": "Rigidbody", "isKinematic": true, "mass": 3, "drag": 0.5,
         "angularDrag": 1, "useGravity": false, "constraints": 7}]},
      {"name": "Zone", "position": [0, 0, 20], "components": [
        {"type": "SphereCollider", "radius": 2, "isTrigger": true}]},
      {"name": "Field", "components": [
        {"type": "HeightField", "resolution": 2, "size": [100, 10, 100],
         "heights": [0.1, 0.1, 0.1, 0.1]},
        {"type": "TerrainCollider"}]},
      {"name": "Slab", "position": [0, 5, -5], "components": [
        {"type": "MeshCollider", "convex": false,
         "vertices": [[-1, 0, -1], [1, 0, -1], [1, 0, 1], [-1, 0, 1]],
         "triangles": [0, 1, 2, 0, 2, 3]}]},
      {"name": "Walker", "position": [50, 1, 50], "components": [
        {"type": "CharacterController", "radius": 0.3, "height": 1.6, "stepOffset": 0.2,
         "slopeLimit": 40}]}
    ]})";
  SceneFiles files;
  std::string error;
  // The checks below use the loaded objects without testing each one, so a failed load has to end
  // the test here.
  ASSERT_TRUE(files.LoadText(text, "physics.json", *scene, &error)) << error;

  // The wall's near face is at 5 - 0.5 = 4.5. Its centre is raised by 1, so it spans heights 0 to
  // 2; without that offset it would end at 1 and the ray at 1.5 would pass over it.
  EXPECT_NEAR(Cast({0, 1.5f, 0}, {0, 0, 1}).distance, 4.5f, 1e-3f);
  // The zone is a trigger, and a ray still reports it.
  EXPECT_EQ(CastName({0, 1.5f, 10}, {0, 0, 1}), "Zone");
  // Direction 0 lays the capsule along x, from 3 to 7, so a ray at 6.9 meets its end. Standing
  // upright it would reach only to x = 5.25.
  const RaycastHit post = Cast({6.9f, 10, 5}, {0, -1, 0});
  ASSERT_NE(post.collider, nullptr);
  EXPECT_EQ(post.collider->object().name(), "Post");
  auto* body = post.rigidbody();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_EQ(body->mass, 3);
  EXPECT_EQ(body->drag, 0.5f);
  EXPECT_EQ(body->angularDrag, 1);
  EXPECT_FALSE(body->useGravity);
  // The file gives the constraints as a plain number, 7, which must equal the constant for a
  // frozen position.
  EXPECT_EQ(body->constraints, kFreezePosition);
  // Heights are fractions of the field's height: 0.1 * 10 = 1.
  EXPECT_NEAR(Cast({30, 10, 30}, {0, -1, 0}).point.y, 1, 1e-3f);
  EXPECT_NEAR(Cast({0, 10, -5}, {0, -1, 0}).point.y, 5, 1e-3f);
  auto* walker = scene->Find("Walker")->GetComponent<CharacterController>();
  EXPECT_EQ(walker->radius, 0.3f);
  EXPECT_EQ(walker->height, 1.6f);
  EXPECT_EQ(walker->stepOffset, 0.2f);
  EXPECT_EQ(walker->slopeLimit, 40);
  // A walker can be hit by rays like any collider, and here it is met before the field it stands
  // on.
  EXPECT_EQ(CastName({50, 10, 50}, {0, -1, 0}), "Walker");
}

}  // namespace
}  // namespace physics_test
