// The two gameplay scenes, loaded through the real loader: the level manager, the HUD and the
// player's rig are wired, every level of every mode opens a hunt in sight of where it puts the
// player, every target is an animal the rifle can kill, and a shot from the rig wins a level.
// tools/content/make_gameplay_scenes.py writes these files; re-run it after changing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/CounterIncrement.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/kits/FirstPerson.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneFiles.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widgets.h"
#include "targets/AnimalType.h"
#include "targets/AnimationEventCaller.h"
#include "targets/EnemyDeath.h"
#include "ui/AudioTurnOffGamePause.h"
#include "ui/DisableMe.h"
#include "ui/OnEnableUIAnimation.h"
#include "weapon/AS_Bullet.h"
#include "weapon/FPSInputController.h"
#include "weapon/Gun.h"
#include "weapon/Hit_Normal.h"

namespace {

using platform::SceneObject;
using platform::Transform;
using platform::Vec3;

constexpr const char* kAnimalTag = "Animals";
constexpr const char* kZoneTag = "Animal";
constexpr const char* kAttackerTag = "AttackDino";
constexpr size_t kLevelsPerList = 22;
constexpr float kEyeHeight = 1.65f;
// The hunt's dinosaurs come late, once every animal has been met.
constexpr int kFirstDinosaurLevel = 15;
constexpr const char* kSoundButton = "SoundOnOff";

struct SceneCase {
  const char* file;
  const char* title;
};
constexpr SceneCase kScenes[] = {
    {"scenes/valley.json", "Pine Valley"},
    {"scenes/canyon.json", "Red Canyon"},
};

// Every object tagged as a target under `root`, active or not.
void CollectAnimals(const SceneObject& root, std::vector<SceneObject*>& out) {
  for (const Transform* child : root.transform().children()) {
    if (child->object().CompareTag(kAnimalTag)) out.push_back(&child->object());
    CollectAnimals(child->object(), out);
  }
}

std::vector<SceneObject*> AnimalsUnder(const SceneObject& root) {
  std::vector<SceneObject*> out;
  CollectAnimals(root, out);
  return out;
}

// `o` and everything below it, active or not.
void ForEachBelow(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
  visit(o);
  for (Transform* child : o.transform().children()) ForEachBelow(child->object(), visit);
}

bool IsBelow(const SceneObject& o, const SceneObject& root) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->object() == &root) return true;
  return false;
}

// "Deer 3" and the template "Deer" are both deer.
std::string SpeciesOf(const SceneObject& animal) {
  const std::string& name = animal.name();
  const size_t space = name.rfind(' ');
  if (space != std::string::npos &&
      name.find_first_not_of("0123456789", space + 1) == std::string::npos)
    return name.substr(0, space);
  return name;
}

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
  return std::atan2(d.x, d.z) * platform::kRadToDeg;
}

float HeadingGap(float a, float b) {
  float gap = std::fmod(std::fabs(a - b), 360.0f);
  return gap > 180.0f ? 360.0f - gap : gap;
}

class RestoreMode {
 public:
  RestoreMode() : saved_(MainMenuController::modeType) {}
  ~RestoreMode() { MainMenuController::modeType = saved_; }

 private:
  int saved_;
};

// One gameplay scene loaded from its file into a fresh engine, not yet started.
class LoadedScene {
 public:
  explicit LoadedScene(const char* file, GameManager::LevelType mode) : physics_(engine) {
    MainMenuController::modeType = static_cast<int>(mode);
    const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
    platform::Scene& s = engine.NewScene("gameplay", 1);
    loaded = files.LoadFile(files.contentDir() + "/" + file, s, &error);
    if (!loaded) return;
    if (SceneObject* o = s.Find("GameManager")) gm = o->GetComponent<GameManager>();
    if (SceneObject* o = s.Find("UIController")) ui = o->GetComponent<UIController>();
  }

  platform::Scene& scene() { return engine.scene(); }

