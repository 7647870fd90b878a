// Timed sequences and calls by name: the clocks they wait on, and how they end.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Recorder.h"

namespace {

using platform::Engine;
using platform::ManualClock;
using platform::RealClock;
using platform::Scene;
using platform::Sequence;
using testing_support::Recorder;

// Notes the frame and the two clocks each time one of its waits ends.
class Waiter : public platform::Component {
  SNIPER_COMPONENT(Waiter)

 public:
  // What ended and when: the frame number shows which frame a wait ended in, and the two clocks
  // tell scaled waits from real ones.
  struct Stamp {
    std::string what;
    int64_t frame;
    double scaled;
    double real;
  };
  std::vector<Stamp> stamps;
  int scheduled = 0;

  Sequence Scaled(float seconds) {
    co_await platform::Wait(seconds);
    Note("scaled");
  }
  Sequence Realtime(float seconds) {
    co_await platform::WaitRealtime(seconds);
    Note("real");
  }
  // Goes through the frame-based waits one after another, with a note after each, so the stamps
  // show how many frames each one took.
  Sequence Frames() {
    Note("start");
    co_await platform::NextFrame();
    Note("next");
    co_await platform::Wait(0);
    Note("zero");
    co_await platform::EndOfFrame();
    Note("end");
    co_await platform::NextPhysicsStep();
    Note("physics");
  }
  Sequence Parent() {
    Note("parent");
    co_await Child(3);
    Note("parent again");
  }
  // Each level waits one frame, notes its depth and then waits for the next level, so a depth of 3
  // takes three frames.
  Sequence Child(int depth) {
    co_await platform::NextFrame();
    Note("child " + std::to_string(depth));
    if (depth > 1) co_await Child(depth - 1);
  }
  // No level ever waits for a frame, so the whole chain runs to its end inside the call that
  // starts it.
  Sequence Deep(int depth) {
    if (depth > 0) co_await Deep(depth - 1);
  }
  Sequence Forever() {
    for (;;) co_await platform::NextFrame();
  }
  void Count() { ++scheduled; }

 private:
  void Note(std::string what) {
    stamps.push_back(
        {std::move(what), time().FrameCount(), time().ScaledTime(), time().RealTime()});
  }
};

// Names listed here can be started or invoked by text. Child and Deep are not listed, so the tests
// reach them through direct C++ calls.
SNIPER_COMPONENT_TYPE(Waiter, platform::Component) {
  SNIPER_METHOD(Scaled);
  SNIPER_METHOD(Realtime);
  SNIPER_METHOD(Frames);
  SNIPER_METHOD(Parent);
  SNIPER_METHOD(Forever);
  SNIPER_METHOD(Count);
}

// The scene belongs to the engine, so the returned pointer is good only while the engine and the
// object live. The object's name is why log lines in these tests begin with /W.
Waiter* MakeWaiter(Engine& engine) {
  return engine.NewScene().CreateObject("W")->AddComponent<Waiter>();
}

TEST(SequenceTest, StartRunsToTheFirstWaitAndFrameWaitsResumeInOrder) {
  Engine engine(std::make_unique<ManualClock>(0.05));
  Waiter* w = MakeWaiter(engine);
  engine.RunFrame();
  // The body runs up to its first wait inside this call, so "start" is stamped with frame 1,
  // before another frame has run.
  w->StartSequence("Frames");
  ASSERT_EQ(w->stamps.size(), 1u);
  EXPECT_EQ(w->stamps[0].frame, 1);
  engine.RunFrame();  // frame 2: next frame, then wait 0 counts to the next frame
  engine.RunFrame();  // frame 3: zero, then end of the same frame
  ASSERT_EQ(w->stamps.size(), 4u);
  EXPECT_EQ(w->stamps[1].frame, 2);
  EXPECT_EQ(w->stamps[2].frame, 3);
  EXPECT_EQ(w->stamps[3].frame, 3);
  engine.RunFrame();  // frame 4: its first physics step
  ASSERT_EQ(w->stamps.size(), 5u);
  EXPECT_EQ(w->stamps[4].what, "physics");
  EXPECT_EQ(w->stamps[4].frame, 4);
  // A sequence that has run to its end is dropped from the running ones without being stopped.
  EXPECT_EQ(engine.sequences().RunningCount(), 0u);
}

TEST(SequenceTest, ScaledWaitsFollowTheTimeScaleRealWaitsDoNot) {
  struct Case {
    float scale;
    double realSecondsForOneGameSecond;  // -1: never ends
  };
  // One game second takes 1 / scale real seconds, so 0.2 gives 5. At scale 0 it never passes.
  for (const Case c : {Case{1, 1.0}, Case{0.5f, 2.0}, Case{0.2f, 5.0}, Case{0, -1}}) {
    SCOPED_TRACE(c.scale);
    Engine engine(std::make_unique<ManualClock>(0.01));
    Waiter* w = MakeWaiter(engine);
    engine.RunFrame();
    engine.time().SetTimeScale(c.scale);
    w->StartSequence("Scaled", 1.0f);
    w->StartSequence("Realtime", 0.5f);
    const double start = engine.time().RealTime();
    // 800 frames of 0.01 s are 8 s, enough for the longest wait of 5 s.
    engine.RunFrames(800);
    ASSERT_GE(w->stamps.size(), 1u);
    EXPECT_EQ(w->stamps[0].what, "real");
    // A wait can end only on a frame, so it may run up to one frame of 0.01 s late; the extra
    // 0.001 covers rounding.
    EXPECT_NEAR(w->stamps[0].real - start, 0.5, 0.011);
    if (c.realSecondsForOneGameSecond < 0) {
      EXPECT_EQ(w->stamps.size(), 1u);
      EXPECT_EQ(engine.time().ScaledTime(), 0.01);  // only the first frame ran at scale 1
    } else {
      ASSERT_EQ(w->stamps.size(), 2u);
      EXPECT_NEAR(w->stamps[1].real - start, c.realSecondsForOneGameSecond, 0.011);
    }
  }
}

TEST(SequenceTest, RealClockWaitsWhilePaused) {
  Engine engine(std::make_unique<RealClock>());
  Waiter* w = MakeWaiter(engine);
  // Before the frame whose clock the wait counts from: a busy machine may sit a while between
  // that frame and the start.
  const auto begin = std::chrono::steady_clock::now();
  engine.RunFrame();
  engine.time().SetTimeScale(0);
  w->StartSequence("Realtime", 0.03f);
  w->StartSequence("Scaled", 0.01f);
  // The 30 second limit turns a wait that never ends into a failed check instead of a hang.
  while (w->stamps.empty() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    engine.RunFrame();
  }
  // Exactly one stamp: the scaled wait is shorter, but it makes no progress while the time scale
  // is 0.
  ASSERT_EQ(w->stamps.size(), 1u);
  EXPECT_EQ(w->stamps[0].what, "real");
  // Only the lower bound is checked, since a sleep may last longer than asked.
  EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(30));
  engine.time().SetTimeScale(1);
  while (w->stamps.size() < 2 &&
         std::chrono::steady_clock::now() - begin < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    engine.RunFrame();
  }
  ASSERT_EQ(w->stamps.size(), 2u);
  EXPECT_EQ(w->stamps[1].what, "scaled");
}

