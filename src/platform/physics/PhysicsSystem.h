#pragma once

#include "platform/core/Engine.h"

namespace platform {

/// Steps the current scene's physics world by the fixed step and delivers its trigger and
/// collision events right after. Adds itself to the engine's systems; removes itself when
/// destroyed.
class PhysicsSystem final : public EngineSystem {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  void StepPhysics(Engine& engine, float step) override;

 private:
  Engine& engine_;
};

}  // namespace platform
