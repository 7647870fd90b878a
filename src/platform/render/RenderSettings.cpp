/*
 * Finds the settings that light a scene, changes the sky by material name, and logs when a second
 * enabled settings component becomes active.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

SNIPER_COMPONENT_TYPE(RenderSettings, platform::Component) {
  SNIPER_FIELD(skybox);
  SNIPER_FIELD(fogColor);
  SNIPER_FIELD(fogDensity);
  SNIPER_FIELD(ambient);
  t.Method("SetSkybox",
           static_cast<bool (RenderSettings::*)(const std::string&)>(&RenderSettings::SetSkybox));
}

RenderSettings* RenderSettings::Of(const Scene& scene) {
  for (RenderSettings* settings : scene.FindObjectsOfType<RenderSettings>())
    if (settings->enabled()) return settings;
  return nullptr;
}

// The material is looked up before the field is touched, so a failed lookup leaves the old sky in
// place.
bool RenderSettings::SetSkybox(const std::string& materialName) {
  std::string error;
  std::shared_ptr<Material> sky = Material::Named(materialName, &error);
  if (!sky) {
    Log::Line("RenderSettings " + object().Path() + ": sky not changed: " + error);
    return false;
  }
  skybox = std::move(sky);
  return true;
}

// Logs once at most per activation. Of finds something here, because the loop has just met an
// enabled component through the same search.
void RenderSettings::OnActivate() {
  for (RenderSettings* other : scene().FindObjectsOfType<RenderSettings>())
    if (other != this && other->enabled()) {
      Log::Line("Scene " + scene().name() + " has two RenderSettings, " + other->object().Path() +
                " and " + object().Path() + "; only " + Of(scene())->object().Path() + " counts");
      break;
    }
}

}  // namespace platform
