/*
 * Stamps each posted call with its frame number and, at a later frame's input poll, runs the
 * waiting calls in posting order.
 */
#include "platform/services/MainLoopQueue.h"

#include <algorithm>
#include <iterator>

namespace platform {

MainLoopQueue::MainLoopQueue(Engine& engine) : engine_(engine) {
  engine_.AddSystem(this);
}

MainLoopQueue::~MainLoopQueue() {
  engine_.RemoveSystem(this);
}

MainLoopQueue& MainLoopQueue::Of(Engine& engine) {
  return engine.Extension<MainLoopQueue>();
}

void MainLoopQueue::Post(std::function<void()> call) {
  posted_.push_back({engine_.time().FrameCount(), std::move(call)});
}

void MainLoopQueue::RunPosted() {
  const int64_t frame = engine_.time().FrameCount();
  std::vector<Posted> due;
  const auto later = std::stable_partition(posted_.begin(), posted_.end(),
                                           [frame](const Posted& p) { return p.frame < frame; });
  // The due calls leave posted_ before the first one runs, so a call that posts again cannot
  // disturb this loop; its entry waits for a later frame.
  due.assign(std::make_move_iterator(posted_.begin()), std::make_move_iterator(later));
  posted_.erase(posted_.begin(), later);
  for (const Posted& p : due) p.call();
}

}  // namespace platform
