// Objects in a scene: activation through the hierarchy, finding, weak references, destruction,
// copies and objects that live through scene loads.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Recorder.h"

namespace {

using platform::Engine;
using platform::Ref;
using platform::Scene;
using platform::SceneObject;
using testing_support::Entries;
using testing_support::Recorder;

// Holds references, to see how copies point.
class Holder : public platform::Component {
  SNIPER_COMPONENT(Holder)

 public:
  // A record inside a list, so that copying has to redirect references held in list items as well
  // as those held directly.
  struct Slot {
    SNIPER_RECORD(Slot)
    Ref<SceneObject> target;
    int weight = 0;
  };
  Ref<SceneObject> self;
  Ref<SceneObject> outside;
  Ref<Recorder> recorder;
  std::vector<Slot> slots;
  // Not registered below, so a copy starts with 0 whatever the source holds.
  int notCopied = 0;
};

SNIPER_RECORD_TYPE(Holder::Slot, "Slot") {
  SNIPER_FIELD(target);
  SNIPER_FIELD(weight);
}

// Copying goes by this list: a field of Holder that is not named here keeps its default in the
// copy.
SNIPER_COMPONENT_TYPE(Holder, platform::Component) {
  SNIPER_FIELD(self);
  SNIPER_FIELD(outside);
  SNIPER_FIELD(recorder);
  SNIPER_FIELD(slots);
}

class SceneObjectTest : public ::testing::Test {
 protected:
  // The journal is static and outlives each test's engine, so entries from an earlier test would
  // otherwise show up in this one.
  void SetUp() override {
    Recorder::Journal().clear();
    engine.time().SetFixedStep(1);  // keep physics steps out of the journals
  }
  // The label has to be set before the component is added, because a recorder reads it while being
  // built and its creation hooks already write it. It stays set afterwards, until the next call.
  Recorder* Add(SceneObject* o, const std::string& label) {
    Recorder::NextLabel() = label;
    return o->AddComponent<Recorder>();
  }
  Engine engine;
  // Bound by a call on engine, so it must stay declared after it: members are built in the order
  // they are declared.
  Scene& scene = engine.NewScene("Test");
};

TEST_F(SceneObjectTest, ActivationHooksFollowTheHierarchy) {
  SceneObject* top = scene.CreateObject("Top");
  SceneObject* child = scene.CreateObject("Child", &top->transform());
  SceneObject* grand = scene.CreateObject("Grand", &child->transform());
  Add(top, "top");
  Add(grand, "grand");
  // Done before the journal is cleared, so that grand's own deactivation is not among the entries
  // compared below.
  grand->SetActive(false);
  Recorder::Journal().clear();

  top->SetActive(false);  // grand is already inactive: no second deactivation
  EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"top:Deactivate"}));
  EXPECT_FALSE(child->activeInHierarchy());
  grand->SetActive(true);  // still under an inactive parent
  EXPECT_FALSE(grand->activeInHierarchy());
  EXPECT_EQ(Recorder::Journal().size(), 1u);
  // Grand's own flag was set while its parent was off, so its activation arrives only now, after
  // top's: parents come first.
  top->SetActive(true);
  EXPECT_EQ(Recorder::Journal(),
            (std::vector<std::string>{"top:Deactivate", "top:Activate", "grand:Activate"}));

  // Moving under an inactive parent deactivates; moving out activates again.
  SceneObject* off = scene.CreateObject("Off");
  off->SetActive(false);
  Recorder::Journal().clear();
  // Child carries no recorder, so only grand reports. Its own flag stays on, which is why leaving
  // the inactive parent is enough to activate it again.
  child->transform().SetParent(&off->transform());
  EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"grand:Deactivate"}));
  child->transform().SetParent(nullptr);
  EXPECT_EQ(Recorder::Journal().back(), "grand:Activate");
}

