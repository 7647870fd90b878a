// The animator: its start state, playing and blending states, triggers bound to transitions,
// parameters, speed, and a disabled animator standing still.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"

namespace {

using platform::AnimationClip;
using platform::Animator;
using platform::AnimatorState;
using platform::WrapMode;

// Steps an Animator through its states and checks which state is current, which one is being
// blended in and how far the clip has played. The fixture gives it four states and three
// transitions before activation, and activation enters the default state. Triggers are acted on
// when a frame runs, so tests set one and then run at least a frame. Play and CrossFade take
// effect within the call, though a blend needs frames to finish. During a blend the old state
// stays current and the new one is the next state.
constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length,
                                    WrapMode wrap = WrapMode::kOnce) {
  return std::make_shared<AnimationClip>(name, length, wrap);
}

// A charging dinosaur's animator: it idles, attacks on a trigger from any state and goes back
// to idling when the attack has played out.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Scene& s = engine.NewScene("Test");
    s.BeginLoading();
    animator = s.CreateObject("Rex")->AddComponent<Animator>();
    // Each row is a state's name, clip and own speed. Hit runs at 2, so its 0.6 s clip is over in
    // 0.3 s.
    animator->states = {{"Walk", Clip("Walk", 1.4f, WrapMode::kLoop), 1},
                        {"IdleAtk1", Clip("IdleAtk1", 2, WrapMode::kLoop), 1},
                        {"Attack", Clip("Attack", 1.2f), 1},
                        {"Hit", Clip("Hit", 0.6f), 2}};
    animator->defaultState = "IdleAtk1";
    // A row holds the state left, the state entered, the trigger and the blend length. An empty
    // first name matches any state, and an empty trigger means the transition is taken once the
    // clip has played out. The blend length is a share of the target's clip: 0.25 of Attack's 1.2
    // s is 0.3 s, and 0.1 of the 2 s IdleAtk1 is 0.2 s.
    animator->transitions = {{"", "Attack", "AttackTrigger", 0.25f},
                             {"Attack", "IdleAtk1", "", 0.1f},
                             {"Walk", "Hit", "HitTrigger", 0}};
    s.FinishLoading();
  }
  void Run(int frames) { engine.RunFrames(frames); }

  platform::Engine engine;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ActivationEntersTheDefaultStateOrElseTheFirst) {
  EXPECT_EQ(animator->currentState(), "IdleAtk1");
  EXPECT_FALSE(animator->IsInTransition());

  platform::Scene& s = engine.NewScene("Other");
  s.BeginLoading();
  auto* plain = s.CreateObject("Deer")->AddComponent<Animator>();
  // No defaultState is set here, so the first entry of the list is entered.
  plain->states = {{"walk", Clip("walk", 1, WrapMode::kLoop), 1}};
  s.FinishLoading();
  EXPECT_EQ(plain->currentState(), "walk");
}

TEST_F(AnimatorTest, NormalizedTimeGrowsPastOneWhileLoopingAndHoldsAtOneOtherwise) {
  Run(300);  // 5 s of a 2 s loop
  EXPECT_NEAR(animator->normalizedTime(), 2.5f, 1e-3f);

  animator->Play("Hit");
  Run(9);  // 0.15 s at speed 2 of 0.6 s
  // 0.15 s at speed 2 is 0.3 s of the clip, half of its 0.6 s.
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
  Run(60);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 1);
  EXPECT_EQ(animator->currentState(), "Hit") << "no transition leaves Hit";

  // The second argument is a normalized start, not seconds: 0.25 is 0.35 s into the 1.4 s clip.
  animator->Play("Walk", 0.25f);
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-5f);
}

TEST_F(AnimatorTest, CrossFadeBlendsOverAShareOfTheTargetsLength) {
  animator->CrossFade("Walk", 0.5f);  // 0.7 s of a 1.4 s clip
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->nextState(), "Walk");
  // The blend takes 42 frames. After 36 the old state must still be current, and the 8 that follow
  // bring the count to 44, just past the end.
  Run(36);  // 0.6 s
  EXPECT_EQ(animator->currentState(), "IdleAtk1");
  Run(8);
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_TRUE(animator->nextState().empty());
  // The target played from its start through the blend.
  EXPECT_NEAR(animator->normalizedTime(), 44 * kFrame / 1.4f, 1e-3f);

  animator->CrossFade("Attack", 0);
  EXPECT_FALSE(animator->IsInTransition()) << "no blend length: at once";
  EXPECT_EQ(animator->currentState(), "Attack");
}

