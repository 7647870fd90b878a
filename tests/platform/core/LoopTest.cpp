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
  // The journal is static and outlives each test, so entries of the previous one have to go first.
  void SetUp() override { Recorder::Journal().clear(); }
  Recorder* Add(SceneObject* o, const std::string& label) {
    // The label must be in place before AddComponent, because on a running scene the component
    // writes its Create entry within that call.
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
  // Creation and activation happen inside AddComponent, before any frame; FirstFrame waits for the
  // frame itself.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:Create", "a:Activate"}));
  journal().clear();
  engine.RunFrame();
  // FirstFrame comes ahead of the first physics step, not just ahead of Frame. In both steps the
  // component's physics hook runs before the system's, so forces or moves made in the hook are
  // seen by that same step.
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
    // Switched off before the component is added, so it gets no hooks at all, not even Create.
    hidden->SetActive(false);
    Add(hidden, "h");
    Recorder* off = Add(into.CreateObject("C"), "c");
    // Here the component is disabled after its Add and still shows Create without Activate: during
    // a load, activation waits until the source has returned, when the final enabled state is
    // known.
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
    // An object made before the failure: it goes into the scene being loaded, and the current
    // scene must remain in place with its own objects.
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
  // An inactive object delays even the creation of the components added to it.
  off->SetActive(false);
  Add(off, "off");
  engine.RunFrame();
  EXPECT_EQ(Entries("late:"),
            (std::vector<std::string>{"late:Create", "late:Activate", "late:FirstFrame",
                                      "late:Frame", "late:Late", "late:Gui"}));
  EXPECT_TRUE(Entries("off:").empty());
  journal().clear();
  off->SetActive(true);
  // Both delayed hooks run inside SetActive, without a frame in between.
  EXPECT_EQ(Entries("off:"), (std::vector<std::string>{"off:Create", "off:Activate"}));
  engine.RunFrame();
  // Entries 0 and 1 are the Create and Activate from above, so index 2 is the first thing the
  // frame added.
  EXPECT_EQ(Entries("off:")[2], "off:FirstFrame");
}

TEST_F(LoopTest, DisabledComponentGetsNoHooksButItsSequencesRun) {
  Engine engine;
  Scene& scene = engine.NewScene();
  Recorder* r = Add(scene.CreateObject("A"), "a");
  engine.RunFrame();
  // With a wait of 0 the sequence ticks once a frame, so three frames give three ticks.
  r->StartSequence("Ticker", 0.0f);
  r->SetEnabled(false);
  journal().clear();
  engine.RunFrames(3);
  EXPECT_EQ(Entries("a:"), (std::vector<std::string>{"a:Tick", "a:Tick", "a:Tick"}));
  journal().clear();
  r->SetEnabled(true);
  // Enabling again repeats Activate but not Create, which belongs to the component's first
  // activation only.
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
  // Scaled time stands still while real time goes on: ten frames at the default 1/60 s.
  EXPECT_EQ(engine.time().ScaledTime(), 0.0);
  EXPECT_NEAR(engine.time().RealTime(), 10 / 60.0, 1e-9);
}

TEST_F(LoopTest, AHoldStopsScaledTimeAndGivesTheGameItsOwnScaleBack) {
  Engine engine;
  Scene& scene = engine.NewScene();
  Add(scene.CreateObject("A"), "a");
  engine.time().SetTimeScale(0.5f);
  // Six frames at half scale, so scaled time is not 0 when the hold begins and a reset would be
  // noticed.
  engine.RunFrames(6);
  const double before = engine.time().ScaledTime();
  engine.time().Hold();
  engine.time().Hold();  // holds nest
  journal().clear();
  engine.RunFrames(30);
  EXPECT_EQ(engine.time().ScaledTime(), before);
  EXPECT_EQ(engine.time().DeltaTime(), 0.0f);
  EXPECT_TRUE(Entries("a:Physics").empty());
  EXPECT_EQ(Entries("a:Frame").size(), 30u);
  // The game may change its scale meanwhile; the hold does not touch it.
  engine.time().SetTimeScale(1);
  // Only the first of two holds is let go, so the three frames that follow must not move scaled
  // time.
  engine.time().Release();
  engine.RunFrames(3);
  EXPECT_EQ(engine.time().ScaledTime(), before);
  engine.time().Release();
  engine.time().Release();  // one too many lets go of nothing
  EXPECT_FALSE(engine.time().Held());
  engine.RunFrame();
  // A full 1/60 s, not half of it: the scale set during the hold is in force, not the 0.5 from
  // before.
  EXPECT_NEAR(engine.time().ScaledTime(), before + 1 / 60.0, 1e-9);
}