  platform::Engine engine;
  bool loaded = false;
  std::string error;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;

 private:
  RestoreMode restore_;
  platform::PhysicsSystem physics_;
};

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
  const Vec3 feet = list.fromHelicopter ? gm.playerPositionInHelicopter : e.playerPosition;
  return feet + Vec3::Up() * kEyeHeight;
}

// The zone a rifleman aims at: the body, or the dinosaur's trunk.
SceneObject* BodyZone(SceneObject& animal) {
  SceneObject* body = nullptr;
  ForEachBelow(animal, [&](SceneObject& o) {
    if (!body && o.CompareTag(kZoneTag) && (o.name() == "Body" || o.name() == "Deathcollider"))
      body = &o;
  });
  return body;
}

// The first thing a ray from `eye` toward `target` meets.
SceneObject* FirstStruck(platform::Scene& scene, const Vec3& eye, const Vec3& target) {
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(scene, eye, (target - eye).Normalized(), &hit,
                                  Vec3::Distance(eye, target) + 5))
    return nullptr;
  return &hit.collider->object();
}

TEST(GameplayScenesTest, LevelManagerListsAndWiring) {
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
      ASSERT_NE(w.object, nullptr) << w.field << " is not wired";
      EXPECT_EQ(w.object->activeInHierarchy(), w.activeAtStart)
          << w.field << " " << w.object->Path();
    }
    EXPECT_EQ(gm->uc.get(), loaded.ui);
    for (const auto* text : {gm->enemydefeat.get(), gm->coins.get(), gm->headshottext.get()})
      EXPECT_EQ(text->object().Path().rfind("/UIController/Canvas/", 0), 0u)
          << text->object().Path();
    ASSERT_GT(gm->jeep->transform().childCount(), 0) << "the jeep has no parts";
    EXPECT_GT(gm->playerPositionInHelicopter.y, gm->jeep->transform().position().y + 50)
        << "the helicopter seat is not above the valley";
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
        if (!root) root = parent;
        EXPECT_EQ(parent, root) << "the levels of a list share one root";
        EXPECT_EQ(e.levelToOpen->name(), "Level " + std::to_string(i + 1));

        const std::vector<SceneObject*> animals = AnimalsUnder(*e.levelToOpen);
        ASSERT_GE(animals.size(), 1u);
        EXPECT_LE(animals.size(), 6u);
        const Vec3 eye = EyeOf(*gm, list, e);
        Vec3 centre;
        for (const SceneObject* a : animals) {
          const Vec3 at = a->transform().position();
          const float d = Vec3::Distance(eye, at);
          EXPECT_GE(d, 59.0f) << a->Path();
          EXPECT_LE(d, 401.0f) << a->Path();
          centre += at;
          layout.targetPositions.push_back(at);
        }
        centre = centre / static_cast<float>(animals.size());
        const Vec3 looking = e.playerRotation * Vec3::Forward();
        EXPECT_LT(HeadingGap(Heading(looking), Heading(centre - eye)), 45.0f)
            << "the player starts looking away from the targets";
        layout.playerPositions.push_back(e.playerPosition);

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
    EXPECT_EQ(gm->EnemiesLeft, static_cast<int>(AnimalsUnder(*first.levelToOpen).size()));
    EXPECT_LT(Vec3::Distance(gm->player->transform().position(), first.playerPosition), 0.1f);
    EXPECT_TRUE(gm->sniper_ui->activeInHierarchy());
  }

  // Each scene its own layout: no player spot or target spot is shared.
  ASSERT_EQ(layouts.size(), 2u);
  ASSERT_EQ(layouts[0].playerPositions.size(), layouts[1].playerPositions.size());
  int samePlayers = 0;
  for (size_t i = 0; i < layouts[0].playerPositions.size(); ++i)
    if (Vec3::Distance(layouts[0].playerPositions[i], layouts[1].playerPositions[i]) < 1.0f)
      ++samePlayers;
  EXPECT_EQ(samePlayers, 0);
  const size_t shared =
      std::min(layouts[0].targetPositions.size(), layouts[1].targetPositions.size());
  int sameTargets = 0;
  for (size_t i = 0; i < shared; ++i)
    if (Vec3::Distance(layouts[0].targetPositions[i], layouts[1].targetPositions[i]) < 1.0f)
      ++sameTargets;
  EXPECT_EQ(sameTargets, 0);
}

