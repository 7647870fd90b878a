#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform {

class Scene;

/// How the scene's world is lit and what surrounds it: sky, fog and ambient light. A scene has
/// one, on an object of its own; a second one is reported, and the
/// one made first counts.
class RenderSettings : public Component {
  SNIPER_COMPONENT(RenderSettings)

 public:
  /// Drawn behind everything; none clears to the fog colour.
  std::shared_ptr<Material> skybox;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  /// Exponential fog per metre; 0 is no fog.
  float fogDensity = 0;
  Color ambient{0.2f, 0.2f, 0.2f, 1};

  /// The scene's settings (the first made that is enabled, on an active object), or null.
  static RenderSettings* Of(const Scene& scene);

  void SetSkybox(std::shared_ptr<Material> sky) { skybox = std::move(sky); }
  /// By material name; an unknown name is logged and the sky stays as it was.
  bool SetSkybox(const std::string& materialName);

 protected:
  void OnActivate() override;
};

}  // namespace platform
