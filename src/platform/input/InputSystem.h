#pragma once

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace platform {

/// Owns the engine's Input and frames it: its input step begins the input's frame and its
/// end-of-frame step closes it. Feeders (the window backend, an input script) may poll before
/// or after it: what they feed outside the frame waits for BeginFrame(), so every event lands
/// in the frame whose input step it arrived in.
///
/// Adds itself to the engine's systems and becomes engine.input(); undoes both when destroyed.
class InputSystem final : public EngineSystem {
 public:
  explicit InputSystem(Engine& engine);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  Input& input() { return input_; }

  void PollInput(Engine&) override { input_.BeginFrame(); }
  void EndFrame(Engine&) override { input_.EndFrame(); }

 private:
  Engine& engine_;
  Input input_;
};

}  // namespace platform
