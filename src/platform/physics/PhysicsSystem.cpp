/*
 * Registers with the engine for as long as it lives and passes each physics step to the current
 * scene's PhysicsWorld.
 */
#include "platform/physics/PhysicsSystem.h"

#include "platform/physics/PhysicsWorld.h"

namespace platform {

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
  engine_.AddSystem(this);
}

PhysicsSystem::~PhysicsSystem() {
  engine_.RemoveSystem(this);
}

void PhysicsSystem::StepPhysics(Engine& engine, float step) {
  engine.scene().Extension<PhysicsWorld>().Step(step);
}

}  // namespace platform
