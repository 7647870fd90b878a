/*
 * Checks the scene loader by feeding it JSON and looking at the objects, fields, references and
 * events that come out, or at the error text and the empty scene left after a refusal. Small
 * component, record and asset types are registered first, so that the inline texts and the fixture
 * files can name them. Most tests go through a fixture that loads a text into a new scene and then
 * look objects up by path. Others write their own content folder, or load through the engine. A
 * shared list records the order of creation hooks, so tests that read it clear it first.
 */
#include "platform/scene/SceneFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

// Component classes used only by these tests; their names start with Sf so that they cannot
// clash with the game's.
namespace sftest {

using platform::Color;
using platform::Component;
using platform::Quat;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;

// The values have gaps on purpose: 3 lies between kTrot and kGallop but belongs to no name, so a
// file giving 3 must be refused instead of being cast.
enum class Gait { kWalk = 0, kTrot = 2, kGallop = 5 };

// An asset that carries nothing but its name, which is enough to tell which one a field received.
struct SfSound : platform::Asset {
  // Must equal the kind RegisterTestSounds registers, since a field of this type is looked up
  // under this text.
  static constexpr const char* kAssetKind = "sf-sound";
  using Asset::Asset;
};

// A kind nobody registers.
struct SfOddAsset : platform::Asset {
  // This text shows up in the error a file gets for setting a field of this type; registering a
  // loader for it would break that case.
  static constexpr const char* kAssetKind = "sf-unregistered";
  using Asset::Asset;
};

// A record used both as a single nested value and as an array element, so that error paths such as
// pack.main.count and pack.extra[1].count can be tested.
struct SfLoot {
  SNIPER_RECORD(SfLoot)
  std::string item;
  // Not zero, so that an element written as {} can be told from one that was zeroed: it must come
  // out with a count of 1.
  int count = 1;
};

// Holds a record and an array of records, which makes the loader go down two levels and lets an
// override change one inner value while its neighbours stay.
struct SfPack {
  SNIPER_RECORD(SfPack)
  float weight = 0;
  SfLoot main;
  std::vector<SfLoot> extra;
};

// The parent of two other test components. It shows that inherited fields can be set from a file,
// that inherited methods can be called by events, and that a reference to this type accepts a
// derived component.
class SfBase : public Component {
  SNIPER_COMPONENT(SfBase)
 public:
  int baseValue = 0;
  // Not registered as a field, so in these tests it changes only through Ping and counts the event
  // calls that arrived.
  int pings = 0;
  void Ping() { ++pings; }
};

// The receiver for events. It has one method for each kind of argument an event can carry: whole
// number, number, text and object reference. The members those methods write are not registered,
// so a value found in them came through a call and not from the file's fields.
class SfDerived : public SfBase {
  SNIPER_COMPONENT(SfDerived)
 public:
  int level = 0;
  float scale = 0;
  std::string said;
  SceneObject* aimed = nullptr;
  void SetLevel(int v) { level = v; }
  void Scale(float v) { scale = v; }
  void Say(std::string text) { said = std::move(text); }
  void Aim(SceneObject* o) { aimed = o; }
};

// The plainest component, unrelated to SfBase. That makes it useful as the wrong target for a
// reference to SfBase and as an object whose components have no Ping.
class SfHealth : public Component {
  SNIPER_COMPONENT(SfHealth)
 public:
  // Tests rely on this default: a prefab that lists the component without a health value must read
  // back 100.
  int health = 100;
  float armour = 0;
};

// Registered but impossible to create because of its pure virtual method, so the loader has to
// answer with its own "abstract" error and not with "no component type".
class SfAbstract : public Component {
  SNIPER_COMPONENT(SfAbstract)
 public:
  virtual void Mandatory() = 0;
};

// One field of each kind the loader reads, several of them in pairs so that two spellings of the
// same kind can be read in one load. The starting values differ from what the files give, so a
// field that was skipped shows.
class SfEverything : public SfBase {
  SNIPER_COMPONENT(SfEverything)
 public:
  bool flag = false;
  int count = 0;
  // No test file sets this; 77 has to survive the load, which shows that absent fields keep the
  // value from the constructor.
  int untouched = 77;
  float speed = 0;
  std::string label;
  Vec3 offset;
  Quat turn;
  Color tint;
  Color tint2;
  Gait gait = Gait::kWalk;
  Gait gait2 = Gait::kWalk;
  Ref<SceneObject> target;
  Ref<SceneObject> spare;
  Ref<SfBase> partner;
  // Accepts a component of any type, so a path without a type after it has to pick one by itself.
  Ref<Component> anyPart;
  std::shared_ptr<SfSound> sound;
  // Starts non-null so that a null in the file has something to clear; with an empty start the
  // test could not tell null from a skipped field.
  std::shared_ptr<SfSound> silence = std::make_shared<SfSound>("default");
  std::shared_ptr<SfOddAsset> odd;
  SfPack pack;
  // Four elements, one more than the file's [3, 1, 4]. Writing over the front would leave a 9 at
  // the end and appending would give seven elements, so only a true replacement passes.
  std::vector<int> numbers{9, 9, 9, 9};
  std::vector<Ref<SceneObject>> waypoints;
  platform::SceneEvent onHit;
};

// Notes what its fields were when its creation hook ran, and in which order hooks ran.
class SfProbe : public Component {
  SNIPER_COMPONENT(SfProbe)
 public:
  // A function-local static shared by all probes in the process. Names stay in it from one load to
  // the next, so a test clears it before the load it wants to watch.
  static std::vector<std::string>& Created() {
    static std::vector<std::string> names;
    return names;
  }
  int value = 0;
  Ref<SceneObject> link;
  // No test file uses -1 as a value, so finding it here means the hook did not run.
  int valueAtCreate = -1;
  SceneObject* linkAtCreate = nullptr;

 protected:
  // Copies the fields instead of reading them later, because by the time a test looks, the loader
  // has finished and a link filled in too late would look the same as one filled in on time.
  void OnCreate() override {
    valueAtCreate = value;
    linkAtCreate = link.get();
    Created().push_back(object().name());
  }
};

}  // namespace sftest

// The texts are the spellings a file may use and the numbers must agree with the enumerators. An
// unknown name is answered with this list, in this order: "Walk = 0, Trot = 2, Gallop = 5".
SNIPER_ENUM(sftest::Gait, {"Walk", 0}, {"Trot", 2}, {"Gallop", 5})

namespace sftest {

SNIPER_RECORD_TYPE(SfLoot, "SfLoot") {
  SNIPER_FIELD(item);
  SNIPER_FIELD(count);
}

// The registered name is the one error messages use, as in "SfPack has no field".
SNIPER_RECORD_TYPE(SfPack, "SfPack") {
  SNIPER_FIELD(weight);
  SNIPER_FIELD(main);
  SNIPER_FIELD(extra);
}

// pings is left out on purpose, so that a file cannot set the counter the event tests rely on.
SNIPER_COMPONENT_TYPE(SfBase, Component) {
  SNIPER_FIELD(baseValue);
  SNIPER_METHOD(Ping);
}

// Naming SfBase as the parent is what lets a file set baseValue on this component and an event
// call Ping on it; neither is listed again here.
SNIPER_COMPONENT_TYPE(SfDerived, SfBase) {
  SNIPER_METHOD(SetLevel);
  SNIPER_METHOD(Scale);
  SNIPER_METHOD(Say);
  SNIPER_METHOD(Aim);
}

// The order matters to one test: the error for an unknown field lists the known ones as "health,
// armour".
SNIPER_COMPONENT_TYPE(SfHealth, Component) {
  SNIPER_FIELD(health);
  SNIPER_FIELD(armour);
}

// An empty body still makes the name known, which is needed to reach the check for abstract types.
SNIPER_COMPONENT_TYPE(SfAbstract, Component) {}

// The parent matters for references too: "@/Rig:SfEverything" is an acceptable kind for a
// reference to SfBase, so the complaint is that Rig has no such component, not that the type is
// unrelated.
SNIPER_COMPONENT_TYPE(SfEverything, SfBase) {
  SNIPER_FIELD(flag);
  SNIPER_FIELD(count);
  SNIPER_FIELD(untouched);
  SNIPER_FIELD(speed);
  SNIPER_FIELD(label);
  SNIPER_FIELD(offset);
  SNIPER_FIELD(turn);
  SNIPER_FIELD(tint);
  SNIPER_FIELD(tint2);
  SNIPER_FIELD(gait);
  SNIPER_FIELD(gait2);
  SNIPER_FIELD(target);
  SNIPER_FIELD(spare);
  SNIPER_FIELD(partner);
  SNIPER_FIELD(anyPart);
  SNIPER_FIELD(sound);
  SNIPER_FIELD(silence);
  SNIPER_FIELD(odd);
  SNIPER_FIELD(pack);
  SNIPER_FIELD(numbers);
  SNIPER_FIELD(waypoints);
  SNIPER_FIELD(onHit);
}

// Only the two inputs are registered. The copies taken at creation stay out of reach of a file, so
// they can only come from the hook.
SNIPER_COMPONENT_TYPE(SfProbe, Component) {
  SNIPER_FIELD(value);
  SNIPER_FIELD(link);
}

}  // namespace sftest

