// The two gameplay scenes, loaded through the real loader: the level manager, the HUD, the
// player's rig and the bullet camera are wired; every level of every mode opens a hunt in sight
// of where it puts the player; every kind of level (animals standing, walking, herding and
// bolting, charging and walking dinosaurs, guards watched, patrolled and escaping, the prisoner
// of the story's ending) is in both scenes and plays out as it should.
// tools/content/make_gameplay_scenes.py writes these files; re-run it after changing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/CounterIncrement.h"
#include "level/GameManager.h"
#include "level/Lerptext.h"
#include "level/PrefsKeys.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kits/BulletTime.h"
#include "platform/kits/FirstPerson.h"
#include "platform/kits/Ragdoll.h"
#include "platform/kits/Utilities.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneFiles.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/RunFor.h"
#include "targets/AnimalType.h"
#include "targets/AnimationEventCaller.h"
#include "targets/AttackerMove.h"
#include "targets/DamageManager.h"
#include "targets/DinoInPlayerAreaChecker.h"
#include "targets/Enemy.h"
#include "targets/EnemyDeath.h"
#include "targets/GetPosition.h"
#include "targets/PlayAnimationScript.h"
#include "targets/StairDismount.h"
#include "targets/WatchedBy.h"
#include "targets/WaypointTriggerChecker.h"
#include "targets/animalMove.h"
#include "targets/carmove.h"
#include "targets/guidance.h"
#include "ui/AudioTurnOffGamePause.h"
#include "ui/DisableMe.h"
#include "ui/OnEnableUIAnimation.h"
#include "weapon/AP_BulletFollowPreset2_zelmar.h"
#include "weapon/AP_BulletFollowPreset_zelmar.h"
#include "weapon/AS_Bullet.h"
#include "weapon/FPSInputController.h"
#include "weapon/Gun.h"
#include "weapon/Hit_Body.h"
#include "weapon/Hit_Head.h"
#include "weapon/Hit_Normal.h"
#include "weapon/PlayerRotate.h"

namespace {

using platform::SceneObject;
using platform::Transform;
using platform::Vec3;

// The tag of the objects a level counts. It differs by one letter from kZoneTag, which marks the
// colliders on an animal that a bullet can strike, so the two are easily swapped by mistake:
// CollectAnimals looks for this one, BodyZone and HeadZone for the other.
constexpr const char* kAnimalTag = "Animals";
constexpr const char* kZoneTag = "Animal";
constexpr const char* kAttackerTag = "AttackDino";
constexpr const char* kWalkerTag = "LandbasedDino";
// Carried by two unrelated things: the root of an animal that bolts, and each limb of a guard. A
// guard's root has kGuardTag instead, so this tag alone does not tell what kind of target an
// object belongs to; IsGuard decides that by component.
constexpr const char* kSpookedTag = "Enemy";
constexpr const char* kGuardTag = "EnemyParent";
// A target whose root is tagged otherwise is counted through this child.
constexpr const char* kCountMarker = "RadarArrow";
// A lower bound on the length of each of the three lists. A list may be longer, and the loops go
// over all of its entries.
constexpr size_t kLevelsPerList = 22;
// Counted from zero, so index 15 is the object named "Level 16". LoadedScene counts levels from
// one, which is why the ending test passes this value plus one.
constexpr size_t kEndingLevelIndex = 15;
// Height added to the player's feet for the sight checks, which work out the eye from the level
// data without running the level.
constexpr float kEyeHeight = 1.65f;
// A layer number, not a mask: it is compared with layer() directly, while masks are built with a
// shift such as 1u << layer.
constexpr int kIgnoreRaycastLayer = 2;
constexpr const char* kSoundButton = "SoundOnOff";
// The nominal frame length used to turn seconds into numbers of frames, so a limit of 20 seconds
// means about 1200 frames.
constexpr float kFrame = 1.0f / 60;

// The title is compared with the name the loaded scene gives itself, so renaming a scene in its
// file means changing it here as well.
struct SceneCase {
  const char* file;
  const char* title;
};
constexpr SceneCase kScenes[] = {
    {"scenes/valley.json", "Pine Valley"},
    {"scenes/canyon.json", "Red Canyon"},
};

// Every object tagged as counted by the level under `root`, active or not.
void CollectAnimals(const SceneObject& root, std::vector<SceneObject*>& out) {
  // Looks at the children only, so the root is not counted even if it carries the tag. The walk
  // also goes on below an object that matched, which is how ExpectHuntable notices a target that
  // would be counted a second time through something beneath it.
  for (const Transform* child : root.transform().children()) {
    if (child->object().CompareTag(kAnimalTag)) out.push_back(&child->object());
    CollectAnimals(child->object(), out);
  }
}

// Walks the hierarchy itself because the levels wait switched off: the scene's own search by tag
// is expected to find nothing before a level opens, while this finds the targets of a closed
// level.
std::vector<SceneObject*> AnimalsUnder(const SceneObject& root) {
  std::vector<SceneObject*> out;
  CollectAnimals(root, out);
  return out;
}

// The target a counted object stands for: itself, or the root its marker hangs from.
SceneObject* TargetOf(SceneObject& counted) {
  // Both the name and a parent are needed. A "RadarArrow" under a guard's root gives the guard; a
  // tagged animal gives itself, and so would a marker with no parent.
  const Transform* parent = counted.transform().parent();
  return counted.name() == kCountMarker && parent ? &parent->object() : &counted;
}

// Gives one entry per counted object, so a target with two markers would appear twice. ExpectGuard
// and ExpectHuntable check that this does not happen.
std::vector<SceneObject*> TargetsUnder(const SceneObject& root) {
  std::vector<SceneObject*> out;
  for (SceneObject* counted : AnimalsUnder(root)) out.push_back(TargetOf(*counted));
  return out;
}

// Goes by the component and not by the tag, so that ExpectGuard can still catch a guard whose root
// is tagged wrongly.
bool IsGuard(const SceneObject& target) {
  return target.GetComponent<DamageManager>() != nullptr;
}

// `o` and everything below it, active or not.
void ForEachBelow(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
  // Parents are visited before their children, depth first. The visitor cannot stop the walk, so
  // searches for a first match return early once they have one. The children are being iterated
  // while it runs, so a visitor must not add, remove or move objects below the root.
  visit(o);
  for (Transform* child : o.transform().children()) ForEachBelow(child->object(), visit);
}

// Inclusive: an object is below itself. The sight test relies on this when the ray strikes the
// target's own root, and the element checks accept the panel object too.
bool IsBelow(const SceneObject& o, const SceneObject& root) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->object() == &root) return true;
  return false;
}

// Collects from the root as well as its descendants, whether active or not, and takes all
// components of the type on an object. The pointers are plain, so they must not be used after the
// level has destroyed their objects; tests that go on past a kill hold a Ref instead.
template <class T>
std::vector<T*> Below(SceneObject& root) {
  std::vector<T*> out;
  ForEachBelow(root, [&](SceneObject& o) {
    for (T* c : o.GetComponents<T>()) out.push_back(c);
  });
  return out;
}

// "Deer 3" and the template "Deer" are both deer.
std::string SpeciesOf(const SceneObject& animal) {
  const std::string& name = animal.name();
  const size_t space = name.rfind(' ');
  // The suffix is cut only when everything after the last space is a digit. "Deer 3" becomes
  // "Deer", but a name of two words with no number keeps both of them, so the sets of species
  // count kinds and not individuals.
  if (space != std::string::npos &&
      name.find_first_not_of("0123456789", space + 1) == std::string::npos)
    return name.substr(0, space);
  return name;
}

// Lowers the clip's name but not the word, so the word must be given in lower case. The whole name
// has to match: "Walk" satisfies "walk", "walk fast" does not. Empty slots in the clip list are
// skipped.
bool HasClip(const platform::Animation& clips, const std::string& word) {
  for (const auto& c : clips.clips) {
    if (!c) continue;
    std::string name = c->name();
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (name == word) return true;
  }
  return false;
}

// Compass heading of a direction, degrees.
float Heading(const Vec3& d) {
  // The arguments are x then z, so 0 is along +z and 90 along +x, with results from -180 to 180.
  // Height plays no part: a target far below a helicopter has the same heading as one level with
  // it.
  return std::atan2(d.x, d.z) * platform::kRadToDeg;
}

float HeadingGap(float a, float b) {
  // Takes the shorter way round the circle. For 170 and -170 the difference is 340, which is more
  // than 180, so the gap is 360 - 340 = 20. The remainder first brings differences of more than
  // one full turn into range.
  float gap = std::fmod(std::fabs(a - b), 360.0f);
  return gap > 180.0f ? 360.0f - gap : gap;
}

float FlatDistance(const Vec3& a, const Vec3& b) {
  // Leaves height out, so slopes and the different heights of two objects' origins do not add to
  // the distance.
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The mode is a static that outlives an engine, so a test that sets it would change what the next
// one plays. This puts the earlier value back when the scene goes, also when an ASSERT returns
// from the test early.
class RestoreMode {
 public:
  RestoreMode() : saved_(MainMenuController::modeType) {}
  ~RestoreMode() { MainMenuController::modeType = saved_; }

 private:
  int saved_;
};

// One gameplay scene loaded from its file into a fresh engine, not yet started, to open
// `level` (1 and up) of its mode.
class LoadedScene {
 public:
  // The body runs after all members are built, so restore_ has already saved the old mode when it
  // is overwritten here. If the file does not load, `loaded` stays false, `error` says why and gm
  // and ui stay null, so callers check `loaded` before anything else.
  explicit LoadedScene(const char* file, GameManager::LevelType mode, int level = 1)
      : physics_(engine) {
    MainMenuController::modeType = static_cast<int>(mode);
    // Level 1 is what opens with no saved progress, so it needs no store. Any other level is
    // reached as a returning player would reach it, by writing its number into a preferences
    // database made for this scene.
    if (level != 1) {
      // The path holds the test's name and the level, which keeps different tests out of each
      // other's data. The same test uses the same path again for the second scene, so whatever is
      // there is removed before the store is opened.
      dir_ = std::filesystem::temp_directory_path() /
             ("sniper-content-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(level));
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
      store_ = platform::PrefsStore::Open((dir_ / "prefs.sqlite").string());
      // The stored number counts from one, like the names of the level objects: passing index + 1
      // opens levelManager[index].
      store_->SetInt(PrefsKeys::CurrentSceneOne, level);
      engine.SetPrefs(store_.get());
    }
    const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
    platform::Scene& s = engine.NewScene("gameplay", 1);
    loaded = files.LoadFile(files.contentDir() + "/" + file, s, &error);
    if (!loaded) return;
    // Found by name and left null when the object or its component is missing, which the tests
    // report through their own assertions.
    if (SceneObject* o = s.Find("GameManager")) gm = o->GetComponent<GameManager>();
    if (SceneObject* o = s.Find("UIController")) ui = o->GetComponent<UIController>();
  }
  // The engine holds a plain pointer to the store and is destroyed after it, so the pointer is
  // cleared first. The store is then closed before its directory is deleted, and the deletion
  // takes an error code so that a failure cannot throw out of a destructor.
  ~LoadedScene() {
    if (store_) {
      engine.SetPrefs(nullptr);
      store_.reset();
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  platform::Scene& scene() { return engine.scene(); }

  // The first frame, and the objective panel closed: the level is on.
  void Start() {
    // The frame must come first: it opens the level, and the close button is pressed on the panel
    // that shows over it. ASSERT returns from this function only, so after a failure here the
    // calling test still goes on.
    engine.RunFrame();
    platform::Button* close = platform::Button::FindByName(scene(), "HowToPlayOff");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->Click());
  }

  // Runs frames until `done` holds or `seconds` of frames have passed; whether it held.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame. The limit counts frames and not game time: during slow motion or a
    // pause the same number of frames covers less scaled time, which callers allow for in their
    // limits.
    for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
      if (done()) return true;
      engine.RunFrame();
    }
    return done();
  }

  // Declared before the other members because physics_ is built from it and store_ is attached to
  // it. Members are destroyed in reverse order, so the engine goes last, after everything that
  // refers to it.
  platform::Engine engine;
  bool loaded = false;
  std::string error;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;

 private:
  // Must be a member and not a local of the constructor, since the mode has to stay set for as
  // long as the scene runs.
  RestoreMode restore_;
  std::filesystem::path dir_;
  std::unique_ptr<platform::PrefsStore> store_;
  platform::PhysicsSystem physics_;
};

// One mode's levels, with what sets that mode apart: timed levels carry a countdown, and levels
// from the helicopter seat the player there and ask for head shots. The entries pointer reaches
// into the GameManager, so a List must not outlive its scene.
struct List {
  const char* field;
  const std::vector<GameManager::LevelManager>* entries;
  bool timed;
  bool fromHelicopter;
};

std::vector<List> ListsOf(const GameManager& gm) {
  return {
      {"levelManager", &gm.levelManager, false, false},
      {"levelManagerChallange", &gm.levelManagerChallange, true, false},
      {"levelManagerProMode", &gm.levelManagerProMode, false, true},
  };
}

// Where the player's eye is in a level of a list.
Vec3 EyeOf(const GameManager& gm, const List& list, const GameManager::LevelManager& e) {
  // In the helicopter list the entry's own playerPosition is ignored, since all of its levels are
  // played from the one seat.
  const Vec3 feet = list.fromHelicopter ? gm.playerPositionInHelicopter : e.playerPosition;
  return feet + Vec3::Up() * kEyeHeight;
}

// The zone a rifleman aims at: the body, the dinosaur's trunk or the guard's.
SceneObject* BodyZone(SceneObject& target) {
  // Takes the first match of the walk. An animal's zone needs the tag as well as the name, because
  // the name "Body" alone may belong to a plain grouping object; a guard's trunk is known by
  // Hit_Body. The result is null when there is no such zone, which callers that dereference it
  // rule out first.
  SceneObject* body = nullptr;
  ForEachBelow(target, [&](SceneObject& o) {
    if (body) return;
    const bool animal =
        o.CompareTag(kZoneTag) && (o.name() == "Body" || o.name() == "Deathcollider");
    const bool guard = o.name() == "Torso" && o.GetComponent<Hit_Body>();
    if (animal || guard) body = &o;
  });
  return body;
}

// The head zone: of an animal, a dinosaur or a guard.
SceneObject* HeadZone(SceneObject& target) {
  // An animal or dinosaur is matched by tag and name together, a guard by its Hit_Head component
  // alone, whatever the limb is called.
  SceneObject* head = nullptr;
  ForEachBelow(target, [&](SceneObject& o) {
    if (head) return;
    if ((o.CompareTag(kZoneTag) && (o.name() == "Head" || o.name() == "Headcollider")) ||
        o.GetComponent<Hit_Head>())
      head = &o;
  });
  return head;
}

// The first thing a ray from `eye` toward `target` meets.
SceneObject* FirstStruck(platform::Scene& scene, const Vec3& eye, const Vec3& target) {
  // The ray runs 5 units past the target point so that it still meets a collider whose surface
  // lies a little beyond that point. What comes back may be the ground or another target; the
  // caller decides whether that counts. Null means that nothing was hit.
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(scene, eye, (target - eye).Normalized(), &hit,
                                  Vec3::Distance(eye, target) + 5))
    return nullptr;
  return &hit.collider->object();
}

// The entries of the jungle list whose level holds a component of type T.
template <class T>
std::vector<size_t> LevelsWith(const GameManager& gm) {
  // Returns positions counted from zero. The levels are searched while they are closed, so no
  // frame has to run first.
  std::vector<size_t> out;
  for (size_t i = 0; i < gm.levelManager.size(); ++i)
    if (gm.levelManager[i].levelToOpen && !Below<T>(*gm.levelManager[i].levelToOpen).empty())
      out.push_back(i);
  return out;
}

// A shot from the rig at `zone` with the fire button, once the rifle is ready and the last
// shot's slow motion is over (the rifle's kick lingers while it runs).
bool ShootAt(LoadedScene& loaded, SceneObject& zone, float readySeconds = 20) {
  // True means only that the fire button took the press, not that the bullet hit anything; callers
  // then wait for the kill or the charge. It is false when the rig is incomplete, when the rifle
  // is not ready in time or when there is no button to press.
  Gun* gun = loaded.scene().FindObjectOfType<Gun>();
  auto* view = loaded.gm->player->GetComponent<platform::FPSController>();
  if (!gun || !view) return false;
  const platform::Time& time = loaded.engine.time();
  if (!loaded.RunUntil(
          [&] {
            // All four must hold: the bolt is worked, a round is in, the firing interval has
            // passed in scaled time, and time is back at full speed. Firing while time is slowed
            // would add the kick left from the last shot to the new aim.
            return gun->gunState == Gun::kReady && gun->AmmoIn >= 1 &&
                   time.ScaledTime() > gun->timefire + gun->FireRate && time.TimeScale() == 1;
          },
          readySeconds))
    return false;
  // Aims twice. The frame in between lets the rig take up the new view, and the second call
  // corrects for what the target and the player moved during that frame, so the press that follows
  // leaves on a fresh aim.
  view->LookAt(zone.transform().position());
  loaded.engine.RunFrame();
  view->LookAt(zone.transform().position());
  platform::Button* fire = platform::Button::FindByName(loaded.scene(), "Fire");
  return fire && fire->Click();
}

