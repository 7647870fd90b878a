// The runner of a provoked or alarmed animal: what each switch-on sets going (run clip, run
// state, the scene's path for a runner without a route, the idle animation off), and that a
// dead runner stays put.

#include "targets/carmove.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "targets/PlayAnimationScript.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

class CarmoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Run");
    path = scene->CreateObject("Path");
    path->SetTag("path");
    path->transform().SetPosition({0, 0, 20});
    // Switched on by each test once its parts are in place.
    animal = scene->CreateObject("Boar");
    animal->SetActive(false);
    runner = animal->AddComponent<carmove>();
    runner->SetEnabled(false);
    runner->Speed = 6;
    runner->animation_name_walking = "Run";
  }

  platform::Animation* Clips() {
    auto* clips = animal->AddComponent<platform::Animation>();
    clips->playAutomatically = false;
    clips->clips = {
        std::make_shared<platform::AnimationClip>("Idle", 1.0f, platform::WrapMode::kLoop),
        std::make_shared<platform::AnimationClip>("Run", 1.0f, platform::WrapMode::kLoop)};
    return clips;
  }

  platform::Animator* States() {
    auto* states = animal->AddComponent<platform::Animator>();
    for (const char* name : {"Idle", "Run"}) {
      platform::AnimatorState s;
      s.name = name;
      s.clip = std::make_shared<platform::AnimationClip>(name, 2.0f, platform::WrapMode::kLoop);
      states->states.push_back(s);
    }
    states->defaultState = "Idle";
    return states;
  }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
  SceneObject* path = nullptr;
  SceneObject* animal = nullptr;
  carmove* runner = nullptr;
};

TEST_F(CarmoveTest, SwitchedOnItRunsTheScenePathWithTheIdleOff) {
  platform::Animation* clips = Clips();
  platform::Animator* states = States();
  auto* idle = animal->AddComponent<PlayAnimationScript>();
  idle->stateName = "Idle";
  animal->SetActive(true);
  engine.RunFrames(2);
  ASSERT_EQ(states->currentState(), "Idle");
  ASSERT_TRUE(runner->Waypoints.empty());

  runner->SetEnabled(true);
  EXPECT_FALSE(idle->enabled());
  ASSERT_EQ(runner->Waypoints.size(), 1u);
  EXPECT_EQ(runner->Waypoints[0].get(), path);
  // The run state blends in over 0.3 of its length; the clip player fades to the run clip.
  EXPECT_EQ(states->nextState(), "Run");
  engine.RunFrames(30);  // 0.5 s: past the clip fade, inside the state's 0.6 s blend
  EXPECT_TRUE(states->IsInTransition());
  EXPECT_TRUE(clips->IsPlaying("Run"));
  EXPECT_FALSE(clips->IsPlaying("Idle"));
  engine.RunFrames(10);
  EXPECT_FALSE(states->IsInTransition());
  EXPECT_EQ(states->currentState(), "Run");
  EXPECT_NEAR(animal->transform().position().z, 40 * 6.0f / 60, 1e-3f);
}

TEST_F(CarmoveTest, OnlyAMissingFirstWaypointIsFilledIn) {
  SceneObject* own = scene->CreateObject("Own");
  SceneObject* gone = scene->CreateObject("Gone");
  struct Case {
    std::vector<platform::Ref<SceneObject>> route;
    SceneObject* expectedFirst;
    size_t expectedSize;
  };
  const Case cases[] = {
      {{}, path, 1},
      {{gone, own}, path, 2},
      {{own, gone}, own, 2},
  };
  scene->Destroy(gone);
  animal->SetActive(true);
  engine.RunFrame();
  for (const Case& c : cases) {
    runner->SetEnabled(false);
    runner->Waypoints = c.route;
    runner->SetEnabled(true);
    ASSERT_EQ(runner->Waypoints.size(), c.expectedSize);
    EXPECT_EQ(runner->Waypoints[0].get(), c.expectedFirst);
  }
}

TEST_F(CarmoveTest, ADeadRunnerStaysPut) {
  animal->SetActive(true);
  runner->SetEnabled(true);
  engine.RunFrames(10);
  const Vec3 before = animal->transform().position();
  EXPECT_GT(before.z, 0.5f);
  runner->isdead = true;
  engine.RunFrames(10);
  EXPECT_TRUE(platform::Approximately(animal->transform().position(), before));
}

}  // namespace