TEST(SequenceTest, ChildSequencesRunInlineAndHandBack) {
  Engine engine;
  Waiter* w = MakeWaiter(engine);
  engine.RunFrame();
  w->StartSequence("Parent");
  engine.RunFrames(4);
  std::vector<std::string> order;
  for (const auto& s : w->stamps) order.push_back(s.what);
  EXPECT_EQ(order,
            (std::vector<std::string>{"parent", "child 3", "child 2", "child 1", "parent again"}));
  // Stamp 3 is the innermost child. The parent resumes in that same frame, so handing back through
  // three levels costs no extra frame.
  EXPECT_EQ(w->stamps.back().frame, w->stamps[3].frame);
  // Thousands of children that end without waiting do not grow the stack.
  EXPECT_EQ(w->StartSequence(w->Deep(20000), "Deep"), 0u);
}

TEST(SequenceTest, StopByNameStopsEveryInstanceOfThatNameOnly) {
  Engine engine;
  Waiter* w = MakeWaiter(engine);
  engine.RunFrame();
  w->StartSequence("Forever");
  w->StartSequence("Forever");
  w->StartSequence("Scaled", 0.5f);
  EXPECT_EQ(engine.sequences().CountRunning(w, "Forever"), 2);
  w->StopSequence("Forever");
  EXPECT_FALSE(w->IsSequenceRunning("Forever"));
  EXPECT_TRUE(w->IsSequenceRunning("Scaled"));
  // 40 frames are about 0.67 s, past the 0.5 s wait. Its stamp is the only one, as Forever never
  // writes any.
  engine.RunFrames(40);
  EXPECT_EQ(w->stamps.size(), 1u);
}

TEST(SequenceTest, UnknownNamesAreLoggedAndIgnored) {
  platform::LogCapture log;
  Engine engine;
  Waiter* w = MakeWaiter(engine);
  EXPECT_EQ(w->StartSequence("Nope"), 0u);
  EXPECT_TRUE(log.Contains("Waiter has no sequence called Nope"));
  w->Invoke("Missing", 0);
  // The invoked call is due in a later frame, so frames have to run before its log line is looked
  // for.
  engine.RunFrames(2);
  EXPECT_TRUE(log.Contains("/W: Waiter has no method \"Missing\""));
}