namespace {

using namespace platform;
using sftest::Gait;
using sftest::SfDerived;
using sftest::SfEverything;
using sftest::SfHealth;
using sftest::SfProbe;

// The literal is joined to the macro at compile time, so the macro must expand to a string
// literal. The folder holds the build list, levels and prefabs that the tests name.
const std::string kFixtures = SNIPER_TEST_FIXTURES "/scenes";

// Gives the loader a sound bank with two names. A refusal returns null and puts the reason in
// *why; the load error is expected to carry that reason, which is why one bad case looks for
// "sound bank".
void RegisterTestSounds() {
  AssetLibrary::RegisterKind(
      "sf-sound", [](const std::string& name, std::string* why) -> std::shared_ptr<Asset> {
        if (name == "shot" || name == "reload") return std::make_shared<sftest::SfSound>(name);
        *why = "the test sound bank has only shot and reload";
        return nullptr;
      });
}

// Any object by path, active or not ("Levels/Level 3").
SceneObject* At(const Scene& scene, std::string_view path) {
  // For "Levels/Level 3" the slash is at 6, so top is "Levels" and the rest handed to Find is
  // "Level 3". Without a slash, substr(0, npos) gives the whole path and the root itself is the
  // answer.
  const size_t slash = path.find('/');
  const std::string_view top = path.substr(0, slash);
  for (SceneObject* root : scene.Roots()) {
    if (root->name() != top) continue;
    if (slash == std::string_view::npos) return root;
    // When a root of the right name has no such descendant the loop goes on, so a second root with
    // the same name still gets its turn.
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->object();
  }
  return nullptr;
}

// Gives null both when the path leads nowhere and when the object lacks the component, so tests
// that must tell the two apart look the object up with At first.
template <class T>
T* Get(const Scene& scene, std::string_view path) {
  SceneObject* o = At(scene, path);
  return o ? o->GetComponent<T>() : nullptr;
}

// Every field kind, object flags and pose, inactive objects and references to them.
const char* kEverything = R"({
  "name": "Everything",
  "objects": [
    {"name": "Levels", "children": [
      {"name": "Level 3", "active": false, "tag": "Finish", "layer": 7,
       "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "children": [{"name": "Spot", "components": [{"type": "SfDerived", "baseValue": 4}]}]}
    ]},
    {"name": "Player", "children": [
      {"name": "Rig", "components": [{"type": "SfHealth"}, {"type": "SfDerived", "enabled": false}]}
    ]},
    {"name": "Hub", "components": [{
      "type": "SfEverything",
      "baseValue": 11,
      "flag": true, "count": -42, "speed": 3, "label": "north gate",
      "offset": [0.5, -1, 2], "turn": [0, 90, 0], "tint": [1, 0.5, 0.25], "tint2": [0, 0, 0, 0.5],
      "gait": "Trot", "gait2": 5,
      "target": "@/Levels/Level 3", "spare": null,
      "partner": "@/Player/Rig:SfDerived", "anyPart": "@/Player/Rig",
      "sound": "shot", "silence": null,
      "pack": {"weight": 2.5, "main": {"item": "rope"},
               "extra": [{"item": "knife", "count": 2}, {}]},
      "numbers": [3, 1, 4],
      "waypoints": ["@/Levels/Level 3/Spot", null, "@/Hub"],
      "onHit": [
        {"target": "@/Player/Rig", "component": "SfDerived", "method": "SetLevel", "value": 3},
        {"target": "@/Levels/Level 3/Spot", "method": "Ping"},
        {"target": "@/Player/Rig", "component": "SfDerived", "method": "Aim", "value": "@/Hub"},
        {"target": "@/Player/Rig", "component": "SfDerived", "method": "Say", "value": "@@home"},
        {"target": "@/Player/Rig", "component": "SfDerived", "method": "Scale", "value": 2}
      ]
    }]}
  ]
})";

// Inline texts are loaded as if they were levels/test.json; that name is only a label for error
// messages, while prefabs named in the text are read from the fixture folder. The scene pointer
// refers to a scene the engine owns and follows the latest Load, so object pointers should be
// fetched again after another one.
class SceneFilesTest : public ::testing::Test {
 protected:
  // Runs once before the first test of this fixture. The registration goes to AssetLibrary itself
  // and not to an engine, so it does not have to be repeated for each test's own engine.
  static void SetUpTestSuite() { RegisterTestSounds(); }

  // Loads into a fresh scene that is not loading, so the loader runs the hooks itself.
  bool Load(const std::string& text, std::string* error) {
    // A new scene for each call means that an object count of 0 after a refusal speaks for this
    // load alone, even in loops that load thousands of texts.
    scene = &engine.NewScene("t");
    return files.LoadText(text, "levels/test.json", *scene, error);
  }

  Engine engine;
  SceneFiles files{kFixtures};
  Scene* scene = nullptr;
};

