// The vehicle missions after the regular jungle and safari levels, in both gameplay scenes:
// each holds its set piece wired as its rules need, stands ready in both modes without ending
// itself, and the helicopter's rotors turn in level 3 only.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/StartedLevel.h"
#include "level/UIController.h"
#include "missions/vehicles/CarMove.h"
#include "missions/vehicles/EnemyEscape.h"
#include "missions/vehicles/HelicopterBlades.h"
#include "missions/vehicles/HelicopterMove.h"
#include "missions/vehicles/LandBox.h"
#include "missions/vehicles/SnowMobileController.h"
#include "missions/vehicles/VehicleCol.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "support/RunFor.h"
#include "targets/EnemyDeath.h"
#include "targets/carmove.h"

namespace {

using content::StartedLevel;
using platform::SceneObject;
using platform::Transform;
using platform::Vec3;
using Mode = GameManager::LevelType;

constexpr const char* kScenes[] = {"scenes/valley.json", "scenes/canyon.json"};
// Level numbers counted from one. Both mission tests loop from kTireChase to kSnowmobile, so the
// four must stay consecutive.
constexpr int kTireChase = 26, kEscapeRoad = 27, kJetLanding = 28, kSnowmobile = 29;

// Breadth first, the root included: `out` is the result and the queue at once. The outer loop goes
// by index because push_back may move the vector's storage. A root with children A and B, where A
// holds C, gives root, A, B, C.
std::vector<SceneObject*> Below(SceneObject& root) {
  std::vector<SceneObject*> out{&root};
  for (size_t i = 0; i < out.size(); ++i)
    for (Transform* child : out[i]->transform().children()) out.push_back(&child->object());
  return out;
}

template <class T>
T* FindBelow(SceneObject& root) {
  // The root itself is tried first and the shallowest match wins. Null means no match, so callers
  // assert before they use the result.
  for (SceneObject* o : Below(root))
    if (T* c = o->GetComponent<T>()) return c;
  return nullptr;
}

SceneObject* TaggedBelow(SceneObject& root, const std::string& tag) {
  for (SceneObject* o : Below(root))
    if (o->CompareTag(tag)) return o;
  return nullptr;
}

// How far along `from`'s forward axis `at` lies, and how far off to the side.
struct Along {
  float ahead;
  // A length, so left and right read alike, while `ahead` turns negative for a point behind.
  float aside;
};
// Splits the ground offset to `at` into the part along the nose and the rest. With the nose along
// +z and an offset of (3, 0, 4), ahead is 4 and aside is 3. The nose must not point straight up or
// down, for then nothing is left of it on the ground.
Along AlongNose(const Transform& from, const Vec3& at) {
  Vec3 forward = from.forward();
  // Height goes before the normalising, so that a tilted nose still measures full ground distance.
  // A forward of (0, 0.6, 0.8) becomes (0, 0, 1); left at 0.8, a point 100 ahead would read as 80.
  forward.y = 0;
  forward = forward.Normalized();
  Vec3 d = at - from.position();
  d.y = 0;
  const float ahead = Vec3::Dot(d, forward);
  return {ahead, (d - forward * ahead).Length()};
}

// Level 26 is entry 25. The level must lie between 1 and the list's size, and the object lives no
// longer than the StartedLevel it came from.
SceneObject& LevelRoot(const GameManager& gm, int level) {
  return *gm.levelManager[static_cast<size_t>(level - 1)].levelToOpen;
}

TEST(VehicleMissionsContentTest, EachMissionStandsReadyInBothModesWithoutEndingItself) {
  for (const char* file : kScenes) {
    for (const Mode mode : {Mode::JungleMode, Mode::SafariMode}) {
      for (int level = kTireChase; level <= kSnowmobile; ++level) {
        SCOPED_TRACE(std::string(file) + " mode " + std::to_string(static_cast<int>(mode)) +
                     " level " + std::to_string(level));
        // An engine and a prefs folder of its own for each start, so no mission inherits another's
        // state. In safari the jeep's ride is over by now, and the three seconds below come on top
        // of it.
        StartedLevel started(file, mode, level);
        ASSERT_TRUE(started.loaded) << started.error;
        GameManager& gm = *started.gm;
        // Fatal, because LevelRoot indexes this list without a check of its own. A level added to
        // the scenes must be counted here too.
        ASSERT_EQ(gm.levelManager.size(), 29u);
        EXPECT_TRUE(LevelRoot(gm, level).activeInHierarchy());
        // Nothing the vehicles touch where they wait ends the level.
        support::RunFor(started.engine, 3);
        EXPECT_FALSE(gm.IsSequenceRunning("LevelFailed"));
        EXPECT_FALSE(gm.IsSequenceRunning("LevelComplete"));
        EXPECT_TRUE(UIController::instance->failureReason.empty())
            << UIController::instance->failureReason;
      }
    }
  }
}

TEST(VehicleMissionsContentTest, EachMissionHoldsItsSetPieceWiredForItsRules) {
  for (const char* file : kScenes) {
    SCOPED_TRACE(file);
    for (int level = kTireChase; level <= kSnowmobile; ++level) {
      SCOPED_TRACE(level);
      StartedLevel started(file, Mode::JungleMode, level);
      ASSERT_TRUE(started.loaded) << started.error;
      GameManager& gm = *started.gm;
      SceneObject& root = LevelRoot(gm, level);
      if (level == kTireChase) {
        // Set pieces are found by component or tag, so renaming most objects in the scenes is
        // harmless; "Police Car" and "Escape" below are looked up by name.
        auto* col = FindBelow<VehicleCol>(root);
        ASSERT_NE(col, nullptr);
        ASSERT_TRUE(col->endingcamera);
        // activeSelf reads the camera object's own switch, so a parent that is off cannot make
        // this pass.
        EXPECT_FALSE(col->endingcamera->activeSelf());
        EXPECT_NE(col->endingcamera->GetComponent<platform::Camera>(), nullptr);
        // The car runs its road, carrying the counted tire and the vehicle's sensor.
        auto* runner = col->object().GetComponentInParent<carmove>();
        ASSERT_NE(runner, nullptr);
        EXPECT_GE(runner->Waypoints.size(), 10u);
        // Searched from the runner, not from the level's root: a tire lying elsewhere in the level
        // would not travel with the car.
        auto* tire = FindBelow<EnemyDeath>(runner->object());
        ASSERT_NE(tire, nullptr);
        EXPECT_TRUE(tire->Root().CompareTag("Animals"));
        EXPECT_TRUE(tire->scoreadd);
        EXPECT_NE(runner->object().transform().Find("Police Car"), nullptr);
        // The line past the last bend lies on the road, ahead of the car's start.
        SceneObject* line = TaggedBelow(root, "tire");
        ASSERT_NE(line, nullptr);
        const Vec3 start = runner->transform().position();
        const Vec3 end = runner->Waypoints.back()->transform().position();
        EXPECT_GT(Vec3::Distance(line->transform().position(), start), 150.0f);
        EXPECT_LT(Vec3::Distance(line->transform().position(), end), 60.0f);
        EXPECT_EQ(gm.EnemiesLeft, 1);
      } else if (level == kEscapeRoad) {
        auto* car = FindBelow<CarMove>(root);
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(car->object().CompareTag("Car"));
        EXPECT_GT(car->speed, EnemyEscape::kSlowSpeed);
        auto* slow = FindBelow<EnemyEscape>(root);
        ASSERT_NE(slow, nullptr);
        SceneObject* out = nullptr;
        // The loop runs on after a match, so of several objects with this name the last in
        // breadth-first order would be taken.
        for (SceneObject* o : Below(root))
          if (o->name() == "Escape") out = o;
        ASSERT_NE(out, nullptr);
        // Both gates stand across the car's straight way, the slow one first.
        const Along a = AlongNose(car->transform(), slow->transform().position());
        const Along b = AlongNose(car->transform(), out->transform().position());
        EXPECT_GT(a.ahead, 0);
        // With the slow gate 80 ahead of the car, the way out must lie more than 180 ahead.
        EXPECT_GT(b.ahead, a.ahead + 100);
        EXPECT_LT(a.aside, 1.0f);
        EXPECT_LT(b.aside, 1.0f);
        EXPECT_NE(FindBelow<EnemyDeath>(car->object()), nullptr);
        EXPECT_EQ(gm.EnemiesLeft, 1);
      } else if (level == kJetLanding) {
        auto* zone = FindBelow<LandBox>(root);
        ASSERT_NE(zone, nullptr);
        ASSERT_TRUE(zone->showtext && zone->camera_player && zone->active_player);
        SceneObject& jet = *zone->active_player;
        EXPECT_TRUE(jet.CompareTag("Player2"));
        ASSERT_NE(jet.GetComponent<SnowMobileController>(), nullptr);
        ASSERT_NE(jet.GetComponent<VehicleCol>(), nullptr);
        // It comes in fast, straight along world forward, where the brakes push against it,
        // through the landing zone and on to the runway's end.
        const auto* body = jet.GetComponent<platform::Rigidbody>();
        ASSERT_NE(body, nullptr);
        // The start velocity is read, not the present one, since StartedLevel has already run at
        // least three frames. Exactly twice the landing speed is not enough.
        EXPECT_GT(body->startVelocity.z, 2 * LandBox::kLandingSpeed);
        EXPECT_FLOAT_EQ(body->startVelocity.x, 0);
        SceneObject* end = TaggedBelow(root, "Boundary");
        ASSERT_NE(end, nullptr);
        const Vec3 from = jet.transform().position();
        // The jet has no sideways speed, so both places must share its x to within 0.5: for a jet
        // at x 10, between 9.5 and 10.5.
        for (const Vec3 at : {zone->transform().position(), end->transform().position()}) {
          EXPECT_GT(at.z, from.z + 100);
          EXPECT_NEAR(at.x, from.x, 0.5f);
        }
        // The zone comes before the boundary, or the jet would reach the runway's end first.
        EXPECT_GT(end->transform().position().z, zone->transform().position().z);
        // The deer waits hidden until the hunter is down.
        EXPECT_FALSE(zone->camera_player->activeSelf());
        // Searched below camera_player, so the deer is hidden and shown together with it.
        EXPECT_NE(TaggedBelow(*zone->camera_player, "Animals"), nullptr);
      } else {
        auto* driver = FindBelow<SnowMobileController>(root);
        ASSERT_NE(driver, nullptr);
        SceneObject& sled = driver->object();
        EXPECT_NE(sled.GetComponent<VehicleCol>(), nullptr);
        const auto* body = sled.GetComponent<platform::Rigidbody>();
        ASSERT_NE(body, nullptr);
        // Forces do not move a kinematic body, so the sled must not be one.
        EXPECT_FALSE(body->isKinematic);
        SceneObject* camp = TaggedBelow(root, "Destination");
        ASSERT_NE(camp, nullptr);
        const Vec3 from = sled.transform().position();
        EXPECT_GT(camp->transform().position().z, from.z + 60);
        EXPECT_NEAR(camp->transform().position().x, from.x, 0.5f);
        int bounds = 0;
        // Each matching tag adds one. The count is exact: a missing boundary fails, and so does an
        // extra one.
        for (SceneObject* o : Below(root)) bounds += o->CompareTag("Boundary");
        EXPECT_EQ(bounds, 3);
      }
    }
  }
}

TEST(VehicleMissionsContentTest, TheHelicopterRotorsTurnInLevelThreeOnly) {
  for (const char* file : kScenes) {
    SCOPED_TRACE(file);
    for (const int level : {3, 4}) {
      SCOPED_TRACE(level);
      // This engine stays alive while the jungle one loads below. Their prefs folders do not
      // clash, because the folder name carries the mode's number.
      StartedLevel pro(file, Mode::ProMode, level);
      ASSERT_TRUE(pro.loaded) << pro.error;
      ASSERT_TRUE(pro.gm->Helicopter);
      int rotors = 0;
      for (SceneObject* o : Below(*pro.gm->Helicopter))
        if (auto* blades = o->GetComponent<HelicopterBlades>()) {
          ++rotors;
          EXPECT_EQ(blades->allowRotate, level == 3) << o->Path();
        }
      // Without this count the loop would pass on a helicopter that has no blades at all.
      EXPECT_EQ(rotors, 2);
      // Jungle level 3 has a helicopter crossing the sky.
      StartedLevel jungle(file, Mode::JungleMode, level);
      ASSERT_TRUE(jungle.loaded) << jungle.error;
      // Checked both ways: level 3 must have the mover and level 4 must not.
      EXPECT_EQ(FindBelow<HelicopterMove>(LevelRoot(*jungle.gm, level)) != nullptr, level == 3);
    }
  }
}

}  // namespace
