// Tweens: their timing in scaled and real time, delays, completion, loops, and how they end
// when stopped or when their target goes away.

#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

// Reads the element's anchored position in the late hooks (before the tweens step) and in the
// GUI pass (after them).
class TweenProbe : public Component {
  SNIPER_COMPONENT(TweenProbe)

 public:
  // Starts at -1 because the positions these tests expect are 0 or more, so a reading of 0 shows
  // that the hook really ran.
  float late = -1;
  float gui = -1;
  bool startInNextFrame = false;

 protected:
  void OnFrame() override {
    if (!startInNextFrame) return;
    // Cleared before the tween is made, so one request gives one tween. Left set, it would start
    // another 60-unit move on each later frame.
    startInNextFrame = false;
    Tweens::MoveAnchored(*GetComponent<RectTransform>(), {60, 0, 0}, 1).Ease(Ease::kLinear);
  }
  void OnLateFrame() override { late = GetComponent<RectTransform>()->anchoredPosition.x; }
  void OnGui() override { gui = GetComponent<RectTransform>()->anchoredPosition.x; }
};

SNIPER_COMPONENT_TYPE(TweenProbe, Component) {}

// Every test starts with one element carrying a rectangle and an image. The clock advances 1/60 s
// per frame, so frame counts stand for exact times: 15 frames are 0.25 s and 30 frames are 0.5 s.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    element = scene.CreateObject("Element");
    rect = element->AddComponent<RectTransform>();
    image = element->AddComponent<Image>();
  }
  Transform& Made(const std::string& name) { return scene.CreateObject(name)->transform(); }
  float x() const { return rect->anchoredPosition.x; }

  // Declared before the scene because the scene's initialiser calls NewScene on it. The
  // constructor body then fills in the pointers below, once both exist.
  Engine engine{std::make_unique<ManualClock>(1.0 / 60)};
  Scene& scene = engine.NewScene("t");
  SceneObject* element = nullptr;
  RectTransform* rect = nullptr;
  Image* image = nullptr;
};

// The 0.5 s tween spans 30 frames. After 15 of them the linear curve is halfway, at (5, 2), and
// after 29 it is still short of 10.
TEST_F(TweenTest, ReachesItsEndOnTheLastFrameAndCallsBackOnceThen) {
  int done = 0;
  Tween tween = Tweens::MoveAnchored(*rect, {10, 4, 0}, 0.5f).Ease(Ease::kLinear).OnComplete([&] {
    // Checked inside the callback, because code that reacts to completion may read the target and
    // must find the exact end value rather than the last interpolated one.
    EXPECT_EQ(rect->anchoredPosition, (Vec3{10, 4, 0})) << "the end value is set first";
    ++done;
  });
  EXPECT_TRUE(tween.IsPlaying());
  EXPECT_FLOAT_EQ(tween.duration(), 0.5f);
  engine.RunFrames(15);
  EXPECT_NEAR(x(), 5, 1e-4);
  EXPECT_NEAR(rect->anchoredPosition.y, 2, 1e-4);
  engine.RunFrames(14);
  EXPECT_EQ(done, 0);
  EXPECT_LT(x(), 10);
  engine.RunFrame();  // the thirtieth frame: 0.5 s
  EXPECT_EQ(done, 1);
  EXPECT_EQ(rect->anchoredPosition, (Vec3{10, 4, 0}));
  EXPECT_FALSE(tween.IsPlaying());
  // Runs as long again past the end, to show that the callback is not repeated and that the runner
  // has dropped the finished tween.
  engine.RunFrames(30);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(TweenRunner::Of(engine).ActiveCount(), 0u);
}

