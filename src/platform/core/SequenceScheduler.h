#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Sequence.h"

namespace platform {

class Component;
class Time;

/// One running sequence: its coroutine chain (root first, the running leaf last) and its wait.
struct SequenceRecord {
  class SequenceScheduler* scheduler = nullptr;
  uint64_t id = 0;
  Component* owner = nullptr;
  std::string name;
  Sequence root;
  std::vector<std::coroutine_handle<>> chain;
  WaitKind wait = WaitKind::kNone;
  double until = 0;
  int64_t frame = 0;  // frame count when the wait began
  std::function<bool()> condition;
  bool stopped = false;
  bool running = false;
};

/// Runs every timed sequence and every scheduled call of the loop.
class SequenceScheduler {
 public:
  explicit SequenceScheduler(const Time& time);
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  /// Runs `sequence` at once up to its first wait. Returns its id (0 when it already ended).
  uint64_t Start(Component* owner, std::string name, Sequence sequence);
  /// Stops every running instance of `name` on `owner`.
  void Stop(const Component* owner, std::string_view name);
  void Stop(uint64_t id);
  void StopAll(const Component* owner);
  /// The owner is being destroyed: stop and cancel everything of it, now or once it yields.
  void OwnerGone(const Component* owner);
  bool IsRunning(uint64_t id) const;
  int CountRunning(const Component* owner, std::string_view name) const;
  size_t RunningCount() const;

  /// A call by name of `method` on `owner` after `delay` seconds of scaled time, again every
  /// `repeatRate` seconds when that is positive. Survives deactivation; dies with the owner.
  void Schedule(Component* owner, std::string method, double delay, double repeatRate = 0);
  void Cancel(const Component* owner, std::string_view method);  // empty method: all
  bool IsScheduled(const Component* owner, std::string_view method) const;

  // Loop steps.
  void ResumeFrameWaits();
  void RunDueCalls();
  void ResumePhysicsWaits();
  void ResumeEndOfFrame();

  const Time& time() const { return time_; }

 private:
  friend struct WaitFor;
  friend class Sequence;
  void Resume(SequenceRecord& r);
  void Finish(size_t index);
  void Compact();
  template <class Due>
  void ResumeWhere(Due due);

  struct ScheduledCall {
    Component* owner = nullptr;
    std::string method;
    double due = 0;
    double repeat = 0;
    int64_t frame = 0;
    bool cancelled = false;
  };

  const Time& time_;
  uint64_t nextId_ = 1;
  std::vector<std::unique_ptr<SequenceRecord>> records_;
  std::vector<ScheduledCall> calls_;
  int passDepth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace platform
