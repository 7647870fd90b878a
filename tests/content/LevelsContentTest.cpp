// Every level of every mode of the two gameplay scenes: the level manager's lists and their
// wiring, targets that can be killed and count once, standing on the ground in plain sight,
// and every kind of level in both scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "content/ScenesFixture.h"
#include "level/CounterIncrement.h"
#include "missions/sabotage/hitpetrol.h"
#include "missions/vehicles/CarMove.h"
#include "missions/vehicles/LandBox.h"
#include "missions/vehicles/VehicleCol.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/kits/Ragdoll.h"
#include "platform/physics/Joint.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "targets/AnimalType.h"
#include "targets/AnimationEventCaller.h"
#include "targets/EnemyDeath.h"
#include "targets/StairDismount.h"
#include "targets/guidance.h"
#include "weapon/AS_Bullet.h"
#include "weapon/Hit_Head.h"
#include "weapon/Hit_Normal.h"

namespace {

using namespace scenes;

// The gameplay scenes are loaded and their level data is checked mostly without playing: one test
// covers references, start states and list entries, one the components that make a target
// killable, one positions and lines of sight, and one the spread of level kinds and the ending.
// ListsOf gives the first three tests the same view of the manager's three lists, and
// ExpectHuntable and ExpectGuard hold the rules for a single target. Vehicle missions are skipped
// wherever hunting rules apply. Levels start closed, so the sight test opens each one before
// casting rays at it and closes it again afterwards.
constexpr const char* kAttackerTag = "AttackDino";
constexpr const char* kGuardTag = "EnemyParent";
// A lower bound: the check is "at least", so a list may grow past 22 without a change here.
constexpr size_t kLevelsPerList = 22;

// The jungle list's vehicle missions have tests of their own
// (tests/content/VehicleMissionsContentTest.cpp): the hunts' rules are not theirs.
bool IsVehicleMission(const SceneObject& level) {
  // One of the three components anywhere below the level is enough. The argument true is there for
  // inactive objects, since the levels are still closed when this is asked. Sabotage levels with a
  // hitpetrol are not caught here and stay under the hunts' rules.
  return !level.GetComponentsInChildren<VehicleCol>(true).empty() ||
         !level.GetComponentsInChildren<CarMove>(true).empty() ||
         !level.GetComponentsInChildren<LandBox>(true).empty();
}

// "Deer 3" and the template "Deer" are both deer.
std::string SpeciesOf(const SceneObject& animal) {
  const std::string& name = animal.name();
  const size_t space = name.rfind(' ');
  // Only a purely numeric last word is cut: "Deer 3" gives "Deer", while a name whose last word
  // has a letter in it stays whole. Without the cut, numbered copies would each count as a species
  // of their own.
  if (space != std::string::npos &&
      name.find_first_not_of("0123456789", space + 1) == std::string::npos)
    return name.substr(0, space);
  return name;
}

// Only the clip's name is lowered, so the word passed in must already be lower case. The whole
// name has to match: "Death" satisfies "death", a longer name containing it does not. Empty slots
// in the clip list are skipped.
bool HasClip(const platform::Animation& clips, const std::string& word) {
  for (const auto& c : clips.clips) {
    if (!c) continue;
    std::string name = c->name();
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (name == word) return true;
  }
  return false;
}

// A view of one level list with the rules that differ between lists. The entries are pointed to,
// not copied, so a List must not outlive the GameManager it was made from.
struct List {
  const char* field;
  const std::vector<GameManager::LevelManager>* entries;
  bool timed;
  bool fromHelicopter;
};

// Only the challenge list is timed and only the pro list is played from the helicopter. The tests
// branch on these two flags, so a new list gets its rules by its row here.
std::vector<List> ListsOf(const GameManager& gm) {
  return {
      {"levelManager", &gm.levelManager, false, false},
      {"levelManagerChallange", &gm.levelManagerChallange, true, false},
      {"levelManagerProMode", &gm.levelManagerProMode, false, true},
  };
}

// Where the player's eye is in a level of a list.
Vec3 EyeOf(const GameManager& gm, const List& list, const GameManager::LevelManager& e) {
  // For the helicopter list the entry's own position is ignored, since all its levels share the
  // one seat.
  const Vec3 feet = list.fromHelicopter ? gm.playerPositionInHelicopter : e.playerPosition;
  return feet + Vec3::Up() * kEyeHeight;
}

// The first thing a ray from `eye` toward `target` meets.
SceneObject* FirstStruck(platform::Scene& scene, const Vec3& eye, const Vec3& target) {
  platform::RaycastHit hit;
  // The ray runs 5 units past the target point, so a collider whose surface lies slightly behind
  // that point is still met. Null means that nothing at all was struck within that length.
  if (!platform::Physics::Raycast(scene, eye, (target - eye).Normalized(), &hit,
                                  Vec3::Distance(eye, target) + 5))
    return nullptr;
  return &hit.collider->object();
}

TEST(GameplayScenesTest, LevelManagerListsAndWiring) {
  // The spots gathered from one scene, kept beyond its loading so that the two scenes can be
  // compared after the loop. Levels skipped as vehicle missions or as set pieces without targets
  // add nothing.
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
      // Compared with activeInHierarchy, so an object that is itself on but sits under a closed
      // parent counts as false.
      bool activeAtStart;
    };
    // Turns a reference to a component into the object that carries it. An unset reference becomes
    // null, so the loop below can name the missing field instead of the test following an empty
    // reference.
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
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // path begins with the canvas path.
    for (const auto* text : {gm->enemydefeat.get(), gm->coins.get(), gm->headshottext.get()})
      EXPECT_EQ(text->object().Path().rfind("/UIController/Canvas/", 0), 0u)
          << text->object().Path();
    ASSERT_GT(gm->jeep->transform().childCount(), 0) << "the jeep has no parts";
    // The seat must be more than 50 units higher than the jeep, which stands in for the valley
    // floor here.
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
      // The reference is asserted before it is followed. activeSelf is read, so each rain object
      // must be off by its own switch and not merely hidden by a parent.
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
    // The templates carry the same tag as the hunted animals, so an active one would be counted as
    // a target. Both the template and its parent must be off, which also keeps the search for
    // tagged objects further down empty.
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
    // A panel may be closed by its own switch or by a parent's; either passes, because what
    // matters is that it does not show at the start.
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
      // The first level's parent becomes the reference for the rest of the list; it is also needed
      // after the loop, where the timed list's root must be the manager's challenge object.
      const SceneObject* root = nullptr;
      // Starts again at zero for each list, so the first timed level has only the fixed limits to
      // meet.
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
        // Vehicle missions still have to pass the checks above on being closed, sharing the root
        // and being named by number; only the target, distance and time rules are skipped.
        if (IsVehicleMission(*e.levelToOpen)) continue;

