// The cutscene: its cameras take turns, each for its delay and the fade's time, round and
// round, until the skip button ends it with no camera left on.

#include "frontend/story/CutSceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/TweenComponents.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;
using support::RunFor;

class CutSceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.NewScene("Gameplay", 1);
    fade = scene->CreateObject("Fade Panel");
    fade->AddComponent<platform::TweenElement>()->duration = 1;
    afterwards = scene->CreateObject("Objective Panel");
    afterwards->SetActive(false);
    holder = scene->CreateObject("Cutscene");
    cutscene = holder->AddComponent<CutSceneManager>();
    for (int k = 0; k < 3; ++k) {
      SceneObject* camera = scene->CreateObject("Shot " + std::to_string(k + 1));
      camera->SetActive(false);
      cutscene->Cameras.push_back(camera);
    }
    cutscene->FadePanel = fade;
    cutscene->ThingsActive.AddListener([this] { afterwards->SetActive(true); });
  }

  // Which camera is on: its number from 1, 0 for none, -1 for more than one.
  int On() const {
    int on = 0;
    for (size_t k = 0; k < cutscene->Cameras.size(); ++k)
      if (cutscene->Cameras[k]->activeSelf()) on = on ? -1 : static_cast<int>(k) + 1;
    return on;
  }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
  SceneObject* fade = nullptr;
  SceneObject* afterwards = nullptr;
  SceneObject* holder = nullptr;
  CutSceneManager* cutscene = nullptr;
};

TEST_F(CutSceneManagerTest, EachCameraStaysForTheDelayAndTheFadeAndTheCycleGoesRound) {
  engine.RunFrame();
  EXPECT_FLOAT_EQ(cutscene->fadePanelAnimationDelay, 1);  // read from the fade panel
  // Every switch comes delay (2 s) + fade (1 s) after the one before, the first after 2 s.
  const struct {
    double at;
    int on;
  } timeline[] = {{1.9, 0}, {2.1, 1},  {4.9, 1},  {5.1, 2}, {7.9, 2},
                  {8.1, 3}, {10.9, 3}, {11.1, 1}, {14.1, 2}};
  double now = 0;
  for (const auto& step : timeline) {
    SCOPED_TRACE(step.at);
    RunFor(engine, step.at - now);
    now = step.at;
    EXPECT_EQ(On(), step.on);
  }
}

TEST_F(CutSceneManagerTest, TheFadeTimeIsReadAgainAtEveryCycle) {
  engine.RunFrame();
  RunFor(engine, 2.1);
  ASSERT_EQ(On(), 1);
  fade->GetComponent<platform::TweenElement>()->duration = 3;
  RunFor(engine, 0.9 + 2);  // the wait after the first switch still used the old 1 s
  EXPECT_EQ(On(), 2);
  RunFor(engine, 2 + 3 - 0.2);
  EXPECT_EQ(On(), 2);
  RunFor(engine, 0.4);
  EXPECT_EQ(On(), 3);
}

TEST_F(CutSceneManagerTest, SkippingDuringTheWaitAfterASwitchLeavesNoCameraOn) {
  engine.RunFrame();
  RunFor(engine, 2.5);
  ASSERT_EQ(On(), 1);
  cutscene->Skip();
  EXPECT_EQ(On(), 0);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_TRUE(afterwards->activeSelf());
  // Nothing cycles any more, even if the cutscene's object comes back.
  RunFor(engine, 10);
  EXPECT_EQ(On(), 0);
}

TEST_F(CutSceneManagerTest, WithoutCamerasItOnlyWaitsForTheSkip) {
  cutscene->Cameras.clear();
  engine.RunFrame();
  RunFor(engine, 10);
  EXPECT_EQ(cutscene->currentnum, 0);
  cutscene->Skip();
  EXPECT_TRUE(afterwards->activeSelf());
}

TEST_F(CutSceneManagerTest, TheGameClockDrivesIt) {
  engine.RunFrame();
  engine.time().SetTimeScale(0);
  RunFor(engine, 5);
  EXPECT_EQ(On(), 0);
}

}  // namespace
