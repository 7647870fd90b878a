#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// The ground's heights, held once for everything that needs them: a TerrainCollider and a
/// TerrainRenderer on the same object both read this, so the ground that stops feet and
/// bullets is the ground that is drawn.
///
/// `heights` row by row (`resolution` x `resolution` samples, rows along Z) span `size` over
/// the object's local XZ plane from its origin: x width, y the height of a sample of 1, z depth.
class HeightField : public Component {
  SNIPER_COMPONENT(HeightField)

 public:
  int resolution = 2;
  Vec3 size = {100, 1, 100};
  std::vector<float> heights;

  /// Resolutions past this are refused: the software rasteriser could not draw them anyway.
  static constexpr int kMaxResolution = 4097;
  /// Metres the ground may span or rise at most: far past any landscape, and small enough that
  /// sums and products of its sizes stay finite in single precision.
  static constexpr float kMaxExtent = 1e6f;

  /// The two triangles of cell (i, j) as corner offsets, wound counter-clockwise seen from
  /// above. The cell is cut along the diagonal from (i+1, j) to (i, j+1), as the physics height
  /// field cuts it; the first triangle holds corner (i, j).
  static constexpr int kCellTriangles[2][3][2] = {{{0, 0}, {0, 1}, {1, 0}},
                                                  {{1, 0}, {0, 1}, {1, 1}}};

  /// How many samples `resolution` asks for.
  size_t SampleCount() const;
  /// Sample (i, j) in local metres (times size.y); a sample the list lacks is 0.
  float Sample(int i, int j) const;
  /// Metres between samples along X and along Z.
  float CellX() const;
  float CellZ() const;
  /// Local height at local (x, z), on the cell's triangles; past the edge, the edge's height.
  /// The one rule for the ground between samples.
  float LocalHeightAt(float x, float z) const;
  /// Height of the ground at world (x, z), for placing things on it.
  float HeightAt(float worldX, float worldZ) const;

  /// What a file gave that cannot make a ground: a resolution out of range, a size without
  /// width or depth or past kMaxExtent, a height list of the wrong length, or a height that
  /// times size y lies past kMaxExtent.
  std::optional<FieldFault> CheckFields() const;
};

}  // namespace platform