// Loads the large text once and compares it member by member. Null checks with ASSERT come before
// the dereferences that depend on them, so a failed lookup ends the test instead of crashing it.
TEST_F(SceneFilesTest, EveryFieldKindReadsBack) {
  std::string error;
  ASSERT_TRUE(Load(kEverything, &error)) << error;
  // The scene was made as "t"; the name in the file replaces it.
  EXPECT_EQ(scene->name(), "Everything");
  ASSERT_EQ(scene->Roots().size(), 3u);
  EXPECT_EQ(scene->Roots()[0]->name(), "Levels");
  EXPECT_EQ(scene->Roots()[2]->name(), "Hub");

  SceneObject* level = At(*scene, "Levels/Level 3");
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(level->activeSelf());
  EXPECT_EQ(level->tag(), "Finish");
  EXPECT_EQ(level->layer(), 7);
  EXPECT_TRUE(Approximately(level->transform().localPosition(), Vec3(1, 2, 3)));
  // The transform's rotation is compared with the normalized quaternion, while the plain Quat
  // field further down is compared with the raw result of Euler. Both comparisons are exact, so
  // they depend on the loader doing the same conversion from degrees.
  EXPECT_EQ(level->transform().localRotation(), Quat::Euler(0, 90, 0).Normalized());
  EXPECT_TRUE(Approximately(level->transform().localScale(), Vec3(2, 2, 2)));
  EXPECT_EQ(At(*scene, "Hub")->tag(), "Untagged");
  // Switching one component off must not touch the other one on the same object, which the next
  // line checks.
  EXPECT_FALSE(Get<SfDerived>(*scene, "Player/Rig")->enabled());
  EXPECT_TRUE(Get<SfHealth>(*scene, "Player/Rig")->enabled());
  EXPECT_EQ(Get<SfDerived>(*scene, "Levels/Level 3/Spot")->baseValue, 4);

  auto* e = Get<SfEverything>(*scene, "Hub");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->baseValue, 11);
  EXPECT_TRUE(e->flag);
  EXPECT_EQ(e->count, -42);
  EXPECT_EQ(e->untouched, 77);
  EXPECT_FLOAT_EQ(e->speed, 3.0f);
  EXPECT_EQ(e->label, "north gate");
  EXPECT_EQ(e->offset, Vec3(0.5f, -1, 2));
  EXPECT_EQ(e->turn, Quat::Euler(0, 90, 0));
  // Three numbers are a colour with alpha filled in as 1; the four numbers of tint2 set alpha to
  // 0.5.
  EXPECT_EQ(e->tint, (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(e->tint2, (Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(e->gait, Gait::kTrot);
  EXPECT_EQ(e->gait2, Gait::kGallop);
  EXPECT_EQ(e->target.get(), level);
  EXPECT_EQ(e->spare.get(), nullptr);
  // The type after the colon picks the component, and an SfDerived is accepted where the field
  // asks for an SfBase.
  EXPECT_EQ(e->partner.get(), Get<SfDerived>(*scene, "Player/Rig"));
  // Without a type in the path and with a field that accepts any component, the first one on the
  // object wins: Rig lists SfHealth before SfDerived.
  EXPECT_EQ(e->anyPart.get(), Get<SfHealth>(*scene, "Player/Rig"));
  ASSERT_NE(e->sound, nullptr);
  EXPECT_EQ(e->sound->name(), "shot");
  EXPECT_EQ(e->silence, nullptr);
  EXPECT_FLOAT_EQ(e->pack.weight, 2.5f);
  EXPECT_EQ(e->pack.main.item, "rope");
  // The file gives main only an item, so count keeps its default of 1.
  EXPECT_EQ(e->pack.main.count, 1);
  ASSERT_EQ(e->pack.extra.size(), 2u);
  EXPECT_EQ(e->pack.extra[0].item, "knife");
  EXPECT_EQ(e->pack.extra[0].count, 2);
  EXPECT_EQ(e->pack.extra[1].count, 1);
  EXPECT_EQ(e->numbers, (std::vector<int>{3, 1, 4}));
  ASSERT_EQ(e->waypoints.size(), 3u);
  EXPECT_EQ(e->waypoints[0].get(), At(*scene, "Levels/Level 3/Spot"));
  EXPECT_EQ(e->waypoints[1].get(), nullptr);
  EXPECT_EQ(e->waypoints[2].get(), At(*scene, "Hub"));

  ASSERT_EQ(e->onHit.targets().size(), 5u);
  // All five targets are called by this one Fire. The Rig component is disabled and Spot sits
  // under an inactive object, so the results below also show that neither stops an event from
  // arriving.
  e->onHit.Fire();
  auto* rig = Get<SfDerived>(*scene, "Player/Rig");
  EXPECT_EQ(rig->level, 3);
  EXPECT_EQ(rig->aimed, At(*scene, "Hub"));
  // "@@home" arrives as "@home": a doubled sign stands for a plain one, because a single @ at the
  // start of an event's text value is taken for a reference and refused if it is not one.
  EXPECT_EQ(rig->said, "@home");
  EXPECT_FLOAT_EQ(rig->scale, 2.0f);
  // The second target names Spot and gives no component. Rig also has a Ping, so 0 here and 1 on
  // Spot show that the call went to the right object.
  EXPECT_EQ(rig->pings, 0);
  EXPECT_EQ(Get<SfDerived>(*scene, "Levels/Level 3/Spot")->pings, 1);
}

// First links forward to Third and Third links back to First. Both links being set inside the
// hooks means that all objects exist and all references are resolved before the first hook runs.
TEST_F(SceneFilesTest, FieldsAreSetBeforeHooksWhichRunInFileOrder) {
  const std::string text = R"({"objects": [
    {"name": "First", "components": [{"type": "SfProbe", "value": 1, "link": "@/Third"}]},
    {"name": "Second", "children": [{"name": "Inner", "components": [{"type": "SfProbe", "value": 2}]}]},
    {"name": "Third", "components": [{"type": "SfProbe", "value": 3, "link": "@/First"}]}
  ]})";
  // Probes from other tests in this process may have left names here.
  SfProbe::Created().clear();
  std::string error;
  ASSERT_TRUE(Load(text, &error)) << error;
  // Parents come before children and siblings keep file order: Second has no probe, so its child
  // Inner stands between First and Third.
  EXPECT_EQ(SfProbe::Created(), (std::vector<std::string>{"First", "Inner", "Third"}));
  EXPECT_EQ(Get<SfProbe>(*scene, "First")->valueAtCreate, 1);
  EXPECT_EQ(Get<SfProbe>(*scene, "First")->linkAtCreate, At(*scene, "Third"));
  EXPECT_EQ(Get<SfProbe>(*scene, "Third")->linkAtCreate, At(*scene, "First"));

  // A scene that is already loading gets its hooks from whoever finishes the load.
  SfProbe::Created().clear();
  // Here the caller holds the scene in its loading state, so LoadText must fill it without running
  // hooks or ending that state. The hooks run at FinishLoading, and the three names recorded then
  // show that none was lost.
  Scene& loading = engine.NewScene("loading");
  loading.BeginLoading();
  ASSERT_TRUE(files.LoadText(text, "levels/test.json", loading, &error)) << error;
  EXPECT_TRUE(loading.loading());
  EXPECT_TRUE(SfProbe::Created().empty());
  loading.FinishLoading();
  EXPECT_EQ(SfProbe::Created().size(), 3u);
}

// Covers the three places a reference can stand, a field, an array element and an event target,
// each aimed at an inactive object or below one.
TEST_F(SceneFilesTest, ReferencesReachInactiveObjects) {
  const std::string text = R"({"objects": [
    {"name": "Off", "active": false, "children": [
      {"name": "Deep", "components": [{"type": "SfDerived"}], "children": [{"name": "Er"}]}]},
    {"name": "Hub", "components": [{"type": "SfEverything", "target": "@/Off/Deep/Er",
      "waypoints": ["@/Off"], "onHit": [{"target": "@/Off/Deep", "method": "Ping"}]}]}
  ]})";
  std::string error;
  ASSERT_TRUE(Load(text, &error)) << error;
  auto* e = Get<SfEverything>(*scene, "Hub");
  EXPECT_EQ(e->target.get(), At(*scene, "Off/Deep/Er"));
  // Er is not switched off itself; it is inactive through its ancestor Off, so this guards against
  // a lookup that skips whole inactive branches.
  EXPECT_FALSE(e->target->activeInHierarchy());
  EXPECT_EQ(e->waypoints[0].get(), At(*scene, "Off"));
  e->onHit.Fire();
  EXPECT_EQ(Get<SfDerived>(*scene, "Off/Deep")->pings, 1);
}

// One refused file. Each fragment must occur somewhere in the error, so a case can pin down the
// place and the key words without fixing the full sentence.
struct BadCase {
  const char* name;
  std::string text;  // a whole file, or objects that follow a good one
  std::vector<std::string> fragments;
  // When false, the text goes through AfterGood and its first object is objects[1] in the file;
  // when true, it is loaded as it stands.
  bool whole = false;
};

// Puts a valid object in front of the given ones. It makes the first faulty object number 1 in
// error paths, and it shows that nothing is built even when an earlier object was good. Cases also
// use Before as a target that has no SfBase and no Ping.
std::string AfterGood(const std::string& objects) {
  return R"({"objects": [{"name": "Before", "components": [{"type": "SfHealth"}]}, )" + objects +
         "]}";
}

// Puts the object one level down, so that errors have to give the whole path, such as
// /Levels/Level 3, and not only the object's own name.
std::string InLevels(const std::string& object) {
  return R"({"name": "Levels", "children": [)" + object + "]}";
}

