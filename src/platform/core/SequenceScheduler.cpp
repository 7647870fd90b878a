/*
 * Drives coroutine sequences and delayed calls by name from the frame loop. Start runs a sequence
 * to its first wait; the wait is written into the sequence's record, and a later pass whose test
 * matches resumes the last handle in the chain. Finish empties the slot of an ended or stopped
 * record, while a call is only marked cancelled. Compact removes both once passDepth_ is back to
 * zero, so indexes hold during a pass. Owners carry counts of their sequences and calls, and
 * OwnerGone must run before an owner is freed.
 */
#include "platform/core/SequenceScheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {
// Waits are compared with a little slack so that steps like 0.1 s add up as a player expects.
constexpr double kTimeSlack = 1e-7;
}  // namespace

// Rethrows to read the message, so the error ends here and does not reach the loop. Marking the
// record stopped makes Start or the current pass call Finish on it.
void Sequence::promise_type::unhandled_exception() {
  std::string what = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Line("Sequence " + (record ? record->name : std::string("?")) + " stopped: " + what);
  if (record) record->stopped = true;
}

// Runs the child at once on the parent's record. A child that ends without waiting is popped, and
// false lets the parent go on directly; otherwise the parent stays suspended until Resume finds
// the child done.
bool Sequence::await_suspend(Handle parent) {
  SequenceRecord* record = parent.promise().record;
  handle_.promise().record = record;
  if (record) record->chain.push_back(handle_);
  handle_.resume();
  if (handle_.done()) {
    if (record) record->chain.pop_back();
    return false;
  }
  return true;
}

void WaitFor::await_suspend(Sequence::Handle h) {
  SequenceRecord* r = h.promise().record;
  if (!r) return;
  const Time& t = r->scheduler->time();
  r->wait = kind;
  // Keeps a frame wait from ending in the frame it began: a wait of 0 seconds begun in frame 10
  // ends in frame 11 at the earliest.
  r->frame = t.FrameCount();
  r->condition = std::move(condition);
  switch (kind) {
    case WaitKind::kScaled:
      r->until = t.ScaledTime() + seconds;
      break;
    case WaitKind::kRealtime:
      r->until = t.RealTime() + seconds;
      break;
    default:
      r->until = 0;
  }
}

SequenceScheduler::SequenceScheduler(const Time& time) : time_(time) {}

SequenceScheduler::~SequenceScheduler() {
  for (auto& r : records_)
    if (r && r->owner) r->owner->runningSequences_--;
  records_.clear();
}

uint64_t SequenceScheduler::Start(Component* owner, std::string name, Sequence sequence) {
  if (!sequence.valid()) return 0;
  auto record = std::make_unique<SequenceRecord>();
  record->scheduler = this;
  record->id = nextId_++;
  record->owner = owner;
  record->name = std::move(name);
  record->root = std::move(sequence);
  // Needed before the first Resume, because each await looks up the record through the promise.
  record->root.handle().promise().record = record.get();
  record->chain.push_back(record->root.handle());
  if (owner) owner->runningSequences_++;
  SequenceRecord& r = *record;
  records_.push_back(std::move(record));
  const uint64_t id = r.id;
  // The raised depth makes a Cancel from inside the sequence mark calls without compacting.
  ++passDepth_;
  Resume(r);
  --passDepth_;
  // Resume() may have ended it; find it again, the vector may have grown.
  for (size_t i = records_.size(); i-- > 0;) {
    if (records_[i] && records_[i]->id == id) {
      if (records_[i]->stopped || records_[i]->chain.empty()) {
        Finish(i);
        return 0;
      }
      return id;
    }
  }
  return 0;
}

void SequenceScheduler::Resume(SequenceRecord& r) {
  r.running = true;
  // Cleared before resuming, since the coroutine sets its next wait during the call and a later
  // reset would erase it.
  r.wait = WaitKind::kNone;
  r.condition = nullptr;
  r.chain.back().resume();
  // A finished child hands control back to its parent, without recursion.
  while (!r.stopped && r.chain.size() > 1 && r.chain.back().done()) {
    r.chain.pop_back();
    r.chain.back().resume();
  }
  // An empty chain marks a normal end; Start and ResumeWhere test for it.
  if (!r.stopped && r.chain.back().done()) r.chain.clear();
  r.running = false;
}

void SequenceScheduler::Finish(size_t index) {
  // Leaves a null slot behind, so the other indexes stay the same.
  std::unique_ptr<SequenceRecord> r = std::move(records_[index]);
  needsCompact_ = true;
  if (r->owner) r->owner->runningSequences_--;
  r->chain.clear();
  // Destroying the root frame destroys the children it is waiting on.
  r->root = Sequence();
}

void SequenceScheduler::Stop(const Component* owner, std::string_view name) {
  if (owner && owner->runningSequences_ == 0) return;
  for (size_t i = 0; i < records_.size(); ++i) {
    SequenceRecord* r = records_[i].get();
    if (!r || r->owner != owner || r->name != name || r->stopped) continue;
    r->stopped = true;
    // A coroutine cannot be destroyed while it is executing, so a running one is finished by
    // whoever resumed it.
    if (!r->running) Finish(i);
  }
}

void SequenceScheduler::Stop(uint64_t id) {
  for (size_t i = 0; i < records_.size(); ++i) {
    SequenceRecord* r = records_[i].get();
    if (!r || r->id != id || r->stopped) continue;
    r->stopped = true;
    if (!r->running) Finish(i);
  }
}

