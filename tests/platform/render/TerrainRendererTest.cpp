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
    field_ = o->AddComponent<HeightField>();
    field_->resolution = resolution;
    field_->size = size;
    for (int z = 0; z < resolution; ++z)
      for (int x = 0; x < resolution; ++x) field_->heights.push_back(height(x, z));
    return t;
  }
  HeightField* field_ = nullptr;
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
  EXPECT_NEAR(field_->LocalHeightAt(64, 30), 5, 1e-4f);
  EXPECT_NEAR(field_->LocalHeightAt(-10, 30), 0, 1e-4f);   // clamped at the edge
  EXPECT_NEAR(field_->LocalHeightAt(500, 30), 10, 1e-4f);  // clamped at the edge

  // The same data gives the same pieces; new heights new ones.
  const uint64_t first = chunks[0].levels[0]->id();
  EXPECT_EQ(t->Chunks()[0].levels[0]->id(), first);
  field_->heights[0] = 3;
  EXPECT_NE(t->Chunks()[0].levels[0]->id(), first);
}

// Where a vertical line at (x, z) meets the mesh's upward faces, or NaN.
float DrawnHeight(const Mesh& mesh, float x, float z) {
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  for (size_t i = 0; i < idx.size(); i += 3) {
    const Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    const Vec3 n = Vec3::Cross(b - a, c - a);
    if (n.y <= 1e-6f) continue;  // skirts
    // Barycentric weights in the XZ plane.
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    const float wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float wc = 1 - wa - wb;
    if (wa >= -1e-5f && wb >= -1e-5f && wc >= -1e-5f) return wa * a.y + wb * b.y + wc * c.y;
  }
  return std::nanf("");
}

TEST_F(TerrainRendererTest, TheDrawnGroundIsTheGroundTheFieldReads) {
  // One hump in a cell: the two ways of cutting it differ by 2 m at the cell's middle.
  TerrainRenderer* t =
      Make(3, {20, 1, 20}, [](int x, int z) { return x == 1 && z == 1 ? 4.0f : 0.0f; });
  const Mesh& full = *t->Chunks()[0].levels[0];
  const float points[][2] = {{5, 5}, {7.5f, 2.5f}, {2.5f, 7.5f}, {15, 5}, {12, 17}, {3, 14}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << "at " << p[0] << ", " << p[1]);
    EXPECT_NEAR(DrawnHeight(full, p[0], p[1]), field_->LocalHeightAt(p[0], p[1]), 1e-4f);
  }
  // Cut along the diagonal from (10, 0) to (0, 10): its middle is their mean.
  EXPECT_NEAR(field_->LocalHeightAt(5, 5), 0, 1e-4f);
  EXPECT_NEAR(field_->LocalHeightAt(7.5f, 7.5f), 2, 1e-4f);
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

TEST_F(TerrainRendererTest, DataThatDoesNotFitIsReportedOnceAndNotDrawn) {
  LogCapture log;
  TerrainRenderer* t = Make(4, {30, 1, 30}, [](int, int) { return 1.0f; });
  EXPECT_EQ(t->Chunks().size(), 1u);
  field_->heights.resize(10);
  EXPECT_TRUE(t->Chunks().empty());
  field_->heights.push_back(1);
  t->Chunks();
  EXPECT_EQ(log.Count("TerrainRenderer /Ground: HeightField.heights: 10 heights for resolution 4, "
                      "which needs 16"),
            1)
      << (log.Lines().empty() ? "" : log.Lines()[0]);
  field_->heights.resize(16, 1);
  EXPECT_EQ(t->Chunks().size(), 1u);

  TerrainRenderer* bare = engine_.scene().CreateObject("Bare")->AddComponent<TerrainRenderer>();
  EXPECT_TRUE(bare->Chunks().empty());
  EXPECT_TRUE(log.Contains("TerrainRenderer /Bare: no HeightField on its object"));
}

}  // namespace
}  // namespace platform