TEST_F(AnimatorTest, ATriggerFiresItsTransitionOnceAndAPlayedOutStateLeavesOnItsOwn) {
  animator->SetTrigger("AttackTrigger");
  Run(1);
  EXPECT_EQ(animator->nextState(), "Attack");
  // With the frame before it, 19 frames, one more than the 18 that the blend takes.
  Run(18);  // the 0.3 s blend (0.25 of 1.2 s)
  EXPECT_EQ(animator->currentState(), "Attack");
  // 79 frames since the attack began, where its clip takes 72. The way back blends for 12 frames,
  // so here it has started but not finished and IdleAtk1 is still the next state.
  Run(60);  // 1 s more: the clip of 1.2 s has played out
  EXPECT_EQ(animator->nextState(), "IdleAtk1") << "the exit transition without a trigger";
  Run(30);
  EXPECT_EQ(animator->currentState(), "IdleAtk1");
  // Two seconds in which a trigger that was still set would have started another attack.
  Run(120);
  EXPECT_EQ(animator->currentState(), "IdleAtk1") << "the trigger was used up";
}

TEST_F(AnimatorTest, ATriggerWaitsForTheStateItLeavesAndCanBeReset) {
  animator->SetTrigger("HitTrigger");
  Run(30);
  EXPECT_EQ(animator->currentState(), "IdleAtk1") << "HitTrigger leaves only Walk";
  animator->Play("Walk");
  // The transition has a blend length of 0, so a single frame both fires it and makes Hit current.
  Run(1);
  EXPECT_EQ(animator->currentState(), "Hit") << "the waiting trigger fires at once";

  animator->Play("Walk");
  animator->SetTrigger("HitTrigger");
  // Taken back before a frame has run, so the animator has had no chance to act on it.
  animator->ResetTrigger("HitTrigger");
  Run(10);
  EXPECT_EQ(animator->currentState(), "Walk");
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStill) {
  animator->Play("Walk");
  Run(30);
  const float before = animator->normalizedTime();
  animator->SetEnabled(false);
  // Set while the animator is disabled. It is kept, but nothing looks at it until frames reach the
  // animator again.
  animator->SetTrigger("AttackTrigger");
  Run(60);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), before);
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_FALSE(animator->IsInTransition());

  animator->SetEnabled(true);
  // Activation enters the default state, but enabling again must not, or Walk would be replaced by
  // IdleAtk1 and its place lost.
  EXPECT_EQ(animator->currentState(), "Walk") << "enabling again keeps the state";
  EXPECT_FLOAT_EQ(animator->normalizedTime(), before);
  Run(1);
  EXPECT_EQ(animator->nextState(), "Attack") << "the trigger waited";
}