TEST_F(SceneObjectTest, FindingSeesOnlyActiveObjects) {
  SceneObject* levels = scene.CreateObject("Levels");
  SceneObject* l3 = scene.CreateObject("Level 3", &levels->transform());
  SceneObject* deer = scene.CreateObject("Deer", &l3->transform());
  deer->SetTag("Animals");
  SceneObject* deer2 = scene.CreateObject("Deer", &levels->transform());
  deer2->SetTag("Animals");
  Recorder* r = Add(deer2, "d2");

  EXPECT_EQ(scene.Find("/Levels/Level 3"), l3);
  EXPECT_EQ(scene.Find("Levels/Level 3/Deer"), deer);
  // Two active objects are called Deer; the one made first, under Level 3, is returned.
  EXPECT_EQ(scene.Find("Deer"), deer);
  EXPECT_EQ(scene.FindObjectsWithTag("Animals").size(), 2u);
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), r);

  // Switching off the level hides the deer below it too, although its own flag is still on, so the
  // searches fall through to the second deer.
  l3->SetActive(false);
  EXPECT_EQ(scene.Find("/Levels/Level 3"), nullptr);
  EXPECT_EQ(scene.Find("Deer"), deer2);
  EXPECT_EQ(scene.FindWithTag("Animals"), deer2);
  EXPECT_EQ(levels->transform().Find("Level 3/Deer"), &deer->transform());  // paths see all
  deer2->SetActive(false);
  EXPECT_EQ(scene.FindWithTag("Animals"), nullptr);
  EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
  EXPECT_EQ(scene.Find("Nobody"), nullptr);
  // A slash with no name after it matches nothing, not the first root.
  EXPECT_EQ(scene.Find("/"), nullptr);
}

TEST_F(SceneObjectTest, ComponentsInParentsAndChildren) {
  SceneObject* top = scene.CreateObject("Top");
  SceneObject* mid = scene.CreateObject("Mid", &top->transform());
  SceneObject* leaf = scene.CreateObject("Leaf", &mid->transform());
  Recorder* onTop = Add(top, "t");
  Recorder* onLeaf = Add(leaf, "l");
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), onLeaf);  // itself first
  EXPECT_EQ(mid->GetComponentInParent<Recorder>(), onTop);
  EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), onLeaf);
  // The search from top counts top's own recorder as well as the one on the leaf.
  EXPECT_EQ(top->GetComponentsInChildren<Recorder>().size(), 2u);
  leaf->SetActive(false);
  // Inactive objects are skipped by default; passing true, as below, includes them.
  EXPECT_EQ(mid->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Recorder>(true), onLeaf);
  EXPECT_EQ(top->GetComponent(Recorder::StaticType()), onTop);
  EXPECT_EQ(top->GetComponent<Holder>(), nullptr);
}