void SequenceScheduler::StopAll(const Component* owner) {
  if (owner && owner->runningSequences_ == 0) return;
  for (size_t i = 0; i < records_.size(); ++i) {
    SequenceRecord* r = records_[i].get();
    if (!r || r->owner != owner || r->stopped) continue;
    r->stopped = true;
    if (!r->running) Finish(i);
  }
}

void SequenceScheduler::OwnerGone(const Component* owner) {
  Cancel(owner, {});
  for (size_t i = 0; i < records_.size(); ++i) {
    SequenceRecord* r = records_[i].get();
    // Stopped records are included, unlike in StopAll, since one that is still running would keep
    // the owner pointer. Clearing that pointer first keeps Finish from touching the owner.
    if (!r || r->owner != owner) continue;
    r->owner = nullptr;
    r->stopped = true;
    if (!r->running) Finish(i);
  }
}

bool SequenceScheduler::IsRunning(uint64_t id) const {
  for (const auto& r : records_)
    if (r && r->id == id) return !r->stopped;
  return false;
}

int SequenceScheduler::CountRunning(const Component* owner, std::string_view name) const {
  if (owner && owner->runningSequences_ == 0) return 0;
  int n = 0;
  for (const auto& r : records_)
    if (r && r->owner == owner && r->name == name && !r->stopped) ++n;
  return n;
}

size_t SequenceScheduler::RunningCount() const {
  size_t n = 0;
  for (const auto& r : records_)
    if (r && !r->stopped) ++n;
  return n;
}

template <class Due>
void SequenceScheduler::ResumeWhere(Due due) {
  ++passDepth_;
  // Sequences started during the pass lie beyond n and wait for a later pass.
  const size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceRecord* r = records_[i].get();
    if (!r || r->stopped || r->running || !due(*r)) continue;
    Resume(*r);
    // The vector may have grown while it ran; records never move, indexes stay valid.
    if (records_[i]->stopped || records_[i]->chain.empty()) Finish(i);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

void SequenceScheduler::ResumeFrameWaits() {
  const int64_t frame = time_.FrameCount();
  const double scaled = time_.ScaledTime();
  const double real = time_.RealTime();
  ResumeWhere([&](SequenceRecord& r) {
    if (r.frame >= frame) return false;
    switch (r.wait) {
      case WaitKind::kScaled:
        // Ten additions of 0.1 give 0.9999999999999999, which the slack accepts for a wait until
        // 1.
        return scaled + kTimeSlack >= r.until;
      case WaitKind::kRealtime:
        return real + kTimeSlack >= r.until;
      case WaitKind::kNextFrame:
        return true;
      case WaitKind::kUntil:
        return !r.condition || r.condition();
      default:
        return false;
    }
  });
}

void SequenceScheduler::ResumePhysicsWaits() {
  ResumeWhere([](SequenceRecord& r) { return r.wait == WaitKind::kPhysicsStep; });
}

void SequenceScheduler::ResumeEndOfFrame() {
  ResumeWhere([](SequenceRecord& r) { return r.wait == WaitKind::kEndOfFrame; });
}

void SequenceScheduler::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::erase_if(records_, [](const auto& r) { return !r; });
  std::erase_if(calls_, [](const ScheduledCall& c) { return c.cancelled; });
}

void SequenceScheduler::Schedule(Component* owner, std::string method, double delay,
                                 double repeatRate) {
  ScheduledCall c;
  c.owner = owner;
  c.method = std::move(method);
  // A negative delay counts as 0, and the stored frame still puts the call in a later frame.
  c.due = time_.ScaledTime() + std::max(0.0, delay);
  c.repeat = repeatRate;
  c.frame = time_.FrameCount();
  if (owner) owner->scheduledCalls_++;
  calls_.push_back(std::move(c));
}

void SequenceScheduler::Cancel(const Component* owner, std::string_view method) {
  if (owner && owner->scheduledCalls_ == 0) return;
  for (auto& c : calls_) {
    if (c.cancelled || c.owner != owner || (!method.empty() && c.method != method)) continue;
    c.cancelled = true;
    if (c.owner) c.owner->scheduledCalls_--;
    needsCompact_ = true;
  }
  if (passDepth_ == 0) Compact();
}

bool SequenceScheduler::IsScheduled(const Component* owner, std::string_view method) const {
  for (const auto& c : calls_)
    if (!c.cancelled && c.owner == owner && c.method == method) return true;
  return false;
}

void SequenceScheduler::RunDueCalls() {
  const int64_t frame = time_.FrameCount();
  const double now = time_.ScaledTime();
  ++passDepth_;
  const size_t n = calls_.size();
  for (size_t i = 0; i < n; ++i) {
    if (calls_[i].cancelled || calls_[i].frame >= frame || now + kTimeSlack < calls_[i].due)
      continue;
    Component* owner = calls_[i].owner;
    std::string method = calls_[i].method;
    if (calls_[i].repeat > 0) {
      // Steps from the old due time, so lateness does not add up: a call due at 2.0 with repeat
      // 0.5 that runs at 2.2 is next due at 2.5. After a long frame, missed repeats follow one per
      // pass.
      calls_[i].due += calls_[i].repeat;
    } else {
      // Marked before the call, so the method finds itself no longer scheduled and may schedule
      // itself again.
      calls_[i].cancelled = true;
      if (owner) owner->scheduledCalls_--;
      needsCompact_ = true;
    }
    // The call may schedule more calls: calls_ can grow, so nothing is held across it.
    if (owner) owner->CallMethod(method);
  }
  --passDepth_;
  if (passDepth_ == 0) Compact();
}

}  // namespace platform
