#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

/// Draws a height field: the same data a TerrainCollider takes. `heights` row by row
/// (`resolution` x `resolution` samples, rows along Z) spanning `size` over the object's local
/// XZ plane from its origin: x width, y the height of a sample of 1, z depth.
///
/// The ground is cut into square pieces, each with coarser versions for far away; slopes are
/// coloured as rock.
class TerrainRenderer : public Component {
  SNIPER_COMPONENT(TerrainRenderer)

 public:
  int resolution = 2;
  Vec3 size = {100, 1, 100};
  std::vector<float> heights;
  /// The ground's colour; none is grass.
  std::shared_ptr<Material> material;
  Color color;

  /// Cells a side of one piece at full detail.
  static constexpr int kChunkCells = 32;
  /// Full detail, then every second, fourth and eighth sample.
  static constexpr int kDetailLevels = 4;

  struct Chunk {
    Vec3 center;  // local
    float radius = 0;
    std::shared_ptr<const Mesh> levels[kDetailLevels];
  };
  /// The pieces, made again whenever resolution, size, heights or material changed.
  const std::vector<Chunk>& Chunks() const;
  /// Metres between samples along X (the coarser Z spacing is not needed for detail choice).
  float CellSize() const;
  /// Local height at local (x, z), between samples as the drawn triangles are.
  float LocalHeightAt(float x, float z) const;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  float Sample(int x, int z) const;
  void Rebuild() const;

  mutable std::vector<Chunk> chunks_;
  mutable int builtResolution_ = -1;
  mutable Vec3 builtSize_;
  mutable std::vector<float> builtHeights_;
  mutable Color builtColor_;
  mutable bool toldShort_ = false;
};

}  // namespace platform
