// The order of one frame and of a scene load, as the game's timings rely on it.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Recorder.h"

namespace {

using platform::Engine;
using platform::Scene;
using platform::SceneObject;
using testing_support::Entries;
using testing_support::Recorder;

class LoopTest : public ::testing::Test {
 protected:
  void SetUp() override { Recorder::Journal().clear(); }
  Recorder* Add(SceneObject* o, const std::string& label) {
    Recorder::NextLabel() = label;
    return o->AddComponent<Recorder>();
  }
  std::vector<std::string>& journal() { return Recorder::Journal(); }
};

// A system that writes its own steps into the same journal.
class JournalSystem : public platform::EngineSystem {
 public:
  void PollInput(Engine&) override { Recorder::Journal().push_back("sys:Input"); }
  void StepPhysics(Engine&, float) override { Recorder::Journal().push_back("sys:Step"); }
  void UpdateViews(Engine&) override { Recorder::Journal().push_back("sys:Views"); }
  void Draw(Engine&) override { Recorder::Journal().push_back("sys:Draw"); }
  void EndFrame(Engine&) override { Recorder::Journal().push_back("sys:End"); }
};

TEST_F(LoopTest, FrameRunsItsStepsInOrder) {
  Engine engine(std::make_unique<platform::ManualClock>(0.04));  // two physics steps a frame
  JournalSystem sys;
  engine.AddSystem(&sys);
  Scene& scene = engine.NewScene();
  Add(scene.CreateObject("A"), "a");
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:Create", "a:Activate"}));
  journal().clear();
  engine.RunFrame();
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"sys:Input", "a:FirstFrame", "a:Physics", "sys:Step",
                                      "a:Physics", "sys:Step", "a:Frame", "a:Late", "sys:Views",
                                      "sys:Draw", "a:Gui", "sys:End"}));
}

TEST_F(LoopTest, LoadingCreatesInFileOrderAndStartsOnlyWhenAllExist) {
  Engine engine;
  engine.SetSceneSource([this](int, Scene& into, std::string*) {
    SceneObject* a = into.CreateObject("A");
    Add(a, "a1");
    Add(a, "a2");
    SceneObject* b = into.CreateObject("B", &a->transform());
    Add(b, "b");
    SceneObject* hidden = into.CreateObject("Hidden");
    hidden->SetActive(false);
    Add(hidden, "h");
    Recorder* off = Add(into.CreateObject("C"), "c");
    off->SetEnabled(false);
    return true;
  });
  ASSERT_TRUE(engine.LoadScene(1));
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"a1:Create", "a1:Activate", "a2:Create", "a2:Activate",
                                      "b:Create", "b:Activate", "c:Create"}));
  journal().clear();
  engine.RunFrame();
  EXPECT_EQ(Entries("a1:").front(), "a1:FirstFrame");
  EXPECT_TRUE(Entries("h:").empty());
  EXPECT_TRUE(Entries("c:").empty());
}

TEST_F(LoopTest, FailedLoadKeepsTheCurrentScene) {
  Engine engine;
  engine.NewScene("Menu").CreateObject("Keep");
  engine.SetSceneSource([](int, Scene& into, std::string* error) {
    into.CreateObject("Half");
    *error = "levels.json: /Levels: broken";
    return false;
  });
  std::string error;
  EXPECT_FALSE(engine.LoadScene(3, &error));
  EXPECT_EQ(error, "levels.json: /Levels: broken");
  EXPECT_EQ(engine.scene().name(), "Menu");
  EXPECT_NE(engine.scene().Find("Keep"), nullptr);
}