TEST_F(LoopTest, PhysicsStepsFollowScaledTimeAndAChangedStep) {
  Engine engine(std::make_unique<platform::ManualClock>(0.02));
  Scene& scene = engine.NewScene();
  Add(scene.CreateObject("A"), "a");
  engine.RunFrames(50);  // 1 s of game time at 0.02 s a step
  EXPECT_EQ(Entries("a:Physics").size(), 50u);
  journal().clear();
  engine.time().SetTimeScale(0.25f);  // slow motion keeps the step: fewer steps
  // 40 frames of 0.02 s at a quarter speed are 0.2 s of game time, which makes 10 steps of 0.02 s.
  engine.RunFrames(40);
  EXPECT_EQ(Entries("a:Physics").size(), 10u);
  journal().clear();
  engine.time().SetFixedStep(0.005f);  // finer steps, as the bullet camera asks for
  // The same 0.2 s of game time now takes 40 steps of 0.005 s.
  engine.RunFrames(40);
  EXPECT_EQ(Entries("a:Physics").size(), 40u);
}

TEST_F(LoopTest, InsidePhysicsStepDeltaIsTheFixedStep) {
  struct Probe : platform::Component {
    std::vector<float> deltas;
    void OnPhysicsStep() override { deltas.push_back(time().DeltaTime()); }
  };
  // A frame of 0.05 s holds two steps of 0.02 s, with 0.01 s left over for later frames.
  Engine engine(std::make_unique<platform::ManualClock>(0.05));
  // The scene takes ownership of the probe; the raw pointer is good for as long as the object
  // lives.
  Probe* p = static_cast<Probe*>(
      engine.NewScene().CreateObject("P")->AddComponent(std::make_unique<Probe>()));
  engine.RunFrame();
  ASSERT_EQ(p->deltas.size(), 2u);
  EXPECT_FLOAT_EQ(p->deltas[0], 0.02f);
  // After the steps the delta is the frame's own again, so frame hooks do not see the fixed step.
  EXPECT_FLOAT_EQ(engine.time().DeltaTime(), 0.05f);
}

// Turns other components on and off from its frame hook, as game code does mid-frame.
class Switcher : public platform::Component {
 public:
  // These are borrowed pointers, applied in the order enable, disable, hide, show; something
  // listed twice ends in the later state.
  std::vector<platform::Component*> enable, disable;
  std::vector<SceneObject*> hide, show;
  void OnFrame() override {
    Recorder::Journal().push_back("switch:Frame");
    for (platform::Component* c : enable) c->SetEnabled(true);
    for (platform::Component* c : disable) c->SetEnabled(false);
    for (SceneObject* o : hide) o->SetActive(false);
    for (SceneObject* o : show) o->SetActive(true);
  }
};

// Only a late hook: the other passes must not skip it there.
class LateOnly : public platform::Component {
  void OnLateFrame() override { Recorder::Journal().push_back("lateonly:Late"); }
};

TEST_F(LoopTest, PassesKeepCreationOrderWhateverWasSwitchedOffAndOnMeanwhile) {
  Engine engine;
  engine.time().SetFixedStep(1);
  Scene& scene = engine.NewScene();
  SceneObject* a = scene.CreateObject("A");
  Add(a, "a");
  Recorder* b = Add(scene.CreateObject("B"), "b");
  SceneObject* parent = scene.CreateObject("Parent");
  // This one is never switched itself: it goes off and on through its parent.
  Add(scene.CreateObject("C", &parent->transform()), "c");
  scene.CreateObject("L")->AddComponent(std::make_unique<LateOnly>());
  engine.RunFrame();
  EXPECT_EQ(Entries("lateonly:"), (std::vector<std::string>{"lateonly:Late"}));

  // Switched off in the order a, b, c's parent and back on the other way round.
  a->SetActive(false);
  b->SetEnabled(false);
  parent->SetActive(false);
  journal().clear();
  engine.RunFrame();
  EXPECT_TRUE(Entries("a:").empty());
  EXPECT_TRUE(Entries("b:").empty());
  EXPECT_TRUE(Entries("c:").empty());
  // Coming back in the order c, b, a must not become the calling order; a list that appended on
  // activation would fail here.
  parent->SetActive(true);
  b->SetEnabled(true);
  a->SetActive(true);
  journal().clear();
  engine.RunFrame();
  EXPECT_EQ(Entries("a:Frame").size() + Entries("b:Frame").size() + Entries("c:Frame").size(), 3u);
  // Only the Frame and Gui passes are compared. The colon in ":Frame" keeps FirstFrame entries
  // out.
  std::vector<std::string> frames;
  for (const std::string& e : journal())
    if (e.ends_with(":Frame") || e.ends_with(":Gui")) frames.push_back(e);
  EXPECT_EQ(frames,
            (std::vector<std::string>{"a:Frame", "b:Frame", "c:Frame", "a:Gui", "b:Gui", "c:Gui"}));
  EXPECT_EQ(Entries("lateonly:"), (std::vector<std::string>{"lateonly:Late"}));
}