        const std::vector<SceneObject*> animals = TargetsUnder(*e.levelToOpen);
        // Only the jungle list may hold a level without targets. In the timed and pro lists an
        // empty level goes on to the size assertion below and fails there.
        if (animals.empty() && !list.timed && !list.fromHelicopter) {
          // A set piece that wins by itself (the truck that burns out) needs no count.
          EXPECT_FALSE(e.levelToOpen->GetComponentsInChildren<hitpetrol>(true).empty())
              << e.levelToOpen->Path() << " holds nothing to win it";
          continue;
        }
        ASSERT_GE(animals.size(), 1u);
        EXPECT_LE(animals.size(), 6u);
        const Vec3 eye = EyeOf(*gm, list, e);
        Vec3 centre;
        for (const SceneObject* a : animals) {
          const Vec3 at = a->transform().position();
          // Distances are taken from the eye, so for the pro list the helicopter's height is part
          // of them. Both limits are inclusive.
          const float d = Vec3::Distance(eye, at);
          EXPECT_GE(d, 59.0f) << a->Path();
          EXPECT_LE(d, 401.0f) << a->Path();
          centre += at;
          layout.targetPositions.push_back(at);
        }
        // The mean position of the targets. The division is sound because at least one target was
        // asserted above.
        centre = centre / static_cast<float>(animals.size());
        // The rotation is applied to the forward axis to get the start view. Its heading must lie
        // less than 45 degrees from the heading to the targets' centre; single targets off to one
        // side are allowed.
        const Vec3 looking = e.playerRotation * Vec3::Forward();
        EXPECT_LT(HeadingGap(Heading(looking), Heading(centre - eye)), 45.0f)
            << "the player starts looking away from the targets";
        layout.playerPositions.push_back(e.playerPosition);