TEST_F(LoopTest, LateComponentsStartBeforeTheirFirstFrameHook) {
  Engine engine;
  engine.time().SetFixedStep(1);  // keep physics steps out of this journal
  Scene& scene = engine.NewScene();
  SceneObject* o = scene.CreateObject("A");
  Add(o, "a");
  engine.RunFrame();
  journal().clear();
  Add(o, "late");  // made between frames: creation and activation now
  SceneObject* off = scene.CreateObject("Off");
  off->SetActive(false);
  Add(off, "off");
  engine.RunFrame();
  EXPECT_EQ(Entries("late:"),
            (std::vector<std::string>{"late:Create", "late:Activate", "late:FirstFrame",
                                      "late:Frame", "late:Late", "late:Gui"}));
  EXPECT_TRUE(Entries("off:").empty());
  journal().clear();
  off->SetActive(true);
  EXPECT_EQ(Entries("off:"), (std::vector<std::string>{"off:Create", "off:Activate"}));
  engine.RunFrame();
  EXPECT_EQ(Entries("off:")[2], "off:FirstFrame");
}

TEST_F(LoopTest, DisabledComponentGetsNoHooksButItsSequencesRun) {
  Engine engine;
  Scene& scene = engine.NewScene();
  Recorder* r = Add(scene.CreateObject("A"), "a");
  engine.RunFrame();
  r->StartSequence("Ticker", 0.0f);
  r->SetEnabled(false);
  journal().clear();
  engine.RunFrames(3);
  EXPECT_EQ(Entries("a:"), (std::vector<std::string>{"a:Tick", "a:Tick", "a:Tick"}));
  journal().clear();
  r->SetEnabled(true);
  EXPECT_EQ(Entries("a:"), (std::vector<std::string>{"a:Activate"}));
}

TEST_F(LoopTest, TimeScaleZeroStopsPhysicsButNotFrames) {
  Engine engine;
  Scene& scene = engine.NewScene();
  Add(scene.CreateObject("A"), "a");
  engine.time().SetTimeScale(0);
  engine.RunFrames(10);
  EXPECT_TRUE(Entries("a:Physics").empty());
  EXPECT_EQ(Entries("a:Frame").size(), 10u);
  EXPECT_EQ(engine.time().ScaledTime(), 0.0);
  EXPECT_NEAR(engine.time().RealTime(), 10 / 60.0, 1e-9);
}

TEST_F(LoopTest, PhysicsStepsFollowScaledTimeAndAChangedStep) {
  Engine engine(std::make_unique<platform::ManualClock>(0.02));
  Scene& scene = engine.NewScene();
  Add(scene.CreateObject("A"), "a");
  engine.RunFrames(50);  // 1 s of game time at 0.02 s a step
  EXPECT_EQ(Entries("a:Physics").size(), 50u);
  journal().clear();
  engine.time().SetTimeScale(0.25f);  // slow motion keeps the step: fewer steps
  engine.RunFrames(40);
  EXPECT_EQ(Entries("a:Physics").size(), 10u);
  journal().clear();
  engine.time().SetFixedStep(0.005f);  // finer steps, as the bullet camera asks for
  engine.RunFrames(40);
  EXPECT_EQ(Entries("a:Physics").size(), 40u);
}

TEST_F(LoopTest, InsidePhysicsStepDeltaIsTheFixedStep) {
  struct Probe : platform::Component {
    std::vector<float> deltas;
    void OnPhysicsStep() override { deltas.push_back(time().DeltaTime()); }
  };
  Engine engine(std::make_unique<platform::ManualClock>(0.05));
  Probe* p = static_cast<Probe*>(
      engine.NewScene().CreateObject("P")->AddComponent(std::make_unique<Probe>()));
  engine.RunFrame();
  ASSERT_EQ(p->deltas.size(), 2u);
  EXPECT_FLOAT_EQ(p->deltas[0], 0.02f);
  EXPECT_FLOAT_EQ(engine.time().DeltaTime(), 0.05f);
}

TEST_F(LoopTest, QuitHooksRunOnce) {
  Engine engine;
  Add(engine.NewScene().CreateObject("A"), "a");
  engine.RunFrame();
  engine.Shutdown();
  engine.Shutdown();
  EXPECT_EQ(Entries("a:Quit").size(), 1u);
}

}  // namespace