// A target with every method the event cases call, and a hub whose fields the case sets.
std::string Hub(const std::string& fields) {
  // The result is two objects with a comma between them, which is valid only inside an array, so
  // it has to go through AfterGood. The argument is a list of members without braces, for example
  // "count": 1, "count": 2.
  return R"({"name": "Rig", "components": [{"type": "SfDerived"}]},
            {"name": "Hub", "components": [{"type": "SfEverything", )" +
         fields + "}]}";
}

// Nested(2) gives N, N, Leaf. Nested(120) makes 121 levels, past the limit of 100, and the two
// loops must run equally often or the text would fail as broken JSON instead of as too deep.
std::string Nested(int depth) {
  std::string text;
  for (int k = 0; k < depth; ++k) text += R"({"name": "N", "children": [)";
  text += R"({"name": "Leaf"})";
  for (int k = 0; k < depth; ++k) text += "]}";
  return text;
}

// The table of refused inputs, grouped by the part of a file that is wrong. When a message of the
// loader changes, the matching fragment changes here; when a new check is added, a new case
// belongs in its group.
std::vector<BadCase> BadCases() {
  const std::string f = "levels/test.json: ";
  const std::string level = f + "/Levels/Level 3: ";
  // Ends with a dot so that a case can append the field: hub + "count" becomes "levels/test.json:
  // /Hub: components[0] SfEverything.count".
  const std::string hub = f + "/Hub: components[0] SfEverything.";
  // Numbers sit just past or far past a limit: layer 32 where 31 is the last, 3000000000 where an
  // int ends at 2147483647, 1e300 where a float ends near 3.4e38. Height fields need resolution
  // squared heights, so 3 needs 9 and the default 2 needs 4. A height of 2 with size y of 1e6
  // rises to 2000000 m, although that size passes by itself. The prefab cases name files in the
  // fixture folder, and their errors must give both the prefab's own path and the place it was
  // put.
  return {
      // The file itself.
      {"malformed json",
       "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
       {f + "line 3, column"},
       true},
      {"truncated file", R"({"objects": [{"name": "A")", {f + "line 1", "end of input"}, true},
      {"top level not an object", "[1, 2]", {f, "expected"}, true},
      {"unknown top-level key", R"({"objcts": []})", {f + "objcts", "unknown key"}, true},
      {"objects not an array", R"({"objects": {}})", {f + "objects", "array"}, true},
      {"scene name not text", R"({"name": 3, "objects": []})", {f + "name"}, true},
      // Objects.
      {"object not an object", "5", {f + "objects[1]", "expected an object"}},
      {"object without name", R"({"tag": "X"})", {f + "objects[1]", "needs a \"name\""}},
      {"empty name", R"({"name": ""})", {f + "objects[1]: name", "empty"}},
      {"name with slash", R"({"name": "A/B"})", {f + "objects[1]: name", "'/'"}},
      {"unknown object key",
       InLevels(R"({"name": "Level 3", "postion": [1, 2, 3]})"),
       {level + "postion", "unknown key"}},
      {"layer out of range",
       InLevels(R"({"name": "Level 3", "layer": 32})"),
       {level + "layer", "0 to 31", "32"}},
      {"tag not text", InLevels(R"({"name": "Level 3", "tag": 3})"), {level + "tag"}},
      {"active not bool",
       InLevels(R"({"name": "Level 3", "active": "yes"})"),
       {level + "active", "true or false"}},
      {"position of two numbers",
       InLevels(R"({"name": "Level 3", "position": [1, 2]})"),
       {level + "position", "[x, y, z]"}},
      {"rotation not numbers",
       InLevels(R"({"name": "Level 3", "rotation": ["a", 0, 0]})"),
       {level + "rotation", "Euler"}},
      {"scale not an array", InLevels(R"({"name": "Level 3", "scale": 2})"), {level + "scale"}},
      {"children not an array",
       InLevels(R"({"name": "Level 3", "children": {}})"),
       {level + "children"}},
      {"nameless child",
       InLevels(R"({"name": "Level 3", "children": [{"tag": "x"}]})"),
       {f + "/Levels/Level 3/children[0]", "needs a \"name\""}},
      {"objects nested too deep", Nested(120), {f + "/N/N/N", "nest more than 100"}},
      {"repeated key in an object",
       InLevels(R"({"name": "Level 3", "layer": 1, "layer": 2})"),
       {level + "layer", "\"layer\" is given twice"}},
      {"repeated key at the top",
       R"({"objects": [], "objects": []})",
       {f + "objects", "given twice"},
       true},
      // Components.
      {"components not an array",
       InLevels(R"({"name": "Level 3", "components": {}})"),
       {level + "components"}},
      {"component without type",
       InLevels(R"({"name": "Level 3", "components": [{"health": 3}]})"),
       {level + "components[0]", "needs a \"type\""}},
      {"unknown component type",
       InLevels(R"({"name": "Level 3", "components": [{"type": "SfHealth"}, {"type": "SfGun"}]})"),
       {level + "components[1]", "no component type \"SfGun\""}},
      {"record type is no component",
       InLevels(R"({"name": "Level 3", "components": [{"type": "SfLoot"}]})"),
       {level + "components[0]", "\"SfLoot\""}},
      // Values of the right kind that the class cannot work with.
      {"height field without heights",
       InLevels(R"({"name": "Level 3", "components": [{"type": "HeightField", "resolution": 3}]})"),
       {level + "components[0] HeightField.heights", "0 heights for resolution 3, which needs 9"}},
      {"height field one row short",
       InLevels(
           R"({"name": "Level 3", "components": [{"type": "HeightField", "heights": [1, 2]}]})"),
       {level + "components[0] HeightField.heights", "2 heights for resolution 2, which needs 4"}},
      {"height field of one sample a side",
       InLevels(
           R"({"name": "Level 3", "components": [{"type": "HeightField", "resolution": 1, "heights": [1]}]})"),
       {level + "components[0] HeightField.resolution", "from 2 to 4097", "got 1"}},
      {"height field without width",
       InLevels(
           R"({"name": "Level 3", "components": [{"type": "HeightField", "size": [0, 1, 10], "heights": [1, 2, 3, 4]}]})"),
       {level + "components[0] HeightField.size", "more than 0"}},
      {"height field of a huge resolution",
       InLevels(
           R"({"name": "Level 3", "components": [{"type": "HeightField", "resolution": 2147483647}]})"),
       {level + "components[0] HeightField.resolution", "from 2 to 4097"}},
      {"height field as wide as a float goes",
       InLevels(
           R"({"name": "Level 3", "components": [{"type": "HeightField", "size": [3.4e38, 1, 3.4e38], "heights": [1, 2, 3, 4]}]})"),
       {level + "components[0] HeightField.size", "within 1000000 m"}},
      {"height field rising past the sky",
       InLevels(
           R"({"name": "Level 3", "components": [{"type": "HeightField", "size": [10, 1e6, 10], "heights": [0, 0, 2, 0]}]})"),
       {level + "components[0] HeightField.heights", "height 2 times size y"}},
      {"position past any level",
       InLevels(R"({"name": "Level 3", "position": [0, -3.4e38, 0]})"),
       {level + "position", "within 1e6"}},
      {"scale past any level",
       InLevels(R"({"name": "Level 3", "scale": [1, 1, 1e30]})"),
       {level + "scale", "within 1e4"}},
      {"abstract component",
       InLevels(R"({"name": "Level 3", "components": [{"type": "SfAbstract"}]})"),
       {level + "components[0]", "abstract"}},
      {"unknown field",
       InLevels(
           R"({"name": "Level 3", "components": [{"type": "SfHealth"}, {"type": "SfHealth", "helth": 3}]})"),
       {level + "components[1] SfHealth.helth", "has no field", "health, armour"}},
      {"enabled not bool",
       InLevels(R"({"name": "Level 3", "components": [{"type": "SfHealth", "enabled": 1}]})"),
       {level + "components[0] SfHealth.enabled"}},
      {"repeated field in a component",
       Hub(R"("count": 1, "count": 2)"),
       {hub + "count", "\"count\" is given twice"}},
      // Scalars.
      {"int given a fraction",
       InLevels(R"({"name": "Level 3", "components": [{"type": "SfHealth", "health": 2.5}]})"),
       {level + "components[0] SfHealth.health", "whole number", "2.5"}},
      {"int given text", Hub(R"("count": "ten")"), {hub + "count", "whole number"}},
      {"int too large", Hub(R"("count": 3000000000)"), {hub + "count", "3000000000"}},
      {"float given text", Hub(R"("speed": "fast")"), {hub + "speed", "a number"}},
      {"float too large", Hub(R"("speed": 1e300)"), {hub + "speed"}},
      {"bool given a number", Hub(R"("flag": 1)"), {hub + "flag", "true or false"}},
      {"text given a number", Hub(R"("label": 5)"), {hub + "label", "text"}},
      {"vector too short", Hub(R"("offset": [1, 2])"), {hub + "offset", "[x, y, z]"}},
      {"rotation field given a quaternion",
       Hub(R"("turn": [0, 0, 0, 1])"),
       {hub + "turn", "Euler"}},
      {"colour of five", Hub(R"("tint": [1, 1, 1, 1, 1])"), {hub + "tint", "colour"}},
      {"colour of text", Hub(R"("tint": ["red", 0, 0])"), {hub + "tint", "colour"}},
      {"enum unknown name",
       Hub(R"("gait": "Sprint")"),
       {hub + "gait", "\"Sprint\"", "Walk = 0, Trot = 2, Gallop = 5"}},
      {"enum out of range", Hub(R"("gait": 3)"), {hub + "gait", "3 is not a value"}},
      {"enum given bool", Hub(R"("gait": true)"), {hub + "gait"}},
      // References.
      {"object ref without @/", Hub(R"("target": "Levels/Level 3")"), {hub + "target", "@/"}},
      {"object ref given a number", Hub(R"("target": 3)"), {hub + "target"}},
      {"dangling object ref",
       Hub(R"("target": "@/Rig/Level 9")"),
       {hub + "target", "\"Level 9\" under /Rig"}},
      {"dangling top-level ref",
       Hub(R"("target": "@/Nowhere/Thing")"),
       {hub + "target", "\"Nowhere\" at the top of the scene"}},
      {"ambiguous ref",
       R"({"name": "Twin"}, {"name": "Twin"}, )" + Hub(R"("target": "@/Twin")"),
       {hub + "target", "2 objects at the top of the scene are called \"Twin\""}},
      {"empty name in a path", Hub(R"("target": "@/Rig//Hat")"), {hub + "target", "empty"}},
      {"prefab root ref in a scene",
       Hub(R"("target": "@/")"),
       {hub + "target", "only inside a prefab"}},
      {"component ref to an object without it",
       Hub(R"("partner": "@/Before")"),
       {hub + "partner", "has no SfBase component"}},
      {"component ref to a named type it lacks",
       Hub(R"("partner": "@/Rig:SfEverything")"),
       {hub + "partner", "has no SfEverything component"}},
      {"component ref of an unrelated type",
       Hub(R"("partner": "@/Before:SfHealth")"),
       {hub + "partner", "SfHealth is not a kind of SfBase"}},
      {"component ref of an unknown type",
       Hub(R"("partner": "@/Rig:SfNope")"),
       {hub + "partner", "\"SfNope\""}},
      // Assets.
      {"unknown asset", Hub(R"("sound": "boom")"), {hub + "sound", "\"boom\"", "sound bank"}},
      {"unknown asset kind",
       Hub(R"("odd": "thing")"),
       {hub + "odd", "no asset kind \"sf-unregistered\""}},
      {"asset given a number", Hub(R"("sound": 3)"), {hub + "sound"}},
      // Records and arrays.
      {"record given a number", Hub(R"("pack": 3)"), {hub + "pack", "SfPack"}},
      {"record unknown field",
       Hub(R"("pack": {"wieght": 2})"),
       {hub + "pack.wieght", "SfPack has no field"}},
      {"nested record wrong type",
       Hub(R"("pack": {"main": {"count": "x"}})"),
       {hub + "pack.main.count"}},
      {"repeated field in a record",
       Hub(R"("pack": {"weight": 1, "weight": 2})"),
       {hub + "pack.weight", "given twice"}},
      {"array given a number", Hub(R"("numbers": 3)"), {hub + "numbers", "array"}},
      {"array element wrong", Hub(R"("numbers": [1, "two"])"), {hub + "numbers[1]", "\"two\""}},
      {"array of records element wrong",
       Hub(R"("pack": {"extra": [{}, {"count": 1.5}]})"),
       {hub + "pack.extra[1].count"}},
      {"array of refs element dangling",
       Hub(R"("waypoints": ["@/Rig", "@/Gone"])"),
       {hub + "waypoints[1]", "Gone"}},
      // Events.
      {"event not an array", Hub(R"("onHit": {})"), {hub + "onHit", "event targets"}},
      {"event target not an object", Hub(R"("onHit": ["@/Rig"])"), {hub + "onHit[0]"}},
      {"event target without method",
       Hub(R"("onHit": [{"target": "@/Rig"}])"),
       {hub + "onHit[0]", "needs a \"method\""}},
      {"event target without target",
       Hub(R"("onHit": [{"method": "Ping"}])"),
       {hub + "onHit[0]", "needs a \"target\""}},
      {"event target with unknown key",
       Hub(R"("onHit": [{"target": "@/Rig", "method": "Ping", "arg": 1}])"),
       {hub + "onHit[0].arg", "unknown key"}},
      {"event named component without the method",
       Hub(R"("onHit": [{"target": "@/Rig", "component": "SfDerived", "method": "Jump"}])"),
       {hub + "onHit[0].method", "SfDerived has no method \"Jump\""}},
      {"event unknown component type",
       Hub(R"("onHit": [{"target": "@/Rig", "component": "SfNope", "method": "Ping"}])"),
       {hub + "onHit[0].component", "\"SfNope\""}},
      {"event method on no component",
       Hub(R"("onHit": [{"target": "@/Before", "method": "Ping"}])"),
       {hub + "onHit[0].method", "no component of \"@/Before\" has a method \"Ping\""}},
      {"event target lacks the named component",
       Hub(R"("onHit": [{"target": "@/Before", "component": "SfDerived", "method": "Ping"}])"),
       {hub + "onHit[0].component", "\"@/Before\" has no SfDerived component"}},
      {"event dangling target",
       Hub(R"("onHit": [{"target": "@/Ghost", "method": "Ping"}])"),
       {hub + "onHit[0].target", "Ghost"}},
      {"event value for a method without one",
       Hub(R"("onHit": [{"target": "@/Rig", "method": "Ping", "value": 3}])"),
       {hub + "onHit[0].value", "takes no value"}},
      {"event value of the wrong kind",
       Hub(R"("onHit": [{"target": "@/Rig", "method": "SetLevel", "value": "x"}])"),
       {hub + "onHit[0].value", "takes a whole number"}},
      {"event object value not a reference",
       Hub(R"("onHit": [{"target": "@/Rig", "method": "Aim", "value": 1}])"),
       {hub + "onHit[0].value", "object reference"}},
      {"event value looking like a reference",
       Hub(R"("onHit": [{"target": "@/Rig", "method": "Say", "value": "@home"}])"),
       {hub + "onHit[0].value", "@@"}},
      {"event value dangling reference",
       Hub(R"("onHit": [{"target": "@/Rig", "method": "Aim", "value": "@/Ghost"}])"),
       {hub + "onHit[0].value", "Ghost"}},
      // Prefabs.
      {"missing prefab",
       R"({"prefab": "Moose"})",
       {f + "/Moose: prefab", "no prefab \"Moose\"", "prefabs/Moose.json"}},
      {"prefab name not text", R"({"prefab": 3})", {f + "objects[1]: prefab"}},
      {"prefab name leaving the folder",
       R"({"prefab": "../levels/meadow"})",
       {f + "/../levels/meadow: prefab", "bad prefab name"}},
      {"prefab including itself",
       R"({"prefab": "Self"})",
       {"includes itself: Self > Self", "placed at levels/test.json /Self"}},
      {"prefabs including each other",
       R"({"prefab": "LoopA", "name": "Loop"})",
       {"includes itself: LoopA > LoopB > LoopA"}},
      {"bad field inside a prefab",
       R"({"prefab": "BadField", "name": "Bad 1"})",
       {"prefabs/BadField.json: /Bad/Inner: components[0] SfHealth.helth",
        "(placed at levels/test.json /Bad 1)"}},
      {"bad field two prefabs down",
       R"({"prefab": "Wrapper"})",
       {"prefabs/BadField.json: /Bad/Inner",
        "prefabs/Wrapper.json /Wrapper/Bad, in levels/test.json /Wrapper)"}},
      {"dangling ref inside a prefab",
       R"({"prefab": "Dangling"})",
       {"prefabs/Dangling.json: /Dangling: components[0] SfEverything.target", "Nothing",
        "placed at levels/test.json /Dangling"}},
      {"broken json in a prefab",
       R"({"prefab": "Broken"})",
       {"prefabs/Broken.json: line 3", "placed at levels/test.json /Broken"}},
      {"unknown key on an instance",
       R"({"prefab": "Deer", "postion": [1, 2, 3]})",
       {f + "/Deer: postion", "unknown key"}},
      {"overrides on a plain object",
       R"({"name": "A", "overrides": []})",
       {f + "/A: overrides", "unknown key"}},
      {"overrides not an array",
       R"({"prefab": "Deer", "overrides": {}})",
       {f + "/Deer: overrides"}},
      {"override of a missing object",
       R"({"prefab": "Deer", "overrides": [{"path": "Tail", "field": "active", "value": false}]})",
       {f + "/Deer: overrides[0].path", "no \"Tail\" under the instance's root"}},
      {"override of a missing component",
       R"({"prefab": "Deer", "overrides": [{"path": "Head", "component": "SfEverything", "field": "label", "value": "x"}]})",
       {f + "/Deer/Head: overrides[0].component", "no SfEverything component"}},
      {"override of an unknown field",
       R"({"prefab": "Deer", "overrides": [{"path": "Head", "component": "SfHealth", "field": "helth", "value": 1}]})",
       {f + "/Deer/Head: overrides[0] SfHealth.helth", "has no field"}},
      {"override value of the wrong type",
       R"({"prefab": "Deer", "name": "D", "overrides": [{"path": "Head", "component": "SfHealth", "field": "health", "value": "lots"}]})",
       {f + "/D/Head: overrides[0] SfHealth.health", "whole number"}},
      {"override without value",
       R"({"prefab": "Deer", "overrides": [{"field": "active"}]})",
       {f + "/Deer: overrides[0]", "needs a \"value\""}},
      {"override without field",
       R"({"prefab": "Deer", "overrides": [{"value": 1}]})",
       {f + "/Deer: overrides[0]", "needs a \"field\""}},
      {"override of an unknown object field",
       R"({"prefab": "Deer", "overrides": [{"field": "colour", "value": 1}]})",
       {f + "/Deer: overrides[0] colour"}},
      {"override with a dangling ref",
       R"({"prefab": "Deer", "overrides": [{"component": "SfEverything", "field": "target", "value": "@/Nowhere"}]})",
       {f + "/Deer: overrides[0] SfEverything.target", "Nowhere"}},
      {"override that leaves a height field short",
       R"({"prefab": "Ground", "overrides": [{"component": "HeightField", "field": "heights", "value": [1, 2]}]})",
       {f + "/Ground: overrides[0] HeightField.heights",
        "2 heights for resolution 2, which needs 4 (2 rows of 2)"}},
      {"override with an unknown key",
       R"({"prefab": "Deer", "overrides": [{"feild": "active", "value": true}]})",
       {f + "/Deer: overrides[0].feild"}},
  };
}

// Runs the whole table. EXPECT is used instead of ASSERT, so one changed message does not hide the
// cases after it.
TEST_F(SceneFilesTest, BrokenFilesSayWhereAndBuildNothing) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    std::string error;
    const bool ok = Load(c.whole ? c.text : AfterGood(c.text), &error);
    EXPECT_FALSE(ok);
    // The valid object Before must be gone as well, so checking has to finish before anything
    // stays in the scene.
    EXPECT_EQ(scene->ObjectCount(), 0u);
    // A refused file must not rename the scene either.
    EXPECT_EQ(scene->name(), "t");
    // A scene left in the loading state would hold back hooks in later use, so a refusal has to
    // end that state too.
    EXPECT_FALSE(scene->loading());
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(error.find(fragment), std::string::npos)
          << "no \"" << fragment << "\" in: " << error;
  }
}

// The other refusal tests start from an empty scene; this one makes sure that cleaning up after a
// failure does not sweep away what was there before.
TEST_F(SceneFilesTest, FailedLoadLeavesExistingObjectsAlone) {
  scene = &engine.NewScene("t");
  SceneObject* keep = scene->CreateObject("Keep");
  std::string error;
  EXPECT_FALSE(files.LoadText(AfterGood(R"({"prefab": "Self"})"), "x.json", *scene, &error));
  EXPECT_EQ(scene->Objects(), std::vector<SceneObject*>{keep});
  // The same scene must still accept a good file after the refusal: Keep, Before and After make 3.
  ASSERT_TRUE(files.LoadText(AfterGood(R"({"name": "After"})"), "x.json", *scene, &error)) << error;
  EXPECT_EQ(scene->ObjectCount(), 3u);
}

// Works on the fixture level, which places the Deer prefab twice. Comparing the two instances
// shows whether something meant for one of them leaks into the other.
TEST_F(SceneFilesTest, PrefabInstancesKeepTheirReferencesAndOverrides) {
  std::string error;
  scene = &engine.NewScene("meadow");
  ASSERT_TRUE(files.LoadScene(0, *scene, &error)) << error;
  EXPECT_EQ(scene->name(), "Meadow");

  SceneObject* deer1 = At(*scene, "Deer");
  SceneObject* deer2 = At(*scene, "Deer 2");
  ASSERT_NE(deer1, nullptr);
  ASSERT_NE(deer2, nullptr);
  EXPECT_EQ(deer1->tag(), "Animal");
  EXPECT_TRUE(Approximately(deer2->transform().localPosition(), Vec3(10, 0, 4)));
  EXPECT_EQ(deer2->transform().localRotation(), Quat::Euler(0, 90, 0).Normalized());

  // References inside a prefab lead to the same instance's objects.
  for (const char* deer : {"Deer", "Deer 2"}) {
    SCOPED_TRACE(deer);
    const std::string d = deer;
    auto* e = Get<SfEverything>(*scene, d);
    ASSERT_NE(e, nullptr);
    // Inside the prefab the reference is written once for both copies. If paths were resolved from
    // the scene's top, the second deer could end up pointing at the head of the first.
    EXPECT_EQ(e->target.get(), At(*scene, d + "/Head"));
    EXPECT_EQ(e->partner.get(), Get<SfDerived>(*scene, d + "/Head"));
    ASSERT_EQ(e->onHit.targets().size(), 1u);
    // Event targets need the same treatment as fields, since they hold object references of their
    // own.
    EXPECT_EQ(e->onHit.targets()[0].object.get(), At(*scene, d));
    auto* antlers = Get<SfEverything>(*scene, d + "/Antlers");
    ASSERT_NE(antlers, nullptr);
    EXPECT_EQ(antlers->label, "antlers");
    EXPECT_EQ(antlers->target.get(), At(*scene, d + "/Antlers/Tine"));
  }
  EXPECT_EQ(Get<SfHealth>(*scene, "Deer")->health, 80);
  EXPECT_EQ(Get<SfHealth>(*scene, "Deer/Head")->health, 20);
  // Only the second deer's head differs, 50 against 20 on the first, so overriding one instance
  // does not change the prefab for the others.
  EXPECT_EQ(Get<SfHealth>(*scene, "Deer 2/Head")->health, 50);
  EXPECT_EQ(At(*scene, "Deer/Head")->layer(), 0);
  EXPECT_EQ(At(*scene, "Deer 2/Head")->layer(), 3);
  // The nested prefab's own override, then the scene's on top of it.
  EXPECT_EQ(Get<SfHealth>(*scene, "Deer/Antlers/Tine")->health, 7);
  EXPECT_EQ(Get<SfHealth>(*scene, "Deer 2/Antlers/Tine")->health, 9);
  // Extra children, and the scene reaching into an instance.
  EXPECT_EQ(Get<SfHealth>(*scene, "Deer 2/Collar")->health, 1);
  // The collar was added to the second instance, so the first must not have one.
  EXPECT_EQ(At(*scene, "Deer/Collar"), nullptr);
  EXPECT_EQ(Get<SfEverything>(*scene, "Hunter")->target.get(), At(*scene, "Deer 2/Head"));
}

// Covers what an override does to records, arrays, names and flags, along with components added to
// an instance and a prefab built on another prefab.
TEST_F(SceneFilesTest, OverridesMergeRecordsRenameAndAddToInstances) {
  const std::string text = R"({"objects": [
    {"prefab": "Crate", "overrides": [
      {"component": "SfEverything", "field": "pack", "value": {"main": {"count": 9}}},
      {"component": "SfEverything", "field": "numbers", "value": [7]},
      {"component": "SfEverything", "field": "enabled", "value": false}]},
    {"prefab": "Deer", "active": false, "components": [{"type": "SfProbe", "link": "@/Deer/Head"}],
     "overrides": [
      {"path": "Antlers/Tine", "field": "name", "value": "Point"},
      {"path": "Head", "field": "active", "value": false},
      {"path": "Head", "field": "position", "value": [0, 2, 0]}]},
    {"prefab": "BigDeer"}
  ]})";
  std::string error;
  ASSERT_TRUE(Load(text, &error)) << error;
  auto* crate = Get<SfEverything>(*scene, "Crate");
  // The override gives only main.count, so weight and item must keep the prefab's values; a record
  // that was reset before reading would lose 1.5 and "ammo".
  EXPECT_FLOAT_EQ(crate->pack.weight, 1.5f);
  EXPECT_EQ(crate->pack.main.item, "ammo");
  EXPECT_EQ(crate->pack.main.count, 9);
  // Unlike records, arrays are replaced as a whole: the value [7] leaves one element whatever the
  // prefab had.
  EXPECT_EQ(crate->numbers, std::vector<int>{7});
  EXPECT_FALSE(crate->enabled());

  // The prefab's own reference was fixed before the scene renamed its target.
  EXPECT_EQ(At(*scene, "Deer/Antlers/Tine"), nullptr);
  // The reference is held as a link to the object and not as a path, so it still reaches the
  // object under its new name.
  EXPECT_EQ(Get<SfEverything>(*scene, "Deer/Antlers")->target.get(),
            At(*scene, "Deer/Antlers/Point"));
  EXPECT_FALSE(At(*scene, "Deer")->activeSelf());
  // Head has an override of its own. activeSelf is checked because activeInHierarchy would be
  // false in any case below the inactive root.
  EXPECT_FALSE(At(*scene, "Deer/Head")->activeSelf());
  EXPECT_TRUE(Approximately(At(*scene, "Deer/Head")->transform().localPosition(), Vec3(0, 2, 0)));
  // This component comes from the scene and not from the prefab, so its path starts at the top of
  // the scene and names the instance.
  EXPECT_EQ(Get<SfProbe>(*scene, "Deer")->link.get(), At(*scene, "Deer/Head"));

  // A prefab made from another one.
  SceneObject* big = At(*scene, "Big Deer");
  ASSERT_NE(big, nullptr);
  // The scene gives neither name nor scale, so both "Big Deer" and the doubled size come from the
  // prefab.
  EXPECT_TRUE(Approximately(big->transform().localScale(), Vec3(2, 2, 2)));
  EXPECT_EQ(big->tag(), "Animal");
  EXPECT_EQ(Get<SfHealth>(*scene, "Big Deer")->health, 300);
  // The reference written in the inner prefab must follow to the new root, although that root now
  // has another name.
  EXPECT_EQ(Get<SfEverything>(*scene, "Big Deer")->target.get(), At(*scene, "Big Deer/Head"));
}