// What makes an object tagged "Animals" a target the rifle can kill. `headShotsOnly`: the
// animal of a pro level, where a kill outside the head fails the level.
void ExpectHuntable(SceneObject& animal, bool headShotsOnly) {
  SCOPED_TRACE(animal.Path());
  auto* clips = animal.GetComponent<platform::Animation>();
  ASSERT_NE(clips, nullptr) << "no clip player";
  for (const char* clip : {"walk", "death", "hit"}) EXPECT_TRUE(HasClip(*clips, clip)) << clip;
  auto* cry = animal.GetComponent<platform::AudioSource>();
  ASSERT_NE(cry, nullptr) << "no cry";
  EXPECT_TRUE(cry->clip);

  const bool attacker = animal.GetComponent<AnimationEventCaller>() != nullptr;
  int headZones = 0, bodyZones = 0;
  ForEachBelow(animal, [&](SceneObject& o) {
    auto* collider = o.GetComponent<platform::Collider>();
    auto* death = o.GetComponent<EnemyDeath>();
    auto* hit = o.GetComponent<Hit_Normal>();
    if (!collider && !death && !hit) return;
    SCOPED_TRACE(o.Path());
    // Every collider of an animal is a zone, and every zone is complete.
    EXPECT_TRUE(o.CompareTag(kZoneTag));
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->isTrigger);
    ASSERT_NE(death, nullptr);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(death->parentobject.get(), &animal) << "the zone would tidy away another root";
    EXPECT_EQ(hit->RootObject.get(), &animal);
    EXPECT_TRUE(death->scoreadd);
    EXPECT_EQ(death->deathType, AnimalType::Animation);
    EXPECT_TRUE(clips->GetClip(death->deathanim)) << death->deathanim;
    EXPECT_TRUE(clips->GetClip(death->hitanim)) << death->hitanim;
    EXPECT_FALSE(hit->Sounds.empty());
    const bool head = animal_names::IsHeadZone(o.name());
    (head ? headZones : bodyZones) += 1;
    EXPECT_EQ(death->failedcall, headShotsOnly && !head);
    if (attacker) {
      // The rifle reads the body's tag on the zone's parent or grandparent.
      const Transform* parent = o.transform().parent();
      const Transform* grand = parent ? parent->parent() : nullptr;
      EXPECT_TRUE((parent && parent->object().CompareTag(kAttackerTag)) ||
                  (grand && grand->object().CompareTag(kAttackerTag)));
    }
  });
  EXPECT_GE(headZones, 2) << "head and neck";
  EXPECT_GE(bodyZones, 1);
  if (attacker) {
    // The charge's trigger volumes know a dinosaur by these two zones.
    EXPECT_NE(animal.transform().Find("Body/Headcollider"), nullptr);
    EXPECT_NE(animal.transform().Find("Body/Deathcollider"), nullptr);
    auto* states = animal.GetComponent<platform::Animator>();
    ASSERT_NE(states, nullptr);
    for (const char* state : {"RunJumpStart", "R_AttackMidAir", "IdleAtk1", "Death"})
      EXPECT_TRUE(states->HasState(state)) << state;
  }
}

