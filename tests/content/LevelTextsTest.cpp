// The words of a level, in both gameplay scenes: every level's objective says what that level
// holds and asks (guards, a charging or walking dinosaur, a herd, walking animals, a far shot,
// the challenge's clock, the pro levels' head shots, and for the vehicle missions what to shoot
// or drive and what loses them), and the objective panel shows the
// objective of the level played.
// tools/content/make_gameplay_scenes.py writes the scenes; re-run it after changing it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "content/StartedLevel.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "missions/sabotage/KnotHit.h"
#include "missions/sabotage/hitpetrol.h"
#include "missions/vehicles/CarMove.h"
#include "missions/vehicles/LandBox.h"
#include "missions/vehicles/SnowMobileController.h"
#include "missions/vehicles/VehicleCol.h"
#include "platform/ui/Text.h"
#include "targets/AttackerMove.h"
#include "targets/DamageManager.h"
#include "targets/PlayAnimationScript.h"
#include "targets/animalMove.h"

namespace {

using platform::SceneObject;
using platform::Transform;
using platform::Vec3;
using Mode = GameManager::LevelType;
using content::StartedLevel;

// Objective strings are checked here against what the level objects themselves hold. The first
// test loads each scene once, walks the object tree of each entry in the three level lists, turns
// components and tags into required phrases, and searches that entry's objective for them. The
// second starts one level in each of five modes and compares the panel's text with the manager's
// string. The phrase search is case-sensitive, so a phrase here and the wording in the scene files
// have to change together.
constexpr const char* kScenes[] = {"scenes/valley.json", "scenes/canyon.json"};
// A lone target beyond this is a far shot.
constexpr float kFarShot = 250;

// Visits the object itself first, then its children depth first. It does not ask whether they are
// active, because most levels read through it are still closed.
void ForEachBelow(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
  visit(o);
  for (Transform* child : o.transform().children()) ForEachBelow(child->object(), visit);
}

// What the level's objects say it asks, as the words an objective must hold.
std::vector<std::string> WhatTheLevelAsks(SceneObject& level, const Vec3& eye) {
  bool guards = false, charge = false, walker = false, herd = false, bolt = false, walk = false;
  bool tank = false, knot = false, truck = false;
  bool chase = false, escape = false, jet = false, sled = false;
  int targets = 0;
  Vec3 lone;
  ForEachBelow(level, [&](SceneObject& o) {
    // A VehicleCol beside a SnowMobileController on the same object does not make the level a
    // chase.
    chase |= o.GetComponent<VehicleCol>() && !o.GetComponent<SnowMobileController>();
    escape |= o.GetComponent<CarMove>() != nullptr;
    jet |= o.GetComponent<LandBox>() != nullptr;
    sled |= o.CompareTag("Destination");
    guards |= o.GetComponent<DamageManager>() != nullptr;
    if (const auto* petrol = o.GetComponent<hitpetrol>()) {
      // One component serves two missions: which of its references is set tells the truck from the
      // tank.
      truck |= static_cast<bool>(petrol->truck);
      tank |= static_cast<bool>(petrol->enemy_anim);
    }
    knot |= o.GetComponent<KnotHit>() != nullptr;
    charge |= o.GetComponent<AttackerMove>() != nullptr;
    walker |= o.CompareTag("LandbasedDino");
    if (const auto* alarm = o.GetComponent<PlayAnimationScript>())
      herd |= !alarm->alertPartners.empty();
    bolt |= o.CompareTag("Enemy") && o.transform().Find("RadarArrow");
    walk |= o.GetComponent<animalMove>() != nullptr;
    if (o.CompareTag("Animals")) {
      ++targets;
      // Each tagged object overwrites this, so it has a meaning only while targets is 1, the one
      // case that reads it.
      lone = o.transform().position();
    }
  });
  // A sabotage mission names what to shoot and what gives the player away.
  if (truck) return {"fuel truck", "camera"};
  // The first test that holds decides alone, so the order is part of the rule: a tank mission that
  // also has guards is asked for its tank and alarm, not for guards, and a herd that also bolts
  // gets the bolting words.
  if (tank) return {"fuel tank", "alarm"};
  if (knot) return {"knot", "load", "alarm"};
  if (jet) return {"Land the jet", "S to brake", "hunt the deer", "Don't overrun"};
  if (sled) return {"snowmobile", "into the camp", "W to go", "fails the level"};
  if (chase) return {"getaway car", "Shoot its rear tire", "before it is past the last bend"};
  if (escape) return {"pickup", "shoot its rear tire", "before it escapes"};
  if (guards) return {"Guards"};
  if (charge) return {"charging dinosaur", "bites twice"};
  if (walker) return {"walks its round"};
  if (bolt) return {"skittish herd", "bolt"};
  if (herd) return {"herd", "running"};
  if (walk) return {"walk"};
  // One target at 300 is a far shot; two targets at 300, or one at exactly 250, fall through to
  // the grazing words.
  if (targets == 1 && Vec3::Distance(eye, lone) > kFarShot) return {"far shot", " m away"};
  return {"grazing in the open"};
}

std::string Clock(float seconds) {
  char text[16];
  // Rounding before the split keeps the seconds below 60: 59.6 becomes 60 and prints 1:00, while
  // 125 prints 2:05.
  const int whole = static_cast<int>(std::lround(seconds));
  std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
  return text;
}

TEST(LevelTextsTest, EveryObjectiveSaysWhatItsLevelAsks) {
  for (const char* file : kScenes) {
    SCOPED_TRACE(file);
    StartedLevel started(file, Mode::JungleMode, 1);
    ASSERT_TRUE(started.loaded) << started.error;
    const GameManager& gm = *started.gm;
    struct List {
      const char* name;
      const std::vector<GameManager::LevelManager>& entries;
    };
    for (const List& list : {List{"levelManager", gm.levelManager},
                             List{"levelManagerChallange", gm.levelManagerChallange},
                             List{"levelManagerProMode", gm.levelManagerProMode}}) {
      // The std::string makes this compare characters; two plain char pointers would compare
      // addresses.
      const bool timed = list.name == std::string("levelManagerChallange");
      const bool pro = list.name == std::string("levelManagerProMode");
      for (size_t i = 0; i < list.entries.size(); ++i) {
        const GameManager::LevelManager& e = list.entries[i];
        SCOPED_TRACE(std::string(list.name) + " level " + std::to_string(i + 1) + ": \"" +
                     e.objective + "\"");
        ASSERT_TRUE(e.levelToOpen);
        // Pro levels are played from the helicopter, so the far-shot distance is measured from
        // there and not from the entry's own position.
        const Vec3 feet = pro ? gm.playerPositionInHelicopter : e.playerPosition;
        std::vector<std::string> words = WhatTheLevelAsks(*e.levelToOpen, feet);
        // Added to the words from the level's objects, not in place of them: with 90 seconds the
        // objective must also hold 1:30.
        if (timed) words.insert(words.end(), {"timed challenge", Clock(e.Reverse_Time)});
        if (pro) words.push_back("Head shots only");
        for (const std::string& word : words)
          EXPECT_NE(e.objective.find(word), std::string::npos) << "no \"" << word << "\"";
      }
    }
    // Free roam has no level to derive words from, so its text only has to exist.
    EXPECT_FALSE(gm.freeRoamObjective.empty());
  }
}

TEST(LevelTextsTest, TheObjectivePanelShowsTheLevelsOwn) {
  struct Case {
    Mode mode;
    int level;
  };
  for (const Case c :
       {Case{Mode::JungleMode, 8}, Case{Mode::SafariMode, 10}, Case{Mode::ChallangeMode, 3},
        Case{Mode::ProMode, 5}, Case{Mode::FreeRoamMode, 1}}) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " level " +
                 std::to_string(c.level));
    StartedLevel started(kScenes[1], c.mode, c.level);
    ASSERT_TRUE(started.loaded) << started.error;
    const GameManager& gm = *started.gm;
    const UIController* hud = UIController::instance.get();
    ASSERT_TRUE(hud && hud->objectiveText);
    EXPECT_TRUE(hud->objectiveObject->activeInHierarchy());
    // Levels count from 1 and the lists from 0, so level 8 reads entry 7. Jungle and safari share
    // levelManager, the last branch below; free roam takes its own string and leaves the index
    // unread.
    const size_t index = static_cast<size_t>(c.level - 1);
    const std::string expected = c.mode == Mode::FreeRoamMode ? gm.freeRoamObjective
                                 : c.mode == Mode::ChallangeMode
                                     ? gm.levelManagerChallange[index].objective
                                 : c.mode == Mode::ProMode ? gm.levelManagerProMode[index].objective
                                                           : gm.levelManager[index].objective;
    EXPECT_EQ(hud->objectiveText->text, expected);
  }
}

}  // namespace