TEST_F(SceneObjectTest, DestructionWaitsForTheEndOfTheFrameThenRefsReadEmpty) {
  SceneObject* top = scene.CreateObject("Top");
  SceneObject* child = scene.CreateObject("Child", &top->transform());
  Recorder* r = Add(child, "c");
  Ref<SceneObject> topRef(top);
  Ref<Recorder> compRef(r);
  // One frame runs first so that the FirstFrame hook is over and stays out of the entries compared
  // later.
  engine.RunFrame();
  Recorder::Journal().clear();

  scene.Destroy(top);
  EXPECT_TRUE(topRef);  // still there for the rest of the frame
  EXPECT_TRUE(top->destroyRequested());
  engine.RunFrame();
  EXPECT_FALSE(topRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(compRef.get(), nullptr);
  // The child still gets a whole frame of hooks after its parent was marked, and is deactivated
  // and destroyed only after Gui.
  EXPECT_EQ(Entries("c:"), (std::vector<std::string>{"c:Frame", "c:Late", "c:Gui", "c:Deactivate",
                                                     "c:Destroyed"}));
  // The child has gone with its parent, though only the parent was passed to Destroy.
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneObjectTest, DelayedDestructionCountsScaledTime) {
  SceneObject* o = scene.CreateObject("Shell");
  Ref<SceneObject> ref(o);
  scene.Destroy(o, 0.5f);
  engine.time().SetTimeScale(0);
  engine.RunFrames(100);
  EXPECT_TRUE(ref);
  engine.time().SetTimeScale(1);
  // At 60 frames a second 0.5 s is 30 frames. Checking after 29 and again after 31 leaves a frame
  // on each side for rounding. The 100 paused frames must not count.
  engine.RunFrames(29);
  EXPECT_TRUE(ref);
  engine.RunFrames(2);
  EXPECT_FALSE(ref);
}

TEST_F(SceneObjectTest, DestroyingOneComponentKeepsTheObject) {
  SceneObject* o = scene.CreateObject("O");
  Recorder* r = Add(o, "r");
  Ref<Recorder> ref(r);
  // Given a component, Destroy removes that alone; the object stays in the scene and can still be
  // found.
  scene.Destroy(r);
  engine.RunFrame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(scene.Find("O"), o);
}

TEST_F(SceneObjectTest, CopiesPointInsideThemselvesAndRunTheirOwnHooks) {
  SceneObject* outside = scene.CreateObject("Outside");
  SceneObject* src = scene.CreateObject("Deer");
  SceneObject* head = scene.CreateObject("Head", &src->transform());
  head->transform().SetLocalPosition({0, 1, 2});
  head->SetTag("Head");
  Recorder* rec = Add(head, "head");
  auto* h = src->AddComponent<Holder>();
  h->self = src;
  h->outside = outside;
  h->recorder = rec;
  // One slot points into the tree being copied and one outside it: the first must follow the copy,
  // the second must keep its target.
  h->slots = {{head, 3}, {outside, 4}};
  h->notCopied = 9;
  Recorder::Journal().clear();

  SceneObject* copy = scene.Instantiate(*src, platform::Vec3{5, 0, 0}, platform::Quat{});
  EXPECT_EQ(copy->name(), "Deer(Clone)");
  auto* hc = copy->GetComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  SceneObject* headCopy = &copy->transform().GetChild(0)->object();
  EXPECT_EQ(hc->self.get(), copy);
  EXPECT_EQ(hc->outside.get(), outside);
  // References to components are redirected too: the copy's holder points at the recorder on the
  // copied head, not at the source's.
  EXPECT_EQ(hc->recorder.get(), headCopy->GetComponent<Recorder>());
  ASSERT_EQ(hc->slots.size(), 2u);
  EXPECT_EQ(hc->slots[0].target.get(), headCopy);
  EXPECT_EQ(hc->slots[1].weight, 4);
  EXPECT_EQ(hc->notCopied, 0);  // only reflected fields are copied
  EXPECT_EQ(headCopy->tag(), "Head");
  // The copy stands at (5,0,0) unturned and the head keeps its local offset (0,1,2), which gives
  // (5,1,2).
  EXPECT_TRUE(platform::Approximately(headCopy->transform().position(), {5, 1, 2}));
  // The journal was cleared just before copying, so these two entries belong to the copied head;
  // the source receives no hooks.
  EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"head:Create", "head:Activate"}));
}

TEST_F(SceneObjectTest, SurvivorsMoveToTheNextSceneWithoutNewHooks) {
  SceneObject* keeper = scene.CreateObject("Music");
  Add(keeper, "music");
  Add(scene.CreateObject("Menu"), "menu");
  scene.DontDestroyOnLoad(keeper);
  // The keeper gets its FirstFrame hook here, so a second one after the load would show up in the
  // check at the end.
  engine.RunFrame();
  Recorder::Journal().clear();
  // The engine calls this with the requested index and the scene to fill; returning true reports
  // that the scene was built.
  engine.SetSceneSource([this](int index, Scene& into, std::string*) {
    into.SetName("Level " + std::to_string(index));
    Add(into.CreateObject("Gun"), "gun");
    return true;
  });
  engine.RequestLoadScene(1);
  EXPECT_EQ(engine.scene().name(), "Test");  // not before the end of the frame
  engine.RunFrame();
  EXPECT_EQ(engine.scene().name(), "Level 1");
  EXPECT_NE(engine.scene().Find("Music"), nullptr);
  EXPECT_EQ(engine.scene().Find("Menu"), nullptr);
  // Only the last four entries matter, because the frame's ordinary hooks come before them. The
  // old scene's objects are torn down before the new ones are made, and the survivor gets neither
  // kind of hook.
  const std::vector<std::string> tail(Recorder::Journal().end() - 4, Recorder::Journal().end());
  EXPECT_EQ(tail, (std::vector<std::string>{"menu:Deactivate", "menu:Destroyed", "gun:Create",
                                            "gun:Activate"}));
  Recorder::Journal().clear();
  engine.RunFrame();
  // The survivor goes on with Frame as if nothing had happened, while the new gun starts with
  // FirstFrame.
  EXPECT_EQ(Entries("music:").front(), "music:Frame");
  EXPECT_EQ(Entries("gun:").front(), "gun:FirstFrame");
}

}  // namespace