TEST(GameplayScenesTest, EveryTargetIsAnAnimalTheRifleCanKill) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    GameManager* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);

    std::set<std::string> animals, attackers;
    for (const List& list : ListsOf(*gm)) {
      SCOPED_TRACE(list.field);
      for (size_t i = 0; i < list.entries->size(); ++i) {
        SCOPED_TRACE("Level " + std::to_string(i + 1));
        int dinosaurs = 0;
        for (SceneObject* a : AnimalsUnder(*(*list.entries)[i].levelToOpen)) {
          ExpectHuntable(*a, list.fromHelicopter);
          if (a->GetComponent<AnimationEventCaller>()) {
            attackers.insert(SpeciesOf(*a));
            ++dinosaurs;
            EXPECT_GE(static_cast<int>(i) + 1, kFirstDinosaurLevel) << "a dinosaur this early";
          } else {
            animals.insert(SpeciesOf(*a));
          }
        }
        // The hit counter is shared by the level: one attacker a level keeps it meaningful.
        EXPECT_LE(dinosaurs, 1);
      }
    }
    EXPECT_GE(animals.size(), 5u);
    EXPECT_GE(attackers.size(), 2u);

    // Free roam only brings animals that never charge.
    std::vector<SceneObject*> roaming = AnimalsUnder(*gm->freeRoamAnimals);
    for (const auto& templ : gm->Animals) roaming.push_back(templ.get());
    for (SceneObject* a : roaming) {
      ExpectHuntable(*a, false);
      EXPECT_EQ(a->GetComponent<AnimationEventCaller>(), nullptr) << a->Path();
    }
    EXPECT_NE(loaded.scene().FindObjectOfType<CounterIncrement>(), nullptr);
  }
}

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
    gm->jeep->SetActive(false);  // parked away in every mode but safari
    platform::RaycastHit down;
    ASSERT_TRUE(platform::Physics::Raycast(scene, middle + Vec3(0, 500, 0), Vec3(0, -1, 0), &down));
    EXPECT_EQ(&down.collider->object(), terrain);
    EXPECT_NEAR(down.point.y, ground->HeightAt(middle.x, middle.z), 0.05f);

    for (const List& list : ListsOf(*gm)) {
      SCOPED_TRACE(list.field);
      gm->Helicopter->SetActive(list.fromHelicopter);
      for (size_t i = 0; i < list.entries->size(); ++i) {
        SCOPED_TRACE("Level " + std::to_string(i + 1));
        const GameManager::LevelManager& e = (*list.entries)[i];
        const Vec3 feet = list.fromHelicopter ? gm->playerPositionInHelicopter : e.playerPosition;
        if (!list.fromHelicopter) {
          EXPECT_NEAR(feet.y, ground->HeightAt(feet.x, feet.z), 0.1f) << "the player floats";
        }
        const Vec3 eye = EyeOf(*gm, list, e);
        e.levelToOpen->SetActive(true);
        for (SceneObject* a : AnimalsUnder(*e.levelToOpen)) {
          const Vec3 at = a->transform().position();
          EXPECT_NEAR(at.y, ground->HeightAt(at.x, at.z), 0.05f) << a->Path() << " floats";
          SceneObject* body = BodyZone(*a);
          ASSERT_NE(body, nullptr) << a->Path();
          SceneObject* struck = FirstStruck(scene, eye, body->transform().position());
          ASSERT_NE(struck, nullptr) << a->Path() << ": the shot meets nothing";
          EXPECT_TRUE(IsBelow(*struck, *a))
              << a->Path() << ": the shot meets " << struck->Path() << " first";
        }
        e.levelToOpen->SetActive(false);
      }
    }
  }
}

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
  const uint32_t rifleLayer = 1u << gun->object().layer();
  EXPECT_NE(gun->object().layer(), 0);
  EXPECT_EQ(view->weaponCamera->layerMask(), rifleLayer);
  EXPECT_EQ(view->viewCamera->layerMask() & rifleLayer, 0u);
  EXPECT_GT(view->weaponCamera->depth, view->viewCamera->depth);
  EXPECT_FALSE(view->weaponCamera->clearColor);
  ForEachBelow(gun->object(), [&](SceneObject& part) {
    EXPECT_EQ(part.layer(), gun->object().layer()) << part.Path();
  });

  // The rifle.
  EXPECT_EQ(gun->NormalCamera.get(), view->viewCamera.get());
  EXPECT_EQ(gun->rayCastOrigin.get(), &eye);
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
  EXPECT_FALSE(gun->Bullets->CompareTag(kZoneTag));
  EXPECT_NE(std::find(bullet->IgnoreTag.begin(), bullet->IgnoreTag.end(), "Player"),
            bullet->IgnoreTag.end());

  ASSERT_TRUE(gun->Shell);
  EXPECT_FALSE(gun->Shell->activeInHierarchy());
  EXPECT_NE(gun->Shell->GetComponent<platform::Rigidbody>(), nullptr);
  auto* shellShape = gun->Shell->GetComponent<platform::BoxCollider>();
  ASSERT_NE(shellShape, nullptr);
  EXPECT_LT(std::max({shellShape->size.x, shellShape->size.y, shellShape->size.z}), 0.1f);
  EXPECT_EQ(AS_Bullet::ignoreWalkThru & (1u << gun->Shell->layer()), 0u)
      << "bullets would strike the cases";
  ASSERT_TRUE(gun->ShellSpawn);
  EXPECT_TRUE(IsBelow(*gun->ShellSpawn, gun->object()));

  // Bullets and the rifle's rays pass through the player's body and its bite volume.
  auto* body = player->GetComponent<platform::CharacterController>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(AS_Bullet::ignoreWalkThru & (1u << player->layer()), 0u);
  EXPECT_EQ(platform::kDefaultRaycastLayers & (1u << player->layer()), 0u);
  SceneObject* checker = nullptr;
  ForEachBelow(*player, [&](SceneObject& o) {
    if (o.name().find("PlayerHitChecker") != std::string::npos) checker = &o;
  });
  ASSERT_NE(checker, nullptr);
  auto* bite = checker->GetComponent<platform::Collider>();
  ASSERT_NE(bite, nullptr);
  EXPECT_TRUE(bite->isTrigger);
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
  EXPECT_EQ(holder->current(), gun);
  EXPECT_TRUE(gun->Active);
  ASSERT_TRUE(loaded.ui->fpsinput);
  EXPECT_EQ(loaded.ui->fpsinput->gunHanddle.get(), holder);
}

