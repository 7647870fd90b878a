#include "platform/render/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

SNIPER_COMPONENT_TYPE(TerrainRenderer, Component) {
  SNIPER_FIELD(material);
  SNIPER_FIELD(color);
}

namespace {

constexpr Color kGrass{0.31f, 0.52f, 0.20f, 1};
constexpr Color kRock{0.48f, 0.47f, 0.45f, 1};

// A steady pseudo-random brightness wobble per sample, so flat ground is not one flat colour.
float Wobble(int x, int z) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return 0.94f + 0.12f * static_cast<float>(h & 0xFFFF) / 65535.0f;
}

Color Mix(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), 1};
}

Color Scaled(const Color& c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Smooth lumpy noise in 0..1 over sample (x, z), `size` samples a lump: patches of dry grass
// and bare earth.
float Patches(int x, int z, int size) {
  const float fx = static_cast<float>(x) / static_cast<float>(size);
  const float fz = static_cast<float>(z) / static_cast<float>(size);
  const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
  const float u = fx - static_cast<float>(ix), v = fz - static_cast<float>(iz);
  auto at = [](int i, int j) { return (Wobble(i * 7 + 3, j * 13 + 5) - 0.94f) / 0.12f; };
  const float su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
  return Lerp(Lerp(at(ix, iz), at(ix + 1, iz), su), Lerp(at(ix, iz + 1), at(ix + 1, iz + 1), su),
              sv);
}

constexpr Color kLushGrass{0.22f, 0.39f, 0.14f, 1};
constexpr Color kForestFloor{0.18f, 0.29f, 0.12f, 1};
constexpr Color kDryGrass{0.56f, 0.52f, 0.30f, 1};
constexpr Color kEarth{0.45f, 0.35f, 0.23f, 1};
constexpr Color kSand{0.80f, 0.70f, 0.50f, 1};
constexpr Color kScrub{0.60f, 0.50f, 0.31f, 1};
// The canyon's rock, laid down in beds a few metres thick.
constexpr Color kStrata[] = {{0.64f, 0.33f, 0.20f, 1},
                             {0.74f, 0.45f, 0.28f, 1},
                             {0.56f, 0.28f, 0.18f, 1},
                             {0.80f, 0.58f, 0.40f, 1},
                             {0.68f, 0.38f, 0.24f, 1}};
constexpr float kStratumMetres = 6;

// The colour of the ground at a sample: by how high it lies in the field (0 the lowest, 1 the
// highest), how steep it is (0 flat, 1 a cliff) and its patch noise. Green ground is a meadow
// with forest above and rock on its steep sides; warm ground is a canyon of layered red rock
// over a sandy floor.
Color GroundColour(const Color& base, float height, float metres, float steep, float patch) {
  if (base.r > base.g) {
    const float bed = metres / kStratumMetres;
    const auto layer = static_cast<size_t>(std::fmod(std::floor(bed), 5.0f) + 5) % 5;
    const Color rock =
        Mix(kStrata[layer], kStrata[(layer + 1) % 5], Clamp01((bed - std::floor(bed) - 0.8f) * 5));
    Color flat = Mix(kSand, base, Clamp01(height * 5 - 0.2f));
    flat = Mix(flat, kScrub, Clamp01((height - 0.5f) * 3) * (0.5f + 0.5f * patch));
    return Mix(flat, rock, Clamp01((steep - 0.04f) * 6));
  }
  Color c = Mix(kLushGrass, Scaled(base, 0.85f), Clamp01(height * 3));
  c = Mix(c, kForestFloor, Clamp01((height - 0.45f) * 4));
  c = Mix(c, kDryGrass, Clamp01((patch - 0.66f) * 4) * (1 - Clamp01((height - 0.5f) * 4)));
  c = Mix(c, kEarth, Clamp01((steep - 0.3f) * 3));
  return Mix(c, kRock, Clamp01((steep - 0.55f) * 3));
}

}  // namespace

void TerrainRenderer::OnActivate() {
  RenderRegistry::Add(scene().Extension<RenderRegistry>().terrains, this);
}

void TerrainRenderer::OnDeactivate() {
  RenderRegistry::Remove(scene().Extension<RenderRegistry>().terrains, this);
}

const HeightField* TerrainRenderer::field() const {
  return GetComponent<HeightField>();
}

float TerrainRenderer::CellSize() const {
  const HeightField* f = field();
  return f ? f->CellX() : 0;
}

