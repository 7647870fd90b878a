/*
 * Turns a strike on a marked surface into a short-lived particle effect. SpawnImpact finds the
 * marker through Of, makes sure the extra presets exist, then builds an effect object whose preset
 * name comes from ImpactEffect. A struck object with no marker on it or above it yields null, and
 * nothing is created.
 */
#include "missions/props/MaterialType.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"

SNIPER_COMPONENT_TYPE(MaterialType, platform::Component) {
  SNIPER_FIELD(TypeOfMaterial);
}

namespace {

using platform::ParticlePreset;

// The two strike effects the engine does not bring: splinters and spray.
void DefineSurfaceEffects() {
  // The static's initializer runs on the first call only, so later strikes do not define the
  // presets again.
  static const bool defined = [] {
    ParticlePreset chips;
    chips.duration = 0.05f;
    chips.burst = 14;
    chips.maxParticles = 30;
    chips.lifeMin = 0.4f;
    chips.lifeMax = 0.9f;
    chips.speedMin = 2;
    chips.speedMax = 5;
    chips.direction = platform::Vec3::Forward();
    chips.spread = 0.8f;
    chips.acceleration = {0, -9.8f, 0};
    chips.sizeStart = chips.sizeEnd = 0.06f;
    chips.colorStart = {0.62f, 0.45f, 0.26f, 1};
    chips.colorEnd = {0.45f, 0.32f, 0.18f, 0.8f};
    platform::ParticleSystem::DefinePreset("wood chips", chips);

    ParticlePreset splash;
    splash.duration = 0.08f;
    splash.burst = 40;
    splash.maxParticles = 60;
    splash.lifeMin = 0.5f;
    splash.lifeMax = 1.0f;
    splash.speedMin = 2.5f;
    splash.speedMax = 5;
    splash.direction = platform::Vec3::Up();
    splash.spread = 0.35f;
    splash.acceleration = {0, -9.8f, 0};
    splash.sizeStart = 0.12f;
    splash.sizeEnd = 0.3f;
    splash.colorStart = {0.75f, 0.85f, 0.95f, 0.9f};
    splash.colorEnd = {0.6f, 0.75f, 0.9f, 0};
    platform::ParticleSystem::DefinePreset("splash", splash);
    return true;
  }();
  (void)defined;
}

}  // namespace

const char* MaterialType::ImpactEffect(MaterialTypeEnum material) {
  switch (material) {
    case MaterialTypeEnum::Metall:
      return "sparks";
    case MaterialTypeEnum::Wood:
      return "wood chips";
    case MaterialTypeEnum::Water:
      return "splash";
    case MaterialTypeEnum::Rock:
    case MaterialTypeEnum::Brick:
    case MaterialTypeEnum::Concrete:
    case MaterialTypeEnum::Plaster:
    case MaterialTypeEnum::Dirt:
      return "dust";
    // These leave the switch for the shared fallback below, which also catches a value outside the
    // enum. With no default label, a compiler can warn when a new material is not listed here.
    case MaterialTypeEnum::Folliage:
    case MaterialTypeEnum::Glass:
      break;
  }
  return "hit puff";
}

const MaterialType* MaterialType::Of(const platform::SceneObject& struck) {
  return struck.GetComponentInParent<MaterialType>(true);
}

platform::SceneObject* MaterialType::SpawnImpact(const platform::SceneObject& struck,
                                                 const platform::Vec3& point,
                                                 const platform::Vec3& normal) {
  const MaterialType* surface = Of(struck);
  if (!surface) return nullptr;
  // Has to come before the preset is assigned, since "wood chips" and "splash" exist only once
  // this has run.
  DefineSurfaceEffects();
  platform::Scene& scene = struck.scene();
  platform::SceneObject* effect = scene.CreateObject("Strike Effect");
  effect->transform().SetPosition(point);
  // Turns the effect's forward axis onto the surface normal; forward is also the direction the
  // wood chips preset names.
  effect->transform().SetRotation(platform::Quat::LookRotation(normal));
  effect->AddComponent<platform::ParticleSystem>()->preset = ImpactEffect(surface->TypeOfMaterial);
  // The scene owns the effect and removes it after kEffectLifeTime, 7 seconds, so a caller must
  // not keep the returned pointer longer than that.
  scene.Destroy(effect, kEffectLifeTime);
  return effect;
}
