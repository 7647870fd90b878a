// The clip player: the default clip, play and stop, looping and once-played clips in scaled
// time, cross-fade weights, and calls by name from scene files and events.

#include "platform/anim/Animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"

namespace {

using platform::Animation;
using platform::AnimationClip;
using platform::SceneObject;
using platform::WrapMode;

// Drives an Animation component frame by frame and reads back the time, weight and playing flag of
// its clip states. The fixture fills the component's fields between BeginLoading and
// FinishLoading, and the default clip starts as loading finishes. Tests then call Play, CrossFade
// or Stop, run a number of frames at 60 to the second, and compare the states with times worked
// out by hand. The last test builds the same component from scene text instead.
constexpr float kFrame = 1.0f / 60.0f;

// A rifle model with a looping idle and two clips played once, built while the scene loads
// so that its fields are set before its hooks run.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Scene& s = engine.NewScene("Test");
    s.BeginLoading();
    model = s.CreateObject("Rifle");
    anim = model->AddComponent<Animation>();
    anim->clips = {Clip("Idle", 2, WrapMode::kLoop), Clip("Shoot", 0.3f), Clip("Bolt", 1)};
    anim->clip = anim->clips[0];
    // Runs before FinishLoading, so a subclass can still change a field that decides what happens
    // at activation. After FinishLoading the default clip would already be playing.
    Configure();
    s.FinishLoading();
  }
  virtual void Configure() {}

  static std::shared_ptr<AnimationClip> Clip(const std::string& name, float length,
                                             WrapMode wrap = WrapMode::kOnce) {
    return std::make_shared<AnimationClip>(name, length, wrap);
  }
  void Run(int frames) { engine.RunFrames(frames); }
  // A missing state is reported as a failure and replaced by a shared default one, so that callers
  // can read fields without a null check. EXPECT is used because ASSERT cannot return from a
  // function that has a result.
  const platform::AnimationState& State(const std::string& name) {
    const platform::AnimationState* s = anim->GetState(name);
    EXPECT_NE(s, nullptr) << name;
    static const platform::AnimationState kNone;
    return s ? *s : kNone;
  }

  platform::Engine engine;
  SceneObject* model = nullptr;
  Animation* anim = nullptr;
};

TEST_F(AnimationTest, TheDefaultClipPlaysAtActivationAndAgainWhenReactivated) {
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  EXPECT_FLOAT_EQ(State("Idle").weight, 1);
  EXPECT_FALSE(anim->IsPlaying("Shoot"));
  Run(30);
  model->SetActive(false);
  // Idle stood at 0.5 s after 30 frames. Stopping it while the model is inactive leaves nothing
  // playing, so what plays after the next line was started by the activation itself.
  anim->Stop();
  model->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  EXPECT_FLOAT_EQ(State("Idle").time, 0);
}

// Switches the automatic start off before activation, through the hook that SetUp calls.
class StillAnimationTest : public AnimationTest {
  void Configure() override { anim->playAutomatically = false; }
};

TEST_F(StillAnimationTest, NothingPlaysWithoutPlayAutomatically) {
  EXPECT_FALSE(anim->isPlaying());
  Run(10);
  // Ten frames have passed, yet the state exists and stands at 0: having a default clip is not
  // enough to move it.
  EXPECT_FLOAT_EQ(State("Idle").time, 0);
  EXPECT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("Idle"));
}

TEST_F(AnimationTest, ALoopingClipsNormalizedTimeGrowsPastOne) {
  Run(180);  // three seconds of a two-second loop
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  // 3 s over a length of 2 s is 1.5. Neither value wraps back at the end of a pass, so the whole
  // part counts the passes done.
  EXPECT_NEAR(State("Idle").normalizedTime(), 1.5f, 1e-3f);
  EXPECT_NEAR(State("Idle").time, 3.0f, 1e-3f);
}

