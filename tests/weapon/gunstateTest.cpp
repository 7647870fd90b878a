// The equipped gun at the start of a level: which gun's models show, the rifle's fire rate and
// bolt timing, the gun just won taking over, and gun numbers that have no gun.

#include "weapon/gunstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/weaponselection.h"
#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "weapon/Gun.h"

namespace {

using platform::SceneObject;

constexpr int kGuns = 3;

class GunStateTest : public ::testing::Test {
 protected:
  void TearDown() override {
    weaponselection::gunumber = 1;
    GameManager::unlockGunLevel = false;
    GameManager::unLockedGunNumber = 0;
  }

  // A level's rifle with three guns whose models all show until the level starts, as a scene
  // editor might leave them.
  void StartLevel(int guns = kGuns) {
    platform::Scene& s = engine.NewScene("Gameplay", 1);
    s.BeginLoading();
    SceneObject* rifle = s.CreateObject("Rifle");
    gun = rifle->AddComponent<Gun>();
    state = rifle->AddComponent<gunstate>();
    state->gunqualties = gun;
    small.clear();
    big.clear();
    for (int n = 1; n <= guns; ++n) {
      small.push_back(s.CreateObject("Gun " + std::to_string(n) + " Scope", &rifle->transform()));
      big.push_back(s.CreateObject("Gun " + std::to_string(n), &rifle->transform()));
      gunstate::SniperManager entry;
      entry.gunSmall = small.back();
      entry.gunBig = big.back();
      entry.fireRate = 1.5f + n;
      entry.boltTime = 0.1f * n;
      state->snipers.push_back(entry);
    }
    s.FinishLoading();
    engine.RunFrame();
  }

  // The 1-based numbers of the guns whose models show; both models of a gun go together.
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (size_t i = 0; i < big.size(); ++i) {
      EXPECT_EQ(big[i]->activeSelf(), small[i]->activeSelf()) << "gun " << i + 1;
      if (big[i]->activeSelf()) out.push_back(static_cast<int>(i) + 1);
    }
    return out;
  }

  platform::Engine engine;
  Gun* gun = nullptr;
  gunstate* state = nullptr;
  std::vector<SceneObject*> small, big;
};

TEST_F(GunStateTest, TheEquippedGunAloneShowsAndGivesTheRifleItsRateAndBolt) {
  for (int n = 1; n <= kGuns; ++n) {
    SCOPED_TRACE(n);
    weaponselection::gunumber = n;
    StartLevel();
    EXPECT_EQ(Shown(), std::vector<int>{n});
    EXPECT_FLOAT_EQ(gun->FireRate, 1.5f + n);
    EXPECT_FLOAT_EQ(gun->BoltTime, 0.1f * n);
  }
}

TEST_F(GunStateTest, TheGunJustWonIsEquippedAndStaysEquippedAfterwards) {
  weaponselection::gunumber = 1;
  GameManager::unlockGunLevel = true;
  GameManager::unLockedGunNumber = 2;
  StartLevel();
  EXPECT_EQ(Shown(), std::vector<int>{2});
  EXPECT_EQ(weaponselection::gunumber, 2);
  EXPECT_FALSE(GameManager::unlockGunLevel);
  // The level after: the flag is spent, the gun selection's value (now the won gun) counts.
  GameManager::unLockedGunNumber = 3;
  StartLevel();
  EXPECT_EQ(Shown(), std::vector<int>{2});
}

TEST_F(GunStateTest, AGunNumberWithoutAGunEquipsTheNearestGunAndSaysSo) {
  struct Case {
    int number;
    int equipped;
  };
  for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{kGuns + 1, kGuns}, Case{99, kGuns}}) {
    SCOPED_TRACE(c.number);
    weaponselection::gunumber = c.number;
    platform::LogCapture log;
    StartLevel();
    EXPECT_EQ(Shown(), std::vector<int>{c.equipped});
    EXPECT_FLOAT_EQ(gun->FireRate, 1.5f + c.equipped);
    EXPECT_EQ(weaponselection::gunumber, c.equipped) << "the shop and the next level agree";
    EXPECT_EQ(log.Count("gunstate: there is no gun " + std::to_string(c.number) +
                        " (guns 1 to 3); gun " + std::to_string(c.equipped) + " is equipped"),
              1);
    // Once equipped, the next level has nothing to say.
    log.Clear();
    StartLevel();
    EXPECT_FALSE(log.Contains("gunstate"));
  }
}

TEST_F(GunStateTest, ARifleWithoutGunsKeepsItsOwnSettings) {
  weaponselection::gunumber = 2;
  platform::LogCapture log;
  StartLevel(0);
  EXPECT_FLOAT_EQ(gun->FireRate, 0.2f);
  EXPECT_FLOAT_EQ(gun->BoltTime, 0.35f);
  EXPECT_EQ(weaponselection::gunumber, 2);
  EXPECT_TRUE(log.Contains("gunstate: /Rifle has no guns; the rifle keeps its own settings"));
}

}  // namespace