TEST(GameplayScenesTest, EveryHudButtonRunsTheOperationItIsNamedAfter) {
  // Each operation, and the panel its first button sits on.
  struct Operation {
    const char* name;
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
      if (o.name() == kSoundButton) {
        ++buttons[kSoundButton];
        const auto& targets = b->onClick.targets();
        ASSERT_EQ(targets.size(), 1u);
        EXPECT_EQ(targets[0].object.get(), &ui->object());
        EXPECT_EQ(targets[0].component, "AudioTurnOffGamePause");
        EXPECT_EQ(targets[0].method, "SoundOnOffButtonInGameUI");
        return;
      }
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
      EXPECT_EQ(targets[0].method, operation);
      EXPECT_NE(UIController::StaticType().FindMethod(operation), nullptr);
      EXPECT_TRUE(b->interactable);
    });
    for (const Operation& op : operations) {
      SCOPED_TRACE(op.name);
      EXPECT_GE(buttons[op.name], 1);
      SceneObject* found = nullptr;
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
    EXPECT_TRUE(fire == nullptr || !fire->CanClick());
    platform::Button* close = platform::Button::FindByName(loaded.scene(), "HowToPlayOff");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->Click());
    EXPECT_FALSE(ui->objectiveObject->activeInHierarchy());
    fire = platform::Button::FindByName(loaded.scene(), "Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->CanClick());
  }
}

// Where an element of a panel stands: its anchored position, scale and picture alpha.
struct Pose {
  Vec3 position;
  Vec3 scale;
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
  return Vec3::Distance(a.position, b.position) < 0.01f &&
         Vec3::Distance(a.scale, b.scale) < 1e-3f && std::fabs(a.alpha - b.alpha) < 1e-3f;
}

