// DisableMe hides or destroys its object a set time of game time after each showing.

#include "ui/DisableMe.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"

namespace {

using platform::Ref;
using platform::SceneObject;

// The clock steps 1/60 s a frame, so waits can be counted in exact frames.
class DisableMeTest : public ::testing::Test {
 protected:
  SceneObject* Make(float time, bool destroy) {
    SceneObject* o = scene.CreateObject("Hint");
    // Inactive while time and destroy are set, so the wait that begins at activation uses these
    // values.
    o->SetActive(false);
    auto* d = o->AddComponent<DisableMe>();
    d->time = time;
    d->destroy = destroy;
    return o;
  }

  platform::Engine engine{std::make_unique<platform::ManualClock>(1.0 / 60)};
  platform::Scene& scene = engine.NewScene("Level");
};

TEST_F(DisableMeTest, HidesOrDestroysAfterItsTime) {
  struct Case {
    float time;
    bool destroy;
    // Frames are time * 60, so 0.5 s gives 30, but a time of 0 still takes one frame.
    int frames;  // until it is gone
  };
  for (const Case& c :
       {Case{0, false, 1}, Case{0, true, 1}, Case{1, false, 60}, Case{0.5f, true, 30}}) {
    SCOPED_TRACE(::testing::Message() << "time " << c.time << " destroy " << c.destroy);
    SceneObject* o = Make(c.time, c.destroy);
    // Tells whether the object still exists; after a destroy the plain pointer must not be used,
    // so that branch asks only this.
    Ref<SceneObject> ref(o);
    o->SetActive(true);
    engine.RunFrames(c.frames - 1);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(o->activeSelf());
    engine.RunFrame();
    if (c.destroy) {
      EXPECT_FALSE(ref) << "gone for good";
    } else {
      ASSERT_TRUE(ref);
      EXPECT_FALSE(o->activeSelf());
    }
  }
}

TEST_F(DisableMeTest, EachShowingStartsANewWait) {
  SceneObject* o = Make(1, false);
  o->SetActive(true);
  engine.RunFrames(30);
  o->SetActive(false);
  o->SetActive(true);
  // This is 89 frames after the first showing, so a wait left over from it would have hidden the
  // object by now.
  engine.RunFrames(59);
  EXPECT_TRUE(o->activeSelf()) << "the first showing's wait ended with it";
  engine.RunFrame();
  EXPECT_FALSE(o->activeSelf());
}

TEST_F(DisableMeTest, TheWaitStandsStillWhilePaused) {
  SceneObject* o = Make(0.5f, false);
  engine.time().SetTimeScale(0);
  o->SetActive(true);
  // Five seconds of real frames, ten times the wait, at a time scale of 0.
  engine.RunFrames(300);
  EXPECT_TRUE(o->activeSelf());
  engine.time().SetTimeScale(1);
  engine.RunFrames(30);
  EXPECT_FALSE(o->activeSelf());
}

}  // namespace