TEST_F(AnimatorTest, SpeedScalesEveryState) {
  animator->speed = 0.5f;
  animator->Play("Hit");  // state speed 2
  Run(18);                // 0.3 s of game time at 1x
  // The two speeds multiply to 1, so 18 frames advance the clip by 0.3 s of its 0.6 s.
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
  engine.time().SetTimeScale(0);
  Run(30);
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, ParametersKeepTheirValuesAndDefaultToZero) {
  animator->SetBool("Alert", true);
  animator->SetFloat("Speed", 2.5f);
  animator->SetInteger("Lives", 3);
  animator->SetInteger("Lives", 2);
  EXPECT_TRUE(animator->GetBool("Alert"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
  EXPECT_EQ(animator->GetInteger("Lives"), 2);
  // "Speed" was set as a float, and a bool of the same name is still unset and so false.
  EXPECT_FALSE(animator->GetBool("Speed")) << "each kind keeps its own names";
  EXPECT_FLOAT_EQ(animator->GetFloat("Unset"), 0);
  EXPECT_EQ(animator->GetInteger("Unset"), 0);
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndChangesNothing) {
  platform::LogCapture log;
  // A name without a state neither stops the current state nor starts a blend. Both calls are
  // logged with the name asked for and the object's path.
  animator->Play("R_AttackMidAir");
  animator->CrossFade("Moonwalk", 0.2f);
  EXPECT_EQ(animator->currentState(), "IdleAtk1");
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_TRUE(log.Contains("\"R_AttackMidAir\""));
  EXPECT_TRUE(log.Contains("\"Moonwalk\""));
  EXPECT_TRUE(log.Contains("/Rex"));
  EXPECT_FALSE(animator->HasState("Moonwalk"));
  EXPECT_TRUE(animator->HasState("Walk"));
}

TEST_F(AnimatorTest, PlayCrossFadeAndSetTriggerAreCallableByName) {
  EXPECT_TRUE(animator->CallMethod("Play", std::string("Walk")));
  EXPECT_EQ(animator->currentState(), "Walk");
  // With no blend length given the default applies. It is above 0, as Attack is still the next
  // state right after the call.
  EXPECT_TRUE(animator->CallMethod("CrossFade", std::string("Attack")));
  EXPECT_EQ(animator->nextState(), "Attack");
  animator->Play("Walk");
  EXPECT_TRUE(animator->CallMethod("SetTrigger", std::string("HitTrigger")));
  Run(1);
  EXPECT_EQ(animator->currentState(), "Hit");
}

TEST_F(AnimatorTest, AStatesEventsFireAsItBeginsByPlayBlendOrTrigger) {
  std::vector<std::string> heard;
  // Attack is listed twice on purpose: two entries for one state must both fire, which gives the
  // two "Attack" at the end.
  for (const char* state : {"Attack", "Hit", "Attack"}) {
    Animator::StateEvent e;
    e.state = state;
    // The state name is captured by value because the loop variable is gone by the time the event
    // fires. The list is captured by reference so that the test sees what is added.
    e.onEnter.AddListener([&heard, state] { heard.push_back(state); });
    animator->stateEvents.push_back(std::move(e));
  }
  animator->Play("Walk");
  EXPECT_TRUE(heard.empty());
  animator->CrossFade("Hit", 0.5f);
  EXPECT_EQ(heard, std::vector<std::string>{"Hit"}) << "as the blend starts";
  // Well past the 0.3 s blend. Hit has no transition out, so no other state begins in the
  // meantime.
  Run(60);
  EXPECT_EQ(heard.size(), 1u) << "once, not again when the blend ends";
  animator->SetTrigger("AttackTrigger");
  Run(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Hit", "Attack", "Attack"}));
}

TEST(AnimatorSceneFile, StatesAndTransitionsComeFromTheFile) {
  platform::Engine engine;
  platform::Scene& scene = engine.NewScene("t");
  platform::SceneFiles files;
  std::string error;
  // The transition has no "from", which lets it leave any state. Its duration of 0 makes ScopeOpen
  // current within the one frame run after the trigger.
  ASSERT_TRUE(files.LoadText(R"({"objects": [{"name": "GunView", "components": [
      {"type": "Animator", "defaultState": "ScopeClose", "speed": 2,
       "states": [{"name": "ScopeOpen", "clip": "ScopeOpen"},
                  {"name": "ScopeClose", "clip": "ScopeClose", "speed": 0.5}],
       "transitions": [{"to": "ScopeOpen", "trigger": "Open", "duration": 0}]}]}]})",
                             "gun.json", scene, &error))
      << error;
  auto* animator = scene.Find("GunView")->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->currentState(), "ScopeClose");
  engine.RunFrames(3);  // 0.05 s at 2 x 0.5 of 0.25 s
  // 3 frames are 0.05 s. The speeds 2 and 0.5 cancel out, and 0.05 of 0.25 s is 0.2.
  EXPECT_NEAR(animator->normalizedTime(), 0.2f, 1e-3f);
  animator->SetTrigger("Open");
  engine.RunFrames(1);
  EXPECT_EQ(animator->currentState(), "ScopeOpen");
}

}  // namespace