// Every element a panel's entry animation moves, each once.
std::vector<SceneObject*> AnimatedElements(const OnEnableUIAnimation& anim) {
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
    ASSERT_EQ(rects->size(), at->size());
    for (size_t i = 0; i < rects->size(); ++i)
      if ((*rects)[i]) rest[&(*rects)[i]->object()].position = (*at)[i];
  }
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
        EXPECT_EQ(k.on, k.count > 0);
        if (k.on) {
          EXPECT_GT(k.seconds, 0.0f);
        }
      }
      const std::vector<SceneObject*> elements = AnimatedElements(*anim);
      EXPECT_FALSE(elements.empty());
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
      for (SceneObject* e : elements) away += SamePose(PoseOf(*e), rest[e]) ? 0 : 1;
      EXPECT_EQ(away, static_cast<int>(elements.size())) << "every element starts away";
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
    for (const bool on : {false, true}) {
      SCOPED_TRACE(on ? "on again" : "off");
      ASSERT_TRUE(button->Click());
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
    loaded.engine.RunFrames(120);
    EXPECT_FALSE(ui->fade->activeSelf()) << "gone once faded";

    // A hit flashes the screen red, from nothing.
    ASSERT_TRUE(gm->hitFlashTween);
    SceneObject& flash = gm->hitFlashTween->object();
    auto* flashTween = flash.GetComponent<platform::TweenElement>();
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
    EXPECT_EQ(area->anchorMin, Vec3(0, 0, 0));
    EXPECT_EQ(area->anchorMax, Vec3(1, 1, 0));
    const float full = red->color.a;
    gm->PlayerHitImage();
    EXPECT_TRUE(flash.activeInHierarchy());
    loaded.engine.RunFrames(60);
    EXPECT_NEAR(red->color.a, full, 1e-3f);

    // The hints the targets put up go away by themselves.
    for (SceneObject* hint :
         {ui->headHitHint.get(), ui->noScopeHint.get(), ui->EnemyAlertedText.get()}) {
      ASSERT_NE(hint, nullptr);
      SCOPED_TRACE(hint->Path());
      auto* hide = hint->GetComponent<DisableMe>();
      ASSERT_NE(hide, nullptr);
      EXPECT_FALSE(hide->destroy);
      hint->SetActive(true);
      loaded.engine.RunFrames(static_cast<int>(hide->time * 60) + 10);
      EXPECT_FALSE(hint->activeSelf());
    }
  }
}

// Plays a level of `mode` as a rifleman would: the objective closed, each target aimed at in
// turn through `zone` and shot with the fire button, waiting for the bolt between shots, until
// every target is down or `maxSeconds` of play have passed.
void HuntLevel(LoadedScene& loaded, const char* zone, float maxSeconds) {
  platform::Engine& engine = loaded.engine;
  engine.RunFrame();
  platform::Button* close = platform::Button::FindByName(loaded.scene(), "HowToPlayOff");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->Click());
  auto* view = loaded.gm->player->GetComponent<platform::FPSController>();
  ASSERT_NE(view, nullptr);
  Gun* gun = loaded.scene().FindObjectOfType<Gun>();
  ASSERT_NE(gun, nullptr);
  const int frames = static_cast<int>(maxSeconds * 60);
  for (int f = 0; f < frames && loaded.gm->EnemiesKilled < loaded.gm->EnemiesLeft; ++f) {
    engine.RunFrame();
    if (gun->gunState != Gun::kReady || gun->AmmoIn < 1) continue;
    // The nearest live target: its zones still tagged.
    SceneObject* aim = nullptr;
    float best = 1e9f;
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
      loaded.engine.RunFrames(11 * 60);
      EXPECT_TRUE(loaded.ui->gunUnlockedPanel->activeInHierarchy());
      EXPECT_FALSE(loaded.ui->LevelFailedP->activeInHierarchy());
    }
  }
}

}  // namespace