TEST_F(LoopTest, AHookThatSwitchesOthersAffectsOnlyTheRestOfThePass) {
  // Creation order: before, switcher, after. What the switcher does to `before` shows from the
  // next frame on; what it does to `after` shows in this very pass.
  struct Case {
    const char* what;
    bool beforeStartsOn, afterStartsOn;
    bool enable, disable, hideAfter;  // applied to both neighbours
    // The Frame entries expected in the frame where the switch happens and in the one after it,
    // without the switcher's own.
    std::vector<std::string> thisFrame, nextFrame;
  };
  const std::vector<Case> cases = {
      {"enable both",
       false,
       false,
       true,
       false,
       false,
       {"after:Frame"},
       {"before:Frame", "after:Frame"}},
      {"disable both", true, true, false, true, false, {"before:Frame"}, {}},
      {"hide the later object", true, true, false, false, true, {"before:Frame"}, {"before:Frame"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Engine engine;
    engine.time().SetFixedStep(1);
    Scene& scene = engine.NewScene();
    Recorder* before = Add(scene.CreateObject("Before"), "before");
    auto* sw = static_cast<Switcher*>(
        scene.CreateObject("Switch")->AddComponent(std::make_unique<Switcher>()));
    SceneObject* afterObject = scene.CreateObject("After");
    Recorder* after = Add(afterObject, "after");
    // The switcher's lists are still empty, so this frame only gets FirstFrame out of the way for
    // all three.
    engine.RunFrame();  // all started
    before->SetEnabled(k.beforeStartsOn);
    after->SetEnabled(k.afterStartsOn);
    if (k.enable) sw->enable = {before, after};
    if (k.disable) sw->disable = {before, after};
    if (k.hideAfter) sw->hide = {afterObject};
    journal().clear();
    // `before` has had its turn when the switcher runs. Enabling both therefore adds only
    // after:Frame now, and disabling both still leaves before:Frame in the journal.
    engine.RunFrame();
    std::vector<std::string> frames;
    for (const std::string& e : journal())
      if (e.ends_with(":Frame") && !e.starts_with("switch")) frames.push_back(e);
    EXPECT_EQ(frames, k.thisFrame);
    // With its lists empty the switcher changes nothing in the next frame, which then shows the
    // lasting state alone.
    sw->enable.clear();
    sw->disable.clear();
    sw->hide.clear();
    journal().clear();
    engine.RunFrame();
    frames.clear();
    for (const std::string& e : journal())
      if (e.ends_with(":Frame") && !e.starts_with("switch")) frames.push_back(e);
    EXPECT_EQ(frames, k.nextFrame);
  }
}

TEST_F(LoopTest, TypeSearchesSeeComponentsAddedGoneAndCarriedOver) {
  Engine engine;
  Scene& scene = engine.NewScene("First");
  Recorder* first = Add(scene.CreateObject("First"), "first");
  ASSERT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first}));
  // After the first search: a new one, one on an inactive object, one destroyed.
  SceneObject* hidden = scene.CreateObject("Hidden");
  hidden->SetActive(false);
  Add(hidden, "hidden");
  Recorder* second = Add(scene.CreateObject("Second"), "second");
  Recorder* gone = Add(scene.CreateObject("Gone"), "gone");
  // The component on the inactive object is left out, and the others come in creation order.
  EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first, second, gone}));
  scene.Destroy(&gone->object());
  // The search is repeated after a full frame, so this does not depend on whether destruction is
  // immediate or waits for the frame's end.
  engine.RunFrame();
  EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{first, second}));
  hidden->SetActive(true);
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), first);
  // The component returns to the results once its object is active.
  EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 3u);

  // One survives into the next scene: found there, after what the next scene made itself.
  scene.DontDestroyOnLoad(&second->object());
  engine.SetSceneSource([this](int, Scene& into, std::string*) {
    Add(into.CreateObject("Own"), "own");
    return true;
  });
  ASSERT_TRUE(engine.LoadScene(1));
  const std::vector<Recorder*> found = engine.scene().FindObjectsOfType<Recorder>();
  // `first` and `hidden` went with the old scene; only the new component and the carried one
  // remain.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->label, "own");
  EXPECT_EQ(found[1], second);
  journal().clear();
  engine.RunFrame();
  // Exactly one entry: the carried component still gets its frame hook and is not called twice
  // after the move.
  EXPECT_EQ(Entries("second:Frame").size(), 1u);
  EXPECT_EQ(Entries("own:").front(), "own:FirstFrame");
}

TEST_F(LoopTest, QuitHooksRunOnce) {
  Engine engine;
  Add(engine.NewScene().CreateObject("A"), "a");
  engine.RunFrame();
  engine.Shutdown();
  // A repeated shutdown must do no harm and must not send Quit again.
  engine.Shutdown();
  EXPECT_EQ(Entries("a:Quit").size(), 1u);
}

}  // namespace
