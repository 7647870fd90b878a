// Calls that outside services post reach the game at the start of a later frame.

#include "platform/services/MainLoopQueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"

namespace {

// Posts from inside the input step, before the queue's own turn in the same step.
class EarlyPoster final : public platform::EngineSystem {
 public:
  explicit EarlyPoster(platform::Engine& engine) : engine_(engine) { engine_.AddSystem(this); }
  ~EarlyPoster() override { engine_.RemoveSystem(this); }
  void PollInput(platform::Engine& engine) override {
    if (engine.time().FrameCount() != 2) return;
    platform::MainLoopQueue::Of(engine).Post([this, &engine] {
      ran.push_back(engine.time().FrameCount());
      // Posted while the queue runs: the frame after.
      platform::MainLoopQueue::Of(engine).Post(
          [this, &engine] { ran.push_back(engine.time().FrameCount()); });
    });
  }
  std::vector<int64_t> ran;

 private:
  platform::Engine& engine_;
};

TEST(MainLoopQueueTest, APostedCallRunsAtTheStartOfTheNextFrameNeverTheSameOne) {
  platform::Engine engine;
  EarlyPoster poster(engine);
  platform::MainLoopQueue::Of(engine);  // its turn comes after the poster's
  engine.RunFrames(5);
  EXPECT_EQ(poster.ran, (std::vector<int64_t>{3, 4}));
  std::vector<int> order;
  auto& queue = platform::MainLoopQueue::Of(engine);
  queue.Post([&order] { order.push_back(1); });
  queue.Post([&order] { order.push_back(2); });
  EXPECT_EQ(queue.pending(), 2u);
  engine.RunFrame();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(queue.pending(), 0u);
}

}  // namespace
