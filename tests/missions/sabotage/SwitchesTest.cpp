// The timed switch that brings the police on late, and the switch that completes a mission.

#include <gtest/gtest.h>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "missions/sabotage/completecall.h"
#include "missions/sabotage/objfase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;
using support::RunFor;

class SwitchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mode is static and could carry over from another test, so it is set before the
    // GameManager is made.
    MainMenuController::modeType = 0;
    scene = &engine.NewScene("Mission", 1);
    gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
  }

  // Makes an object that starts inactive, so that a switch bringing it on has a visible effect.
  SceneObject* Hidden(const char* name) {
    SceneObject* o = scene->CreateObject(name);
    o->SetActive(false);
    return o;
  }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(SwitchesTest, TheTimedSwitchGoesAndBringsOnWhatItHoldsAfterItsTime) {
  SceneObject* police = Hidden("Police");
  SceneObject* car = Hidden("Police Car");
  SceneObject* holder = scene->CreateObject("Police Timer");
  auto* timer = holder->AddComponent<objfase>();
  timer->offtimer = 4;
  timer->obje_tre = {police, car};
  platform::LogCapture lines;
  // The capture is already in place and the timer gets its first frame here. The runs that follow
  // bracket its four seconds: 3.9 leaves everything as it was, and 0.2 more carries it past the
  // end.
  engine.RunFrame();
  RunFor(engine, 3.9);
  EXPECT_TRUE(holder->activeSelf());
  EXPECT_FALSE(police->activeSelf());
  RunFor(engine, 0.2);
  EXPECT_FALSE(holder->activeSelf());
  // Both objects in the list must come on, not just the first, while the log line below appears
  // once for the whole switch and not once per object.
  EXPECT_TRUE(police->activeSelf() && car->activeSelf());
  EXPECT_EQ(lines.Count("truepolice"), 1);
}

// With nothing in the list the holder still switches itself off after its second, but the log line
// is left out.
TEST_F(SwitchesTest, AnEmptyTimedSwitchOnlyGoes) {
  SceneObject* holder = scene->CreateObject("Timer");
  holder->AddComponent<objfase>()->offtimer = 1;
  platform::LogCapture lines;
  RunFor(engine, 1.2);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_EQ(lines.Count("truepolice"), 0);
}

TEST_F(SwitchesTest, TheCompletionSwitchHidesItsInterfaceAndCompletesAtEveryShowing) {
  SceneObject* ui = scene->CreateObject("Controls");
  SceneObject* end = Hidden("Mission End");
  auto* done = end->AddComponent<completecall>();
  done->ui = ui;
  done->timer = 5;
  engine.RunFrame();
  // No frame runs between showing the object and the checks, so the interface must be hidden and
  // the sequence started during SetActive itself.
  end->SetActive(true);
  EXPECT_FALSE(ui->activeSelf());
  EXPECT_TRUE(gm->IsSequenceRunning("LevelComplete"));
  // Undoes both effects of the first showing. Without this, the checks after the second showing
  // would pass even if the switch worked only once.
  gm->StopSequence("LevelComplete");
  ui->SetActive(true);
  end->SetActive(false);
  end->SetActive(true);
  EXPECT_FALSE(ui->activeSelf());
  EXPECT_TRUE(gm->IsSequenceRunning("LevelComplete"));
}

}  // namespace
