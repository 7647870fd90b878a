#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace platform {

struct SequenceRecord;

/// A timed sequence: a coroutine that waits between its steps. Write it as a member function
/// returning Sequence and wait with `co_await Wait(s)`, `WaitRealtime(s)`, `NextFrame()`,
/// `EndOfFrame()`, `NextPhysicsStep()`, `WaitUntil(condition)`, or `co_await` another Sequence.
/// A sequence runs once started through a component; on its own it does nothing.
class Sequence {
 public:
  struct promise_type {
    SequenceRecord* record = nullptr;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }

  // Awaiting a child sequence runs it inline; the parent continues when it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

enum class WaitKind { kNone, kScaled, kRealtime, kNextFrame, kEndOfFrame, kPhysicsStep, kUntil };

/// The awaitable behind every wait.
struct WaitFor {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

/// Waits `seconds` of scaled game time (stands still while the time scale is 0).
inline WaitFor Wait(float seconds) {
  return {WaitKind::kScaled, seconds, {}};
}
/// Waits `seconds` of real time, whatever the time scale.
inline WaitFor WaitRealtime(float seconds) {
  return {WaitKind::kRealtime, seconds, {}};
}
inline WaitFor NextFrame() {
  return {WaitKind::kNextFrame, 0, {}};
}
/// Resumes at the end of this frame, after drawing.
inline WaitFor EndOfFrame() {
  return {WaitKind::kEndOfFrame, 0, {}};
}
/// Resumes right after the next physics step.
inline WaitFor NextPhysicsStep() {
  return {WaitKind::kPhysicsStep, 0, {}};
}
/// Resumes in the first frame (from the next one on) where `condition` holds.
inline WaitFor WaitUntil(std::function<bool()> condition) {
  return {WaitKind::kUntil, 0, std::move(condition)};
}

}  // namespace platform
