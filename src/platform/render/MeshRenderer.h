#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

/// Draws a mesh at its object's transform. The surface colour is the material's colour times
/// `color` (times the mesh's own vertex colours); a material with alpha below 1 is see-through.
/// Cameras draw it when its object's layer is in their culling mask.
class MeshRenderer : public Component {
  SNIPER_COMPONENT(MeshRenderer)

 public:
  std::shared_ptr<Mesh> mesh;
  /// None: white, so a composite's own colours show as they are.
  std::shared_ptr<Material> material;
  Color color;
  /// Beyond this many metres it is not drawn; 0 leaves it to the camera and the fog.
  float drawDistance = 0;

  /// The colour it is drawn with: material times tint.
  Color SurfaceColor() const;

  void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
  /// By name; an unknown name is logged and the mesh stays as it was.
  bool SetMesh(const std::string& name);
  bool SetMaterial(const std::string& name);

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
};

}  // namespace platform