bool GuardDown(SceneObject* guardRoot) {
  // A guard whose body has been tidied away leaves an empty Ref, and that counts as down, so
  // waiting on a guard works both before and after its object is destroyed.
  if (!guardRoot) return true;
  auto* damage = guardRoot->GetComponent<DamageManager>();
  return !damage || damage->isDead;
}

// Shoots at a guard's trunk until it falls.
bool ShootDown(LoadedScene& loaded, const platform::Ref<SceneObject>& guard, float seconds = 20) {
  // Counts 2 seconds for each shot whatever was really spent, so the default of 20 allows ten
  // shots; the wait for the rifle inside ShootAt comes on top. Being unable to shoot ends it at
  // once with false instead of using up the attempts.
  for (float t = 0; t < seconds && !GuardDown(guard.get()); t += 2) {
    SceneObject* torso = guard ? BodyZone(*guard) : nullptr;
    if (!torso || !ShootAt(loaded, *torso)) return false;
    loaded.RunUntil([&] { return GuardDown(guard.get()); }, 2);
  }
  return GuardDown(guard.get());
}

TEST(GameplayScenesTest, LevelManagerListsAndWiring) {
  // What is kept of a scene after its engine is gone. The spots of all three lists are appended in
  // order, so the same index means the same level in both scenes, which the comparison at the end
  // needs.
  struct Layout {
    std::vector<Vec3> playerPositions;
    std::vector<Vec3> targetPositions;
  };
  std::vector<Layout> layouts;

  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    platform::Scene& scene = loaded.scene();
    EXPECT_EQ(scene.name(), c.title);
    GameManager* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);

    // Every reference the manager follows, and the state it expects to find it in.
    struct Wire {
      const char* field;
      const SceneObject* object;
      bool activeAtStart;
    };
    // Turns a component reference into its object and an empty one into null, so a missing wire is
    // reported by the name of its field instead of crashing while the table is being built.
    auto of = [](const auto& ref) -> const SceneObject* { return ref ? &ref->object() : nullptr; };
    const Wire wires[] = {
        {"player", gm->player.get(), true},
        {"sniper_ui", gm->sniper_ui.get(), false},
        // In the controls, which wait behind the objective panel.
        {"enemydefeat", of(gm->enemydefeat), false},
        {"coins", of(gm->coins), false},
        {"headshottext", of(gm->headshottext), false},
        {"highlightarrow", gm->highlightarrow.get(), false},
        {"jeep", gm->jeep.get(), true},
        {"Helicopter", gm->Helicopter.get(), false},
        {"freeRoamAnimals", gm->freeRoamAnimals.get(), false},
        {"rainAudioSource", of(gm->rainAudioSource), false},
        {"thunderAudioSource", of(gm->thunderAudioSource), false},
        {"thunderLight", of(gm->thunderLight), false},
        {"victoryObj", gm->victoryObj.get(), false},
        {"victoryStarObj", gm->victoryStarObj.get(), false},
        {"playerDie", of(gm->playerDie), true},
        {"scopeZoom", of(gm->scopeZoom), true},
        {"playerHit", of(gm->playerHit), true},
        {"levelManager_Challange", gm->levelManager_Challange.get(), true},
        {"endingshaska", gm->endingshaska.get(), false},
        {"prison", gm->prison.get(), false},
        {"archer", gm->archer.get(), true},
        {"painFadeObj", gm->painFadeObj.get(), false},
        {"hitFlashTween", of(gm->hitFlashTween), false},
        {"uc", of(gm->uc), true},
    };
    for (const Wire& w : wires) {
      // Stops the test on a missing wire because the next lines dereference it. The state compared
      // is that in the hierarchy, so an object that is on by itself but sits in a closed panel
      // counts as off, as the score texts do here.
      ASSERT_NE(w.object, nullptr) << w.field << " is not wired";
      EXPECT_EQ(w.object->activeInHierarchy(), w.activeAtStart)
          << w.field << " " << w.object->Path();
    }
    EXPECT_EQ(gm->uc.get(), loaded.ui);
    // A search from the end limited to position 0 succeeds only when the path begins with the
    // prefix, so this asks whether each text lies within the HUD's canvas.
    for (const auto* text : {gm->enemydefeat.get(), gm->coins.get(), gm->headshottext.get()})
      EXPECT_EQ(text->object().Path().rfind("/UIController/Canvas/", 0), 0u)
          << text->object().Path();
    ASSERT_GT(gm->jeep->transform().childCount(), 0) << "the jeep has no parts";
    EXPECT_GT(gm->playerPositionInHelicopter.y, gm->jeep->transform().position().y + 50)
        << "the helicopter seat is not above the valley";
    // Compares the seat with the jeep's place in the scene file, so moving the jeep means moving
    // playerPositionInJeep too.
    EXPECT_LT(Vec3::Distance(gm->playerPositionInJeep, gm->jeep->transform().position()), 4.0f)
        << "the player does not ride on the jeep";
    EXPECT_NE(gm->archer->GetComponent<platform::Rigidbody>(), nullptr);
    ASSERT_NE(gm->painFadeObj->GetComponent<platform::AudioSource>(), nullptr);

    // Weather and sounds.
    ASSERT_GE(gm->rainParticles.size(), 2u);
    ASSERT_LE(gm->rainParticles.size(), 3u);
    for (const auto& rain : gm->rainParticles) {
      ASSERT_TRUE(rain);
      EXPECT_FALSE(rain->activeSelf()) << rain->Path();
    }
    ASSERT_TRUE(gm->rainAudioSource->clip);
    EXPECT_EQ(gm->rainAudioSource->clip->name(), "rain loop");
    EXPECT_TRUE(gm->rainAudioSource->loop);
    ASSERT_EQ(gm->thunderAudios.size(), 3u);
    for (const auto& clip : gm->thunderAudios) EXPECT_TRUE(clip);
    ASSERT_TRUE(gm->weatherSky);
    EXPECT_EQ(gm->weatherSky->name(), "rain sky");
    const auto* victory = gm->victoryObj->GetComponent<platform::AudioSource>();
    ASSERT_NE(victory, nullptr);
    ASSERT_TRUE(victory->clip);
    EXPECT_EQ(victory->clip->name(), "victory");
    for (const auto* source : {gm->playerDie.get(), gm->scopeZoom.get(), gm->playerHit.get()})
      EXPECT_TRUE(source->clip) << source->object().Path();

    SceneObject* sky = scene.Find("RenderSettings");
    ASSERT_NE(sky, nullptr);
    auto* settings = sky->GetComponent<platform::RenderSettings>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->skybox);
    EXPECT_EQ(settings->skybox->name(), "day sky");

    // Free roam brings new animals in from the templates into the herd's root.
    ASSERT_FALSE(gm->Animals.empty());
    // The templates carry the counted tag, so one that was active would be counted as a target of
    // the level. Both the template and the object that holds it must be off, which keeps it out of
    // the count even if one of the two is switched on.
    for (const auto& templ : gm->Animals) {
      ASSERT_TRUE(templ);
      EXPECT_TRUE(templ->CompareTag(kAnimalTag)) << templ->Path();
      EXPECT_FALSE(templ->activeSelf()) << templ->Path();
      ASSERT_NE(templ->transform().parent(), nullptr);
      EXPECT_FALSE(templ->transform().parent()->object().activeSelf()) << templ->Path();
    }
    EXPECT_GE(AnimalsUnder(*gm->freeRoamAnimals).size(), 10u);

    // The HUD.
    UIController* ui = loaded.ui;
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->Canvas && ui->Canvas->activeSelf());
    // The level opens on the objective panel, the controls behind it.
    ASSERT_TRUE(ui->objectiveObject && ui->InGameUI);
    EXPECT_TRUE(ui->objectiveObject->activeInHierarchy());
    EXPECT_FALSE(ui->InGameUI->activeSelf());
    ASSERT_TRUE(ui->gameplayTimerText);
    const std::pair<const char*, const platform::Ref<SceneObject>*> panels[] = {
        {"PauseUI", &ui->PauseUI},
        {"LevelCompleteP", &ui->LevelCompleteP},
        {"LevelFailedP", &ui->LevelFailedP},
        {"loadingPanel", &ui->loadingPanel},
        {"gunUnlockedPanel", &ui->gunUnlockedPanel},
        {"EnemyAlertedText", &ui->EnemyAlertedText},
        {"timerBg", &ui->timerBg},
        {"BriefPanel", &ui->BriefPanel},
        {"showCamUI", &ui->showCamUI},
        {"ScopeTexture", &ui->ScopeTexture},
        {"headHitHint", &ui->headHitHint},
        {"noScopeHint", &ui->noScopeHint},
        {"gunUnlockedCamera", &ui->gunUnlockedCamera},
        {"completeCameracoinEffect", &ui->completeCameracoinEffect},
    };
    // Asks for the state in the hierarchy, so a panel may be on by itself as long as something
    // above it is off. The wire is asserted first because it is dereferenced on the next line.
    for (const auto& [field, panel] : panels) {
      ASSERT_TRUE(*panel) << field << " is not wired";
      EXPECT_FALSE((*panel)->activeInHierarchy()) << field << " is up at start";
    }
    // The panels that show over the controls are not inside them.
    for (const auto* panel : {&ui->objectiveObject, &ui->PauseUI, &ui->LevelCompleteP,
                              &ui->LevelFailedP, &ui->gunUnlockedPanel})
      EXPECT_FALSE(IsBelow(**panel, *ui->InGameUI)) << (*panel)->Path();
    for (const auto* text :
         {ui->gameplayTimerText.get(), ui->BriefText.get(), ui->totalheadShotCount.get()})
      ASSERT_NE(text, nullptr);
    ASSERT_TRUE(ui->achievmentHitText);
    ASSERT_TRUE(ui->ScopeZoomSlider);
    ASSERT_TRUE(ui->mouseSenstivitylider);
    EXPECT_TRUE(IsBelow(ui->mouseSenstivitylider->object(), *ui->PauseUI));
    // The models are expected below gunUnlockedCamera, so switching that one object shows or hides
    // them together with their view.
    ASSERT_EQ(ui->gunsUnlockedModel.size(), 2u);
    for (const auto& model : ui->gunsUnlockedModel) {
      ASSERT_TRUE(model);
      EXPECT_TRUE(IsBelow(*model, *ui->gunUnlockedCamera));
    }
    EXPECT_FALSE(ui->killSounds.empty());
    EXPECT_FALSE(ui->missedShotSound.empty());
    EXPECT_TRUE(ui->walkieSoundEfect && ui->buttonTapSound && ui->scopeToggleSound);

    // Nothing is hunted before a level opens: the manager counts the active targets.
    EXPECT_TRUE(scene.FindObjectsWithTag(kAnimalTag).empty());

    Layout layout;
    for (const List& list : ListsOf(*gm)) {
      SCOPED_TRACE(list.field);
      ASSERT_GE(list.entries->size(), kLevelsPerList);
      const SceneObject* root = nullptr;
      float lastTime = 0;
      for (size_t i = 0; i < list.entries->size(); ++i) {
        SCOPED_TRACE("Level " + std::to_string(i + 1));
        const GameManager::LevelManager& e = (*list.entries)[i];
        ASSERT_TRUE(e.levelToOpen);
        EXPECT_FALSE(e.levelToOpen->activeSelf()) << e.levelToOpen->Path();
        ASSERT_NE(e.levelToOpen->transform().parent(), nullptr);
        const SceneObject* parent = &e.levelToOpen->transform().parent()->object();
        // The first level's parent becomes the yardstick for the rest of the list. For the timed
        // list it must also be the very object the manager holds as levelManager_Challange, which
        // is checked after the loop.
        if (!root) root = parent;
        EXPECT_EQ(parent, root) << "the levels of a list share one root";
        // The name carries the number counted from one and so ties the place in the list to the
        // object. Two entries swapped in the file would otherwise go unnoticed.
        EXPECT_EQ(e.levelToOpen->name(), "Level " + std::to_string(i + 1));

        const std::vector<SceneObject*> animals = TargetsUnder(*e.levelToOpen);
        ASSERT_GE(animals.size(), 1u);
        EXPECT_LE(animals.size(), 6u);
        const Vec3 eye = EyeOf(*gm, list, e);
        Vec3 centre;
        // Checks each target's distance from the eye and sums the positions on the way, so that
        // the middle of the group is known after the loop. The spot is recorded for the comparison
        // of the two scenes.
        for (const SceneObject* a : animals) {
          const Vec3 at = a->transform().position();
          const float d = Vec3::Distance(eye, at);
          EXPECT_GE(d, 59.0f) << a->Path();
          EXPECT_LE(d, 401.0f) << a->Path();
          centre += at;
          layout.targetPositions.push_back(at);
        }
        centre = centre / static_cast<float>(animals.size());
        // The starting rotation applied to the forward axis gives the way the player looks. It is
        // compared by heading with the middle of the group, so a single target may lie further to
        // the side than 45 degrees and looking up or down does not matter.
        const Vec3 looking = e.playerRotation * Vec3::Forward();
        EXPECT_LT(HeadingGap(Heading(looking), Heading(centre - eye)), 45.0f)
            << "the player starts looking away from the targets";
        // Records the entry's own position for the helicopter list too, although its levels are
        // played from the seat, so the two scenes must differ in these values as well.
        layout.playerPositions.push_back(e.playerPosition);

        // Times must lie between 60 and 180 seconds and may stay equal from one level to the next
        // but not fall. The check after the loop that the last exceeds the first rules out a list
        // with the same time throughout. In the other lists 0 stands for no countdown.
        if (list.timed) {
          EXPECT_GE(e.Reverse_Time, 60.0f);
          EXPECT_LE(e.Reverse_Time, 180.0f);
          EXPECT_GE(e.Reverse_Time, lastTime) << "later challenges give less time";
          lastTime = e.Reverse_Time;
        } else {
          EXPECT_EQ(e.Reverse_Time, 0.0f);
        }
      }
      if (list.timed) {
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root, gm->levelManager_Challange.get());
        EXPECT_GT(list.entries->back().Reverse_Time, list.entries->front().Reverse_Time);
      }
    }
    layouts.push_back(std::move(layout));

    // The first frame opens jungle level 1 and counts only its targets; the hunter's body
    // settles onto the ground where the level puts it.
    const GameManager::LevelManager first = gm->levelManager.front();
    loaded.engine.RunFrame();
    EXPECT_TRUE(first.levelToOpen->activeInHierarchy());
    // Compares with the counted objects and not with the targets behind them: the manager's number
    // comes from tags, so a stray tagged object in another open part of the scene would make the
    // two differ.
    EXPECT_EQ(gm->EnemiesLeft, static_cast<int>(AnimalsUnder(*first.levelToOpen).size()));
    EXPECT_LT(Vec3::Distance(gm->player->transform().position(), first.playerPosition), 0.1f);
    EXPECT_TRUE(gm->sniper_ui->activeInHierarchy());
  }

  // Each scene its own layout: no player spot or target spot is shared.
  ASSERT_EQ(layouts.size(), 2u);
  // The player spots are compared index by index, which needs lists of equal length in both
  // scenes.
  ASSERT_EQ(layouts[0].playerPositions.size(), layouts[1].playerPositions.size());
  int samePlayers = 0;
  for (size_t i = 0; i < layouts[0].playerPositions.size(); ++i)
    if (Vec3::Distance(layouts[0].playerPositions[i], layouts[1].playerPositions[i]) < 1.0f)
      ++samePlayers;
  EXPECT_EQ(samePlayers, 0);
  // The two scenes may place different numbers of targets, so the pairs are taken up to the end of
  // the shorter list. Only spots with the same index are compared, and closer than 1 unit counts
  // as the same.
  const size_t shared =
      std::min(layouts[0].targetPositions.size(), layouts[1].targetPositions.size());
  int sameTargets = 0;
  for (size_t i = 0; i < shared; ++i)
    if (Vec3::Distance(layouts[0].targetPositions[i], layouts[1].targetPositions[i]) < 1.0f)
      ++sameTargets;
  EXPECT_EQ(sameTargets, 0);
}

