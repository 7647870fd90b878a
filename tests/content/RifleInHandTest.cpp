// The rifle in the player's hands in both gameplay scenes: one entry per shop gun, each with
// models of its own; the equipped gun is the one drawn and it fires at its own rate; the gun won
// at the end of level 1 or 5 is the one in hand in the next level.
// tools/content/make_gameplay_scenes.py (with tools/content/sniper_content/guns.py) writes the
// scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "content/StartedLevel.h"
#include "frontend/weaponselection.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/kits/FirstPerson.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneFiles.h"
#include "support/RunFor.h"
#include "weapon/Gun.h"
#include "weapon/gunstate.h"
#include "weapon/sniperAnimationsPlay.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using Mode = GameManager::LevelType;
using content::StartedLevel;

// Starts real levels from the scene files and compares what each scene object holds with what the
// started game does. The gunstate list gives models and rates for each gun, Gun does the firing,
// and the menu's weaponselection list must agree with both. The chosen gun passes between them
// through the static weaponselection::gunumber, so it has to be set before a StartedLevel is
// built. Gun numbers count from 1 while the lists count from 0, hence the "number - 1" lookups.
constexpr const char* kScenes[] = {"scenes/valley.json", "scenes/canyon.json"};
constexpr int kShopGuns = 5;

class RifleInHand : public ::testing::Test {
 protected:
  void TearDown() override {
    // These values are static and outlive any level, so without the reset the gun one test
    // equipped would be in hand at the start of the next.
    weaponselection::gunumber = 1;
    GameManager::unlockGunLevel = false;
    GameManager::unLockedGunNumber = 0;
  }

  static gunstate* StateOf(StartedLevel& level) {
    return level.engine.scene().FindObjectOfType<gunstate>();
  }
  // A missing object, renderer or mesh gives an empty name instead of a crash, and the callers can
  // test for that name.
  static std::string MeshOf(const platform::Ref<SceneObject>& o) {
    const auto* r = o ? o->GetComponent<platform::MeshRenderer>() : nullptr;
    return r && r->mesh ? r->mesh->name() : "";
  }
  // The shop guns whose models are drawn.
  static std::vector<int> Shown(const gunstate& state) {
    std::vector<int> out;
    for (size_t i = 0; i < state.snipers.size(); ++i) {
      const gunstate::SniperManager& s = state.snipers[i];
      // The check has to be a non-fatal EXPECT, because ASSERT macros cannot be used in a function
      // that returns a value.
      EXPECT_EQ(s.gunBig->activeInHierarchy(), s.gunSmall->activeInHierarchy()) << "gun " << i + 1;
      if (s.gunBig->activeInHierarchy()) out.push_back(static_cast<int>(i) + 1);
    }
    return out;
  }
};

TEST_F(RifleInHand, EveryShopGunHasItsOwnModelsOnTheRifle) {
  for (const char* file : kScenes) {
    SCOPED_TRACE(file);
    StartedLevel level(file, Mode::JungleMode, 1);
    ASSERT_TRUE(level.loaded) << level.error;
    gunstate* state = StateOf(level);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->snipers.size(), static_cast<size_t>(kShopGuns));
    Gun* gun = state->gunqualties.get();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(&gun->object(), &state->object()) << "the gun that fires is the one drawn";
    // Sets drop duplicates, so two guns sharing a mesh leave fewer than five names. Four different
    // meshes and one missing would still make five, with "" as the fifth, which is why the empty
    // name is checked separately below.
    std::set<std::string> bodies, scopes, bolts;
    for (const gunstate::SniperManager& s : state->snipers) {
      ASSERT_TRUE(s.gunBig && s.gunSmall);
      EXPECT_EQ(s.gunBig->transform().parent(), &gun->transform());
      EXPECT_EQ(s.gunSmall->transform().parent(), &gun->transform());
      EXPECT_EQ(s.gunBig->layer(), gun->object().layer()) << "drawn by the weapon camera";
      bodies.insert(MeshOf(s.gunBig));
      scopes.insert(MeshOf(s.gunSmall));
      // The bolt cycle works the part named "Bolt".
      const platform::Transform* bolt = s.gunBig->transform().Find("Bolt");
      ASSERT_NE(bolt, nullptr);
      bolts.insert(MeshOf(&bolt->object()));
      EXPECT_GT(s.fireRate, 0);
      EXPECT_GT(s.boltTime, 0);
      EXPECT_LT(s.boltTime, 0.9f) << "the case flies before the bolt closes";
    }
    for (const auto* parts : {&bodies, &scopes, &bolts}) {
      EXPECT_EQ(parts->size(), static_cast<size_t>(kShopGuns));
      EXPECT_EQ(parts->count(""), 0u);
    }
  }
}