// The move covers 60 units in one second, so it advances one unit per frame and each reading tells
// how many steps have been applied.
TEST_F(TweenTest, StepsAfterTheLateHooksAndFirstMovesTheFrameAfterItsStart) {
  auto* probe = element->AddComponent<TweenProbe>();
  engine.RunFrame();
  Tweens::MoveAnchored(*rect, {60, 0, 0}, 1).Ease(Ease::kLinear);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(probe->late, 0) << "late hooks see last frame's value";
  EXPECT_NEAR(probe->gui, 1, 1e-4) << "the GUI pass sees this frame's";
  engine.RunFrame();
  // The late hook sees the 1 left by the previous frame's step, while the GUI pass already sees 2.
  // A late hook that follows a tweened value is therefore one frame behind what is drawn.
  EXPECT_NEAR(probe->late, 1, 1e-4);
  EXPECT_NEAR(probe->gui, 2, 1e-4);

  // Made in a frame's hooks: it begins at that frame's time, so moves only in the next one.
  Tweens::StopAll(*rect);
  // Reset only after the stop. A tween still running would write its own position over this on the
  // next step, and the readings below would not count up from 0.
  rect->anchoredPosition = {};
  probe->startInNextFrame = true;
  engine.RunFrame();
  EXPECT_EQ(probe->gui, 0);
  engine.RunFrame();
  EXPECT_NEAR(probe->gui, 1, 1e-4);
}

// Two equal 0.5 s moves run side by side and differ only in RealTime, so any difference between
// them comes from the time scale.
TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndRealTimeOnesDoNot) {
  Transform& scaled = Made("scaled");
  Transform& real = Made("real");
  int scaledDone = 0;
  int realDone = 0;
  Tweens::MoveLocal(scaled, {10, 0, 0}, 0.5f).Ease(Ease::kLinear).OnComplete([&] { ++scaledDone; });
  Tweens::MoveLocal(real, {10, 0, 0}, 0.5f).Ease(Ease::kLinear).RealTime().OnComplete([&] {
    ++realDone;
  });

  engine.time().SetTimeScale(0);
  // At scale 0 the real-time move gets through 15 of its 30 frames and reaches 5, while the scaled
  // one has not progressed at all.
  engine.RunFrames(15);
  EXPECT_EQ(scaled.localPosition().x, 0) << "a paused game holds scaled tweens";
  EXPECT_NEAR(real.localPosition().x, 5, 1e-4);
  engine.RunFrames(15);
  EXPECT_EQ(realDone, 1);
  EXPECT_EQ(scaledDone, 0);

  // Slow motion at half speed: the 0.5 s tween takes a second of real frames.
  engine.time().SetTimeScale(0.5f);
  // Thirty frames at half speed give 0.25 s of scaled time, half of the move. After 59 frames it
  // has had just under 0.5 s, so only the sixtieth frame completes it.
  engine.RunFrames(30);
  EXPECT_NEAR(scaled.localPosition().x, 5, 1e-4);
  engine.RunFrames(29);
  EXPECT_EQ(scaledDone, 0);
  engine.RunFrame();
  EXPECT_EQ(scaledDone, 1);
  EXPECT_EQ(scaled.localPosition().x, 10);
}

// The delay takes 15 frames and the move another 15. The counts below add up to 10, 14, 21 and 30
// frames, which fall inside the delay twice, six frames into the move, and on its end.
TEST_F(TweenTest, DelayWaitsInTheTweensOwnTimeThenStartsFromTheValueThen) {
  Transform& t = Made("t");
  Tweens::MoveLocal(t, {10, 0, 0}, 0.25f).Ease(Ease::kLinear).Delay(0.25f).RealTime();
  engine.time().SetTimeScale(0);  // a real-time delay runs on a paused screen
  engine.RunFrames(10);
  EXPECT_EQ(t.localPosition().x, 0);
  // The start value is read when the delay ends, not when the tween is made. Six frames in, the
  // move is at 0.4 of the way from 6 to 10, which is 7.6; starting from the original 0 it would be
  // at 4.
  t.SetLocalPosition({6, 0, 0});  // moved by something else while the tween waits
  engine.RunFrames(4);
  EXPECT_EQ(t.localPosition().x, 6) << "the delay is not over";
  engine.RunFrames(7);  // 0.1 s into the move, from 6
  EXPECT_NEAR(t.localPosition().x, 6 + 4 * 0.4f, 1e-3);
  engine.RunFrames(9);
  EXPECT_EQ(t.localPosition().x, 10);
}

