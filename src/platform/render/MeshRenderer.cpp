/*
 * Gives an object in a scene its mesh, material and tint, swaps the first two by name, and keeps
 * the component listed in the scene's RenderRegistry between OnActivate and OnDeactivate.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

SNIPER_COMPONENT_TYPE(MeshRenderer, Component) {
  SNIPER_FIELD(mesh);
  SNIPER_FIELD(material);
  SNIPER_FIELD(color);
  SNIPER_FIELD(drawDistance);
  // The cast picks the by-name overload; SetMesh also has one taking a shared_ptr, which would
  // leave a bare &MeshRenderer::SetMesh ambiguous here.
  t.Method("SetMesh",
           static_cast<bool (MeshRenderer::*)(const std::string&)>(&MeshRenderer::SetMesh));
  SNIPER_METHOD(SetMaterial);
}

Color MeshRenderer::SurfaceColor() const {
  const Color m = material ? material->color() : Color{};
  return {m.r * color.r, m.g * color.g, m.b * color.b, m.a * color.a};
}

bool MeshRenderer::SetMesh(const std::string& name) {
  std::string error;
  std::shared_ptr<Mesh> m = Mesh::Named(name, &error);
  if (!m) {
    Log::Line("MeshRenderer " + object().Path() + ": mesh not changed: " + error);
    return false;
  }
  mesh = std::move(m);
  return true;
}

bool MeshRenderer::SetMaterial(const std::string& name) {
  std::string error;
  std::shared_ptr<Material> m = Material::Named(name, &error);
  if (!m) {
    Log::Line("MeshRenderer " + object().Path() + ": material not changed: " + error);
    return false;
  }
  material = std::move(m);
  return true;
}

void MeshRenderer::OnActivate() {
  RenderRegistry::Add(scene().Extension<RenderRegistry>().meshes, this);
}

// Takes out the same raw pointer that OnActivate put in, so the two must stay paired on the same
// list.
void MeshRenderer::OnDeactivate() {
  RenderRegistry::Remove(scene().Extension<RenderRegistry>().meshes, this);
}

}  // namespace platform
