// The ground drawn from a height field: pieces, their coarser versions, heights as the
// collider reads them, slope colours, and data that does not fit.

#include "platform/render/TerrainRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

class TerrainRendererTest : public ::testing::Test {
 protected:
  TerrainRenderer* Make(int resolution, const Vec3& size, float (*height)(int x, int z)) {
    SceneObject* o = engine_.scene().CreateObject("Ground");
    TerrainRenderer* t = o->AddComponent<TerrainRenderer>();
    t->resolution = resolution;
    t->size = size;
    for (int z = 0; z < resolution; ++z)
      for (int x = 0; x < resolution; ++x) t->heights.push_back(height(x, z));
    return t;
  }
  Engine engine_;
};

TEST_F(TerrainRendererTest, PiecesCoverTheFieldAtFallingDetail) {
  // A ramp rising along X: 64 cells each way over 128 x 64 metres, 10 metres tall.
  TerrainRenderer* t = Make(65, {128, 10, 64}, [](int x, int) { return x / 64.0f; });
  const auto& chunks = t->Chunks();
  ASSERT_EQ(chunks.size(), 4u);
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const auto& c : chunks) {
    size_t previous = SIZE_MAX;
    for (const auto& level : c.levels) {
      ASSERT_TRUE(level);
      EXPECT_LT(level->vertices().size(), previous);
      previous = level->vertices().size();
    }
    const Mesh& full = *c.levels[0];
    lo = {std::min(lo.x, full.boundsMin().x), std::min(lo.y, full.boundsMin().y),
          std::min(lo.z, full.boundsMin().z)};
    hi = {std::max(hi.x, full.boundsMax().x), std::max(hi.y, full.boundsMax().y),
          std::max(hi.z, full.boundsMax().z)};
    // The piece's sphere holds its whole mesh.
    for (const MeshVertex& v : full.vertices())
      EXPECT_LE((v.position - c.center).Length(), c.radius + 1e-3f);
  }
  EXPECT_FLOAT_EQ(lo.x, 0);
  EXPECT_FLOAT_EQ(lo.z, 0);
  EXPECT_FLOAT_EQ(hi.x, 128);
  EXPECT_FLOAT_EQ(hi.z, 64);
  EXPECT_FLOAT_EQ(hi.y, 10);
  EXPECT_LT(lo.y, 0);  // skirts hang below the lowest edge
  // Skirts hang only between pieces and face out of their own piece, towards the neighbour.
  for (const auto& c : chunks) {
    const Mesh& full = *c.levels[0];
    const auto& v = full.vertices();
    const auto& idx = full.indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
      const Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, d = v[idx[i + 2]].position;
      const Vec3 n = Vec3::Cross(b - a, d - a);
      const Vec3 middle = (a + b + d) * (1.0f / 3);
      if (std::fabs(n.y) > 1e-3f * n.Length()) {
        EXPECT_GT(n.y, 0);  // the ground faces up
        continue;
      }
      EXPECT_GT(Vec3::Dot(n, middle - c.center), 0);
      // A skirt across X stands on a line of constant X, which is not the field's border.
      if (std::fabs(n.x) > std::fabs(n.z)) {
        EXPECT_NEAR(middle.x, 64, 1e-3f);
      } else {
        EXPECT_NEAR(middle.z, 32, 1e-3f);
      }
    }
  }
  EXPECT_FLOAT_EQ(t->CellSize(), 2);
  EXPECT_NEAR(t->LocalHeightAt(64, 30), 5, 1e-4f);
  EXPECT_NEAR(t->LocalHeightAt(-10, 30), 0, 1e-4f);   // clamped at the edge
  EXPECT_NEAR(t->LocalHeightAt(500, 30), 10, 1e-4f);  // clamped at the edge

  // The same data gives the same pieces; new heights new ones.
  const uint64_t first = chunks[0].levels[0]->id();
  EXPECT_EQ(t->Chunks()[0].levels[0]->id(), first);
  t->heights[0] = 3;
  EXPECT_NE(t->Chunks()[0].levels[0]->id(), first);
}

TEST_F(TerrainRendererTest, HeightsBetweenSamplesFollowTheDrawnTriangles) {
  TerrainRenderer* t =
      Make(2, {10, 1, 10}, [](int x, int z) { return x == 1 && z == 1 ? 4.0f : 0.0f; });
  // Two triangles split along the diagonal from (0,0) to (10,10).
  EXPECT_NEAR(t->LocalHeightAt(5, 5), 2, 1e-4f);
  EXPECT_NEAR(t->LocalHeightAt(10, 0), 0, 1e-4f);
  EXPECT_NEAR(t->LocalHeightAt(7.5f, 2.5f), 1, 1e-4f);
  EXPECT_NEAR(t->LocalHeightAt(2.5f, 7.5f), 1, 1e-4f);
}

TEST_F(TerrainRendererTest, SteepGroundIsRockColoured) {
  // Flat grass with a cliff between columns 8 and 9.
  TerrainRenderer* t = Make(17, {16, 1, 16}, [](int x, int) { return x >= 9 ? 8.0f : 0.0f; });
  const Mesh& m = *t->Chunks()[0].levels[0];
  Color flat{}, steep{};
  for (const MeshVertex& v : m.vertices()) {
    if (v.position.y < 0) continue;  // skirts
    if (v.position.x < 4 && v.position.z > 2 && v.position.z < 14) flat = UnpackColor(v.color);
    if (std::abs(v.position.x - 8) < 0.01f && v.position.z > 2 && v.position.z < 14)
      steep = UnpackColor(v.color);
  }
  EXPECT_GT(flat.g, flat.r * 1.3f);     // grass
  EXPECT_LT(steep.g, steep.r * 1.15f);  // rock
}

TEST_F(TerrainRendererTest, DataThatDoesNotFitIsReportedOnce) {
  LogCapture log;
  TerrainRenderer* t = Make(4, {30, 1, 30}, [](int, int) { return 1.0f; });
  t->heights.resize(10);
  EXPECT_EQ(t->Chunks().size(), 1u);
  t->heights.push_back(1);
  t->Chunks();
  EXPECT_EQ(log.Count("TerrainRenderer /Ground: 10 heights for resolution 4 (needs 16)"), 1)
      << (log.Lines().empty() ? "" : log.Lines()[0]);
  t->resolution = 1;
  EXPECT_TRUE(t->Chunks().empty());
  EXPECT_TRUE(log.Contains("resolution 1 is not from 2"));
}

}  // namespace
}  // namespace platform