// What makes a counted target one the rifle can kill. `headShotsOnly`: the animal of a pro
// level, where a kill outside the head fails the level.
void ExpectHuntable(SceneObject& animal, bool headShotsOnly) {
  // The trace names the animal in each failure, since this runs for every target of every list. An
  // ASSERT here ends the checks of this animal only and the caller goes on to the next.
  SCOPED_TRACE(animal.Path());
  auto* clips = animal.GetComponent<platform::Animation>();
  ASSERT_NE(clips, nullptr) << "no clip player";
  // HasClip ignores the case of the clip's name, so clips imported as "Walk" or "Death" pass.
  for (const char* clip : {"walk", "death", "hit"}) EXPECT_TRUE(HasClip(*clips, clip)) << clip;
  auto* cry = animal.GetComponent<platform::AudioSource>();
  ASSERT_NE(cry, nullptr) << "no cry";
  EXPECT_TRUE(cry->clip);
  // Counted once: by its own tag, or by the one marker below it.
  const std::vector<SceneObject*> markers = AnimalsUnder(animal);
  // AnimalsUnder does not look at the animal itself, so an animal with the counted tag must have
  // nothing tagged below it. One with another tag needs exactly one marker as a direct child,
  // since TargetOf goes up a single step.
  if (animal.CompareTag(kAnimalTag)) {
    EXPECT_TRUE(markers.empty());
  } else {
    EXPECT_TRUE(animal.CompareTag(kWalkerTag) || animal.CompareTag(kSpookedTag)) << animal.tag();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->name(), kCountMarker);
    EXPECT_EQ(markers[0]->transform().parent(), &animal.transform());
  }

  // The component that handles the bite is what tells a charging dinosaur from the other animals
  // here. The rules for zones, tags and states below differ by it.
  const bool attacker = animal.GetComponent<AnimationEventCaller>() != nullptr;
  int headZones = 0, bodyZones = 0;
  // ASSERT inside the lambda leaves only the lambda: the faulty object is reported and the walk
  // goes on to its siblings and children.
  ForEachBelow(animal, [&](SceneObject& o) {
    auto* collider = o.GetComponent<platform::Collider>();
    auto* death = o.GetComponent<EnemyDeath>();
    auto* hit = o.GetComponent<Hit_Normal>();
    // An object with any one of the three is taken for a zone and must then have all of them. This
    // finds a collider that would swallow a bullet without effect as well as a death script that
    // nothing can strike.
    if (!collider && !death && !hit) return;
    SCOPED_TRACE(o.Path());
    // Every collider of an animal is a zone, and every zone is complete.
    EXPECT_TRUE(o.CompareTag(kZoneTag));
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger);
    ASSERT_NE(death, nullptr);
    ASSERT_NE(hit, nullptr);
    // Both scripts must point at this animal's root. A zone copied from another animal and not
    // wired again would have its hit handled on the wrong one.
    EXPECT_EQ(death->parentobject.get(), &animal) << "the zone would tidy away another root";
    EXPECT_EQ(hit->RootObject.get(), &animal);
    EXPECT_TRUE(death->scoreadd);
    EXPECT_EQ(death->deathType, AnimalType::Animation);
    // The names are looked up in the animal's own clips, so a zone cannot name an animation that
    // this species lacks.
    EXPECT_TRUE(clips->GetClip(death->deathanim)) << death->deathanim;
    EXPECT_TRUE(clips->GetClip(death->hitanim)) << death->hitanim;
    EXPECT_FALSE(hit->Sounds.empty());
    const bool head = animal_names::IsHeadZone(o.name());
    (head ? headZones : bodyZones) += 1;
    // On a pro level the body zones carry the flag and the head zones do not, so a shot at "Body"
    // fails the level while one at "Head" wins. On the other levels no zone may carry it.
    EXPECT_EQ(death->failedcall, headShotsOnly && !head);
    if (attacker) {
      // The rifle reads the body's tag on the zone's parent or grandparent.
      const Transform* parent = o.transform().parent();
      // Only two steps up are looked at, so putting a zone one level deeper in the model would
      // hide the tag from the rifle. The chain is read with care because a zone near the top may
      // have no grandparent.
      const Transform* grand = parent ? parent->parent() : nullptr;
      EXPECT_TRUE((parent && parent->object().CompareTag(kAttackerTag)) ||
                  (grand && grand->object().CompareTag(kAttackerTag)));
    }
  });
  // One lunge bites once: a charging dinosaur reaches for the player with one head zone.
  if (attacker) {
    EXPECT_EQ(headZones, 1);
  } else {
    EXPECT_GE(headZones, 2) << "head and neck";
  }
  EXPECT_GE(bodyZones, 1);
  // The paths are exact: both zones must be direct children of "Body" and carry these names, so
  // renaming a part of the model breaks the charge even though the zone itself still works.
  if (attacker) {
    // The charge's trigger volumes know a dinosaur by these two zones.
    EXPECT_NE(animal.transform().Find("Body/Headcollider"), nullptr);
    EXPECT_NE(animal.transform().Find("Body/Deathcollider"), nullptr);
    auto* states = animal.GetComponent<platform::Animator>();
    ASSERT_NE(states, nullptr);
    for (const char* state : {"RunJumpStart", "R_AttackMidAir", "IdleAtk1", "Death", "Run"})
      EXPECT_TRUE(states->HasState(state)) << state;
    auto* caller = animal.GetComponent<AnimationEventCaller>();
    // The bite script must drive this dinosaur's own animator and mover. With two chargers copied
    // from one model, a reference left on the other would make the wrong one react.
    EXPECT_EQ(caller->animator.get(), states);
    auto* charge = animal.GetComponent<AttackerMove>();
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(caller->attackerScript.get(), charge);
    // It is the first hit that switches this component on. Enabled from the start, the dinosaur
    // would charge before the player has fired.
    EXPECT_FALSE(charge->enabled()) << "it waits for its first hit";
    EXPECT_GT(charge->Speed, 0.0f);
    EXPECT_TRUE(states->HasState(charge->animation_name_walking));
  }
}

// What makes a guard: counted once, walking or standing, watched or not, with limbs that fall
// as a ragdoll and pass the bullet's damage to its hit points.
void ExpectGuard(SceneObject& guard) {
  // Follows the counting rule of ExpectHuntable but none of its zone rules, because a guard takes
  // damage through hit points and falls as a ragdoll instead of playing a death clip.
  SCOPED_TRACE(guard.Path());
  EXPECT_TRUE(guard.CompareTag(kGuardTag));
  EXPECT_EQ(guard.layer(), kIgnoreRaycastLayer) << "its capsule and volume would stop bullets";
  const std::vector<SceneObject*> markers = AnimalsUnder(guard);
  ASSERT_EQ(markers.size(), 1u) << "a guard counts once";
  EXPECT_EQ(markers[0]->name(), kCountMarker);
  EXPECT_EQ(markers[0]->transform().parent(), &guard.transform());

  ASSERT_NE(guard.GetComponent<platform::CharacterController>(), nullptr);
  bool watchVolume = false;
  // The character controller is itself a collider, so it is excluded by type; what is looked for
  // is a separate trigger on the root, in which a watcher can stand.
  for (auto* c : guard.GetComponents<platform::Collider>())
    watchVolume = watchVolume || (c->isTrigger && !dynamic_cast<platform::CharacterController*>(c));
  EXPECT_TRUE(watchVolume) << "no trigger volume for the watch rule";
  ASSERT_NE(guard.GetComponent<Enemy>(), nullptr);
  ASSERT_NE(guard.GetComponent<WatchedBy>(), nullptr);
  auto* damage = guard.GetComponent<DamageManager>();
  ASSERT_NE(damage, nullptr);
  EXPECT_GT(damage->hp, 0);
  ASSERT_NE(guard.GetComponent<StairDismount>(), nullptr);
  auto* ragdoll = guard.GetComponent<platform::Ragdoll>();
  ASSERT_NE(ragdoll, nullptr);
  auto* states = guard.GetComponent<platform::Animator>();
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(ragdoll->animator.get(), states);
  for (const char* state : {"Walk", "Fire", "death", "Idle"})
    EXPECT_TRUE(states->HasState(state)) << state;

  int heads = 0, limbs = 0;
  float headDamage = 0;
  // Gathers the damage share of each zone a chest shot can land on, to be compared with the hit
  // points once the walk is over.
  std::vector<float> chest;  // the zones a shot at the chest meets
  ForEachBelow(guard, [&](SceneObject& o) {
    // The root is skipped because its capsule and watch volume are not limbs and must not meet the
    // rules that follow. Objects with neither a body nor a collider, such as the counting marker,
    // are passed over next.
    if (&o == &guard) return;
    auto* body = o.GetComponent<platform::Rigidbody>();
    auto* collider = o.GetComponent<platform::Collider>();
    if (!body && !collider) return;
    SCOPED_TRACE(o.Path());
    ++limbs;
    // A limb needs both parts: the collider receives the bullet while the guard lives, and the
    // body lets it fall afterwards.
    ASSERT_NE(body, nullptr);
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(body->isKinematic) << "the animation moves the limbs until the fall";
    EXPECT_FALSE(collider->isTrigger);
    EXPECT_TRUE(o.CompareTag(kSpookedTag));
    EXPECT_NE(o.layer(), kIgnoreRaycastLayer);
    EXPECT_NE(o.GetComponent<platform::MeshRenderer>(), nullptr) << "an unseen limb";
    // Every limb but the hips hangs from the limb above it.
    const Transform* parent = o.transform().parent();
    ASSERT_NE(parent, nullptr);
    auto* joint = o.GetComponent<platform::Joint>();
    // The limb directly below the root is the top of the ragdoll and has no joint. Each of the
    // others must be joined to the body of its own parent, so that the joints follow the
    // hierarchy; joined elsewhere, the limbs would be pulled out of shape in the fall.
    if (parent == &guard.transform()) {
      EXPECT_EQ(joint, nullptr);
    } else {
      ASSERT_NE(joint, nullptr);
      EXPECT_EQ(joint->connectedBody.get(), parent->object().GetComponent<platform::Rigidbody>());
    }
    auto* head = o.GetComponent<Hit_Head>();
    auto* trunk = o.GetComponent<Hit_Body>();
    // After this, a limb that is not the head has a Hit_Body, which the else branch dereferences
    // without asking again.
    ASSERT_TRUE(head || trunk) << "a limb the bullet does nothing to";
    if (head) {
      ++heads;
      // The value 2 is kept for the head: the trunk's zones may have any other, but not this one.
      EXPECT_EQ(head->Suffix, 2);
      EXPECT_EQ(head->damageManage.get(), damage);
      EXPECT_EQ(head->RootObject.get(), &guard);
      headDamage = head->DamageMult;
    } else {
      // Damage from all limbs must reach the one DamageManager on this guard's root, so that hits
      // on different limbs count against the same hit points.
      EXPECT_NE(trunk->Suffix, 2);
      EXPECT_EQ(trunk->damageManage.get(), damage);
      EXPECT_EQ(trunk->RootObject.get(), &guard);
      // Seen from the side, the upper arm covers the chest: a shot there is a chest shot.
      if (o.name() == "Torso" || o.name().rfind("Arm ", 0) == 0) chest.push_back(trunk->DamageMult);
      EXPECT_GT(trunk->DamageMult, 0.0f);
    }
  });
  EXPECT_EQ(heads, 1);
  EXPECT_GE(limbs, 10);
  // A rifle round to the head or the chest is enough.
  const Gun* gun = guard.scene().FindObjectOfType<Gun>();
  ASSERT_NE(gun, nullptr);
  const auto* round = gun->Bullets->GetComponent<AS_Bullet>();
  // The product is cut to a whole number before it is compared. With a share of 0.7 and a round of
  // 99 the result is 69.3, taken as 69, which would not be enough for 70 hit points. Keep this in
  // mind when changing a share, the round or the hit points.
  EXPECT_GE(static_cast<int>(headDamage * static_cast<float>(round->Damage)), damage->hp);
  // At least the torso and two arm parts, so that an arm missing from the model or named
  // differently is noticed instead of quietly not being checked.
  ASSERT_GE(chest.size(), 3u);
  for (const float share : chest)
    EXPECT_GE(static_cast<int>(share * static_cast<float>(round->Damage)), damage->hp);
}

TEST(GameplayScenesTest, EveryTargetCanBeKilledAndCountsOnce) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    GameManager* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);

    // Sets of species without their numbers: three deer add one entry. The sizes checked at the
    // end therefore ask for variety and not for numbers of animals.
    std::set<std::string> animals, attackers, walkers;
    int guards = 0;
    for (const List& list : ListsOf(*gm)) {
      SCOPED_TRACE(list.field);
      for (size_t i = 0; i < list.entries->size(); ++i) {
        SCOPED_TRACE("Level " + std::to_string(i + 1));
        int charging = 0, humans = 0, others = 0;
        for (SceneObject* t : TargetsUnder(*(*list.entries)[i].levelToOpen)) {
          // Guards are sorted out first because they have neither the clips nor the zones that
          // ExpectHuntable demands.
          if (IsGuard(*t)) {
            ExpectGuard(*t);
            ++humans;
            continue;
          }
          ++others;
          // The helicopter list is the one whose levels forbid body kills, so the same flag serves
          // as headShotsOnly.
          ExpectHuntable(*t, list.fromHelicopter);
          if (t->GetComponent<AnimationEventCaller>()) {
            attackers.insert(SpeciesOf(*t));
            ++charging;
          } else if (t->CompareTag(kWalkerTag)) {
            walkers.insert(SpeciesOf(*t));
          } else {
            animals.insert(SpeciesOf(*t));
          }
        }
        guards += humans;
        // The hit counter is shared by the level: one attacker a level keeps it meaningful.
        EXPECT_LE(charging, 1);
        // Guards count down and animals count up: they never share a level.
        EXPECT_TRUE(humans == 0 || others == 0);
        // Charging dinosaurs and guards belong to the jungle and safari hunts.
        if (list.timed || list.fromHelicopter) {
          EXPECT_EQ(charging, 0);
          EXPECT_EQ(humans, 0);
        }
      }
    }
    EXPECT_GE(animals.size(), 5u);
    // Exactly two, not at least two: adding a third species of charging or walking dinosaur to the
    // scenes means changing these lines.
    EXPECT_EQ(attackers.size(), 2u);
    EXPECT_EQ(walkers.size(), 2u);
    EXPECT_GE(guards, 10);

    // Free roam only brings animals that never charge.
    std::vector<SceneObject*> roaming = AnimalsUnder(*gm->freeRoamAnimals);
    // The templates are checked together with the animals already placed, since a fault in a
    // template would be carried into each animal made from it.
    for (const auto& templ : gm->Animals) roaming.push_back(templ.get());
    for (SceneObject* a : roaming) {
      ExpectHuntable(*a, false);
      EXPECT_EQ(a->GetComponent<AnimationEventCaller>(), nullptr) << a->Path();
    }
    EXPECT_NE(loaded.scene().FindObjectOfType<CounterIncrement>(), nullptr);
  }
}

// Whether the ground lets a ray from `eye` reach `point` (other targets may stand in the way).
bool GroundClear(platform::Scene& scene, const SceneObject& terrain, const Vec3& eye,
                 const Vec3& point) {
  // Looks at the first hit only. With no hit at all, or with something other than the terrain in
  // front, the ground is not to blame and the point passes. Terrain struck in the last 3 units
  // passes too: for a point 100 away a hit at 98 is fine, one at 90 is a hill in between.
  platform::RaycastHit hit;
  const Vec3 d = point - eye;
  if (!platform::Physics::Raycast(scene, eye, d.Normalized(), &hit, d.Length())) return true;
  return &hit.collider->object() != &terrain || hit.distance > d.Length() - 3;
}