const std::vector<TerrainRenderer::Chunk>& TerrainRenderer::Chunks() const {
  const HeightField* f = field();
  const Color base = material ? material->color() : kGrass;
  if (builtField_ != f ||
      (f && (builtResolution_ != f->resolution || !(builtSize_ == f->size) ||
             builtHeights_ != f->heights)) ||
      !(builtColor_ == base))
    Rebuild(f);
  return chunks_;
}

void TerrainRenderer::Rebuild(const HeightField* f) const {
  builtField_ = f;
  builtColor_ = material ? material->color() : kGrass;
  chunks_.clear();
  if (!f) {
    builtHeights_.clear();
    if (!std::exchange(toldFault_, true))
      Log::Line("TerrainRenderer " + object().Path() +
                ": no HeightField on its object; nothing drawn");
    return;
  }
  builtResolution_ = f->resolution;
  builtSize_ = f->size;
  builtHeights_ = f->heights;
  // A file's field was checked when it was read; one set up in code may still not fit.
  if (const std::optional<FieldFault> fault = f->CheckFields()) {
    if (!std::exchange(toldFault_, true))
      Log::Line("TerrainRenderer " + object().Path() + ": HeightField." + fault->field + ": " +
                fault->what + "; nothing drawn");
    return;
  }
  const int resolution = f->resolution;
  const size_t needed = f->SampleCount();
  auto sample = [f](int x, int z) { return f->Sample(x, z); };
  const int cells = resolution - 1;
  const float dx = f->CellX(), dz = f->CellZ();
  const float skirt = std::max(0.5f, std::fabs(f->size.y) * 0.05f);

  float lowest = sample(0, 0), highest = lowest;
  for (int z = 0; z < resolution; ++z)
    for (int x = 0; x < resolution; ++x) {
      lowest = std::min(lowest, sample(x, z));
      highest = std::max(highest, sample(x, z));
    }
  const float span = std::max(highest - lowest, 1e-3f);

  // Colour and normal per sample, from its height and slope; corners of neighbouring cells share
  // the normal, so the ground is shaded smooth.
  std::vector<Color> colours(needed);
  std::vector<uint32_t> normals(needed);
  for (int z = 0; z < resolution; ++z)
    for (int x = 0; x < resolution; ++x) {
      const float sx = (sample(std::min(x + 1, cells), z) - sample(std::max(x - 1, 0), z)) /
                       (dx * static_cast<float>(std::min(x + 1, cells) - std::max(x - 1, 0)));
      const float sz = (sample(x, std::min(z + 1, cells)) - sample(x, std::max(z - 1, 0))) /
                       (dz * static_cast<float>(std::min(z + 1, cells) - std::max(z - 1, 0)));
      const float ny = 1.0f / std::sqrt(1 + sx * sx + sz * sz);
      const float steep = Clamp01((1 - ny) / 0.5f);
      const float h = sample(x, z);
      const Color c = GroundColour(builtColor_, (h - lowest) / span, h, steep, Patches(x, z, 5));
      const float w = Wobble(x, z);
      const size_t i = static_cast<size_t>(z * resolution + x);
      colours[i] = {c.r * w, c.g * w, c.b * w, 1};
      normals[i] = PackNormal({-sx, 1, -sz});
    }

  for (int cz = 0; cz < cells; cz += kChunkCells)
    for (int cx = 0; cx < cells; cx += kChunkCells) {
      const int ex = std::min(cx + kChunkCells, cells), ez = std::min(cz + kChunkCells, cells);
      Chunk chunk;
      float lo = sample(cx, cz), hi = lo;
      for (int z = cz; z <= ez; ++z)
        for (int x = cx; x <= ex; ++x) {
          lo = std::min(lo, sample(x, z));
          hi = std::max(hi, sample(x, z));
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
            mb.AddVertex({static_cast<float>(x) * dx, sample(x, z), static_cast<float>(z) * dz},
                         colours[static_cast<size_t>(z * resolution + x)],
                         normals[static_cast<size_t>(z * resolution + x)]);
        const auto rows = static_cast<uint32_t>(zs.size());
        for (uint32_t r = 0; r + 1 < rows; ++r)
          for (uint32_t c = 0; c + 1 < w; ++c)
            for (const auto& triangle : HeightField::kCellTriangles) {
              uint32_t corner[3];
              for (int k = 0; k < 3; ++k)
                corner[k] = (r + static_cast<uint32_t>(triangle[k][1])) * w + c +
                            static_cast<uint32_t>(triangle[k][0]);
              mb.AddTriangle(corner[0], corner[1], corner[2]);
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
                {static_cast<float>(x) * dx, sample(x, z) - skirt, static_cast<float>(z) * dz},
                colours[static_cast<size_t>(z * resolution + x)],
                normals[static_cast<size_t>(z * resolution + x)]));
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
