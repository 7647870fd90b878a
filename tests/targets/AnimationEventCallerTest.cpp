// The attacking dinosaur's bite counter and animation events.

#include "targets/AnimationEventCaller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "targets/AttackerMove.h"

namespace {

using platform::SceneObject;

// The caller sits on a child object while the animator and the mover are on its parent, so the
// links checked after the first frame must have been found up the hierarchy.
TEST(AnimationEventCallerTest, CountsBitesAndPlaysTheIdleThreatOnTheDinosaursAnimator) {
  platform::Engine engine;
  platform::Scene& scene = engine.NewScene("Charge");
  SceneObject* dino = scene.CreateObject("Raptor");
  auto* animator = dino->AddComponent<platform::Animator>();
  for (const char* name : {"Run", "IdleAtk1"}) {
    platform::AnimatorState s;
    s.name = name;
    s.clip = std::make_shared<platform::AnimationClip>(name, 1.0f, platform::WrapMode::kLoop);
    animator->states.push_back(s);
  }
  // Starting in "Run" means that "IdleAtk1" at the end can only come from the call.
  animator->defaultState = "Run";
  auto* mover = dino->AddComponent<AttackerMove>();
  SceneObject* torso = scene.CreateObject("Body", &dino->transform());
  auto* caller = torso->AddComponent<AnimationEventCaller>();
  // A leftover count, to show that the first frame sets it back to zero.
  caller->hitCount = 4;
  engine.RunFrame();
  // Left unset in the scene, the links are the dinosaur's own.
  EXPECT_EQ(caller->hitCount, 0);
  EXPECT_EQ(caller->animator.get(), animator);
  EXPECT_EQ(caller->attackerScript.get(), mover);

  platform::LogCapture log;
  caller->HitcountIncrement();
  // Without an argument the count goes up by one and a line is logged; with 2 it goes up by two
  // silently. That makes 3 bites and a single line.
  caller->HitcountIncrement(2);
  EXPECT_EQ(caller->HitCountAccess(), 3);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"hit collider 1 increment of one 1"}));

  EXPECT_TRUE(caller->CallMethod("PlayIdleAttackAnimation"));
  EXPECT_EQ(animator->currentState(), "IdleAtk1");
}

}  // namespace