// Runs no frame: levels are switched on by hand one at a time and the rays are cast into the scene
// as it was loaded. Moving targets are therefore judged where they start.
TEST(GameplayScenesTest, TargetsStandOnTheGroundInPlainSight) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    platform::Scene& scene = loaded.scene();
    GameManager* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);
    SceneObject* terrain = scene.Find("Terrain");
    ASSERT_NE(terrain, nullptr);
    auto* ground = terrain->GetComponent<platform::TerrainCollider>();
    ASSERT_NE(ground, nullptr);

    // Rays stop at the ground.
    const Vec3 middle = gm->jeep->transform().position();
    // The position is read before the jeep is switched off. Left on, it would be the first thing
    // the ray from above meets, and it could block sight lines in the levels.
    gm->jeep->SetActive(false);  // parked away in every mode but safari
    platform::RaycastHit down;
    ASSERT_TRUE(platform::Physics::Raycast(scene, middle + Vec3(0, 500, 0), Vec3(0, -1, 0), &down));
    EXPECT_EQ(&down.collider->object(), terrain);
    // The ray and the height lookup must agree, because the checks below measure floating objects
    // with the lookup while the shots are judged with rays.
    EXPECT_NEAR(down.point.y, ground->HeightAt(middle.x, middle.z), 0.05f);

    for (const List& list : ListsOf(*gm)) {
      SCOPED_TRACE(list.field);
      // The helicopter is there only for the list that is played from it, so a part of it standing
      // between the seat and a target is noticed, and it does not hang in the way of the others.
      gm->Helicopter->SetActive(list.fromHelicopter);
      for (size_t i = 0; i < list.entries->size(); ++i) {
        SCOPED_TRACE("Level " + std::to_string(i + 1));
        const GameManager::LevelManager& e = (*list.entries)[i];
        const Vec3 feet = list.fromHelicopter ? gm->playerPositionInHelicopter : e.playerPosition;
        if (!list.fromHelicopter) {
          EXPECT_NEAR(feet.y, ground->HeightAt(feet.x, feet.z), 0.1f) << "the player floats";
        }
        const Vec3 eye = EyeOf(*gm, list, e);
        // Only one level is open at a time; it is closed again at the end of the loop. If they
        // stayed open, targets of earlier levels could stand in the line of a later shot.
        e.levelToOpen->SetActive(true);
        for (SceneObject* a : TargetsUnder(*e.levelToOpen)) {
          const Vec3 at = a->transform().position();
          EXPECT_NEAR(at.y, ground->HeightAt(at.x, at.z), 0.05f) << a->Path() << " floats";
          SceneObject* body = BodyZone(*a);
          ASSERT_NE(body, nullptr) << a->Path();
          // The ray goes to the body zone but may strike any part of the same target first, such
          // as the head or a limb. Ground or another target in front means that the first hunt
          // from this spot cannot be won with a plain shot.
          SceneObject* struck = FirstStruck(scene, eye, body->transform().position());
          ASSERT_NE(struck, nullptr) << a->Path() << ": the shot meets nothing";
          EXPECT_TRUE(IsBelow(*struck, *a))
              << a->Path() << ": the shot meets " << struck->Path() << " first";
        }
        // Every waypoint lies on the ground where the player can see it.
        if (const Transform* paths = e.levelToOpen->transform().Find("Paths")) {
          // Not each level has a "Paths" object. Where it exists it holds one child per route with
          // the waypoints below that, which is why there are two loops. The sight line ends 1 unit
          // above a waypoint, so that the ground at its foot does not count as cover.
          for (const Transform* route : paths->children())
            for (const Transform* point : route->children()) {
              const Vec3 p = point->position();
              EXPECT_NEAR(p.y, ground->HeightAt(p.x, p.z), 0.05f) << point->object().Path();
              EXPECT_TRUE(GroundClear(scene, *terrain, eye, p + Vec3::Up()))
                  << point->object().Path() << " is out of sight";
            }
        }
        e.levelToOpen->SetActive(false);
      }
    }
  }
}

// Checks only the first scene, and nearly all of it before any frame has run, so what is tested is
// what the file holds. The last few lines run one frame and look at what the scripts have
// connected by then.
TEST(GameplayScenesTest, PlayerRigIsWired) {
  LoadedScene loaded(kScenes[0].file, GameManager::LevelType::JungleMode);
  ASSERT_TRUE(loaded.loaded) << loaded.error;
  platform::Scene& scene = loaded.scene();
  ASSERT_NE(loaded.gm, nullptr);
  SceneObject* player = loaded.gm->player.get();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player, scene.Find("Player"));
  EXPECT_TRUE(player->CompareTag("Player"));
  EXPECT_NE(player->GetComponent<platform::CharacterController>(), nullptr);
  EXPECT_NE(player->GetComponent<FPSInputController>(), nullptr);

  auto* view = player->GetComponent<platform::FPSController>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->viewCamera);
  SceneObject& eye = view->viewCamera->object();
  EXPECT_EQ(eye.name(), "Main Camera");
  EXPECT_TRUE(eye.CompareTag("MainCamera"));
  EXPECT_EQ(eye.transform().parent(), &player->transform());
  EXPECT_NE(eye.GetComponent<platform::AudioListener>(), nullptr);

  auto* holder = player->GetComponent<platform::WeaponHolder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->camera.get(), view->viewCamera.get());
  Gun* gun = scene.FindObjectOfType<Gun>();
  ASSERT_NE(gun, nullptr);
  ASSERT_EQ(holder->weapons.size(), 1u);
  EXPECT_EQ(holder->weapons[0].get(), gun);
  EXPECT_TRUE(IsBelow(gun->object(), *player));

  // The weapon camera draws the rifle and nothing else; the view draws all but the rifle.
  ASSERT_TRUE(view->weaponCamera);
  EXPECT_NE(view->weaponCamera.get(), view->viewCamera.get());
  // Turns the layer number into its bit: a rifle on layer 8 has the mask 256. The weapon camera
  // must have exactly this bit and the view camera must lack it, or the rifle would be drawn twice
  // or not at all.
  const uint32_t rifleLayer = 1u << gun->object().layer();
  EXPECT_NE(gun->object().layer(), 0);
  EXPECT_EQ(view->weaponCamera->layerMask(), rifleLayer);
  EXPECT_EQ(view->viewCamera->layerMask() & rifleLayer, 0u);
  // The higher depth draws later, so the rifle goes over the world. Not clearing the colour keeps
  // the picture the view camera has already drawn beneath it.
  EXPECT_GT(view->weaponCamera->depth, view->viewCamera->depth);
  EXPECT_FALSE(view->weaponCamera->clearColor);
  // Layers are set per object, so a single part left on another layer would drop out of the weapon
  // camera's picture and show up in the world view.
  ForEachBelow(gun->object(), [&](SceneObject& part) {
    EXPECT_EQ(part.layer(), gun->object().layer()) << part.Path();
  });

  // The rifle.
  EXPECT_EQ(gun->NormalCamera.get(), view->viewCamera.get());
  EXPECT_EQ(gun->rayCastOrigin.get(), &eye);
  // The check that follows runs over the list backwards, so it passes when the angles go down from
  // first to last: 40, 20, 10 is accepted, 20, 40 is not. The first step must also be narrower
  // than the unscoped view.
  ASSERT_GE(gun->ZoomFOVLists.size(), 2u);
  EXPECT_TRUE(std::is_sorted(gun->ZoomFOVLists.rbegin(), gun->ZoomFOVLists.rend()))
      << "each zoom step narrows the view";
  EXPECT_LT(gun->ZoomFOVLists.front(), view->viewCamera->fieldOfView);
  for (const auto* sound : {&gun->SoundGunFire, &gun->SoundBoltStart, &gun->SoundBoltEnd,
                            &gun->SoundReloadStart, &gun->SoundReloadEnd})
    EXPECT_TRUE(*sound);
  EXPECT_TRUE(gun->CrosshairImg && gun->CrosshairZoom);
  EXPECT_NE(gun->GetComponent<platform::AudioSource>(), nullptr);
  auto* poses = gun->GetComponent<platform::Animation>();
  ASSERT_NE(poses, nullptr);
  for (const std::string* pose :
       {&gun->IdlePose, &gun->ShootPose, &gun->ReloadPose, &gun->BoltPose})
    EXPECT_TRUE(poses->GetClip(*pose)) << *pose;
  ASSERT_TRUE(loaded.ui && loaded.ui->ScopeZoomSlider);
  // The slider's value is an index into the zoom list, so its end is the number of steps less one:
  // three steps give 2. A step added to the rifle needs the slider changed with it.
  EXPECT_EQ(loaded.ui->ScopeZoomSlider->maxValue, static_cast<float>(gun->ZoomFOVLists.size() - 1))
      << "the zoom slider ends at the last zoom step";

  // The bullet: a body that flies straight, struck by nothing of its own kind or of the
  // player's, in a template that waits switched off.
  ASSERT_TRUE(gun->Bullets);
  EXPECT_FALSE(gun->Bullets->activeInHierarchy());
  auto* bullet = gun->Bullets->GetComponent<AS_Bullet>();
  ASSERT_NE(bullet, nullptr);
  auto* flight = gun->Bullets->GetComponent<platform::Rigidbody>();
  ASSERT_NE(flight, nullptr);
  EXPECT_FALSE(flight->useGravity);
  EXPECT_FALSE(gun->Bullets->CompareTag(SceneObject::kUntagged)) << "it would pass the ground";
  // A bullet with the zone tag could be taken for part of an animal. The line above rules out an
  // untagged one as well, so it needs a tag of its own.
  EXPECT_FALSE(gun->Bullets->CompareTag(kZoneTag));
  EXPECT_NE(std::find(bullet->IgnoreTag.begin(), bullet->IgnoreTag.end(), "Player"),
            bullet->IgnoreTag.end());

  ASSERT_TRUE(gun->Shell);
  EXPECT_FALSE(gun->Shell->activeInHierarchy());
  EXPECT_NE(gun->Shell->GetComponent<platform::Rigidbody>(), nullptr);
  auto* shellShape = gun->Shell->GetComponent<platform::BoxCollider>();
  ASSERT_NE(shellShape, nullptr);
  EXPECT_LT(std::max({shellShape->size.x, shellShape->size.y, shellShape->size.z}), 0.1f);
  // In this mask a set bit means that bullets strike the layer, in spite of the word "ignore" in
  // its name. The bit of the spent case's layer must be clear, and the same is asked below of the
  // player's body and bite volume.
  EXPECT_EQ(AS_Bullet::ignoreWalkThru & (1u << gun->Shell->layer()), 0u)
      << "bullets would strike the cases";
  ASSERT_TRUE(gun->ShellSpawn);
  EXPECT_TRUE(IsBelow(*gun->ShellSpawn, gun->object()));

  // Bullets and the rifle's rays pass through the player's body and its bite volume.
  auto* body = player->GetComponent<platform::CharacterController>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(AS_Bullet::ignoreWalkThru & (1u << player->layer()), 0u);
  // Bullets and aiming rays use separate masks, so the player's layer has to be missing from both.
  // With only one of them right, either the round or the aim would stop at the player's own
  // capsule.
  EXPECT_EQ(platform::kDefaultRaycastLayers & (1u << player->layer()), 0u);
  SceneObject* checker = nullptr;
  // Matches part of the name, so a prefix or suffix on the object does no harm; should several
  // match, the last one visited is taken.
  ForEachBelow(*player, [&](SceneObject& o) {
    if (o.name().find("PlayerHitChecker") != std::string::npos) checker = &o;
  });
  ASSERT_NE(checker, nullptr);
  auto* bite = checker->GetComponent<platform::Collider>();
  ASSERT_NE(bite, nullptr);
  EXPECT_TRUE(bite->isTrigger);
  // The tag is one the bullet is told to ignore, which backs up the layer check on the volume.
  EXPECT_TRUE(checker->CompareTag("Player"));
  EXPECT_EQ(AS_Bullet::ignoreWalkThru & (1u << checker->layer()), 0u);

  // The scope's open and close animation.
  SceneObject* gunView = scene.Find("GunView");
  ASSERT_NE(gunView, nullptr);
  auto* scope = gunView->GetComponent<platform::Animator>();
  ASSERT_NE(scope, nullptr);
  EXPECT_TRUE(scope->HasState("ScopeOpen"));
  EXPECT_TRUE(scope->HasState("ScopeClose"));

  // After the first frame the HUD holds the rifle through the rig.
  loaded.engine.RunFrame();
  // The holder has a current weapon only after the scripts have run, so this cannot be asked of
  // the file alone.
  EXPECT_EQ(holder->current(), gun);
  EXPECT_TRUE(gun->Active);
  ASSERT_TRUE(loaded.ui->fpsinput);
  EXPECT_EQ(loaded.ui->fpsinput->gunHanddle.get(), holder);
}

TEST(GameplayScenesTest, EveryHudButtonRunsTheOperationItIsNamedAfter) {
  // Each operation, and the panel its first button sits on.
  struct Operation {
    const char* name;
    // A pointer to the member lets one table serve both scenes: it is written before any scene
    // exists and is resolved against each scene's own controller with ui->*op.panel.
    platform::Ref<SceneObject> UIController::*panel;
  };
  const Operation operations[] = {
      {"Fire", &UIController::InGameUI},
      {"ScopeToggle", &UIController::InGameUI},
      {"PauseGame", &UIController::InGameUI},
      {"HowToPlayOff", &UIController::objectiveObject},
      {"ResumeGame", &UIController::PauseUI},
      {"Restart", &UIController::PauseUI},
      {"BackToMM", &UIController::PauseUI},
      {"LoadNextLevel", &UIController::LevelCompleteP},
      {"ClaimUnlockedGun", &UIController::gunUnlockedPanel},
      {"StartGame", &UIController::showCamUI},
  };
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    ASSERT_NE(ui, nullptr);

    // Every button of the HUD: "Restart 2" runs Restart as "Restart" does. The sound button
    // alone works the HUD's sound switch.
    std::map<std::string, int> buttons;
    ForEachBelow(ui->object(), [&](SceneObject& o) {
      auto* b = o.GetComponent<platform::Button>();
      if (!b) return;
      SCOPED_TRACE(o.Path());
      // Handled apart because its click goes to another component and its name is not that of a
      // method on the controller, which the rules for the other buttons demand.
      if (o.name() == kSoundButton) {
        ++buttons[kSoundButton];
        const auto& targets = b->onClick.targets();
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0].object.get(), &ui->object());
        EXPECT_EQ(targets[0].component, "AudioTurnOffGamePause");
        EXPECT_EQ(targets[0].method, "SoundOnOffButtonInGameUI");
        return;
      }
      // Takes the name up to the first space: "Restart 2" gives "Restart" with the suffix "2". A
      // name without a space is taken whole, because the search then returns the largest possible
      // length.
      const std::string operation = o.name().substr(0, o.name().find(' '));
      ++buttons[operation];
      if (operation != o.name()) {
        const std::string suffix = o.name().substr(operation.size() + 1);
        EXPECT_EQ(suffix.find_first_not_of("0123456789"), std::string::npos);
      }
      const auto& targets = b->onClick.targets();
      ASSERT_EQ(targets.size(), 1u);
      EXPECT_EQ(targets[0].object.get(), &ui->object());
      EXPECT_EQ(targets[0].component, "UIController");
      // The method called must be the one in the button's name, and it must be known to the
      // controller's type by that name. The link is by text, so a method that is renamed or not
      // registered would otherwise show only when the button is pressed.
      EXPECT_EQ(targets[0].method, operation);
      EXPECT_NE(UIController::StaticType().FindMethod(operation), nullptr);
      EXPECT_TRUE(b->interactable);
    });
    for (const Operation& op : operations) {
      SCOPED_TRACE(op.name);
      // The index operator adds a missing name with 0, so a button that does not exist fails this
      // comparison instead of throwing.
      EXPECT_GE(buttons[op.name], 1);
      SceneObject* found = nullptr;
      // Looks for the exact name without a number, so the button checked against the panel in the
      // table is the unnumbered one. Its numbered copies may sit on other panels.
      ForEachBelow(ui->object(), [&](SceneObject& o) {
        if (!found && o.name() == op.name && o.GetComponent<platform::Button>()) found = &o;
      });
      ASSERT_NE(found, nullptr);
      const SceneObject* panel = (ui->*op.panel).get();
      ASSERT_NE(panel, nullptr);
      EXPECT_TRUE(IsBelow(*found, *panel)) << found->Path();
    }
    EXPECT_EQ(buttons[kSoundButton], 1);
    EXPECT_GE(buttons["Restart"], 3) << "pause, complete and failed panels";
    EXPECT_GE(buttons["BackToMM"], 3);

    // The objective panel opens the level; closing it brings the controls.
    loaded.engine.RunFrame();
    EXPECT_TRUE(ui->objectiveObject->activeInHierarchy());
    platform::Button* fire = platform::Button::FindByName(loaded.scene(), "Fire");
    // Either answer is accepted while the objective is up: the button is not found, or it is found
    // but cannot be pressed.
    EXPECT_TRUE(fire == nullptr || !fire->CanClick());
    platform::Button* close = platform::Button::FindByName(loaded.scene(), "HowToPlayOff");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->Click());
    // Looked up again because the first search was allowed to find nothing while the controls were
    // hidden.
    fire = platform::Button::FindByName(loaded.scene(), "Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->CanClick());
    // The panel itself goes once its elements have left.
    support::RunFor(loaded.engine, 1);
    EXPECT_FALSE(ui->objectiveObject->activeInHierarchy());
  }
}

// Where an element of a panel stands: its anchored position, scale and picture alpha.
struct Pose {
  Vec3 position;
  Vec3 scale;
  // Elements without a picture keep 1 on both sides of a comparison and those without a rectangle
  // keep a zero position, so a part that an element lacks does not make two poses differ.
  float alpha = 1;
};