TEST_F(AnimationTest, AClipPlayedOnceHoldsAtItsEndAndStopsPlayingThere) {
  ASSERT_TRUE(anim->Play("Shoot"));
  Run(9);  // 0.15 of 0.3 seconds
  EXPECT_TRUE(anim->IsPlaying("Shoot"));
  EXPECT_NEAR(State("Shoot").normalizedTime(), 0.5f, 1e-3f);
  // 19 frames in all are about 0.317 s, just past the 0.3 s length.
  Run(10);
  EXPECT_FALSE(anim->IsPlaying("Shoot")) << "reached its end";
  EXPECT_FLOAT_EQ(State("Shoot").normalizedTime(), 1);
  Run(60);
  EXPECT_FLOAT_EQ(State("Shoot").normalizedTime(), 1);
  // Time is held at the length exactly and does not run on with the 60 further frames.
  EXPECT_FLOAT_EQ(State("Shoot").time, 0.3f);
  EXPECT_FLOAT_EQ(State("Shoot").weight, 1) << "the last pose is still shown";
  EXPECT_FALSE(anim->isPlaying());

  // Played again it starts over.
  ASSERT_TRUE(anim->Play("Shoot"));
  EXPECT_TRUE(anim->IsPlaying("Shoot"));
  EXPECT_FLOAT_EQ(State("Shoot").normalizedTime(), 0);
}

TEST_F(AnimationTest, AClampedClipHoldsAtItsEndAndKeepsPlaying) {
  // Added after activation, so the player has to pick up a clip that was not in the list when it
  // started.
  anim->clips.push_back(Clip("Aim", 0.5f, WrapMode::kClampForever));
  ASSERT_TRUE(anim->Play("Aim"));
  // One second is twice the clip's length. The normalized time is held at 1 as for a clip played
  // once, but IsPlaying stays true, which is where the two wrap modes differ.
  Run(60);
  EXPECT_TRUE(anim->IsPlaying("Aim"));
  EXPECT_FLOAT_EQ(State("Aim").normalizedTime(), 1);
}

TEST_F(AnimationTest, PlayStopsAndRewindsEveryOtherClip) {
  Run(30);
  ASSERT_TRUE(anim->Play("Bolt"));
  EXPECT_FALSE(anim->IsPlaying("Idle"));
  EXPECT_FLOAT_EQ(State("Idle").time, 0);
  EXPECT_FLOAT_EQ(State("Idle").weight, 0);
  EXPECT_FLOAT_EQ(State("Bolt").weight, 1);

  // Playing the clip that already plays keeps its place.
  Run(12);
  ASSERT_TRUE(anim->Play("Bolt"));
  // 12 frames at 1/60 s are 0.2 s. A second Play that rewound the clip would give 0 here.
  EXPECT_NEAR(State("Bolt").time, 0.2f, 1e-4f);

  // An unknown name gives false and is turned down before anything is stopped, so Bolt goes on.
  // Both ways of asking for its state give null.
  EXPECT_FALSE(anim->Play("Dance"));
  EXPECT_TRUE(anim->IsPlaying("Bolt"));
  EXPECT_EQ(anim->GetState("Dance"), nullptr);
  EXPECT_EQ((*anim)["Dance"], nullptr);
}

TEST_F(AnimationTest, CrossFadeShiftsTheWeightOverTheFadeThenStopsTheOthers) {
  // Puts Idle at 0.1 s before the fade, so that its time can be told from Bolt's: after 15 more
  // frames Idle is at 0.35 s and Bolt at 0.25 s.
  Run(6);
  anim->CrossFade("Bolt", 0.5f);
  EXPECT_TRUE(anim->IsPlaying("Bolt"));
  EXPECT_FLOAT_EQ(State("Bolt").time, 0);
  Run(15);  // half the fade
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  EXPECT_NEAR(State("Idle").weight, 0.5f, 1e-3f);
  EXPECT_NEAR(State("Bolt").weight, 0.5f, 1e-3f);
  EXPECT_NEAR(State("Bolt").time, 0.25f, 1e-3f) << "the incoming clip plays during the fade";
  EXPECT_NEAR(State("Idle").time, 0.35f, 1e-3f) << "so does the outgoing one";
  // The fade of 0.5 s takes 30 frames. 15 and 16 make 31, one to spare, so that rounding in the
  // summed frame times cannot leave the fade unfinished.
  Run(16);
  EXPECT_FALSE(anim->IsPlaying("Idle"));
  EXPECT_FLOAT_EQ(State("Idle").weight, 0);
  EXPECT_FLOAT_EQ(State("Bolt").weight, 1);
  EXPECT_TRUE(anim->IsPlaying("Bolt"));
}