// Holds the fire button down for `seconds` with the view on the empty sky (no bullet camera),
// and gives the game times of the shots.
std::vector<double> HoldFire(StartedLevel& level, Gun& gun, double seconds) {
  auto* view = level.gm->player->GetComponent<platform::FPSController>();
  std::vector<double> shots;
  const platform::Time& time = level.engine.time();
  const int frames = static_cast<int>(seconds / StartedLevel::kFrame);
  for (int f = 0; f < frames; ++f) {
    // Aims afresh each frame from the current position. The small sideways 10 keeps the direction
    // from being exactly vertical, where it would have no heading.
    if (view) view->LookAt(view->transform().position() + Vec3{0, 1000, 10});
    // Shoot is called every frame, like a held button, and the gun decides whether to fire. A shot
    // is recognised by the change in timefire, so the exact float comparison is intended.
    const float before = gun.timefire;
    gun.Shoot();
    if (gun.timefire != before) shots.push_back(time.ScaledTime());
    level.engine.RunFrame();
  }
  return shots;
}

TEST_F(RifleInHand, TheEquippedGunAloneIsDrawnAndFiresAtItsOwnRate) {
  for (const char* file : kScenes) {
    for (const int number : {1, 3, kShopGuns}) {
      SCOPED_TRACE(std::string(file) + " gun " + std::to_string(number));
      weaponselection::gunumber = number;
      StartedLevel level(file, Mode::JungleMode, 2);
      ASSERT_TRUE(level.loaded) << level.error;
      gunstate* state = StateOf(level);
      ASSERT_NE(state, nullptr);
      // Comparing the whole list fails both when no gun is drawn and when a second one is drawn as
      // well.
      EXPECT_EQ(Shown(*state), std::vector<int>{number});
      const gunstate::SniperManager& entry = state->snipers[static_cast<size_t>(number - 1)];
      Gun& gun = *state->gunqualties;
      EXPECT_FLOAT_EQ(gun.FireRate, entry.fireRate);
      EXPECT_FLOAT_EQ(gun.BoltTime, entry.boltTime);
      gun.InfinityAmmo = true;
      // Leaves room for more than the four shots required: at a rate of 1.5 the hold lasts 6.5
      // seconds, and shots at 0, 1.5, 3, 4.5 and 6 fit in.
      const std::vector<double> shots = HoldFire(level, gun, 4 * entry.fireRate + 0.5);
      ASSERT_GE(shots.size(), 4u);
      // Shots can only fall on frame boundaries, so each gap may differ from the rate by up to two
      // frames.
      for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_NEAR(shots[i] - shots[i - 1], entry.fireRate, 2 * StartedLevel::kFrame)
            << "shot " << i + 1;
    }
  }
}

TEST_F(RifleInHand, TheGunWonAtALevelsEndIsInHandInTheNextLevel) {
  struct Case {
    int level;
    int prize;
  };
  for (const Case c : {Case{1, 2}, Case{5, 4}}) {
    SCOPED_TRACE(c.level);
    // The previous case ends with its prize equipped, so the second would otherwise start with gun
    // 2 in hand.
    weaponselection::gunumber = 1;
    {
      // The inner block destroys this level before the next one is built, so the prize can only
      // carry over through state that outlives a level.
      StartedLevel won(kScenes[0], Mode::JungleMode, c.level);
      ASSERT_TRUE(won.loaded) << won.error;
      ASSERT_NE(UIController::instance, nullptr);
      UIController::instance->ClaimUnlockedGun();
    }
    StartedLevel next(kScenes[1], Mode::JungleMode, c.level + 1);
    ASSERT_TRUE(next.loaded) << next.error;
    gunstate* state = StateOf(next);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(Shown(*state), std::vector<int>{c.prize});
    EXPECT_EQ(weaponselection::gunumber, c.prize);
    EXPECT_FALSE(GameManager::unlockGunLevel);
    EXPECT_FLOAT_EQ(state->gunqualties->FireRate,
                    state->snipers[static_cast<size_t>(c.prize - 1)].fireRate);
  }
}