Pose PoseOf(SceneObject& o) {
  Pose p;
  if (auto* rect = o.GetComponent<platform::RectTransform>()) p.position = rect->anchoredPosition;
  p.scale = o.transform().localScale();
  if (auto* image = o.GetComponent<platform::Image>()) p.alpha = image->color.a;
  return p;
}

bool SamePose(const Pose& a, const Pose& b) {
  // All three parts must agree. The position may be off by 0.01 and scale and alpha by a
  // thousandth, which absorbs the rounding of a finished tween but not one that stopped short.
  return Vec3::Distance(a.position, b.position) < 0.01f &&
         Vec3::Distance(a.scale, b.scale) < 1e-3f && std::fabs(a.alpha - b.alpha) < 1e-3f;
}

// Every element a panel's entry animation moves, each once.
std::vector<SceneObject*> AnimatedElements(const OnEnableUIAnimation& anim) {
  // Empty references are kept as null so that the caller can report a hole in the lists. An
  // element listed under two kinds comes out twice, which the panel test uses to find it.
  std::vector<SceneObject*> out;
  for (const auto* list : {&anim._rect_left, &anim._rect_right, &anim._rect_Up, &anim._rect_down})
    for (const auto& r : *list) out.push_back(r ? &r->object() : nullptr);
  for (const auto& o : anim._transform_scale) out.push_back(o.get());
  for (const auto& i : anim._img_fade) out.push_back(i ? &i->object() : nullptr);
  return out;
}

// Where the elements of a panel rest: as the scene has them, or, once the panel has been
// shown (the objective is, on loading), as the animation took them then.
void RestPoses(const OnEnableUIAnimation& anim, std::map<SceneObject*, Pose>& rest) {
  // Works in two steps. First the present poses are taken, which is right for a panel not shown
  // yet. Then, if the animation has recorded its values, those replace them, because by now the
  // elements stand at their start poses. Results are added to the map, so several panels can share
  // it.
  for (SceneObject* e : AnimatedElements(anim))
    if (e) rest[e] = PoseOf(*e);
  if (!anim.getvalue) return;
  const std::pair<const std::vector<platform::Ref<platform::RectTransform>>*,
                  const std::vector<Vec3>*>
      slides[] = {{&anim._rect_left, &anim._get_anchorpos_left},
                  {&anim._rect_right, &anim._get_anchorpos_right},
                  {&anim._rect_Up, &anim._get_anchorpos_up},
                  {&anim._rect_down, &anim._get_anchorpos_down}};
  for (const auto& [rects, at] : slides) {
    // The recorded values are matched to the elements by index, so both lists must be of equal
    // length before they are read side by side.
    ASSERT_EQ(rects->size(), at->size());
    for (size_t i = 0; i < rects->size(); ++i)
      if ((*rects)[i]) rest[&(*rects)[i]->object()].position = (*at)[i];
  }
  // Replaces the scale alone and leaves position and alpha as read above, since each kind of
  // animation records just the part it moves. The pictures that fade are treated in the same way
  // below.
  ASSERT_EQ(anim._transform_scale.size(), anim._get_scale.size());
  for (size_t i = 0; i < anim._get_scale.size(); ++i)
    if (anim._transform_scale[i]) rest[anim._transform_scale[i].get()].scale = anim._get_scale[i];
  ASSERT_EQ(anim._img_fade.size(), anim._get_color.size());
  for (size_t i = 0; i < anim._get_color.size(); ++i)
    if (anim._img_fade[i]) rest[&anim._img_fade[i]->object()].alpha = anim._get_color[i].a;
}

TEST(GameplayScenesTest, HudPanelsBringTheirElementsInOneByOne) {
  struct PanelCase {
    const char* field;
    platform::Ref<SceneObject> UIController::*panel;
  };
  const PanelCase panels[] = {
      {"objectiveObject", &UIController::objectiveObject},
      {"PauseUI", &UIController::PauseUI},
      {"LevelCompleteP", &UIController::LevelCompleteP},
      {"LevelFailedP", &UIController::LevelFailedP},
      {"gunUnlockedPanel", &UIController::gunUnlockedPanel},
  };
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    ASSERT_NE(ui, nullptr);

    // Keyed by element, so the panels do not overwrite each other. It is filled for all panels
    // before any button is pressed, because once a panel has opened its elements no longer stand
    // at rest.
    std::map<SceneObject*, Pose> rest;
    for (const PanelCase& pc : panels) {
      SCOPED_TRACE(pc.field);
      SceneObject* panel = (ui->*pc.panel).get();
      ASSERT_NE(panel, nullptr);
      auto* anim = panel->GetComponent<OnEnableUIAnimation>();
      ASSERT_NE(anim, nullptr);
      EXPECT_EQ(anim->go.get(), panel) << "a close hides the panel itself";
      // Each kind runs exactly when it has elements, and takes time to do it.
      const struct {
        bool on;
        size_t count;
        float seconds;
      } kinds[] = {
          {anim->_is_left, anim->_rect_left.size(), anim->moveSpeedLeft},
          {anim->_is_right, anim->_rect_right.size(), anim->moveSpeedRight},
          {anim->_is_up, anim->_rect_Up.size(), anim->moveSpeedUp},
          {anim->_is_down, anim->_rect_down.size(), anim->moveSpeedDown},
          {anim->_is_scale, anim->_transform_scale.size(), anim->scaleSpeed},
          {anim->_is_fade, anim->_img_fade.size(), anim->fadeSpeed},
      };
      for (const auto& k : kinds) {
        // Checked both ways: a flag without elements would run for nothing, and elements without
        // the flag would never move in.
        EXPECT_EQ(k.on, k.count > 0);
        if (k.on) {
          EXPECT_GT(k.seconds, 0.0f);
        }
      }
      const std::vector<SceneObject*> elements = AnimatedElements(*anim);
      EXPECT_FALSE(elements.empty());
      // Serves two checks. An insertion that fails means the element is in more than one list,
      // where two tweens would pull at it; afterwards the set tells whether each button of the
      // panel is among the moving elements.
      std::set<SceneObject*> seen;
      for (SceneObject* e : elements) {
        ASSERT_NE(e, nullptr) << "an element of the entry is not wired";
        EXPECT_TRUE(IsBelow(*e, *panel)) << e->Path();
        EXPECT_TRUE(seen.insert(e).second) << e->Path() << " moves twice";
      }
      RestPoses(*anim, rest);
      // Every button of the panel arrives with the rest.
      ForEachBelow(*panel, [&](SceneObject& o) {
        if (o.GetComponent<platform::Button>()) {
          EXPECT_TRUE(seen.count(&o)) << o.Path();
        }
      });
      EXPECT_GE(anim->_transform_scale.size() + anim->_rect_left.size(), 1u);
    }

    // The objective opens the level; the pause panel opens on a stopped game. Both arrive from
    // their start poses and settle where the scene put their elements, in real time.
    auto arrives = [&](SceneObject* panel) {
      SCOPED_TRACE(panel->Path());
      auto* anim = panel->GetComponent<OnEnableUIAnimation>();
      const std::vector<SceneObject*> elements = AnimatedElements(*anim);
      ASSERT_TRUE(panel->activeInHierarchy());
      int away = 0;
      // Compares before any frame has run since the panel opened, when all elements should have
      // been put at their start poses. This is why `arrives` must be called right after the panel
      // is shown and not a frame later.
      for (SceneObject* e : elements) away += SamePose(PoseOf(*e), rest[e]) ? 0 : 1;
      EXPECT_EQ(away, static_cast<int>(elements.size())) << "every element starts away";
      // 120 frames are 2 seconds, which must cover the longest entry. The pause panel is checked
      // with the time scale at 0, so an animation that used scaled time would still be at its
      // start here.
      loaded.engine.RunFrames(120);
      for (SceneObject* e : elements) {
        const Pose now = PoseOf(*e), was = rest[e];
        EXPECT_TRUE(SamePose(now, was))
            << e->Path() << " at (" << now.position.x << ", " << now.position.y << ") scale "
            << now.scale.x << " alpha " << now.alpha << ", rest (" << was.position.x << ", "
            << was.position.y << ") scale " << was.scale.x << " alpha " << was.alpha;
      }
    };
    arrives(ui->objectiveObject.get());
    platform::Button* hunt = platform::Button::FindByName(loaded.scene(), "HowToPlayOff");
    ASSERT_NE(hunt, nullptr);
    ASSERT_TRUE(hunt->Click());
    platform::Button* pause = platform::Button::FindByName(loaded.scene(), "PauseGame");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->Click());
    EXPECT_EQ(loaded.engine.time().TimeScale(), 0.0f);
    arrives(ui->PauseUI.get());
  }
}

// Where the elements of a panel end up when it closes: slid off by the offset, shrunk to
// nothing or faded out, each as its kind sends it.
std::map<SceneObject*, Pose> ExitPoses(const OnEnableUIAnimation& anim,
                                       const std::map<SceneObject*, Pose>& rest) {
  // Starts from the rest poses and changes only the part each kind moves. With a resting x of 100
  // and an offset of 800, an element of the left list ends at -700 and one of the right list at
  // 900, with scale and alpha as they were.
  std::map<SceneObject*, Pose> out = rest;
  const std::pair<const std::vector<platform::Ref<platform::RectTransform>>*, Vec3> slides[] = {
      {&anim._rect_left, {-1, 0, 0}},
      {&anim._rect_right, {1, 0, 0}},
      {&anim._rect_Up, {0, 1, 0}},
      {&anim._rect_down, {0, -1, 0}}};
  for (const auto& [rects, away] : slides)
    for (const auto& r : *rects)
      if (r) out[&r->object()].position = out[&r->object()].position + away * anim._move_offset;
  for (const auto& o : anim._transform_scale)
    if (o) out[o.get()].scale = Vec3::Zero();
  for (const auto& i : anim._img_fade)
    if (i) out[&i->object()].alpha = 0;
  return out;
}

TEST(GameplayScenesTest, ClosedPanelsPlayTheirElementsOutBeforeTheyGo) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    ASSERT_NE(ui, nullptr);
    // A failed ASSERT leaves this lambda only, so the test goes on after a button that was not
    // found; its name in the message tells which one it was.
    auto tap = [&](const char* name) {
      platform::Button* b = platform::Button::FindByName(loaded.scene(), name);
      ASSERT_NE(b, nullptr) << name;
      ASSERT_TRUE(b->Click()) << name;
    };

    // The panel's close button sends every element out over the exit's time, the panel still
    // up; only once all of them have left does it go.
    auto leaves = [&](SceneObject* panel, const char* close) {
      SCOPED_TRACE(panel->Path());
      auto* anim = panel->GetComponent<OnEnableUIAnimation>();
      ASSERT_NE(anim, nullptr);
      ASSERT_TRUE(panel->activeInHierarchy());
      std::map<SceneObject*, Pose> rest;
      RestPoses(*anim, rest);
      const std::map<SceneObject*, Pose> gone = ExitPoses(*anim, rest);
      const std::vector<SceneObject*> elements = AnimatedElements(*anim);
      // The panel must have settled before it is closed. Otherwise an element still arriving would
      // later pass for one that is leaving.
      for (SceneObject* e : elements) ASSERT_TRUE(SamePose(PoseOf(*e), rest[e])) << e->Path();
      // What a press in the middle of the fire button reaches.
      auto pressed = [&]() -> SceneObject* {
        platform::Button* fire = platform::Button::FindByName(loaded.scene(), "Fire");
        if (!fire) return nullptr;
        // Takes the middle of the fire button on the screen and asks which element lies on top
        // there. Only the button itself counts: while a panel covers it, the hit is on the panel
        // and the result is null.
        const platform::UiRect r =
            platform::UiLayout::ScreenRect(*fire->object().GetComponent<platform::RectTransform>());
        const std::vector<platform::UiElement> all = platform::UiLayout::Collect(loaded.scene());
        const platform::UiElement* hit =
            platform::UiLayout::HitTest(all, r.x + r.width / 2, r.y + r.height / 2);
        return hit && hit->object == &fire->object() ? hit->object : nullptr;
      };
      EXPECT_EQ(pressed(), nullptr) << "the open panel keeps presses from the controls";

      tap(close);
      // No frame has run since the press, so this and the two checks after it show what closing
      // does at once: the panel stays up, the controls are back beneath it, and presses already
      // pass through to them.
      EXPECT_TRUE(panel->activeInHierarchy()) << "the panel waits for its elements";
      EXPECT_TRUE(ui->InGameUI->activeInHierarchy()) << "the controls come back at once";
      EXPECT_NE(pressed(), nullptr) << "a panel on its way out takes no more presses";
      support::RunFor(loaded.engine, 0.1);
      int moving = 0;
      // Counts elements that are neither at rest nor gone. One is enough, since the kinds may run
      // for different times and some may have finished or barely begun after a tenth of a second.
      for (SceneObject* e : elements)
        moving += !SamePose(PoseOf(*e), rest[e]) && !SamePose(PoseOf(*e), gone.at(e)) ? 1 : 0;
      EXPECT_GT(moving, 0) << "on their way out";

      // The last frame with the panel up shows every element gone.
      int frames = 0;
      std::map<SceneObject*, Pose> last;
      // The poses are stored before each frame, so when the loop ends the map holds them as they
      // were in the last frame with the panel up. The limit of 120 frames keeps a panel that never
      // closes from hanging the test.
      while (panel->activeInHierarchy() && frames < 120) {
        for (SceneObject* e : elements) last[e] = PoseOf(*e);
        loaded.engine.RunFrame();
        ++frames;
      }
      EXPECT_FALSE(panel->activeInHierarchy());
      // Adds the tenth of a second already run to the frames counted here. An exit of 0.5 seconds
      // should take 24 more frames: 0.1 + 24 / 60 = 0.5. The margin is one and a half frames.
      EXPECT_NEAR(0.1 + frames / 60.0, anim->popupDisableTime, 1.5 / 60);
      for (SceneObject* e : elements) {
        const Pose now = last[e], want = gone.at(e);
        EXPECT_TRUE(SamePose(now, want))
            << e->Path() << " at (" << now.position.x << ", " << now.position.y << ") scale "
            << now.scale.x << " alpha " << now.alpha << ", gone is (" << want.position.x << ", "
            << want.position.y << ") scale " << want.scale.x << " alpha " << want.alpha;
      }
    };

    loaded.engine.RunFrame();
    // Gives the entry time to finish, since `leaves` expects the elements at rest. The same wait
    // after PauseGame runs with the game stopped.
    support::RunFor(loaded.engine, 1);
    leaves(ui->objectiveObject.get(), "HowToPlayOff");

    tap("PauseGame");
    support::RunFor(loaded.engine, 1);
    leaves(ui->PauseUI.get(), "ResumeGame");
    EXPECT_EQ(loaded.engine.time().TimeScale(), 1.0f);

    // Paused again while the panel is still on its way out, it arrives afresh and stays up
    // for as long as the game is paused.
    tap("PauseGame");
    support::RunFor(loaded.engine, 1);
    tap("ResumeGame");
    // Short enough that the exit is still running when the game is paused again. The 2 seconds
    // that follow are long enough for a close left over from that exit to hide the new panel, if
    // opening it did not call the close off.
    support::RunFor(loaded.engine, 0.2);
    tap("PauseGame");
    support::RunFor(loaded.engine, 2);
    ASSERT_TRUE(ui->PauseUI->activeInHierarchy());
    auto* anim = ui->PauseUI->GetComponent<OnEnableUIAnimation>();
    std::map<SceneObject*, Pose> rest;
    RestPoses(*anim, rest);
    for (SceneObject* e : AnimatedElements(*anim)) {
      const Pose now = PoseOf(*e);
      EXPECT_TRUE(SamePose(now, rest[e])) << e->Path() << " at (" << now.position.x << ", "
                                          << now.position.y << ") alpha " << now.alpha;
    }
    tap("ResumeGame");
    support::RunFor(loaded.engine, 1);
    EXPECT_FALSE(ui->PauseUI->activeInHierarchy());
  }
}