TEST(SequenceTest, AMissingMethodCalledOnOneComponentIsLoggedButMessagesNeedNoReceiver) {
  platform::LogCapture log;
  Engine engine;
  Waiter* w = MakeWaiter(engine);
  platform::SceneObject* child = w->scene().CreateObject("Child", &w->transform());
  child->AddComponent<Waiter>();
  // A call aimed at one component reports a missing method through both its result and the log,
  // while the two messages below find no receiver and stay silent.
  EXPECT_FALSE(w->CallMethod("Jump", 2.0f));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"/W: Waiter has no method \"Jump\""});
  log.Clear();
  child->SendMessageUpwards("Jump");
  w->object().BroadcastMessage("Jump");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(w->CallMethod("Count"));
  EXPECT_EQ(w->scheduled, 1);
  EXPECT_TRUE(log.Lines().empty());

  // An event offers its call to the components it names; when none takes it, it says so.
  platform::SceneEvent event;
  // Both Jump targets fail and log a line each, yet the Count target added after them still runs:
  // one failed target does not stop the others.
  event.AddTarget({platform::Ref<platform::SceneObject>(&w->object()), "Waiter", "Jump", {}});
  event.AddTarget({platform::Ref<platform::SceneObject>(child), "", "Jump", {}});
  event.AddTarget({platform::Ref<platform::SceneObject>(child), "", "Count", {}});
  event.Fire();
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Event: /W: no Waiter has a method \"Jump\"",
                                                   "Event: /W/Child: no component has a method "
                                                   "\"Jump\""}));
  EXPECT_EQ(child->GetComponent<Waiter>()->scheduled, 1);
}

TEST(SequenceTest, DeactivationStopsSequencesButNotScheduledCalls) {
  Engine engine;
  Waiter* w = MakeWaiter(engine);
  engine.RunFrame();
  w->StartSequence("Scaled", 0.2f);
  w->Invoke("Count", 0.2f);
  // Due at 0.5, 0.75 and 1.0 s, which with the single call at 0.2 s makes the 4 counted below.
  w->InvokeRepeating("Count", 0.5f, 0.25f);
  w->object().SetActive(false);
  EXPECT_FALSE(w->IsSequenceRunning("Scaled"));
  engine.RunFrames(60);  // 1 s: once at 0.2, repeating at 0.5 and 0.75 and 1.0
  EXPECT_TRUE(w->stamps.empty());
  EXPECT_EQ(w->scheduled, 4);
  w->object().SetActive(true);
  // An inactive object cannot start sequences; once active again it can.
  EXPECT_NE(w->StartSequence("Forever"), 0u);
  // Without this the repeating call would go on counting through the next second; the total has to
  // stay at 4.
  w->CancelInvoke("Count");
  engine.RunFrames(60);
  EXPECT_EQ(w->scheduled, 4);
}

TEST(SequenceTest, DestructionEndsSequencesAndScheduledCalls) {
  Engine engine;
  Waiter* w = MakeWaiter(engine);
  engine.RunFrame();
  // Neither would end by itself within the next frame: this sequence loops for good and the call
  // is due only after 0.5 s.
  w->StartSequence("Forever");
  w->Invoke("Count", 0.5f);
  w->scene().Destroy(&w->object());
  engine.RunFrame();
  EXPECT_EQ(engine.sequences().RunningCount(), 0u);
  EXPECT_FALSE(engine.sequences().IsScheduled(w, "Count"));
}

TEST(SequenceTest, ScheduledCallWithNoDelayRunsNextFrameAndPausesWithTime) {
  Engine engine;
  Waiter* w = MakeWaiter(engine);
  engine.RunFrame();
  w->Invoke("Count", 0);
  // Even with no delay the call does not run inside Invoke; it waits for the next frame.
  EXPECT_EQ(w->scheduled, 0);
  engine.RunFrame();
  EXPECT_EQ(w->scheduled, 1);
  engine.time().SetTimeScale(0);
  // 0.1 s is 6 frames at 60 a second. The 100 paused frames bring it no closer, and the 7 frames
  // afterwards leave one to spare for rounding.
  w->Invoke("Count", 0.1f);
  engine.RunFrames(100);
  EXPECT_EQ(w->scheduled, 1);
  engine.time().SetTimeScale(1);
  engine.RunFrames(7);
  EXPECT_EQ(w->scheduled, 2);
}

TEST(SequenceTest, MessagesReachAncestorsWithAValueAndNeedNoReceiver) {
  Recorder::Journal().clear();
  Engine engine;
  Scene& scene = engine.NewScene();
  platform::SceneObject* top = scene.CreateObject("Top");
  platform::SceneObject* mid = scene.CreateObject("Mid", &top->transform());
  platform::SceneObject* leaf = scene.CreateObject("Leaf", &mid->transform());
  auto* a = top->AddComponent<Recorder>();
  auto* b = leaf->AddComponent<Recorder>();
  // The message starts at the leaf itself, passes the middle object, which has no recorder, and
  // goes on to the top.
  leaf->SendMessageUpwards("Take", 7.5f);
  EXPECT_EQ(a->lastValue, 7.5f);
  EXPECT_EQ(b->lastValue, 7.5f);
  leaf->SendMessageUpwards("NobodyHasThis");
  // An int is passed where Take wants a float, so the value has to be converted on the way.
  top->BroadcastMessage("Take", 2);
  EXPECT_EQ(b->lastValue, 2.0f);
  // The leaf's own flag stays on, but its inactive parent cuts it off from the broadcast, so it
  // keeps the value 2.
  mid->SetActive(false);
  top->BroadcastMessage("Take", 3.0f);
  EXPECT_EQ(a->lastValue, 3.0f);
  EXPECT_EQ(b->lastValue, 2.0f);  // inactive objects get no messages
}

}  // namespace