        if (list.timed) {
          EXPECT_GE(e.Reverse_Time, 60.0f);
          EXPECT_LE(e.Reverse_Time, 180.0f);
          // Times may stay equal from one level to the next but may not fall: 90, 90, 120 passes
          // and 90, 80 does not. The check after the loop adds that the last must be longer than
          // the first, so a flat list fails.
          EXPECT_GE(e.Reverse_Time, lastTime) << "later challenges give less time";
          lastTime = e.Reverse_Time;
        } else {
          // Lists without a clock must leave the time at exactly zero.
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
    // Targets are counted by the tag, so this equals the number of tagged objects under level 1
    // only if the other levels stayed closed. It must come after the frame, because before it no
    // level is open.
    EXPECT_EQ(gm->EnemiesLeft, static_cast<int>(AnimalsUnder(*first.levelToOpen).size()));
    EXPECT_LT(Vec3::Distance(gm->player->transform().position(), first.playerPosition), 0.1f);
    // The same object had to be inactive in the wiring table above: opening the level is what
    // turns it on.
    EXPECT_TRUE(gm->sniper_ui->activeInHierarchy());
  }

  // Each scene its own layout: no player spot or target spot is shared.
  ASSERT_EQ(layouts.size(), 2u);
  // Positions are compared index by index, which needs equally long lists: both scenes must have
  // skipped the same number of levels.
  ASSERT_EQ(layouts[0].playerPositions.size(), layouts[1].playerPositions.size());
  int samePlayers = 0;
  // Each spot is compared with the one at the same index in the other scene, and closer than 1
  // unit counts as the same.
  for (size_t i = 0; i < layouts[0].playerPositions.size(); ++i)
    if (Vec3::Distance(layouts[0].playerPositions[i], layouts[1].playerPositions[i]) < 1.0f)
      ++samePlayers;
  EXPECT_EQ(samePlayers, 0);
  // The scenes may hold different numbers of targets, so only the indices that both have are
  // compared.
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
  // An assertion that fails in this helper ends only the helper, not the calling test, so the next
  // target is still checked and the trace tells them apart.
  SCOPED_TRACE(animal.Path());
  auto* clips = animal.GetComponent<platform::Animation>();
  ASSERT_NE(clips, nullptr) << "no clip player";
  for (const char* clip : {"walk", "death", "hit"}) EXPECT_TRUE(HasClip(*clips, clip)) << clip;
  auto* cry = animal.GetComponent<platform::AudioSource>();
  ASSERT_NE(cry, nullptr) << "no cry";
  EXPECT_TRUE(cry->clip);
  // Counted once: by its own tag, or by the one marker below it.
  const std::vector<SceneObject*> markers = AnimalsUnder(animal);
  // There are two ways to be counted: the animal carries the tag itself and has no marker below
  // it, or it carries another tag and has exactly one marker as a direct child. A tag together
  // with a marker would make one animal count twice.
  if (animal.CompareTag(kAnimalTag)) {
    EXPECT_TRUE(markers.empty());
  } else {
    EXPECT_TRUE(animal.CompareTag(kWalkerTag) || animal.CompareTag(kSpookedTag)) << animal.tag();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->name(), kCountMarker);
    EXPECT_EQ(markers[0]->transform().parent(), &animal.transform());
  }

  // The event caller is what marks a charging dinosaur here; the zone count and the wiring checks
  // below depend on it.
  const bool attacker = animal.GetComponent<AnimationEventCaller>() != nullptr;
  int headZones = 0, bodyZones = 0;
  ForEachBelow(animal, [&](SceneObject& o) {
    auto* collider = o.GetComponent<platform::Collider>();
    auto* death = o.GetComponent<EnemyDeath>();
    auto* hit = o.GetComponent<Hit_Normal>();
    // Objects with none of the three parts are plain body pieces and are passed over. Having any
    // one of them makes the object a zone, which must then have all three.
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
    // Must be set exactly on the body zones of a pro animal. Its head zones, and all zones of an
    // animal in other lists, must leave it off, or a fair kill would fail the level.
    EXPECT_EQ(death->failedcall, headShotsOnly && !head);
    if (attacker) {
      // The rifle reads the body's tag on the zone's parent or grandparent.
      const Transform* parent = o.transform().parent();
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
  if (attacker) {
    // The charge's trigger volumes know a dinosaur by these two zones.
    EXPECT_NE(animal.transform().Find("Body/Headcollider"), nullptr);
    EXPECT_NE(animal.transform().Find("Body/Deathcollider"), nullptr);
    auto* states = animal.GetComponent<platform::Animator>();
    ASSERT_NE(states, nullptr);
    for (const char* state : {"RunJumpStart", "R_AttackMidAir", "IdleAtk1", "Death", "Run"})
      EXPECT_TRUE(states->HasState(state)) << state;
    auto* caller = animal.GetComponent<AnimationEventCaller>();
    // The caller must point at this animal's own animator and charge script; a reference to
    // another dinosaur's would pass a mere null check.
    EXPECT_EQ(caller->animator.get(), states);
    auto* charge = animal.GetComponent<AttackerMove>();
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(caller->attackerScript.get(), charge);
    // The script has to be present but switched off, so the dinosaur does not charge as soon as
    // its level opens.
    EXPECT_FALSE(charge->enabled()) << "it waits for its first hit";
    EXPECT_GT(charge->Speed, 0.0f);
    EXPECT_TRUE(states->HasState(charge->animation_name_walking));
  }
}

// What makes a guard: counted once, walking or standing, watched or not, with limbs that fall
// as a ragdoll and pass the bullet's damage to its hit points.
void ExpectGuard(SceneObject& guard) {
  SCOPED_TRACE(guard.Path());
  EXPECT_TRUE(guard.CompareTag(kGuardTag));
  // The root is on the layer that rays pass over while the limbs checked below must not be, so a
  // shot goes through the outer volumes and meets a limb.
  EXPECT_EQ(guard.layer(), kIgnoreRaycastLayer) << "its capsule and volume would stop bullets";
  const std::vector<SceneObject*> markers = AnimalsUnder(guard);
  ASSERT_EQ(markers.size(), 1u) << "a guard counts once";
  EXPECT_EQ(markers[0]->name(), kCountMarker);
  EXPECT_EQ(markers[0]->transform().parent(), &guard.transform());

  ASSERT_NE(guard.GetComponent<platform::CharacterController>(), nullptr);
  bool watchVolume = false;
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
  std::vector<float> chest;  // the zones a shot at the chest meets
  ForEachBelow(guard, [&](SceneObject& o) {
    // The root has a collider of its own and would otherwise be taken for a limb and fail the limb
    // rules.
    if (&o == &guard) return;
    auto* body = o.GetComponent<platform::Rigidbody>();
    auto* collider = o.GetComponent<platform::Collider>();
    // Either part marks a limb, and the assertions that follow then demand both. A failure there
    // leaves only this visit, so the remaining limbs are still checked.
    if (!body && !collider) return;
    SCOPED_TRACE(o.Path());
    ++limbs;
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
    // A limb directly under the guard is the hips and starts the chain, so it has no joint. Each
    // other limb must be joined to the body of its own parent; a joint to a different body would
    // pull the ragdoll out of shape when it falls.
    if (parent == &guard.transform()) {
      EXPECT_EQ(joint, nullptr);
    } else {
      ASSERT_NE(joint, nullptr);
      EXPECT_EQ(joint->connectedBody.get(), parent->object().GetComponent<platform::Rigidbody>());
    }
    auto* head = o.GetComponent<Hit_Head>();
    auto* trunk = o.GetComponent<Hit_Body>();
    // At least one of the two hit components must be there. If both are, the limb is treated as
    // the head.
    ASSERT_TRUE(head || trunk) << "a limb the bullet does nothing to";
    if (head) {
      ++heads;
      EXPECT_EQ(head->Suffix, 2);
      // The head and the trunk limbs must feed the same DamageManager, the one on this guard's
      // root, so that hits on different limbs lower one count of hit points.
      EXPECT_EQ(head->damageManage.get(), damage);
      EXPECT_EQ(head->RootObject.get(), &guard);
      headDamage = head->DamageMult;
    } else {
      EXPECT_NE(trunk->Suffix, 2);
      EXPECT_EQ(trunk->damageManage.get(), damage);
      EXPECT_EQ(trunk->RootObject.get(), &guard);
      // Seen from the side, the upper arm covers the chest: a shot there is a chest shot.
      if (o.name() == "Torso" || o.name().rfind("Arm ", 0) == 0) chest.push_back(trunk->DamageMult);
      EXPECT_GT(trunk->DamageMult, 0.0f);
    }
  });
  // The head is counted among the limbs, so the minimum of 10 includes it.
  EXPECT_EQ(heads, 1);
  EXPECT_GE(limbs, 10);
  // A rifle round to the head or the chest is enough.
  const Gun* gun = guard.scene().FindObjectOfType<Gun>();
  ASSERT_NE(gun, nullptr);
  const auto* round = gun->Bullets->GetComponent<AS_Bullet>();
  // The product is cut down to a whole number before it is compared: a share of 0.5 of 99 gives
  // 49, which does not fell a guard with 50 hit points.
  EXPECT_GE(static_cast<int>(headDamage * static_cast<float>(round->Damage)), damage->hp);
  // The torso and both arms must have been gathered; with an empty list the loop below would pass
  // without checking anything.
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

    // Sets of species names, gathered over all three lists of a scene. Numbered copies fall
    // together, so the totals at the end measure variety and not the number of animals.
    std::set<std::string> animals, attackers, walkers;
    int guards = 0;
    for (const List& list : ListsOf(*gm)) {
      SCOPED_TRACE(list.field);
      for (size_t i = 0; i < list.entries->size(); ++i) {
        SCOPED_TRACE("Level " + std::to_string(i + 1));
        if (IsVehicleMission(*(*list.entries)[i].levelToOpen)) continue;
        // Counted anew for each level, because the limits on mixing kinds apply within one level.
        int charging = 0, humans = 0, others = 0;
        for (SceneObject* t : TargetsUnder(*(*list.entries)[i].levelToOpen)) {
          // Guards are sorted out first, since they follow their own rules and the animal checks
          // would fail on them.
          if (IsGuard(*t)) {
            ExpectGuard(*t);
            ++humans;
            continue;
          }
          ++others;
          // The helicopter flag doubles as the head-shot rule, because the pro list is the one
          // list that has both.
          ExpectHuntable(*t, list.fromHelicopter);
          // Tested before the walker's tag, so a dinosaur with an event caller counts as an
          // attacker whatever its tag.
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
    // An exact number, unlike the minimum for plain animals: a third charging species, or a third
    // walking one below, needs a change here.
    EXPECT_EQ(attackers.size(), 2u);
    EXPECT_EQ(walkers.size(), 2u);
    EXPECT_GE(guards, 10);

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

// Whether the ground lets a ray from `eye` reach `point` (other targets may stand in the way).
bool GroundClear(platform::Scene& scene, const SceneObject& terrain, const Vec3& eye,
                 const Vec3& point) {
  // Only the first thing struck is looked at. Nothing struck, or something other than the terrain,
  // counts as clear, and so does terrain within 3 units of the end. For a point 200 units away,
  // ground met at 198 passes and ground met at 190 does not.
  platform::RaycastHit hit;
  const Vec3 d = point - eye;
  if (!platform::Physics::Raycast(scene, eye, d.Normalized(), &hit, d.Length())) return true;
  return &hit.collider->object() != &terrain || hit.distance > d.Length() - 3;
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
    // The ray and the height lookup must agree, because the rest of the test uses heights for the
    // standing checks and rays for the sight checks.
    EXPECT_NEAR(down.point.y, ground->HeightAt(middle.x, middle.z), 0.05f);

    for (const List& list : ListsOf(*gm)) {
      SCOPED_TRACE(list.field);
      // The helicopter is present only for the levels played from it, so if any part of it blocks
      // the view, the rays show it there and nowhere else.
      gm->Helicopter->SetActive(list.fromHelicopter);
      for (size_t i = 0; i < list.entries->size(); ++i) {
        SCOPED_TRACE("Level " + std::to_string(i + 1));
        const GameManager::LevelManager& e = (*list.entries)[i];
        if (IsVehicleMission(*e.levelToOpen)) continue;
        const Vec3 feet = list.fromHelicopter ? gm->playerPositionInHelicopter : e.playerPosition;
        // In the helicopter list the feet are at the seat, high above the terrain, so the ground
        // check would not fit.
        if (!list.fromHelicopter) {
          EXPECT_NEAR(feet.y, ground->HeightAt(feet.x, feet.z), 0.1f) << "the player floats";
        }
        const Vec3 eye = EyeOf(*gm, list, e);
        // Opened so that its targets can be struck by rays. No frame is run in this test, so the
        // animals are still where the scene put them.
        e.levelToOpen->SetActive(true);
        for (SceneObject* a : TargetsUnder(*e.levelToOpen)) {
          const Vec3 at = a->transform().position();
          EXPECT_NEAR(at.y, ground->HeightAt(at.x, at.z), 0.05f) << a->Path() << " floats";
          SceneObject* body = BodyZone(*a);
          ASSERT_NE(body, nullptr) << a->Path();
          // The shot is aimed at the target's body zone, but striking any part of the same target
          // is enough. Another target standing in front is a failure here, unlike in the waypoint
          // check below.
          SceneObject* struck = FirstStruck(scene, eye, body->transform().position());
          ASSERT_NE(struck, nullptr) << a->Path() << ": the shot meets nothing";
          EXPECT_TRUE(IsBelow(*struck, *a))
              << a->Path() << ": the shot meets " << struck->Path() << " first";
        }
        // Every waypoint lies on the ground where the player can see it.
        if (const Transform* paths = e.levelToOpen->transform().Find("Paths")) {
          // Paths are optional, and they are two levels deep: each child of Paths is a route and
          // that route's children are its waypoints.
          for (const Transform* route : paths->children())
            for (const Transform* point : route->children()) {
              const Vec3 p = point->position();
              EXPECT_NEAR(p.y, ground->HeightAt(p.x, p.z), 0.05f) << point->object().Path();
              // The ray aims one unit above the waypoint, since a point on the ground itself would
              // have the terrain right at its end.
              EXPECT_TRUE(GroundClear(scene, *terrain, eye, p + Vec3::Up()))
                  << point->object().Path() << " is out of sight";
            }
        }
        // Closed before the next level opens; otherwise these targets would stand in the way of
        // the next level's shots.
        e.levelToOpen->SetActive(false);
      }
    }
  }
}

TEST(GameplayScenesTest, EveryKindOfLevelIsInBothScenes) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    GameManager* gm = loaded.gm;
    ASSERT_NE(gm, nullptr);
    // Maps a kind's name to the numbers of the levels that show it. The numbers count from 1, as
    // the level names do.
    std::map<std::string, std::vector<int>> found;
    for (size_t i = 0; i < gm->levelManager.size(); ++i) {
      if (IsVehicleMission(*gm->levelManager[i].levelToOpen)) continue;
      std::string why;
      // KindsOf fills the string with its complaint when something about the level does not fit,
      // so an empty string is required before the kinds are relied on.
      const LevelKinds k = KindsOf(*gm, gm->levelManager[i], &why);
      EXPECT_TRUE(why.empty()) << why;
      const int n = static_cast<int>(i) + 1;
      const std::pair<const char*, bool> kinds[] = {{"far shot", k.farShot}, {"walking", k.walking},
                                                    {"herd", k.herd},        {"bolting", k.bolting},
                                                    {"charge", k.charge},    {"walker", k.walker},
                                                    {"watch", k.watch},      {"chain", k.chain},
                                                    {"patrol", k.patrol},    {"escape", k.escape}};
      // One level may show several kinds and is then listed under each of them.
      for (const auto& [name, there] : kinds)
        if (there) found[name].push_back(n);
    }
    for (const char* kind :
         {"far shot", "walking", "herd", "bolting", "walker", "watch", "chain", "patrol", "escape"})
      EXPECT_FALSE(found[kind].empty()) << "no " << kind << " level";
    // One level more than the other kinds need.
    EXPECT_GE(found["charge"].size(), 2u);
    // The first hunts are plain animals.
    for (int n = 1; n <= 2; ++n) {
      // The number counts from 1, so 1 is taken off for the list. The first two levels may hold
      // only animals that carry the counting tag themselves and have no movement script.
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
    // The waypoints must belong to the ending level itself, like the prisoner, so that they open
    // and close together with him.
    for (const auto& w : walkFree->Waypoints) EXPECT_TRUE(w && IsBelow(*w, ending));
    EXPECT_GT(walkFree->Speed, 0.0f);
    auto* prisonerStates = gm->prison->GetComponent<platform::Animator>();
    ASSERT_NE(prisonerStates, nullptr);
    EXPECT_TRUE(prisonerStates->HasState("Walk") && prisonerStates->HasState("Idle"));
    const std::vector<SceneObject*> guards = TargetsUnder(ending);
    ASSERT_FALSE(guards.empty());
    int holders = 0;
    for (SceneObject* g : guards) {
      EXPECT_TRUE(IsGuard(*g)) << g->Path();
      // A guard counts as a holder only if his DamageManager points at this very prisoner. One
      // such guard is enough, and the others may leave the reference unset.
      if (auto* d = g->GetComponent<DamageManager>(); d && d->prisonmove == gm->prison) ++holders;
    }
    EXPECT_GE(holders, 1);
    ASSERT_TRUE(gm->endingshaska);
    // The ending object is inactive at the start, so the search has to include inactive objects to
    // find its camera.
    EXPECT_FALSE(gm->endingshaska->GetComponentsInChildren<platform::Camera>(true).empty())
        << "the player leaves the stage: the ending needs its own view";
  }
}

}  // namespace