TEST_F(RifleInHand, TheWonRifleIsShownPuttingItselfTogetherAndFiring) {
  struct Case {
    int level;
    int prize;
  };
  for (const Case c : {Case{1, 2}, Case{5, 4}}) {
    SCOPED_TRACE(c.level);
    StartedLevel level(kScenes[c.level % 2], Mode::JungleMode, c.level);
    ASSERT_TRUE(level.loaded) << level.error;
    UIController* ui = UIController::instance.get();
    ASSERT_NE(ui, nullptr);
    ui->ShowUnlockedGun();
    sniperAnimationsPlay* show = nullptr;
    // If no model is active, or the active one has no such component, show stays null and the
    // assertion below stops the test.
    for (const auto& model : ui->gunsUnlockedModel)
      if (model && model->activeInHierarchy())
        show = model->GetComponentInChildren<sniperAnimationsPlay>();
    ASSERT_NE(show, nullptr);
    SceneObject* shown = &show->object();
    // The rifle the player is about to hold: the same body as the rifle's entry for that gun.
    const gunstate::SniperManager& entry = StateOf(level)->snipers[c.prize - 1];
    EXPECT_EQ(MeshOf(shown), MeshOf(entry.gunBig));
    auto* animator = shown->GetComponent<platform::Animator>();
    ASSERT_TRUE(animator && show->muzzleObject);
    EXPECT_FALSE(show->muzzleObject->activeSelf());
    // Both runs advance the same engine, so the times add up: the first look is just after the
    // delay, the second about 2.1 seconds after it. The flash is checked at that second moment
    // too, so changing either time can miss it.
    support::RunFor(level.engine, show->delayPlay + 0.1);
    EXPECT_EQ(animator->currentState(), "assemble");
    support::RunFor(level.engine, 2);
    EXPECT_EQ(animator->currentState(), "Fire");
    EXPECT_TRUE(show->muzzleObject->activeSelf()) << "the flash of its shot";
  }
}

TEST_F(RifleInHand, TheShopsBarsSayHowEachRifleReallyFires) {
  StartedLevel level(kScenes[0], Mode::JungleMode, 2);
  ASSERT_TRUE(level.loaded) << level.error;
  const gunstate& state = *StateOf(level);
  const Gun& gun = *state.gunqualties;
  const auto* anim = gun.object().GetComponent<platform::Animation>();
  ASSERT_TRUE(anim && anim->GetClip(gun.BoltPose));
  // The rifle is ready again this long after a shot, whatever its fire rate says.
  const float action = gun.CooldownTime + 0.9f * anim->GetClip(gun.BoltPose)->length();

  platform::Engine menuEngine;
  const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
  std::string error;
  ASSERT_TRUE(files.LoadFile(files.contentDir() + "/scenes/menu.json",
                             menuEngine.NewScene("Menu", 0), &error))
      << error;
  const auto* shop = menuEngine.scene().FindObjectOfType<weaponselection>();
  ASSERT_NE(shop, nullptr);
  // The loops below use one index for both lists, so a difference in length must stop the test
  // here.
  ASSERT_EQ(shop->totalGuns.size(), state.snipers.size()) << "one gun list for shop and rifle";

  // Every pair comes up in both orders, so testing only "less than" inside is enough.
  for (size_t a = 0; a < state.snipers.size(); ++a)
    for (size_t b = 0; b < state.snipers.size(); ++b) {
      if (a == b) continue;
      SCOPED_TRACE(shop->totalGuns[a].sniperName + " against " + shop->totalGuns[b].sniperName);
      // A gun cannot repeat faster than its action allows. If the action takes 1.15, rates of 0.8
      // and 1.0 both become 1.15 and count as equal, while 1.5 stays 1.5.
      const float intervalA = std::max(state.snipers[a].fireRate, action);
      const float intervalB = std::max(state.snipers[b].fireRate, action);
      const weaponselection::GunSelection& barsA = shop->totalGuns[a];
      const weaponselection::GunSelection& barsB = shop->totalGuns[b];
      if (intervalA < intervalB) {
        // The two fireRate fields run opposite ways: in the rifle's entry it is seconds between
        // shots, on the shop's bar a larger value means quicker.
        EXPECT_GT(barsA.fireRate, barsB.fireRate);
      }
      if (intervalA == intervalB) {
        // Exact equality works here because guns held back by the action all take the very same
        // value from max.
        EXPECT_EQ(barsA.fireRate, barsB.fireRate);
      }
      // A case thrown earlier in the bolt cycle reads as a quicker bolt.
      if (state.snipers[a].boltTime < state.snipers[b].boltTime) {
        EXPECT_GT(barsA.accuracy, barsB.accuracy);
      }
    }
}

}  // namespace