TEST_F(TweenTest, AGivenStartAndACurveShapeTheMove) {
  Transform& t = Made("t");
  t.SetLocalScale({5, 5, 5});
  // The current scale is 5, so without From the first frame would still show a value close to 5.
  // From 0, one thirtieth of the time on this curve gives about 0.13.
  Tweens::Scale(t, 2, 0.5f).From(0).Ease(Ease::kOutQuad);
  engine.RunFrame();
  EXPECT_LT(t.localScale().x, 1) << "starts from the given value, not the current one";
  engine.RunFrames(14);
  // At half time out-quad gives 1 - 0.5 * 0.5 = 0.75, so the scale is 1.5. The z check shows that
  // the single number applies to more than the x axis.
  EXPECT_NEAR(t.localScale().x, 2 * 0.75f, 1e-3) << "out-quad is three quarters there at half";
  EXPECT_NEAR(t.localScale().z, 2 * 0.75f, 1e-3);
}

// The three colour channels are compared exactly at the end, so a fade that wrote even a slightly
// changed red, green or blue would fail.
TEST_F(TweenTest, FadeChangesOnlyTheAlpha) {
  image->color = {0.2f, 0.4f, 0.6f, 1};
  Tweens::Fade(*image, 0, 0.5f).Ease(Ease::kLinear);
  engine.RunFrames(15);
  EXPECT_NEAR(image->color.a, 0.5f, 1e-4);
  engine.RunFrames(15);
  EXPECT_EQ(image->color, (Color{0.2f, 0.4f, 0.6f, 0}));
}

