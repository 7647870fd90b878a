/*
 * Turns a flat list of height samples into a continuous ground surface. Sample reads the grid,
 * LocalHeightAt finds the cell and interpolates over one of its two triangles, and HeightAt wraps
 * that in the object's transform. CheckFields is registered with the type's fields and reports the
 * first value that cannot make a ground.
 */
#include "platform/core/HeightField.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Transform.h"

namespace platform {
namespace {
std::string Metres(float m) {
  return std::to_string(static_cast<long long>(m)) + " m";
}
}  // namespace

SNIPER_COMPONENT_TYPE(HeightField, Component) {
  SNIPER_FIELD(resolution);
  SNIPER_FIELD(size);
  SNIPER_FIELD(heights);
  t.Check(&HeightField::CheckFields);
}

size_t HeightField::SampleCount() const {
  // A negative resolution would turn into a huge size_t, so it counts as 0 here.
  const size_t side = static_cast<size_t>(std::max(resolution, 0));
  return side * side;
}

float HeightField::Sample(int i, int j) const {
  // Rows run along Z, so j picks the row: at resolution 3, sample (1, 2) is entry 2 * 3 + 1 = 7.
  const size_t at =
      static_cast<size_t>(j) * static_cast<size_t>(resolution) + static_cast<size_t>(i);
  return at < heights.size() ? heights[at] * size.y : 0;
}

float HeightField::CellX() const {
  // A row of n samples has n - 1 gaps: width 100 at resolution 5 gives cells of 25.
  return resolution > 1 ? size.x / static_cast<float>(resolution - 1) : size.x;
}

float HeightField::CellZ() const {
  return resolution > 1 ? size.z / static_cast<float>(resolution - 1) : size.z;
}

float HeightField::LocalHeightAt(float x, float z) const {
  if (resolution < 2) return 0;
  const float last = static_cast<float>(resolution - 1);
  const float fx = size.x > 0 ? std::clamp(x / CellX(), 0.0f, last) : 0;
  const float fz = size.z > 0 ? std::clamp(z / CellZ(), 0.0f, last) : 0;
  // On the far edge fx equals last, and i + 1 would leave the row. Holding i at resolution - 2
  // uses the last cell with u = 1 instead.
  const int i = std::min(static_cast<int>(fx), resolution - 2);
  const int j = std::min(static_cast<int>(fz), resolution - 2);
  const float u = fx - static_cast<float>(i), v = fz - static_cast<float>(j);
  // On the triangle of kCellTriangles that holds (u, v).
  const float h00 = Sample(i, j), h10 = Sample(i + 1, j), h01 = Sample(i, j + 1),
              h11 = Sample(i + 1, j + 1);
  // With h00 = 0, h10 = 2, h01 = 4 at u = 0.25, v = 0.5, this gives 0.5 + 2 = 2.5. On the diagonal
  // u + v = 1 both formulas agree, so the surface has no step there.
  if (u + v <= 1) return h00 + (h10 - h00) * u + (h01 - h00) * v;
  return h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v);
}

float HeightField::HeightAt(float worldX, float worldZ) const {
  const Vec3 local = transform().InverseTransformPoint({worldX, transform().position().y, worldZ});
  return transform().TransformPoint({local.x, LocalHeightAt(local.x, local.z), local.z}).y;
}

std::optional<FieldFault> HeightField::CheckFields() const {
  if (resolution < 2 || resolution > kMaxResolution)
    return FieldFault{"resolution", "expected from 2 to " + std::to_string(kMaxResolution) +
                                        " samples a side, got " + std::to_string(resolution)};
  // Written as a negated comparison so that NaN, which fails every ordering, is refused too.
  if (!(size.x > 0) || !(size.z > 0))
    return FieldFault{"size", "the width (x) and depth (z) must be more than 0"};
  if (!(size.x <= kMaxExtent) || !(size.z <= kMaxExtent) || !(std::fabs(size.y) <= kMaxExtent))
    return FieldFault{"size", "each of x, y and z must be within " + Metres(kMaxExtent)};
  // Comes after the resolution check, which keeps the sample count small enough to square.
  if (heights.size() != SampleCount())
    return FieldFault{"heights", std::to_string(heights.size()) + " heights for resolution " +
                                     std::to_string(resolution) + ", which needs " +
                                     std::to_string(SampleCount()) + " (" +
                                     std::to_string(resolution) + " rows of " +
                                     std::to_string(resolution) + ")"};
  for (size_t k = 0; k < heights.size(); ++k)
    if (!(std::fabs(static_cast<double>(heights[k]) * size.y) <= kMaxExtent))
      return FieldFault{"heights", "height " + std::to_string(k) + " times size y lies past " +
                                       Metres(kMaxExtent)};
  return std::nullopt;
}

}  // namespace platform
