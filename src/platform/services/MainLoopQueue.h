#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

/// Calls posted by outside services (the ad client, analytics) to run on the main loop at the
/// start of the next frame, like a button's click: a service's answer never arrives inside the
/// call that asked for it, nor later in the same frame.
class MainLoopQueue final : public EngineSystem {
 public:
  explicit MainLoopQueue(Engine& engine);
  ~MainLoopQueue() override;
  MainLoopQueue(const MainLoopQueue&) = delete;
  MainLoopQueue& operator=(const MainLoopQueue&) = delete;
  /// The queue of `engine` (one per engine).
  static MainLoopQueue& Of(Engine& engine);

  void Post(std::function<void()> call);
  size_t pending() const { return posted_.size(); }

  void PollInput(Engine&) override { RunPosted(); }
  /// Runs, in order, what was posted in an earlier frame.
  void RunPosted();

 private:
  Engine& engine_;
  struct Posted {
    int64_t frame;
    std::function<void()> call;
  };
  std::vector<Posted> posted_;
};

}  // namespace platform
