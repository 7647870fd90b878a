#include "platform/render/TerrainRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

SNIPER_COMPONENT_TYPE(TerrainRenderer, Component) {
  SNIPER_FIELD(resolution);
  SNIPER_FIELD(size);
  SNIPER_FIELD(heights);
  SNIPER_FIELD(material);
  SNIPER_FIELD(color);
}

namespace {

constexpr Color kGrass{0.31f, 0.52f, 0.20f, 1};
constexpr Color kRock{0.48f, 0.47f, 0.45f, 1};
// Resolutions past this are refused: the software rasteriser could not draw them anyway.
constexpr int kMaxResolution = 4097;

// A steady pseudo-random brightness wobble per sample, so flat ground is not one flat colour.
float Wobble(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return 0.94f + 0.12f * static_cast<float>(h & 0xFFFF) / 65535.0f;
}

Color Mix(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), 1};
}

}  // namespace

void TerrainRenderer::OnActivate() {
  RenderRegistry::Add(scene().Extension<RenderRegistry>().terrains, this);
}

void TerrainRenderer::OnDeactivate() {
  RenderRegistry::Remove(scene().Extension<RenderRegistry>().terrains, this);
}

float TerrainRenderer::Sample(int x, int z) const {
  const size_t i =
      static_cast<size_t>(z) * static_cast<size_t>(resolution) + static_cast<size_t>(x);
  return i < heights.size() ? heights[i] * size.y : 0;
}

float TerrainRenderer::CellSize() const {
  return resolution > 1 ? size.x / static_cast<float>(resolution - 1) : size.x;
}

float TerrainRenderer::LocalHeightAt(float x, float z) const {
  if (resolution < 2) return 0;
  const float cells = static_cast<float>(resolution - 1);
  const float fx = std::clamp(size.x > 0 ? x / size.x * cells : 0, 0.0f, cells);
  const float fz = std::clamp(size.z > 0 ? z / size.z * cells : 0, 0.0f, cells);
  const int ix = std::min(static_cast<int>(fx), resolution - 2);
  const int iz = std::min(static_cast<int>(fz), resolution - 2);
  const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
  // The cell's two triangles meet along the diagonal from (0,0) to (1,1).
  const float h00 = Sample(ix, iz), h10 = Sample(ix + 1, iz), h01 = Sample(ix, iz + 1),
              h11 = Sample(ix + 1, iz + 1);
  if (tx >= tz) return h00 + (h10 - h00) * tx + (h11 - h10) * tz;
  return h00 + (h01 - h00) * tz + (h11 - h01) * tx;
}

const std::vector<TerrainRenderer::Chunk>& TerrainRenderer::Chunks() const {
  const Color base = material ? material->color() : kGrass;
  if (builtResolution_ != resolution || !(builtSize_ == size) || builtHeights_ != heights ||
      !(builtColor_ == base))
    Rebuild();
  return chunks_;
}