// Placing a prefab during play must leave a finished object behind at once, because nobody calls
// FinishLoading for it afterwards.
TEST_F(SceneFilesTest, InstantiatePrefabIntoARunningScene) {
  scene = &engine.NewScene("running");
  SceneObject* holder = scene->CreateObject("Holder");
  SfProbe::Created().clear();
  std::string error;
  SceneObject* probe = files.InstantiatePrefab("Probe", *scene, &holder->transform(), &error);
  ASSERT_NE(probe, nullptr) << error;
  EXPECT_EQ(probe->transform().parent(), &holder->transform());
  auto* p = probe->GetComponent<SfProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->created());
  EXPECT_EQ(p->valueAtCreate, 5);
  // The link was set by the time the hook ran, so the order of fields, then references, then hooks
  // holds here as it does for whole scenes.
  EXPECT_EQ(p->linkAtCreate, &probe->transform().Find("Eye")->object());
  EXPECT_FALSE(scene->loading());

  // Two copies, each wired to itself.
  SceneObject* deerA = files.InstantiatePrefab("Deer", *scene, nullptr, &error);
  SceneObject* deerB = files.InstantiatePrefab("Deer", *scene, nullptr, &error);
  ASSERT_NE(deerA, nullptr);
  ASSERT_NE(deerB, nullptr);
  // The second copy is the telling one: a search through the running scene could have stopped at
  // the head of the first.
  EXPECT_EQ(deerB->GetComponent<SfEverything>()->target.get(),
            &deerB->transform().Find("Head")->object());

  // Taken after the successful placements, so the three refusals below have to leave exactly this
  // many objects. They fail for different reasons: a loop between prefabs, a bad field inside one
  // and a missing file.
  const size_t count = scene->ObjectCount();
  EXPECT_EQ(files.InstantiatePrefab("LoopA", *scene, nullptr, &error), nullptr);
  EXPECT_NE(error.find("includes itself: LoopA > LoopB > LoopA"), std::string::npos) << error;
  EXPECT_EQ(files.InstantiatePrefab("BadField", *scene, nullptr, &error), nullptr);
  EXPECT_NE(error.find("prefabs/BadField.json: /Bad/Inner: components[0] SfHealth.helth"),
            std::string::npos)
      << error;
  EXPECT_EQ(files.InstantiatePrefab("Moose", *scene, nullptr, &error), nullptr);
  EXPECT_NE(error.find("no prefab \"Moose\""), std::string::npos) << error;
  EXPECT_EQ(scene->ObjectCount(), count);
}

