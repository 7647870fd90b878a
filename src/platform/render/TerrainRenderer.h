#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/HeightField.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

/// Draws the HeightField on the same object, on the same triangles the TerrainCollider stands
/// on. Without a height field nothing is drawn (which is logged).
///
/// The ground is cut into square pieces, each with coarser versions for far away; slopes are
/// coloured as rock.
class TerrainRenderer : public Component {
  SNIPER_COMPONENT(TerrainRenderer)

 public:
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
  /// The pieces, made again whenever the height field or the material changed.
  const std::vector<Chunk>& Chunks() const;
  /// Metres between samples along X (the coarser Z spacing is not needed for detail choice).
  float CellSize() const;
  /// The height field drawn, or null.
  const HeightField* field() const;

 protected:
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void Rebuild(const HeightField* field) const;

  mutable std::vector<Chunk> chunks_;
  mutable const HeightField* builtField_ = nullptr;
  mutable int builtResolution_ = -1;
  mutable Vec3 builtSize_;
  mutable std::vector<float> builtHeights_;
  mutable Color builtColor_;
  mutable bool toldFault_ = false;
};

}  // namespace platform