void TerrainRenderer::Rebuild() const {
  builtResolution_ = resolution;
  builtSize_ = size;
  builtHeights_ = heights;
  builtColor_ = material ? material->color() : kGrass;
  chunks_.clear();
  if (resolution < 2 || resolution > kMaxResolution) {
    Log::Line("TerrainRenderer " + object().Path() + ": resolution " + std::to_string(resolution) +
              " is not from 2 to " + std::to_string(kMaxResolution) + "; nothing drawn");
    return;
  }
  const size_t needed = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
  if (heights.size() != needed && !toldShort_) {
    toldShort_ = true;
    Log::Line("TerrainRenderer " + object().Path() + ": " + std::to_string(heights.size()) +
              " heights for resolution " + std::to_string(resolution) + " (needs " +
              std::to_string(needed) + "); missing ones are 0, extra ones unused");
  }
  const int cells = resolution - 1;
  const float dx = size.x / static_cast<float>(cells), dz = size.z / static_cast<float>(cells);
  const float skirt = std::max(0.5f, std::fabs(size.y) * 0.05f);

  // Colour per sample from the slope.
  std::vector<Color> colours(needed);
  for (int z = 0; z < resolution; ++z)
    for (int x = 0; x < resolution; ++x) {
      const float sx = (Sample(std::min(x + 1, cells), z) - Sample(std::max(x - 1, 0), z)) /
                       (dx * static_cast<float>(std::min(x + 1, cells) - std::max(x - 1, 0)));
      const float sz = (Sample(x, std::min(z + 1, cells)) - Sample(x, std::max(z - 1, 0))) /
                       (dz * static_cast<float>(std::min(z + 1, cells) - std::max(z - 1, 0)));
      const float ny = 1.0f / std::sqrt(1 + sx * sx + sz * sz);
      const float steep = Clamp01((0.85f - ny) / 0.2f);
      Color c = Mix(builtColor_, kRock, steep);
      const float w = Wobble(x, z);
      colours[static_cast<size_t>(z * resolution + x)] = {c.r * w, c.g * w, c.b * w, 1};
    }

  for (int cz = 0; cz < cells; cz += kChunkCells)
    for (int cx = 0; cx < cells; cx += kChunkCells) {
      const int ex = std::min(cx + kChunkCells, cells), ez = std::min(cz + kChunkCells, cells);
      Chunk chunk;
      float lo = Sample(cx, cz), hi = lo;
      for (int z = cz; z <= ez; ++z)
        for (int x = cx; x <= ex; ++x) {
          lo = std::min(lo, Sample(x, z));
          hi = std::max(hi, Sample(x, z));
        }
      const Vec3 a{static_cast<float>(cx) * dx, lo - skirt, static_cast<float>(cz) * dz};
      const Vec3 b{static_cast<float>(ex) * dx, hi, static_cast<float>(ez) * dz};
      chunk.center = (a + b) * 0.5f;
      chunk.radius = (b - a).Length() * 0.5f;
      for (int level = 0; level < kDetailLevels; ++level) {
        const int step = 1 << level;
        // Sample columns and rows of this level; the far edge always included.
        std::vector<int> xs, zs;
        for (int x = cx; x < ex; x += step) xs.push_back(x);
        xs.push_back(ex);
        for (int z = cz; z < ez; z += step) zs.push_back(z);
        zs.push_back(ez);
        MeshBuilder mb;
        const auto w = static_cast<uint32_t>(xs.size());
        for (int z : zs)
          for (int x : xs)
            mb.AddVertex({static_cast<float>(x) * dx, Sample(x, z), static_cast<float>(z) * dz},
                         colours[static_cast<size_t>(z * resolution + x)]);
        const auto rows = static_cast<uint32_t>(zs.size());
        for (uint32_t r = 0; r + 1 < rows; ++r)
          for (uint32_t c = 0; c + 1 < w; ++c) {
            const uint32_t i00 = r * w + c, i10 = i00 + 1, i01 = i00 + w, i11 = i01 + 1;
            // Facing up: the diagonal from (0,0) to (1,1), as LocalHeightAt reads it.
            mb.AddTriangle(i00, i11, i10);
            mb.AddTriangle(i00, i01, i11);
          }
        // Skirts hang under the edges between pieces and hide the cracks where a finer piece
        // meets a coarser one. Each faces out of its piece, towards the neighbour it is seen
        // from; the field's outer edges need none.
        struct Edge {
          bool inner;
          bool flip;  // wound the other way to face out
          std::vector<uint32_t> corners;
        };
        Edge edges[4] = {{cz > 0, false, {}},
                         {ez < cells, true, {}},
                         {cx > 0, true, {}},
                         {ex < cells, false, {}}};
        for (uint32_t c = 0; c < w; ++c) {
          edges[0].corners.push_back(c);
          edges[1].corners.push_back((rows - 1) * w + c);
        }
        for (uint32_t r = 0; r < rows; ++r) {
          edges[2].corners.push_back(r * w);
          edges[3].corners.push_back(r * w + w - 1);
        }
        for (const Edge& edge : edges) {
          if (!edge.inner) continue;
          std::vector<uint32_t> dropped;
          for (uint32_t e : edge.corners) {
            const int x = xs[e % w], z = zs[e / w];
            dropped.push_back(mb.AddVertex(
                {static_cast<float>(x) * dx, Sample(x, z) - skirt, static_cast<float>(z) * dz},
                colours[static_cast<size_t>(z * resolution + x)]));
          }
          const auto& top = edge.corners;
          for (size_t k = 0; k + 1 < top.size(); ++k) {
            if (edge.flip) {
              mb.AddTriangle(top[k], dropped[k + 1], top[k + 1]);
              mb.AddTriangle(top[k], dropped[k], dropped[k + 1]);
            } else {
              mb.AddTriangle(top[k], top[k + 1], dropped[k + 1]);
              mb.AddTriangle(top[k], dropped[k + 1], dropped[k]);
            }
          }
        }
        chunk.levels[level] = mb.Build(object().name() + " ground");
      }
      chunks_.push_back(std::move(chunk));
    }
}

}  // namespace platform