// Covers how a build index becomes a file, and the indexes that have none.
TEST_F(SceneFilesTest, BuildIndexChoosesTheFile) {
  EXPECT_EQ(files.buildError(), "");
  // One of the three listed files does not exist. It still counts, so the list is accepted without
  // opening the scenes, and the missing one is reported when it is asked for.
  EXPECT_EQ(files.SceneCount(), 3);
  std::string error;
  scene = &engine.NewScene("t");
  ASSERT_TRUE(files.LoadScene(1, *scene, &error)) << error;
  EXPECT_EQ(scene->name(), "plain");  // no name in the file: its file name
  EXPECT_NE(At(*scene, "Rock"), nullptr);

  scene = &engine.NewScene("t");
  EXPECT_FALSE(files.LoadScene(2, *scene, &error));
  EXPECT_NE(error.find("levels/missing.json: cannot read the scene file"), std::string::npos)
      << error;
  // Valid indexes are 0 to 2, so 3 is the first one past the end; -1 below covers the other side.
  EXPECT_FALSE(files.LoadScene(3, *scene, &error));
  EXPECT_NE(error.find("build.json: there is no scene with build index 3 (it lists 3 scenes)"),
            std::string::npos)
      << error;
  EXPECT_FALSE(files.LoadScene(-1, *scene, &error));
  EXPECT_NE(error.find("build index -1"), std::string::npos) << error;
  EXPECT_FALSE(files.LoadFile(kFixtures + "/levels/nothing.json", *scene, &error));
  EXPECT_NE(error.find("levels/nothing.json"), std::string::npos) << error;
  // Checked once after four refusals on the same scene: none of them may have left an object.
  EXPECT_EQ(scene->ObjectCount(), 0u);
}