TEST(GameplayScenesTest, PausePanelSoundButtonSilencesTheLevel) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    ASSERT_NE(ui, nullptr);
    // On the controller's own object, where the controller and the rifle look for it.
    auto* sound = ui->GetComponent<AudioTurnOffGamePause>();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->but);
    EXPECT_EQ(sound->but->object().name(), kSoundButton);
    EXPECT_TRUE(IsBelow(sound->but->object(), *ui->PauseUI));
    ASSERT_TRUE(sound->onSprite && sound->offSprite);
    EXPECT_NE(sound->onSprite, sound->offSprite);
    std::vector<platform::AudioSource*> sources;
    // Every entry must be wired to an object with a source, because the sources are collected here
    // and each is compared with the button's state below.
    for (const auto& o : sound->turnAudioOnOrOff) {
      ASSERT_TRUE(o) << "a silenced sound is not wired";
      auto* source = o->GetComponent<platform::AudioSource>();
      ASSERT_NE(source, nullptr) << o->Path();
      sources.push_back(source);
    }
    auto* hudSource = ui->GetComponent<platform::AudioSource>();
    EXPECT_NE(std::find(sources.begin(), sources.end(), hudSource), sources.end());
    auto* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);
    for (auto* heard : {gm->playerHit.get(), gm->scopeZoom.get(), gm->playerDie.get()})
      EXPECT_NE(std::find(sources.begin(), sources.end(), heard), sources.end());

    loaded.engine.RunFrame();
    ASSERT_TRUE(platform::Button::FindByName(loaded.scene(), "HowToPlayOff")->Click());
    ASSERT_TRUE(platform::Button::FindByName(loaded.scene(), "PauseGame")->Click());
    loaded.engine.RunFrame();
    platform::Button* button = platform::Button::FindByName(loaded.scene(), kSoundButton);
    ASSERT_NE(button, nullptr);
    auto* face = button->object().GetComponent<platform::Image>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->sprite, sound->onSprite);
    // The values are the state expected after each press: the first turns the sound off, the
    // second on again. Going there and back shows that the switch restores what it silenced.
    for (const bool on : {false, true}) {
      SCOPED_TRACE(on ? "on again" : "off");
      ASSERT_TRUE(button->Click());
      // The game is paused while this runs, so the switch has to work with time stopped.
      loaded.engine.RunFrame();
      EXPECT_EQ(sound->Toggle, on);
      EXPECT_EQ(face->sprite, on ? sound->onSprite : sound->offSprite);
      for (platform::AudioSource* s : sources) EXPECT_EQ(s->enabled(), on) << s->object().Path();
    }
  }
}

TEST(GameplayScenesTest, FadesFlashesAndHintsOfTheHud) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    UIController* ui = loaded.ui;
    GameManager* gm = loaded.gm;
    ASSERT_TRUE(ui && gm);

    // The level opens out of black: the controller toggles the open fade closed at once.
    ASSERT_TRUE(ui->fade);
    auto* fade = ui->fade->GetComponent<platform::TweenElement>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->fade);
    EXPECT_FALSE(fade->isOpen) << "closing from the start";
    // Two seconds, by when the fade must have finished and switched its own object off. A black
    // picture left active could go on covering the controls.
    loaded.engine.RunFrames(120);
    EXPECT_FALSE(ui->fade->activeSelf()) << "gone once faded";

    // A hit flashes the screen red, from nothing.
    ASSERT_TRUE(gm->hitFlashTween);
    SceneObject& flash = gm->hitFlashTween->object();
    auto* flashTween = flash.GetComponent<platform::TweenElement>();
    // The manager holds its reference under another type, so both are compared as plain components
    // to show that they are one and the same object.
    ASSERT_EQ(static_cast<platform::Component*>(flashTween), gm->hitFlashTween.get());
    EXPECT_TRUE(flashTween->fade);
    EXPECT_TRUE(IsBelow(flash, *ui->Canvas));
    EXPECT_FALSE(flash.activeSelf());
    auto* red = flash.GetComponent<platform::Image>();
    ASSERT_NE(red, nullptr);
    EXPECT_GT(red->color.r, 0.8f);
    EXPECT_LT(red->color.g + red->color.b, 0.2f);
    auto* area = flash.GetComponent<platform::RectTransform>();
    ASSERT_NE(area, nullptr);
    // Anchors from corner to corner stretch the picture over its whole parent, so the flash covers
    // the screen at any resolution.
    EXPECT_EQ(area->anchorMin, Vec3(0, 0, 0));
    EXPECT_EQ(area->anchorMax, Vec3(1, 1, 0));
    // The alpha in the scene file is the strength the flash should reach. It is read before the
    // first flash, because the tween then starts again from nothing.
    const float full = red->color.a;
    gm->PlayerHitImage();
    EXPECT_TRUE(flash.activeInHierarchy());
    loaded.engine.RunFrames(60);
    EXPECT_NEAR(red->color.a, full, 1e-3f);

    // The hints the targets put up go away by themselves.
    ASSERT_TRUE(ui->achievmentHitText);
    for (SceneObject* hint : {ui->headHitHint.get(), ui->noScopeHint.get(),
                              ui->EnemyAlertedText.get(), &ui->achievmentHitText->object()}) {
      ASSERT_NE(hint, nullptr);
      SCOPED_TRACE(hint->Path());
      auto* hide = hint->GetComponent<DisableMe>();
      ASSERT_NE(hide, nullptr);
      // The hint must be switched off and not destroyed: the controller keeps its reference and
      // shows the same object again next time.
      EXPECT_FALSE(hide->destroy);
      hint->SetActive(true);
      // Ten frames more than the hint's own time, to allow for the frame in which its timer starts
      // and the one in which it ends.
      support::RunFor(loaded.engine, hide->time + 10 * kFrame);
      EXPECT_FALSE(hint->activeSelf());
    }
  }
}

// The world box of a box trigger (the volumes are not turned).
struct Box {
  Vec3 min, max;
  bool Contains(const Vec3& p) const {
    // The faces belong to the box, so a point exactly on the border is inside.
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
  }
};

Box BoxOf(const platform::BoxCollider& box) {
  // Adds the centre offset to the position and takes half the size each way, without regard to
  // rotation or scale. A box at x = 10 with no offset and a size of 4 runs from 8 to 12. A turned
  // or scaled volume would need more than this.
  const Vec3 c = box.transform().position() + box.center;
  const Vec3 h = box.size * 0.5f;
  return {c - h, c + h};
}

// A trigger box that hears colliders without bodies of their own, and that rays pass.
void ExpectVolume(const platform::Component& volume) {
  // The kinematic body is what lets the trigger notice colliders that have none, and the layer
  // keeps the box out of the way of aiming rays. Without the layer, a shot through the player area
  // would stop at an invisible wall.
  SCOPED_TRACE(volume.object().Path());
  auto* box = volume.GetComponent<platform::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  auto* body = volume.GetComponent<platform::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_EQ(volume.object().layer(), kIgnoreRaycastLayer);
}

// Whether the path from `from` through `waypoints` runs through `box`.
bool PathCrosses(const Vec3& from, const std::vector<platform::Ref<SceneObject>>& waypoints,
                 const Box& box, float lift) {
  // Walks each leg in steps of at most a quarter of a unit and asks whether a point lies in the
  // box: a leg of 10 units gets 41 steps. The lift raises the path from the ground to body height,
  // since the waypoints lie on the terrain.
  Vec3 a = from;
  for (const auto& w : waypoints) {
    if (!w) continue;
    const Vec3 b = w->transform().position();
    const int steps = static_cast<int>(Vec3::Distance(a, b) / 0.25f) + 1;
    for (int k = 0; k <= steps; ++k) {
      const Vec3 p = a + (b - a) * (static_cast<float>(k) / steps) + Vec3::Up() * lift;
      if (box.Contains(p)) return true;
    }
    a = b;
  }
  return false;
}

// Whether a named object below the level root holds what a kind of level asks for.
struct LevelKinds {
  // The flags do not exclude each other: a level with a chain of watchers also has `watch` set,
  // and a level may hold both a patrol and a fixed watcher. Tests that need one kind alone name
  // the other as an exclusion.
  bool farShot = false, walking = false, herd = false, bolting = false, charge = false,
       walker = false, watch = false, chain = false, patrol = false, escape = false;
};

// Works on a closed level straight from the file. `why` may be null; if it is given, it receives
// the first guard whose watcher is missing or belongs elsewhere. The function returns at that
// point, so the flags for guards may then be left unset.
LevelKinds KindsOf(const GameManager& gm, const GameManager::LevelManager& e, std::string* why) {
  LevelKinds k;
  SceneObject& level = *e.levelToOpen;
  // Uses the entry's own position, so this is meant for the jungle list and not for levels played
  // from the helicopter.
  const Vec3 eye = e.playerPosition + Vec3::Up() * kEyeHeight;
  const std::vector<SceneObject*> targets = TargetsUnder(level);
  if (targets.size() == 1 && !IsGuard(*targets[0]) &&
      Vec3::Distance(eye, targets[0]->transform().position()) >= 250)
    k.farShot = true;
  for (SceneObject* t : targets) {
    // A walking animal has both movers: animalMove is on for its quiet round, carmove is off and
    // waits to be switched on for the flight. With both enabled from the start, two scripts would
    // move the same animal.
    auto* walk = t->GetComponent<animalMove>();
    auto* run = t->GetComponent<carmove>();
    if (walk && walk->enabled() && walk->Waypoints.size() >= 3 && run && !run->enabled() &&
        run->Waypoints.size() >= 3)
      k.walking = true;
    if (auto* ambient = t->GetComponent<PlayAnimationScript>()) {
      // One bad partner spoils the whole list: each must exist, be another animal than this one,
      // belong to the same level and have an animation named for its alarm.
      bool partners = !ambient->alertPartners.empty();
      for (const AlertPartner& p : ambient->alertPartners)
        partners = partners && p.Panimation && p.Panimation.get() != ambient &&
                   IsBelow(p.Panimation->object(), level) && !p.animName.empty();
      k.herd = k.herd || partners;
    }
    if (t->CompareTag(kSpookedTag) && run && !run->enabled() && !run->Waypoints.empty() &&
        run->Waypoints[0]) {
      // It runs straight away from the hunter first.
      const Vec3 away = run->Waypoints[0]->transform().position() - t->transform().position();
      // Compares the direction of the first leg with the line of sight. A product above 0.95 means
      // the two differ by less than about 18 degrees, so the animal runs away from the player and
      // not across or toward them.
      const Vec3 line = t->transform().position() - eye;
      k.bolting = k.bolting || Vec3::Dot(away.Normalized(), line.Normalized()) > 0.95f;
    }
    if (t->CompareTag(kWalkerTag) && run && run->enabled() && run->Waypoints.size() >= 3 &&
        !Below<PlayerRotate>(level).empty())
      k.walker = true;
  }
  // All five parts of the set are needed. Without any one of them the dinosaur could not leap,
  // find its way back, turn, or be faced by the player.
  k.charge = !Below<AttackerMove>(level).empty() &&
             !Below<DinoInPlayerAreaChecker>(level).empty() && !Below<GetPosition>(level).empty() &&
             !Below<WaypointTriggerChecker>(level).empty() && !Below<PlayerRotate>(level).empty();
  int watched = 0;
  for (Enemy* guard : Below<Enemy>(level)) {
    auto* seen = guard->GetComponent<WatchedBy>();
    for (const auto& watcher : seen->watchedBy) {
      if (!watcher || !IsBelow(*watcher, level) || !IsGuard(*watcher)) {
        if (why) *why = guard->object().Path() + " is watched by no guard of its level";
        return k;
      }
      // The watcher stands in the watched one's volume.
      for (auto* c : guard->object().GetComponents<platform::SphereCollider>())
        if (c->isTrigger && Vec3::Distance(watcher->transform().position(),
                                           guard->transform().position()) < c->radius - 0.5f)
          ++watched;
    }
    // The index is checked against the list before it is used just below. A patrol counts when its
    // post is within 8 units of the guard it watches, measured on the map.
    if (guard->isPatrolWatching && guard->isRoam && guard->watchingWho.size() == 1 &&
        guard->watchingWho[0] && guard->watchingWaypoint >= 0 &&
        guard->watchingWaypoint < static_cast<int>(guard->Waypoints.size())) {
      const SceneObject* post =
          guard->Waypoints[static_cast<size_t>(guard->watchingWaypoint)].get();
      k.patrol = k.patrol || (post && IsGuard(*guard->watchingWho[0]) &&
                              FlatDistance(post->transform().position(),
                                           guard->watchingWho[0]->transform().position()) < 8);
    }
    // The guard must roam, be allowed to leave and have an escape waypoint inside its list. Index
    // 0 is not accepted, as there would be no walk to measure before it.
    if (guard->allowEscape && guard->isRoam && guard->escapeWaypoint > 0 &&
        guard->escapeWaypoint < static_cast<int>(guard->Waypoints.size())) {
      // Time to take the shot before it reaches the waypoint that counts as away.
      float walked = 0;
      // Adds up the legs from where the guard stands through the waypoints before escapeWaypoint:
      // with a value of 2, from the start to waypoint 0 and on to 1. Divided by its speed this
      // must give 20 seconds or more, so 60 units at a speed of 3 are just enough.
      Vec3 at = guard->transform().position();
      for (int w = 0; w < guard->escapeWaypoint; ++w) {
        const Vec3 next = guard->Waypoints[static_cast<size_t>(w)]->transform().position();
        walked += Vec3::Distance(at, next);
        at = next;
      }
      k.escape = k.escape || walked / guard->Speed >= 20;
    }
  }
  // Counts pairs of a guard and a watcher standing in its volume. One pair makes a watch level and
  // two make a chain, so a chain level always has both flags.
  k.watch = watched >= 1;
  k.chain = watched >= 2;
  (void)gm;
  return k;
}

TEST(GameplayScenesTest, EveryKindOfLevelIsInBothScenes) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    GameManager* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);
    // Lists for each kind the levels that show it, counted from one. Looking up a kind that was
    // not found adds an empty list, so the checks below fail cleanly instead of throwing.
    std::map<std::string, std::vector<int>> found;
    for (size_t i = 0; i < gm->levelManager.size(); ++i) {
      std::string why;
      const LevelKinds k = KindsOf(*gm, gm->levelManager[i], &why);
      EXPECT_TRUE(why.empty()) << why;
      const int n = static_cast<int>(i) + 1;
      const std::pair<const char*, bool> kinds[] = {{"far shot", k.farShot}, {"walking", k.walking},
                                                    {"herd", k.herd},        {"bolting", k.bolting},
                                                    {"charge", k.charge},    {"walker", k.walker},
                                                    {"watch", k.watch},      {"chain", k.chain},
                                                    {"patrol", k.patrol},    {"escape", k.escape}};
      for (const auto& [name, there] : kinds)
        if (there) found[name].push_back(n);
    }
    for (const char* kind :
         {"far shot", "walking", "herd", "bolting", "walker", "watch", "chain", "patrol", "escape"})
      EXPECT_FALSE(found[kind].empty()) << "no " << kind << " level";
    EXPECT_GE(found["charge"].size(), 2u);
    // The first hunts are plain animals.
    for (int n = 1; n <= 2; ++n) {
      for (SceneObject* t :
           TargetsUnder(*gm->levelManager[static_cast<size_t>(n - 1)].levelToOpen)) {
        EXPECT_TRUE(t->CompareTag(kAnimalTag)) << t->Path();
        EXPECT_EQ(t->GetComponent<animalMove>(), nullptr) << t->Path();
      }
    }

    // The story ends on the 16th level: its prisoner walks free when its guards are down.
    ASSERT_GT(gm->levelManager.size(), kEndingLevelIndex);
    SceneObject& ending = *gm->levelManager[kEndingLevelIndex].levelToOpen;
    ASSERT_TRUE(gm->prison);
    EXPECT_TRUE(IsBelow(*gm->prison, ending));
    auto* walkFree = gm->prison->GetComponent<guidance>();
    ASSERT_NE(walkFree, nullptr);
    EXPECT_FALSE(walkFree->Waypoints.empty());
    // The waypoints must lie inside the ending level, or the prisoner would walk by markers
    // belonging to another one.
    for (const auto& w : walkFree->Waypoints) EXPECT_TRUE(w && IsBelow(*w, ending));
    EXPECT_GT(walkFree->Speed, 0.0f);
    auto* prisonerStates = gm->prison->GetComponent<platform::Animator>();
    ASSERT_NE(prisonerStates, nullptr);
    EXPECT_TRUE(prisonerStates->HasState("Walk") && prisonerStates->HasState("Idle"));
    const std::vector<SceneObject*> guards = TargetsUnder(ending);
    ASSERT_FALSE(guards.empty());
    // Counts the guards whose DamageManager names the prisoner. At least one must, because that
    // reference is the link from a guard's death to the prisoner's walk.
    int holders = 0;
    for (SceneObject* g : guards) {
      EXPECT_TRUE(IsGuard(*g)) << g->Path();
      if (auto* d = g->GetComponent<DamageManager>(); d && d->prisonmove == gm->prison) ++holders;
    }
    EXPECT_GE(holders, 1);
    ASSERT_TRUE(gm->endingshaska);
    // Searches inactive children too, since the ending is still switched off at this point.
    EXPECT_FALSE(gm->endingshaska->GetComponentsInChildren<platform::Camera>(true).empty())
        << "the player leaves the stage: the ending needs its own view";
  }
}

