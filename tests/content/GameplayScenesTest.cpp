// The two gameplay scenes, loaded through the real loader: the level manager and the HUD are
// wired, every level of every mode opens a hunt in sight of where it puts the player, and the
// first frame sets a level up with only its own targets counted.
// tools/content/make_gameplay_scenes.py writes these files; re-run it after changing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneFiles.h"
#include "platform/ui/Text.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

constexpr const char* kAnimalTag = "Animals";
constexpr size_t kLevelsPerList = 22;

// Every object tagged as a target under `root`, active or not.
void CollectAnimals(const SceneObject& root, std::vector<const SceneObject*>& out) {
  for (const platform::Transform* child : root.transform().children()) {
    if (child->object().CompareTag(kAnimalTag)) out.push_back(&child->object());
    CollectAnimals(child->object(), out);
  }
}

std::vector<const SceneObject*> AnimalsUnder(const SceneObject& root) {
  std::vector<const SceneObject*> out;
  CollectAnimals(root, out);
  return out;
}

// Compass heading of a direction, degrees.
float Heading(const Vec3& d) {
  return std::atan2(d.x, d.z) * platform::kRadToDeg;
}

float HeadingGap(float a, float b) {
  float gap = std::fmod(std::fabs(a - b), 360.0f);
  return gap > 180.0f ? 360.0f - gap : gap;
}

struct SceneCase {
  const char* file;
  const char* title;
};

// What one scene's lists hold, for comparing the two scenes.
struct Layout {
  std::vector<Vec3> playerPositions;
  std::vector<Vec3> targetPositions;
};

class RestoreMode {
 public:
  RestoreMode() : saved_(MainMenuController::modeType) {}
  ~RestoreMode() { MainMenuController::modeType = saved_; }

 private:
  int saved_;
};

TEST(GameplayScenesTest, LevelManagerListsAndWiring) {
  const SceneCase cases[] = {
      {"scenes/valley.json", "Pine Valley"},
      {"scenes/canyon.json", "Red Canyon"},
  };
  const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
  RestoreMode restore;
  MainMenuController::modeType = static_cast<int>(GameManager::LevelType::JungleMode);
  std::vector<Layout> layouts;

  for (const SceneCase& c : cases) {
    SCOPED_TRACE(c.file);
    platform::Engine engine;
    platform::Scene& scene = engine.NewScene("gameplay", 1);
    std::string error;
    ASSERT_TRUE(files.LoadFile(files.contentDir() + "/" + c.file, scene, &error)) << error;
    EXPECT_EQ(scene.name(), c.title);

    SceneObject* managerObject = scene.Find("GameManager");
    ASSERT_NE(managerObject, nullptr);
    GameManager* gm = managerObject->GetComponent<GameManager>();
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
        {"enemydefeat", of(gm->enemydefeat), true},
        {"coins", of(gm->coins), true},
        {"headshottext", of(gm->headshottext), true},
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
    };
    for (const Wire& w : wires) {
      ASSERT_NE(w.object, nullptr) << w.field << " is not wired";
      EXPECT_EQ(w.object->activeInHierarchy(), w.activeAtStart)
          << w.field << " " << w.object->Path();
    }
    for (const auto* text : {gm->enemydefeat.get(), gm->coins.get(), gm->headshottext.get()})
      EXPECT_EQ(text->object().Path().rfind("/Canvas/", 0), 0u) << text->object().Path();
    ASSERT_GT(gm->jeep->transform().childCount(), 0) << "the jeep has no parts";
    EXPECT_GT(gm->playerPositionInHelicopter.y, gm->jeep->transform().position().y + 50)
        << "the helicopter seat is not above the valley";
    EXPECT_LT(Vec3::Distance(gm->playerPositionInJeep, gm->jeep->transform().position()), 4.0f)
        << "the player does not ride on the jeep";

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
    SceneObject* canvas = scene.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    UIController* ui = canvas->GetComponent<UIController>();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->Canvas);
    EXPECT_TRUE(ui->InGameUI && ui->InGameUI->activeSelf());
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
        {"objectiveObject", &ui->objectiveObject},
    };
    for (const auto& [field, panel] : panels) {
      ASSERT_TRUE(*panel) << field << " is not wired";
      EXPECT_FALSE((*panel)->activeInHierarchy()) << field << " is up at start";
    }

    // Nothing is hunted before a level opens: the manager counts the active targets.
    EXPECT_TRUE(scene.FindObjectsWithTag(kAnimalTag).empty());

    struct List {
      const char* field;
      const std::vector<GameManager::LevelManager>* entries;
      bool timed;
      bool fromHelicopter;
    };
    const List lists[] = {
        {"levelManager", &gm->levelManager, false, false},
        {"levelManagerChallange", &gm->levelManagerChallange, true, false},
        {"levelManagerProMode", &gm->levelManagerProMode, false, true},
    };
    Layout layout;
    for (const List& list : lists) {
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

        const std::vector<const SceneObject*> animals = AnimalsUnder(*e.levelToOpen);
        ASSERT_GE(animals.size(), 1u);
        EXPECT_LE(animals.size(), 6u);
        const Vec3 eye = list.fromHelicopter ? gm->playerPositionInHelicopter : e.playerPosition;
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

    // The first frame opens jungle level 1 and counts only its targets.
    const GameManager::LevelManager first = gm->levelManager.front();
    engine.RunFrame();
    EXPECT_TRUE(first.levelToOpen->activeInHierarchy());
    EXPECT_EQ(gm->EnemiesLeft, static_cast<int>(AnimalsUnder(*first.levelToOpen).size()));
    EXPECT_LT(Vec3::Distance(gm->player->transform().position(), first.playerPosition), 0.01f);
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

}  // namespace