TEST_F(AnimationTest, CrossFadeFromAHeldPoseFadesItOutAndRestartsAFinishedTarget) {
  ASSERT_TRUE(anim->Play("Shoot"));
  // 0.5 s outlasts the 0.3 s clip, so Shoot is no longer playing but still has its full weight
  // when the fade begins.
  Run(30);
  ASSERT_FALSE(anim->IsPlaying("Shoot"));
  anim->CrossFade("Idle", 0.2f);
  Run(6);
  EXPECT_NEAR(State("Shoot").weight, 0.5f, 1e-3f) << "the held pose blends away";
  // 13 frames in all, one more than the 0.2 s fade needs. At its end the held clip loses its
  // weight and is rewound as well.
  Run(7);
  EXPECT_FLOAT_EQ(State("Shoot").weight, 0);
  EXPECT_FLOAT_EQ(State("Shoot").time, 0);

  anim->CrossFade("Shoot", 0.1f);
  EXPECT_FLOAT_EQ(State("Shoot").time, 0);
  // Long enough for both the 0.1 s fade and the 0.3 s clip to end, which leaves Shoot finished and
  // held at its end before it is faded to again.
  Run(30);
  anim->CrossFade("Shoot", 0.1f);
  EXPECT_TRUE(anim->IsPlaying("Shoot")) << "a finished clip faded to again starts over";
  EXPECT_FLOAT_EQ(State("Shoot").normalizedTime(), 0);

  anim->CrossFade("Bolt", 0);
  EXPECT_FLOAT_EQ(State("Bolt").weight, 1) << "no fade length: at once";
  EXPECT_FALSE(anim->IsPlaying("Shoot"));
}

TEST_F(AnimationTest, ClipsRunInScaledTimeAtTheirOwnSpeed) {
  (*anim)["Idle"]->speed = 2;
  engine.time().SetTimeScale(0.5f);
  Run(60);
  // 60 frames are 1 s of real time, 0.5 s of scaled time, and 1 s of clip time at speed 2. With
  // the scale at 0 the next 60 frames add nothing.
  EXPECT_NEAR(State("Idle").time, 1.0f, 1e-3f);
  engine.time().SetTimeScale(0);
  Run(60);
  EXPECT_NEAR(State("Idle").time, 1.0f, 1e-3f);
}

TEST_F(AnimationTest, StopRewindsOneClipOrAll) {
  anim->CrossFade("Bolt", 0.5f);
  // A third of the way through the 30-frame fade, so both clips are playing and have some weight
  // when Bolt is stopped.
  Run(10);
  anim->Stop("Bolt");
  EXPECT_FALSE(anim->IsPlaying("Bolt"));
  EXPECT_FLOAT_EQ(State("Bolt").time, 0);
  EXPECT_TRUE(anim->IsPlaying("Idle"));
  // Runs past the point where the fade would have ended. Had it been kept, Bolt would have gained
  // the full weight by now.
  Run(30);
  EXPECT_FLOAT_EQ(State("Bolt").weight, 0) << "a stopped clip's fade is dropped";
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(State("Idle").time, 0);
}

TEST_F(AnimationTest, SetDefaultChoosesWhatPlayWithoutANamePlays) {
  // The name is looked up in the clip list and the clip found becomes the default. A name that is
  // not there is logged and leaves the default as it was.
  anim->SetDefault("Bolt");
  ASSERT_NE(anim->clip, nullptr);
  EXPECT_EQ(anim->clip->name(), "Bolt");
  EXPECT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("Bolt"));

  platform::LogCapture log;
  anim->SetDefault("Dance");
  EXPECT_EQ(anim->clip->name(), "Bolt");
  EXPECT_TRUE(log.Contains("\"Dance\""));
}

