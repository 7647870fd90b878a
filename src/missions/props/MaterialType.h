#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

// What a surface is made of, for what a bullet striking it throws up: sparks off metal, chips
// off wood, a splash off water, dust off stone and earth.
class MaterialType : public platform::Component {
  SNIPER_COMPONENT(MaterialType)

 public:
  enum class MaterialTypeEnum {
    Plaster = 0,
    Metall = 1,
    Folliage = 2,
    Rock = 3,
    Wood = 4,
    Brick = 5,
    Concrete = 6,
    Dirt = 7,
    Glass = 8,
    Water = 9,
  };

  MaterialTypeEnum TypeOfMaterial = MaterialTypeEnum::Plaster;

  static constexpr float kEffectLifeTime = 7;

  // The particle preset a strike on `material` throws up.
  static const char* ImpactEffect(MaterialTypeEnum material);
  // The surface of a struck object: its own marker or the nearest one above it; null when
  // none says.
  static const MaterialType* Of(const platform::SceneObject& struck);
  // Throws up the strike's effect at `point`, facing out along `normal`, when `struck` says what
  // it is made of; the effect goes by itself. The effect, or null.
  static platform::SceneObject* SpawnImpact(const platform::SceneObject& struck,
                                            const platform::Vec3& point,
                                            const platform::Vec3& normal);
};

SNIPER_ENUM(MaterialType::MaterialTypeEnum, {"Plaster", 0}, {"Metall", 1}, {"Folliage", 2},
            {"Rock", 3}, {"Wood", 4}, {"Brick", 5}, {"Concrete", 6}, {"Dirt", 7}, {"Glass", 8},
            {"Water", 9})