TEST_F(SceneFilesTest, SourceOutlivesItsSceneFiles) {
  {
    SceneFiles local(kFixtures);
    // The local SceneFiles is destroyed at the end of this block, so the source has to carry what
    // it needs; if it pointed back at local, the loads below would use a dead object.
    engine.SetSceneSource(local.Source());
  }
  std::string error;
  ASSERT_TRUE(engine.LoadScene(0, &error)) << error;
  EXPECT_EQ(engine.scene().name(), "Meadow");
  EXPECT_NE(At(engine.scene(), "Deer 2/Head"), nullptr);
  EXPECT_FALSE(engine.LoadScene(2, &error));
  EXPECT_NE(error.find("levels/missing.json"), std::string::npos) << error;
  // The engine keeps its current scene when the next one cannot be loaded, so a failed change of
  // level does not leave the game without a scene.
  EXPECT_EQ(engine.scene().name(), "Meadow");
}

// A content folder made for one test.
class TempContent {
 public:
  // The process id keeps test programs running side by side apart, and the counter keeps folders
  // within one process apart: process 4321 gets scene-files-4321-0, then scene-files-4321-1.
  TempContent() {
    static int counter = 0;
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("scene-files-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
  }
  ~TempContent() {
    // With an error code remove_all reports trouble through ec instead of throwing
    // filesystem_error, which would end the program if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Creates the folders on the way, so names like prefabs/Rock.json work, and replaces a file that
  // is already there.
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((dir_ / name).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on file
    // before the next load reads it. Binary mode keeps the bytes as given.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string dir() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};

// Each case gets a folder of its own, because the list is read when SceneFiles is constructed and
// a leftover build.json would spoil the "missing" case.
TEST(SceneFilesBuildListTest, BrokenListsAreReported) {
  struct Case {
    const char* name;
    const char* text;  // null: no build.json at all
    std::vector<std::string> fragments;
  };
  const std::vector<Case> cases = {
      {"missing", nullptr, {"build.json: cannot read the scene list"}},
      {"malformed", "{\"scenes\": [\"a.json\",\n", {"build.json: line 2"}},
      {"not an object", "[\"a.json\"]", {"build.json", "expected"}},
      {"unknown key", R"({"scene": []})", {"build.json: scene", "unknown key"}},
      {"scenes not an array", R"({"scenes": "a.json"})", {"build.json: scenes", "array"}},
      {"entry not text", R"({"scenes": ["a.json", 3]})", {"build.json: scenes[1]"}},
      {"empty entry", R"({"scenes": [""]})", {"build.json: scenes[0]"}},
      {"absolute entry", R"({"scenes": ["/etc/a.json"]})", {"build.json: scenes[0]", "relative"}},
      {"listed twice",
       R"({"scenes": ["a.json", "b.json", "a.json"]})",
       {"build.json: scenes[2]", "twice (also scenes[0])"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempContent content;
    // a.json is present and valid, so a refusal can only come from the list.
    content.Write("a.json", R"({"objects": [{"name": "A"}]})");
    if (c.text) content.Write("build.json", c.text);
    SceneFiles files(content.dir());
    // One bad entry voids the whole list: in "listed twice" the first two entries are fine, yet no
    // scene may be offered.
    EXPECT_EQ(files.SceneCount(), 0);
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(files.buildError().find(fragment), std::string::npos) << files.buildError();
    Engine engine;
    Scene& scene = engine.NewScene("t");
    std::string error;
    EXPECT_FALSE(files.LoadScene(0, scene, &error));
    // The caller of LoadScene must learn what is wrong with the list, not merely that index 0 does
    // not exist.
    EXPECT_EQ(error, files.buildError());
    EXPECT_EQ(scene.ObjectCount(), 0u);
  }
}

// Uses the default content folder instead of the fixtures, so a mistake in a level or in a prefab
// it places fails here with the loader's own message.
TEST(SceneFilesContentTest, EverySceneOfTheGameLoads) {
  SceneFiles files;
  ASSERT_EQ(files.buildError(), "");
  ASSERT_GE(files.SceneCount(), 1);
  for (int i = 0; i < files.SceneCount(); ++i) {
    SCOPED_TRACE(i);
    Engine engine;
    Scene& scene = engine.NewScene("t", i);
    // Holding the scene in its loading state keeps the creation hooks from running: the files,
    // fields and references are checked without starting the components.
    scene.BeginLoading();
    std::string error;
    EXPECT_TRUE(files.LoadScene(i, scene, &error)) << error;
    EXPECT_GT(scene.ObjectCount(), 0u);
  }
}

// Feeds damaged input in three ways: cut short, with single bytes replaced, and not JSON at all.
// ASSERT stops at the first failure and prints the cut length or the text, so it can be loaded
// again by itself.
TEST_F(SceneFilesTest, CutAndDamagedFilesNeverCrash) {
  const std::string good = kEverything;
  // Everything before the last closing brace is an incomplete file, so each prefix shorter than
  // end must be refused, from the empty text up to the one that lacks only that brace.
  const size_t end = good.rfind('}') + 1;
  std::string error;
  for (size_t n = 0; n < end; ++n) {
    ASSERT_FALSE(Load(good.substr(0, n), &error)) << n;
    ASSERT_EQ(scene->ObjectCount(), 0u) << n;
    // rfind with a start of 0 can only match at the very beginning, so this checks that the error
    // starts with the file name.
    ASSERT_EQ(error.rfind("levels/test.json: ", 0), 0u) << error;
  }

  // A fixed seed makes the same damage on each run, so a failure can be repeated.
  std::mt19937 random(20240611);
  // Mostly characters that mean something in JSON, in numbers or in references, since those are
  // likelier to lead the reader astray than letters. The zero byte is added separately below
  // because building a string from a literal stops at the first zero.
  std::string nasty = "{}[]:,\"@/0-.e9 \\\xff\x01";
  nasty += '\0';
  for (int round = 0; round < 1500; ++round) {
    std::string damaged = good;
    // Rounds take 1, 2 and 3 replacements in turn. The same place may be hit twice, and the new
    // byte may equal the old one.
    for (int k = 0, hits = 1 + round % 3; k < hits; ++k)
      damaged[random() % damaged.size()] = nasty[random() % nasty.size()];
    error.clear();
    // Some damage still leaves a valid file, for example a changed letter inside a label, so
    // success is allowed; only a refusal has conditions to meet.
    if (!Load(damaged, &error)) {
      ASSERT_EQ(scene->ObjectCount(), 0u) << damaged;
      ASSERT_FALSE(error.empty());
    }
  }

  // Not JSON at all.
  for (const std::string& junk :
       {std::string(), std::string("\0\0\0", 3), std::string("\xff\xfe{"), std::string(100000, '['),
        std::string("{\"objects\": [") + std::string(50000, '{'),
        R"({"objects": [], "deep": )" + std::string(100000, '[') + std::string(100000, ']') +
            "}"}) {
    // The long runs of opening brackets would use up the stack in a reader that calls itself for
    // each level without a limit. The last text is closed correctly, so depth has to be handled
    // even when the syntax is right.
    EXPECT_FALSE(Load(junk, &error));
    EXPECT_EQ(scene->ObjectCount(), 0u);
  }
}

// Files are loaded again after being played on, changed, broken and removed. Each step guards
// against handing out something kept from an earlier load.
TEST(SceneFilesReloadTest, ALoadAgainBuildsAFreshCopyAndSeesEveryChangedFile) {
  TempContent content;
  content.Write("build.json", R"({"scenes": ["a.json"]})");
  content.Write("prefabs/Rock.json",
                R"({"object": {"name": "Rock", "components": [{"type": "SfHealth"}]}})");
  content.Write("a.json", R"({"name": "A", "objects": [{"prefab": "Rock"},
      {"name": "Hunter", "components": [{"type": "SfHealth", "health": 7}]}]})");
  const SceneFiles files(content.dir());
  Engine engine;
  engine.SetSceneSource(files.Source());
  // Looks the object up in the engine's current scene on each call, because a load puts a new
  // scene in place and old pointers would not follow. Gives -1 when the object or its component is
  // missing, a value no file here uses.
  auto health = [&](const char* name) {
    SceneObject* o = engine.scene().Find(name);
    const SfHealth* h = o ? o->GetComponent<SfHealth>() : nullptr;
    return h ? h->health : -1;
  };
  std::string error;
  ASSERT_TRUE(engine.LoadScene(0, &error)) << error;
  engine.scene().Find("Hunter")->GetComponent<SfHealth>()->health = 1;  // played on
  ASSERT_TRUE(engine.LoadScene(0, &error)) << error;
  EXPECT_EQ(health("Hunter"), 7);
  EXPECT_EQ(health("Rock"), 100);
  // Two objects, not four: the second load replaces the first one's objects instead of adding to
  // them.
  EXPECT_EQ(engine.scene().ObjectCount(), 2u);

  content.Write("a.json", R"({"name": "A", "objects": [{"prefab": "Rock"},
      {"name": "Hunter", "components": [{"type": "SfHealth", "health": 70}]}]})");
  ASSERT_TRUE(engine.LoadScene(0, &error)) << error;
  EXPECT_EQ(health("Hunter"), 70);
  // Only the prefab changes this time and a.json stays as it was, so looking for changes in the
  // scene file alone would miss it.
  content.Write("prefabs/Rock.json", R"({"object": {"name": "Rock",
      "components": [{"type": "SfHealth", "health": 3}]}})");
  ASSERT_TRUE(engine.LoadScene(0, &error)) << error;
  EXPECT_EQ(health("Rock"), 3);

  // A file broken since the last load is reported, not built from what was read before.
  content.Write("a.json", R"({"name": "A", "objects": [{"name": "Hunter", "components": [)");
  EXPECT_FALSE(engine.LoadScene(0, &error));
  EXPECT_NE(error.find("a.json"), std::string::npos) << error;
  // After the broken file comes one that is gone; it too must be reported, even though good copies
  // of it were loaded earlier.
  std::filesystem::remove(content.dir() + "/a.json");
  EXPECT_FALSE(engine.LoadScene(0, &error));
  EXPECT_NE(error.find("a.json: cannot read the scene file"), std::string::npos) << error;
}

}  // namespace