TEST_F(AnimationTest, StatesFollowTheClipList) {
  EXPECT_EQ(anim->states().size(), 3u);
  anim->clips.push_back(Clip("Reload", 2.2f));
  ASSERT_NE(anim->GetClip("Reload"), nullptr);
  ASSERT_NE(anim->GetState("Reload"), nullptr);
  EXPECT_TRUE(anim->Play("Reload"));
  // Moves Reload from index 3 to index 2 while it plays. It must keep playing, so its state cannot
  // be tied to its place in the list.
  anim->clips.erase(anim->clips.begin() + 1);  // Shoot
  EXPECT_EQ(anim->GetState("Shoot"), nullptr);
  EXPECT_TRUE(anim->IsPlaying("Reload"));
  EXPECT_EQ(anim->GetClip("Shoot"), nullptr);
}

TEST_F(AnimationTest, PlayAndCrossFadeAreCallableByName) {
  EXPECT_TRUE(anim->CallMethod("Play", std::string("Shoot")));
  EXPECT_TRUE(anim->IsPlaying("Shoot"));
  EXPECT_FALSE(anim->IsPlaying("Idle"));
  // A call by name passes just the clip, so the fade length is the default one. Half of it is 9
  // frames or 0.15 s, which makes it 0.3 s.
  EXPECT_TRUE(anim->CallMethod("CrossFade", std::string("Bolt")));
  Run(9);  // half the default fade
  EXPECT_NEAR(State("Bolt").weight, 0.5f, 1e-3f);
  EXPECT_TRUE(anim->CallMethod("Play"));  // no name: the default clip
  EXPECT_TRUE(anim->IsPlaying("Idle"));

  platform::LogCapture log;
  // The failure shows up in the log, with the clip asked for and the path of the object, and the
  // clip that was playing goes on.
  anim->CallMethod("Play", std::string("Dance"));
  EXPECT_TRUE(log.Contains("\"Dance\""));
  EXPECT_TRUE(log.Contains("/Rifle"));
  EXPECT_TRUE(anim->IsPlaying("Idle"));
}

TEST(AnimationSceneFile, ClipsAndSettingsComeFromTheFile) {
  platform::Engine engine;
  platform::Scene& scene = engine.NewScene("t");
  platform::SceneFiles files;
  std::string error;
  // The file describes a clip in the same text form that AssetLibrary takes, and "clip" repeats
  // the whole description. The clip that results is known by its first part, so the player is
  // asked for "Graze".
  ASSERT_TRUE(files.LoadText(R"({"objects": [{"name": "Deer", "components": [
      {"type": "Animation", "clips": ["walk", "death", "Graze:4:loop"], "clip": "Graze:4:loop",
       "animateWhenOffScreen": true}]}]})",
                             "deer.json", scene, &error))
      << error;
  auto* anim = scene.Find("Deer")->GetComponent<Animation>();
  ASSERT_NE(anim, nullptr);
  EXPECT_TRUE(anim->animateWhenOffScreen);
  ASSERT_EQ(anim->clips.size(), 3u);
  EXPECT_TRUE(anim->IsPlaying("Graze"));
  EXPECT_EQ(anim->clips[0]->wrapMode(), WrapMode::kLoop);
  EXPECT_EQ(anim->clips[1]->wrapMode(), WrapMode::kOnce);
  engine.RunFrames(300);
  // 300 frames are 5 s, and 5 s of a 4 s loop is 1.25.
  EXPECT_NEAR(anim->GetState("Graze")->normalizedTime(), 300 * kFrame / 4, 1e-3f);

  std::string bad;
  // One unknown clip fails the load, and the error has to name both the clip and the file it
  // stands in.
  EXPECT_FALSE(files.LoadText(R"({"objects": [{"name": "Deer", "components": [
      {"type": "Animation", "clips": ["walk", "moonwalk"]}]}]})",
                              "deer.json", engine.NewScene("t2"), &bad));
  EXPECT_NE(bad.find("moonwalk"), std::string::npos) << bad;
  EXPECT_NE(bad.find("deer.json"), std::string::npos) << bad;
}

}  // namespace
