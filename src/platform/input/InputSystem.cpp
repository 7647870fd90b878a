/*
 * Registers the input with the engine and withdraws it, clearing the engine's pointer only while
 * it is still this one.
 */
#include "platform/input/InputSystem.h"

namespace platform {

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
  engine_.AddSystem(this);
  engine_.SetInput(&input_);
}

InputSystem::~InputSystem() {
  engine_.RemoveSystem(this);
  if (engine_.input() == &input_) engine_.SetInput(nullptr);
}

}  // namespace platform