TEST(GameplayScenesTest, ChargeVolumesLieOnTheDinosaursRun) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    GameManager* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);
    SceneObject* bite = nullptr;
    // The bite volume is needed for its measures: its height and radius are compared with the
    // dinosaur's head and with the volume that turns it round.
    ForEachBelow(*gm->player, [&](SceneObject& o) {
      if (o.name().find("PlayerHitChecker") != std::string::npos) bite = &o;
    });
    ASSERT_NE(bite, nullptr);
    auto* reach = bite->GetComponent<platform::CapsuleCollider>();
    ASSERT_NE(reach, nullptr);
    const std::vector<size_t> levels = LevelsWith<AttackerMove>(*gm);
    ASSERT_GE(levels.size(), 2u);
    for (size_t i : levels) {
      SCOPED_TRACE("Level " + std::to_string(i + 1));
      const GameManager::LevelManager& e = gm->levelManager[i];
      SceneObject& level = *e.levelToOpen;
      const std::vector<AttackerMove*> movers = Below<AttackerMove>(level);
      ASSERT_EQ(movers.size(), 1u);
      AttackerMove& mover = *movers[0];
      SceneObject& dino = mover.object();
      const std::vector<DinoInPlayerAreaChecker*> areas = Below<DinoInPlayerAreaChecker>(level);
      const std::vector<GetPosition*> markers = Below<GetPosition>(level);
      const std::vector<WaypointTriggerChecker*> turns = Below<WaypointTriggerChecker>(level);
      ASSERT_EQ(areas.size(), 1u);
      ASSERT_EQ(markers.size(), 1u);
      ASSERT_GE(turns.size(), 1u);
      ExpectVolume(*areas[0]);
      ExpectVolume(*markers[0]);
      ExpectVolume(*turns[0]);
      EXPECT_EQ(areas[0]->dinoPos.get(), markers[0]);
      EXPECT_EQ(markers[0]->dino.get(), &dino);
      ASSERT_TRUE(areas[0]->eD);
      EXPECT_TRUE(IsBelow(areas[0]->eD->object(), dino));
      EXPECT_NE(areas[0]->eD->object().name().find("Headcollider"), std::string::npos);
      EXPECT_GT(areas[0]->sharedSpeedWayPointAndAnimaton, 0.0f);

      const Vec3 feet = e.playerPosition;
      const Vec3 start = dino.transform().position();
      // The charge runs north: the start the dinosaur backs off to is kept by its z.
      EXPECT_LT(start.z, feet.z - 40) << "the dinosaur does not wait south of the player";
      EXPECT_GE(Vec3::Distance(start, feet), 60.0f);
      const Box area = BoxOf(*areas[0]->GetComponent<platform::BoxCollider>());
      const Box marker = BoxOf(*markers[0]->GetComponent<platform::BoxCollider>());
      const Box turn = BoxOf(*turns[0]->GetComponent<platform::BoxCollider>());
      EXPECT_TRUE(area.Contains(feet + Vec3::Up())) << "the player area is not round the player";
      EXPECT_FALSE(area.Contains(start + Vec3::Up())) << "it would leap before it is hit";
      ASSERT_GE(mover.Waypoints.size(), 2u);
      for (const auto& w : mover.Waypoints) ASSERT_TRUE(w && IsBelow(*w, level));
      EXPECT_GT(mover.Waypoints.back()->transform().position().z, feet.z)
          << "the run ends before the player";
      // All three boxes must be on the way, tested 1 unit above the waypoints where the body
      // passes. A box beside the route would never be entered and its step of the charge would not
      // happen.
      for (const Box* b : {&area, &marker, &turn})
        EXPECT_TRUE(PathCrosses(start, mover.Waypoints, *b, 1.0f)) << "a volume off the run";
      // The marker lies between the start and the player area's far edge, so the dinosaur
      // backs off into the area, where the next leap begins.
      EXPECT_GT(marker.min.z, start.z);
      EXPECT_LT(marker.max.z, area.max.z);
      EXPECT_LT(area.min.z, marker.min.z - 2);
      // The head reaches the bite volume before the body runs into the volume that turns it.
      SceneObject* head = HeadZone(dino);
      ASSERT_NE(head, nullptr);
      // Both heights are taken from the ground up: the head above the dinosaur's feet, the lower
      // end of the capsule above the player's. With the volume at foot level, its centre at 1 and
      // a height of 2, the head has to come in between 0 and 2.
      const float headUp = head->transform().position().y - start.y;
      const float biteLow = bite->transform().position().y - gm->player->transform().position().y +
                            reach->center.y - reach->height / 2;
      EXPECT_GT(headUp, biteLow);
      EXPECT_LT(headUp, biteLow + reach->height);
      // The turning volume begins at its smallest z for a dinosaur coming from the south. That
      // edge may lie in front of the player by less than the radius of the bite volume, so the
      // head gets there first.
      EXPECT_LT(feet.z - turn.min.z, reach->radius) << "it would turn back before it bites";
      EXPECT_GT(turn.max.z, feet.z);
      // The player turns toward it.
      const std::vector<PlayerRotate*> turners = Below<PlayerRotate>(level);
      ASSERT_EQ(turners.size(), 1u);
      EXPECT_EQ(turners[0]->Player.get(), gm->player.get());
      ASSERT_TRUE(turners[0]->target);
      ASSERT_TRUE(turners[0]->fT);
      // The component and the object are two separate references, and they must name the same
      // thing.
      EXPECT_EQ(&turners[0]->fT->object(), turners[0]->target.get());
      EXPECT_LT(FlatDistance(turners[0]->target->transform().position(), start), 1.0f);
    }
  }
}

// A charging dinosaur: still until hit, then it runs at the player, bites once, backs off to
// where its charge began, waits there and comes again; the second bite kills the player.
TEST(GameplayScenesTest, ChargingDinosaurBitesBacksOffAndComesAgain) {
  for (const SceneCase& c : kScenes) {
    std::vector<size_t> levels;
    {
      // The probe lives in a block of its own so that its engine is gone and the mode restored
      // before the levels are loaded. Only the indices are kept from it, since pointers into its
      // scene would no longer be valid.
      LoadedScene probe(c.file, GameManager::LevelType::JungleMode);
      ASSERT_TRUE(probe.loaded) << probe.error;
      levels = LevelsWith<AttackerMove>(*probe.gm);
    }
    ASSERT_GE(levels.size(), 2u);
    for (size_t i : levels) {
      SCOPED_TRACE(std::string(c.file) + " level " + std::to_string(i + 1));
      LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, static_cast<int>(i) + 1);
      ASSERT_TRUE(loaded.loaded) << loaded.error;
      loaded.Start();
      SceneObject& level = *loaded.gm->levelManager[i].levelToOpen;
      ASSERT_TRUE(level.activeInHierarchy());
      AttackerMove& mover = *Below<AttackerMove>(level).at(0);
      // Held as a Ref because the dinosaur's object may go away while the test still asks about
      // it, and a Ref then reads as empty.
      const platform::Ref<SceneObject> dino(&mover.object());
      auto* caller = dino->GetComponent<AnimationEventCaller>();
      GetPosition& marker = *Below<GetPosition>(level).at(0);
      const Vec3 start = dino->transform().position();
      const Vec3 feet = loaded.gm->player->transform().position();

      loaded.engine.RunFrames(60);
      // Compares exactly: nothing may move the dinosaur at all, neither its own script nor a body
      // settling on the ground.
      EXPECT_EQ(dino->transform().position(), start) << "it moved before it was hit";
      EXPECT_EQ(loaded.gm->animEventCaller.get(), caller);
      // The first hit on a charger wakes it and does not kill it, which the zero kills below
      // confirm.
      ASSERT_TRUE(ShootAt(loaded, *BodyZone(*dino)));
      ASSERT_TRUE(loaded.RunUntil([&] { return mover.enabled(); }, 2)) << "no charge";
      Gun* gun = loaded.scene().FindObjectOfType<Gun>();
      ASSERT_TRUE(gun && gun->cam);
      EXPECT_FALSE(gun->cam->activeSelf()) << "the bullet camera followed a shot at a charger";
      EXPECT_EQ(loaded.gm->EnemiesKilled, 0);

      ASSERT_TRUE(loaded.RunUntil([&] { return caller->hitCount >= 1; }, 30)) << "no bite";
      EXPECT_LT(FlatDistance(dino->transform().position(), feet), 6.0f);
      EXPECT_EQ(marker.count, 1) << "it never crossed the charge-start marker";
      // One lunge, one bite.
      loaded.engine.RunFrames(30);
      // The head stays near the player for a while after the lunge, so half a second is enough for
      // a second count to slip in if one lunge could bite twice.
      EXPECT_EQ(caller->hitCount, 1);
      EXPECT_FALSE(mover.test) << "it does not back off";

      // Back at its charge start, it waits.
      ASSERT_TRUE(loaded.RunUntil([&] { return mover.Speed == 0; }, 15)) << "it never stops";
      const Vec3 waiting = dino->transform().position();
      // startPos is a place along z, so "back at the start" means that z has come down to it
      // again, with half a unit to spare.
      EXPECT_LE(waiting.z, marker.startPos + 0.5f);
      EXPECT_GT(FlatDistance(waiting, feet), 10.0f);
      EXPECT_LT(FlatDistance(waiting, feet), 40.0f);
      const double pauseFrom = loaded.engine.time().ScaledTime();
      ASSERT_TRUE(loaded.RunUntil([&] { return mover.Speed > 0; }, 6)) << "it never comes again";
      // Measured in scaled time, in which the pause lasts 3 seconds. The 6 seconds allowed above
      // are only the limit on the frames to wait.
      EXPECT_NEAR(loaded.engine.time().ScaledTime() - pauseFrom, 3.0, 0.3);
      EXPECT_TRUE(mover.test);

      ASSERT_TRUE(loaded.RunUntil([&] { return caller->hitCount >= 2; }, 20)) << "no second bite";
      EXPECT_TRUE(loaded.RunUntil([&] { return loaded.ui->LevelFailedP->activeInHierarchy(); }, 5));
      EXPECT_FALSE(loaded.ui->LevelCompleteP->activeInHierarchy());
    }
  }
}

// Two hits put the charging dinosaur down before it reaches the player.
TEST(GameplayScenesTest, ASecondShotStopsTheCharge) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    size_t first = 0;
    {
      LoadedScene probe(c.file, GameManager::LevelType::JungleMode);
      ASSERT_TRUE(probe.loaded) << probe.error;
      first = LevelsWith<AttackerMove>(*probe.gm).at(0);
    }
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, static_cast<int>(first) + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[first].levelToOpen;
    // Refs, because the dinosaur dies in this test: the conditions below ask whether the object
    // still exists before they use it.
    const platform::Ref<AttackerMove> mover(Below<AttackerMove>(level).at(0));
    const platform::Ref<SceneObject> dino(&mover->object());
    const platform::Ref<AnimationEventCaller> caller(dino->GetComponent<AnimationEventCaller>());
    // Once the player has turned toward it.
    loaded.engine.RunFrames(60);
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*dino)));
    ASSERT_TRUE(loaded.RunUntil([&] { return mover && mover->enabled(); }, 2));
    ASSERT_EQ(loaded.gm->EnemiesKilled, 0) << "it died at the first hit";
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*dino)));
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.gm->EnemiesKilled == 1; }, 2));
    // For animals the number left stays at the total while the kills go up, so one of one reads 1
    // and 1. Guards are counted down instead, as the tests further on show.
    EXPECT_EQ(loaded.gm->EnemiesLeft, 1);
    ASSERT_TRUE(caller);
    EXPECT_EQ(caller->hitCount, 0) << "it bit first";
    EXPECT_TRUE(
        loaded.RunUntil([&] { return loaded.ui->LevelCompleteP->activeInHierarchy(); }, 15));
  }
}

// The level `kind` of the jungle list, by what KindsOf finds: its index, or -1.
int FirstLevelOf(const GameManager& gm, bool LevelKinds::*kind,
                 bool LevelKinds::*unless = nullptr) {
  // Returns the first level that has the one flag and lacks the other, if another is given. The
  // exclusion is what makes it possible to find a plain watch level, since a chain sets the watch
  // flag too.
  for (size_t i = 0; i < gm.levelManager.size(); ++i) {
    const LevelKinds k = KindsOf(gm, gm.levelManager[i], nullptr);
    if (k.*kind && !(unless && k.*unless)) return static_cast<int>(i);
  }
  return -1;
}

// Where the first jungle level of a kind stands in the list of `file`, or -1.
int JungleLevelIndex(const char* file, bool LevelKinds::*kind, bool LevelKinds::*unless = nullptr) {
  // Loads the scene just to search it and returns an index, which stays valid after the probe is
  // gone. ADD_FAILURE is used because an ASSERT cannot return from a function that yields a value.
  LoadedScene probe(file, GameManager::LevelType::JungleMode);
  if (!probe.loaded) {
    ADD_FAILURE() << probe.error;
    return -1;
  }
  return FirstLevelOf(*probe.gm, kind, unless);
}

struct WatchedPair {
  platform::Ref<SceneObject> watched, watcher;
};

WatchedPair PairOf(SceneObject& level) {
  // Takes the first guard with exactly one watcher. Without one the pair comes back empty, which
  // the tests assert against before using it.
  for (Enemy* guard : Below<Enemy>(level)) {
    auto* seen = guard->GetComponent<WatchedBy>();
    if (seen->watchedBy.size() == 1 && seen->watchedBy[0])
      return {platform::Ref<SceneObject>(&guard->object()), seen->watchedBy[0]};
  }
  return {};
}

TEST(GameplayScenesTest, AGuardKilledInSightOfItsWatcherRaisesTheAlarm) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::watch, &LevelKinds::chain);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    EXPECT_EQ(loaded.gm->EnemiesLeft, static_cast<int>(Below<Enemy>(level).size()));
    const WatchedPair pair = PairOf(level);
    ASSERT_TRUE(pair.watched && pair.watcher);
    // The flag is set when the volume notices the watcher standing in it, and that takes a few
    // frames of physics after the level opens.
    loaded.engine.RunFrames(10);
    EXPECT_TRUE(pair.watched->GetComponent<WatchedBy>()->allowWatchedBy)
        << "the watcher does not stand in the watched guard's volume";
    ASSERT_TRUE(ShootDown(loaded, pair.watched));
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.gm->isEnemyAttacking; }, 2));
    ASSERT_TRUE(
        loaded.RunUntil([&] { return loaded.ui->EnemyAlertedText->activeInHierarchy(); }, 5));
    auto* alert = loaded.ui->EnemyAlertedText->GetComponentInChildren<platform::Text>(true);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text, "Police has seen you killing !");
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.ui->LevelFailedP->activeInHierarchy(); }, 10));
  }
}

TEST(GameplayScenesTest, TheWatcherFirstThenTheWatchedWinsTheLevel) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::watch, &LevelKinds::chain);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    const WatchedPair pair = PairOf(level);
    ASSERT_TRUE(pair.watched && pair.watcher);
    // Read before the first shot: the number goes down with each guard, and the texts and counts
    // below are compared with the total.
    const int guards = loaded.gm->EnemiesLeft;
    ASSERT_TRUE(ShootDown(loaded, pair.watcher));
    // It falls as a ragdoll: its limbs leave the animation to the physics.
    auto* ragdoll = pair.watcher->GetComponent<platform::Ragdoll>();
    EXPECT_TRUE(ragdoll->IsRagdoll());
    for (auto* limb : pair.watcher->GetComponentsInChildren<platform::Rigidbody>())
      EXPECT_FALSE(limb->isKinematic) << limb->object().Path();
    EXPECT_EQ(loaded.gm->EnemiesLeft, guards - 1);
    // The HUD counts it, and the radio calls no miss for a round that felled a guard.
    ASSERT_TRUE(loaded.gm->enemydefeat);
    EXPECT_EQ(loaded.gm->enemydefeat->text, "1 / " + std::to_string(guards));
    EXPECT_FALSE(loaded.ui->IsSequenceRunning("PlayMissedSound"));
    // Once the body is gone, nobody sees the other one die.
    ASSERT_TRUE(loaded.RunUntil([&] { return !pair.watcher; }, 15));
    ASSERT_TRUE(ShootDown(loaded, pair.watched));
    EXPECT_FALSE(loaded.gm->isEnemyAttacking);
    EXPECT_EQ(loaded.gm->EnemiesLeft, guards - 2);
    EXPECT_EQ(loaded.gm->enemydefeat->text, "2 / " + std::to_string(guards));
    // The level is over here only if the pair were its only guards. Any others would still have to
    // be dealt with.
    if (guards == 2) {
      EXPECT_TRUE(
          loaded.RunUntil([&] { return loaded.ui->LevelCompleteP->activeInHierarchy(); }, 15));
      EXPECT_FALSE(loaded.ui->LevelFailedP->activeInHierarchy());
    }
  }
}