// The target is a world position, while the child stores a local one. Under a parent at x = 100
// with scale 2, world (0, 10, 0) becomes local ((0 - 100) / 2, 10 / 2, 0), or (-50, 5, 0).
TEST_F(TweenTest, WorldMoveLandsOnTheWorldPointUnderAParent) {
  Transform& parent = Made("parent");
  parent.SetPosition({100, 0, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = scene.CreateObject("child", &parent)->transform();
  Tweens::Move(child, {0, 10, 0}, 0.2f);
  engine.RunFrames(12);
  EXPECT_TRUE(Approximately(child.position(), {0, 10, 0}));
  EXPECT_TRUE(Approximately(child.localPosition(), {-50, 5, 0}));
}

// A 0.05 s tween lasts three frames. Five are run and only three values arrive, so the setter is
// not called with the start value or again after the end. The last value is exactly 4, not a
// rounded one.
TEST_F(TweenTest, FloatTweensHandTheirValueToTheSetter) {
  std::vector<float> seen;
  Tweens::Float(engine, 2, 4, 0.05f, [&](float v) { seen.push_back(v); }).Ease(Ease::kLinear);
  engine.RunFrames(5);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 2 + 2 / 3.0f, 1e-4);
  EXPECT_NEAR(seen[1], 2 + 4 / 3.0f, 1e-4);
  EXPECT_EQ(seen[2], 4);
}

TEST_F(TweenTest, SceneEventsFireOnCompletionToo) {
  SceneEvent event;
  int fired = 0;
  event.AddListener([&] { ++fired; });
  Tweens::MoveAnchored(*rect, {1, 0, 0}, 0.1f).OnComplete(event);
  // The tween needs six frames. Running ten also shows that the event is not raised a second time.
  engine.RunFrames(10);
  EXPECT_EQ(fired, 1);
}

// One object carries tweens on its rectangle, transform and image, plus a float tween owned by the
// object itself. Stopping a component ends only that component's tweens; stopping the object ends
// those of its components too. Stopped tweens keep the value they had reached and do not call
// their completion.
TEST_F(TweenTest, StopAllStopsTheTweensOfItsTargetWhereTheyStand) {
  Transform& other = Made("other");
  int completions = 0;
  auto count = [&] { ++completions; };
  Tweens::MoveAnchored(*rect, {10, 0, 0}, 1).OnComplete(count);
  Tweens::Scale(element->transform(), 3, 1).OnComplete(count);
  Tweens::Fade(*image, 0, 1).OnComplete(count);
  Tweens::Float(*element, 0, 1, 1, [](float) {}).OnComplete(count);
  Tweens::MoveLocal(other, {5, 0, 0}, 1).OnComplete(count);
  engine.RunFrames(6);

  Tweens::StopAll(element->transform());
  EXPECT_FALSE(Tweens::IsTweening(element->transform()));
  EXPECT_TRUE(Tweens::IsTweening(*rect)) << "the rectangle is a target of its own";
  // Read after the stop, so the comparison at the end catches both a jump to the final scale of 3
  // and a return to the starting one.
  const float scaleThen = element->transform().localScale().x;

  Tweens::StopAll(*image);
  EXPECT_FALSE(Tweens::IsTweening(*image));
  EXPECT_TRUE(Tweens::IsTweening(*element));

  const float xThen = x();
  // Also ends the rectangle's move, which was still running because neither of the earlier stops
  // named its target.
  Tweens::StopAll(*element);
  EXPECT_FALSE(Tweens::IsTweening(*element));
  EXPECT_FALSE(Tweens::IsTweening(*rect));
  EXPECT_TRUE(Tweens::IsTweening(other));

  // With the six frames already run, this goes past the one-second length of every tween here. One
  // that had survived its stop would have finished and been counted.
  engine.RunFrames(60);
  EXPECT_EQ(x(), xThen);
  EXPECT_GT(xThen, 0);
  EXPECT_EQ(element->transform().localScale().x, scaleThen);
  EXPECT_EQ(completions, 1) << "only the untouched tween completes";
  EXPECT_EQ(other.localPosition().x, 5);
}

// The targets go in three ways: a component removed alone, a transform lost with its object, and a
// rectangle lost with the element that the fixture made.
TEST_F(TweenTest, ADestroyedTargetEndsItsTweensQuietly) {
  Transform& mover = Made("mover");
  int completions = 0;
  auto count = [&] { ++completions; };
  Tweens::MoveLocal(mover, {10, 0, 0}, 0.5f).OnComplete(count);
  Tweens::Fade(*image, 0, 0.5f).OnComplete(count);
  Tween position = Tweens::MoveAnchored(*rect, {10, 0, 0}, 0.5f).OnComplete(count);
  bool ownerSetterAfterDeath = false;
  // The reference tests false once its component is destroyed, so the setter can detect a late
  // call without touching the raw pointer, which by then would dangle.
  const Ref<Component> owner(rect);
  Tweens::Float(*rect, 0, 1, 0.5f, [&](float) {
    if (!owner) ownerSetterAfterDeath = true;
  });
  engine.RunFrames(10);

  scene.Destroy(image);
  scene.Destroy(&mover.object());
  engine.RunFrame();  // destruction happens at the end of this frame
  EXPECT_TRUE(position.IsPlaying()) << "the rectangle's tween does not depend on the image";
  scene.Destroy(element);
  // Eleven frames have run of the thirty each tween needs, so forty more would complete any that
  // was left behind.
  engine.RunFrames(40);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(ownerSetterAfterDeath);
  // The handle outlives the tween's target and can still be asked. It then reports that nothing is
  // playing.
  EXPECT_FALSE(position.IsPlaying());
  EXPECT_EQ(TweenRunner::Of(engine).ActiveCount(), 0u);
}

// Each leg takes 30 frames. The callback belongs to the whole run, so it stays silent at the turn
// after frame 30 and fires once after frame 60.
TEST_F(TweenTest, PingPongGoesThereAndBackAndRestartJumpsBack) {
  int done = 0;
  Tweens::MoveAnchored(*rect, {10, 0, 0}, 0.5f)
      .Ease(Ease::kLinear)
      .Loops(2, LoopType::kPingPong)
      .OnComplete([&] { ++done; });
  engine.RunFrames(30);
  EXPECT_NEAR(x(), 10, 1e-4);
  engine.RunFrames(15);
  EXPECT_NEAR(x(), 5, 1e-4);
  EXPECT_EQ(done, 0);
  engine.RunFrames(15);
  EXPECT_EQ(x(), 0) << "an even number of legs ends at the start";
  EXPECT_EQ(done, 1);

  Transform& t = Made("t");
  Tweens::MoveLocal(t, {10, 0, 0}, 0.5f).Ease(Ease::kLinear).Loops(2, LoopType::kRestart);
  engine.RunFrames(33);  // 0.05 s into the second run
  EXPECT_NEAR(t.localPosition().x, 1, 1e-3);
  engine.RunFrames(27);
  // Unlike ping-pong, a restarting tween with two runs finishes at its end value, because each run
  // goes from 0 to 10.
  EXPECT_EQ(t.localPosition().x, 10);
}

TEST_F(TweenTest, EndlessLoopsRunUntilStopped) {
  int done = 0;
  Tween tween = Tweens::Scale(element->transform(), 2, 0.25f)
                    .From(1)
                    .Ease(Ease::kLinear)
                    .Loops(-1, LoopType::kPingPong)
                    .OnComplete([&] { ++done; });
  // A leg takes 15 frames. After an even number of legs the scale is back at 1, and 7 frames into
  // the next leg it is 1 + 7/15, about 1.47.
  engine.RunFrames(15 * 40 + 7);  // 40 legs done: on the way up again
  const float s = element->transform().localScale().x;
  EXPECT_NEAR(s, 1 + 7 / 15.0f, 1e-3);
  tween.Stop();
  engine.RunFrames(30);
  EXPECT_EQ(element->transform().localScale().x, s);
  EXPECT_EQ(done, 0);
}

// The completion adds a tween while the runner is still handling the one that finished, so the
// runner has to accept new tweens at that point.
TEST_F(TweenTest, ACompletionMayChainTheNextTweenOnTheSameTarget) {
  std::vector<float> afterFrame;
  Tweens::MoveAnchored(*rect, {10, 0, 0}, 0.1f).Ease(Ease::kLinear).OnComplete([&] {
    Tweens::MoveAnchored(*rect, {0, 0, 0}, 0.1f).Ease(Ease::kLinear);
  });
  for (int i = 0; i < 14; ++i) {
    engine.RunFrame();
    afterFrame.push_back(x());
  }
  // The list index is one less than the frame number. Entry 5 is the sixth frame, the end of the
  // first 0.1 s move. Entry 6 is one sixth of the way back, about 8.33, and entry 11 is the end of
  // the return.
  EXPECT_EQ(afterFrame[5], 10);
  EXPECT_NEAR(afterFrame[6], 10 * 5 / 6.0f, 1e-3) << "the next tween starts on the next frame";
  EXPECT_EQ(afterFrame[11], 0);
  EXPECT_EQ(afterFrame[13], 0);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndOnTheNextFrame) {
  int done = 0;
  Tweens::MoveAnchored(*rect, {7, 0, 0}, 0).OnComplete([&] { ++done; });
  // Even without a duration nothing is written at the call. The value and the callback both wait
  // for the next step, so the caller can finish its own work first.
  EXPECT_EQ(x(), 0);
  engine.RunFrame();
  EXPECT_EQ(x(), 7);
  EXPECT_EQ(done, 1);
}

TEST(TweenRunnerTest, TheRunnerJoinsItsEngineAndLeavesItCleanly) {
  // A tween made before any other system exists still steps, and an engine destroyed with
  // tweens running (their owners die first) tears down cleanly.
  auto engine = std::make_unique<Engine>(std::make_unique<ManualClock>(1.0 / 60));
  Transform& t = engine->NewScene("t").CreateObject("o")->transform();
  Tweens::MoveLocal(t, {1, 0, 0}, 10);
  Tweens::Float(*engine, 0, 1, 10, [](float) {});
  // The runner is reached through the engine's extensions, and both routes must give the same
  // object. Otherwise tweens could be added to one runner while another is stepped or counted.
  EXPECT_EQ(&TweenRunner::Of(*engine), &engine->Extension<TweenRunner>());
  engine->RunFrames(3);
  EXPECT_GT(t.localPosition().x, 0);
  EXPECT_EQ(TweenRunner::Of(*engine).ActiveCount(), 2u);
  // Both ten-second tweens are still active here, one targeting a transform in the scene and one
  // owned by the engine itself. The reference t must not be used after this.
  engine.reset();
}

}  // namespace
}  // namespace platform