TEST(GameplayScenesTest, APatrolAtItsPostSeesTheGuardItWatches) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    // Levels that also have a standing watcher are left out, so that the alarm in this test can
    // only come from the patrol.
    const int index = JungleLevelIndex(c.file, &LevelKinds::patrol, &LevelKinds::watch);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    Enemy* patrol = nullptr;
    for (Enemy* g : Below<Enemy>(level))
      if (g->isPatrolWatching) patrol = g;
    ASSERT_NE(patrol, nullptr);
    // Copied out of the patrol's list, so the test keeps its hold on the watched guard whatever
    // happens to the list after the kill.
    const platform::Ref<SceneObject> watched = patrol->watchingWho.at(0);
    loaded.engine.RunFrames(2);
    // It sets off toward its post, from where it sees the other guard.
    EXPECT_EQ(patrol->currentWaypoint, patrol->watchingWaypoint);
    const auto& seenBy = watched->GetComponent<WatchedBy>()->watchedByPatrol;
    ASSERT_EQ(seenBy.size(), 1u);
    EXPECT_EQ(seenBy[0].get(), &patrol->object());
    const Vec3 from = patrol->transform().position();
    loaded.engine.RunFrames(120);
    EXPECT_GT(Vec3::Distance(patrol->transform().position(), from), 2.0f) << "it does not walk";
    ASSERT_TRUE(ShootDown(loaded, watched));
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.ui->LevelFailedP->activeInHierarchy(); }, 10));
  }
}

TEST(GameplayScenesTest, TheLastGuardOfTheSixteenthLevelSetsThePrisonerFree) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode,
                       static_cast<int>(kEndingLevelIndex) + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    GameManager* gm = loaded.gm;
    // The manager counts its part from zero, so the sixteenth level shows as 15.
    EXPECT_EQ(gm->map1Part, static_cast<int>(kEndingLevelIndex));
    SceneObject& level = *gm->levelManager[kEndingLevelIndex].levelToOpen;
    std::vector<platform::Ref<SceneObject>> guards;
    // Stored as Refs because the bodies disappear while the test is still working through the
    // list; ShootDown takes an empty one for a guard already down.
    for (SceneObject* g : TargetsUnder(level)) guards.emplace_back(g);
    EXPECT_EQ(gm->EnemiesLeft, static_cast<int>(guards.size()));
    const platform::Ref<SceneObject> prisoner = gm->prison;
    ASSERT_TRUE(prisoner);
    // Remembered before the shooting, so that the walk at the end is measured from where the
    // prisoner was held.
    const Vec3 held = prisoner->transform().position();
    for (const auto& g : guards) ASSERT_TRUE(ShootDown(loaded, g));
    EXPECT_EQ(gm->EnemiesLeft, 0);
    // The ending takes the stage: its view on, the hunter and the HUD gone, the prisoner off.
    ASSERT_TRUE(loaded.RunUntil([&] { return gm->endingshaska->activeInHierarchy(); }, 8));
    // The hunter's object is switched off together with its cameras, so the picture now depends on
    // the camera inside the ending.
    EXPECT_FALSE(gm->player->activeSelf());
    auto* view = gm->endingshaska->GetComponentInChildren<platform::Camera>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->enabled());
    EXPECT_TRUE(prisoner->GetComponent<guidance>()->enabled());
    EXPECT_TRUE(loaded.RunUntil(
        [&] { return Vec3::Distance(prisoner->transform().position(), held) > 4; }, 10))
        << "the prisoner stays where it was held";
    EXPECT_TRUE(
        loaded.RunUntil([&] { return loaded.ui->LevelCompleteP->activeInHierarchy(); }, 15));
  }
}

TEST(GameplayScenesTest, AKillSendsASkittishHerdRunning) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::bolting);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    std::vector<platform::Ref<SceneObject>> herd;
    std::vector<Vec3> grazing;
    for (SceneObject* t : TargetsUnder(level)) {
      herd.emplace_back(t);
      grazing.push_back(t->transform().position());
      EXPECT_FALSE(t->GetComponent<carmove>()->enabled());
    }
    // Two at least: one to shoot and one that can take fright.
    ASSERT_GE(herd.size(), 2u);
    loaded.engine.RunFrames(30);
    // Compared exactly, as the animals have no reason to move before the shot. This also proves
    // that the movement seen later comes from the kill.
    for (size_t k = 0; k < herd.size(); ++k)
      EXPECT_EQ(herd[k]->transform().position(), grazing[k]) << "it wanders off unprovoked";
    // The kill the HUD tells of sends the others off.
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*herd[0])));
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.gm->EnemiesKilled == 1; }, 8));
    EXPECT_TRUE(
        loaded.RunUntil([&] { return herd[1] && herd[1]->GetComponent<carmove>()->enabled(); }, 3))
        << "the herd does not take fright";
    // The condition never holds, so this simply runs the full 3 seconds and gives the animals time
    // to get away.
    loaded.RunUntil([] { return false; }, 3);
    for (size_t k = 1; k < herd.size(); ++k) {
      ASSERT_TRUE(herd[k]);
      EXPECT_GT(Vec3::Distance(herd[k]->transform().position(), grazing[k]), 3.0f)
          << herd[k]->Path() << " stays put";
    }
  }
}

TEST(GameplayScenesTest, WalkersWalkTheirRoundsAndAHerdTakesFright) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::herd);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    std::vector<platform::Ref<SceneObject>> herd;
    std::vector<Vec3> from;
    for (SceneObject* t : TargetsUnder(level)) {
      herd.emplace_back(t);
      from.push_back(t->transform().position());
    }
    loaded.engine.RunFrames(240);
    // The bounds hold the walk between standing and straying: more than 1.5 units in 4 seconds,
    // but less than 12 from where it began.
    for (size_t k = 0; k < herd.size(); ++k) {
      const float moved = Vec3::Distance(herd[k]->transform().position(), from[k]);
      EXPECT_GT(moved, 1.5f) << herd[k]->Path() << " stands still";
      EXPECT_LT(moved, 12.0f) << herd[k]->Path() << " leaves its round";
    }
    // One dies: the others play their alarm.
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*herd[0])));
    ASSERT_TRUE(loaded.RunUntil([&] { return loaded.gm->EnemiesKilled == 1; }, 8));
    for (size_t k = 1; k < herd.size(); ++k) {
      auto* clips = herd[k]->GetComponent<platform::Animation>();
      // The alarm's name is taken from the list of the animal that was shot, where each partner
      // has its own. The entry belonging to this animal is found by comparing objects.
      const auto* ambient = herd[0]->GetComponent<PlayAnimationScript>();
      std::string alarm;
      for (const AlertPartner& p : ambient->alertPartners)
        if (p.Panimation && &p.Panimation->object() == herd[k].get()) alarm = p.animName;
      EXPECT_TRUE(clips->IsPlaying(alarm)) << herd[k]->Path() << " does not take fright";
    }
  }
}

TEST(GameplayScenesTest, ThePlayerTurnsTowardTheWalkingDinosaur) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    const int index = JungleLevelIndex(c.file, &LevelKinds::walker);
    ASSERT_GE(index, 0);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode, index + 1);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    loaded.Start();
    SceneObject& level = *loaded.gm->levelManager[static_cast<size_t>(index)].levelToOpen;
    SceneObject* dino = nullptr;
    for (SceneObject* t : TargetsUnder(level))
      if (t->CompareTag(kWalkerTag)) dino = t;
    ASSERT_NE(dino, nullptr);
    loaded.engine.RunFrames(60);
    const Vec3 eye = loaded.gm->player->transform().position();
    const Vec3 facing = loaded.gm->player->transform().forward();
    // Compares headings only, so a difference in height between the player and the dinosaur does
    // not matter. The 8 degrees leave room for a turn that follows a walking target with a little
    // delay.
    EXPECT_LT(HeadingGap(Heading(facing), Heading(dino->transform().position() - eye)), 8.0f);
  }
}

// Plays a level of `mode` as a rifleman would: the objective closed, each target aimed at in
// turn through `zone` and shot with the fire button, waiting for the bolt between shots, until
// every target is down or `maxSeconds` of play have passed.
void HuntLevel(LoadedScene& loaded, const char* zone, float maxSeconds) {
  platform::Engine& engine = loaded.engine;
  loaded.Start();
  auto* view = loaded.gm->player->GetComponent<platform::FPSController>();
  ASSERT_NE(view, nullptr);
  Gun* gun = loaded.scene().FindObjectOfType<Gun>();
  ASSERT_NE(gun, nullptr);
  const int frames = static_cast<int>(maxSeconds * 60);
  // The number left serves as the total here, which holds for animals and not for guards, so this
  // is for hunts without guards. The frame that follows each aim is not counted, so play can run
  // slightly longer than the limit.
  for (int f = 0; f < frames && loaded.gm->EnemiesKilled < loaded.gm->EnemiesLeft; ++f) {
    engine.RunFrame();
    if (gun->gunState != Gun::kReady || gun->AmmoIn < 1) continue;
    // The nearest live target: its zones still tagged.
    SceneObject* aim = nullptr;
    float best = 1e9f;
    // Searches the active targets and picks the one whose zone is nearest. The zone may be a
    // direct child or sit below "Body", so both paths are tried. A zone that has lost its tag
    // belongs to an animal already killed and is passed over.
    for (SceneObject* a : loaded.scene().FindObjectsWithTag(kAnimalTag)) {
      Transform* t = a->transform().Find(zone);
      if (!t) t = a->transform().Find(std::string("Body/") + zone);
      if (!t || !t->object().CompareTag(kZoneTag)) continue;
      const float d = Vec3::Distance(t->position(), loaded.gm->player->transform().position());
      if (d < best) {
        best = d;
        aim = &t->object();
      }
    }
    if (!aim) continue;
    view->LookAt(aim->transform().position());
    engine.RunFrame();
    platform::Button* fire = platform::Button::FindByName(loaded.scene(), "Fire");
    ASSERT_NE(fire, nullptr);
    ASSERT_TRUE(fire->Click());
  }
}

TEST(GameplayScenesTest, ShotsFromTheRigWinTheFirstHunts) {
  struct Case {
    GameManager::LevelType mode;
    const char* zone;
  };
  for (const SceneCase& c : kScenes) {
    // The pro hunt is played through the head zone, as a kill by the body would fail that level;
    // the jungle hunt takes the larger target.
    for (const Case& k : {Case{GameManager::LevelType::JungleMode, "Body"},
                          Case{GameManager::LevelType::ProMode, "Head"}}) {
      SCOPED_TRACE(std::string(c.file) + (k.mode == GameManager::LevelType::ProMode ? " pro" : ""));
      LoadedScene loaded(c.file, k.mode);
      ASSERT_TRUE(loaded.loaded) << loaded.error;
      ASSERT_NE(loaded.gm, nullptr);
      HuntLevel(loaded, k.zone, 30);
      EXPECT_GT(loaded.gm->EnemiesLeft, 0);
      EXPECT_EQ(loaded.gm->EnemiesKilled, loaded.gm->EnemiesLeft);
      if (k.mode == GameManager::LevelType::ProMode) {
        EXPECT_EQ(loaded.gm->totalHeadShot, loaded.gm->EnemiesLeft);
      }
      // The outcome runs its course to the panel: the won rifle of level 1 first.
      support::RunFor(loaded.engine, 11);
      EXPECT_TRUE(loaded.ui->gunUnlockedPanel->activeInHierarchy());
      EXPECT_FALSE(loaded.ui->LevelFailedP->activeInHierarchy());
    }
  }
}

TEST(GameplayScenesTest, TheBulletCameraRidesWithAShotAndGivesTheViewBack) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    platform::Scene& scene = loaded.scene();
    UIController* ui = loaded.ui;
    GameManager* gm = loaded.gm;
    ASSERT_TRUE(ui && gm);

    SceneObject* rig = scene.Find("BulletTimeCamera");
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->activeSelf());
    auto* cam = rig->GetComponent<platform::BulletTimeCamera>();
    ASSERT_NE(cam, nullptr);
    auto* view = rig->GetComponent<platform::Camera>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->enabled());
    EXPECT_GT(view->nearClip, 0.0f);
    EXPECT_LE(view->nearClip, 0.1f);
    auto* listener = rig->GetComponent<platform::AudioListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_FALSE(listener->enabled());
    auto* eyes = gm->player->GetComponent<platform::FPSController>();
    ASSERT_NE(eyes, nullptr);
    // The bullet's view must lie above each of the hunter's cameras, including those switched off,
    // or the first person picture would be drawn over it.
    for (auto* other : gm->player->GetComponentsInChildren<platform::Camera>(true))
      EXPECT_GT(view->depth, other->depth) << other->object().Path();
    Gun* gun = scene.FindObjectOfType<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(view->layerMask() & (1u << gun->object().layer()), 0u)
        << "the bullet view would draw the rifle at the hunter's eye";

    EXPECT_EQ(cam->presetIndex, -1);
    EXPECT_GT(cam->trailingDistance, 0.0f);
    EXPECT_GT(cam->damping, 0.0f);
    EXPECT_LE(cam->damping, 1.0f);
    EXPECT_TRUE(cam->avoidCollisions);
    std::set<std::string> kinds;
    for (const auto& p : cam->presets) {
      ASSERT_TRUE(p);
      EXPECT_EQ(p->bulletTimeCamera.get(), cam);
      kinds.insert(p->Type().name);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"AP_BulletFollowPreset_zelmar",
                                            "AP_BulletFollowPreset2_zelmar"}));
    ASSERT_TRUE(cam->endOfLevelPreset);
    EXPECT_EQ(cam->endOfLevelPreset->bulletTimeCamera.get(), cam);
    // The closing preset is kept apart from the ordinary list, so that it is not picked for a shot
    // in the middle of a level.
    for (const auto& p : cam->presets) EXPECT_NE(p.get(), cam->endOfLevelPreset.get());
    for (auto* tunable : rig->GetComponentsInChildren<AP_BulletFollowPreset_zelmar>(true)) {
      for (const auto* v : {&tunable->firstDetectedValues, &tunable->targetDetectedValues}) {
        // Time must be slowed but not stopped: at a scale of 0 the bullet would never arrive, at 1
        // there would be no slow motion.
        EXPECT_GT(v->timeScale, 0.0f);
        EXPECT_LT(v->timeScale, 1.0f);
        EXPECT_GT(v->duration, 0.0f);
        EXPECT_GT(v->fov, 5.0f);
        EXPECT_LT(v->fov, 90.0f);
      }
    }
    std::set<const SceneObject*> hidden;
    for (const auto& h : cam->hideDuringView) hidden.insert(h.get());
    // The list must hold these three and nothing else. A set is compared, so the order in the file
    // does not matter.
    EXPECT_EQ(hidden, (std::set<const SceneObject*>{ui->OnFootUI.get(), ui->InGameUI.get(),
                                                    ui->enemyRadar.get()}));

    // The rifle finds it, and a shot at the first hunt's animal brings it on in slow motion.
    loaded.Start();
    EXPECT_EQ(gun->cam.get(), rig);
    SceneObject* animal = TargetsUnder(*gm->levelManager.front().levelToOpen).at(0);
    // The first hunt is used because its animals are plain ones; a shot at a charging dinosaur
    // does not bring the bullet camera on.
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*animal)));
    ASSERT_TRUE(loaded.RunUntil([&] { return view->enabled(); }, 1)) << "no bullet view";
    EXPECT_LT(loaded.engine.time().TimeScale(), 0.5f);
    EXPECT_FALSE(eyes->viewCamera->enabled());
    EXPECT_FALSE(ui->InGameUI->activeSelf());
    // The listener changes over with the view, so the sound is heard from the bullet during the
    // flight and from the hunter again afterwards.
    EXPECT_TRUE(listener->enabled());
    ASSERT_TRUE(loaded.RunUntil([&] { return gm->EnemiesKilled == 1; }, 10));
    ASSERT_TRUE(loaded.RunUntil([&] { return !view->enabled(); }, 10))
        << "the view is not given back";
    EXPECT_TRUE(eyes->viewCamera->enabled());
    EXPECT_TRUE(ui->InGameUI->activeSelf());
    EXPECT_FALSE(listener->enabled());
    // The time scale may return a little after the view does, so it gets a wait of its own.
    // ShootAt depends on it coming back to exactly 1 before it fires again.
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.engine.time().TimeScale() == 1.0f; }, 5));
  }
}

}  // namespace
