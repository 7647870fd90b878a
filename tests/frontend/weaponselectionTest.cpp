// The gun shop: what a fresh store shows, paging with its wrap, slides and highlights, buying
// with the confirm and not-enough-coins dialogs, equipping by browsing, and the one 24-hour
// offer that counts on the wall clock in real time and gives gun 2 away.

#include "frontend/weaponselection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/ScrollerScript.h"
#include "frontend/matchcoins.h"
#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kits/Utilities.h"
#include "platform/services/WallClock.h"
#include "platform/store/PrefsStore.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

// Every store opens with the wall clock at this moment. The text also has the exact form the shop
// writes under M_time, so tests compare the stored value with it directly.
constexpr char kFirstStart[] = "2026-03-10 09:15:00";

platform::LocalDateTime At(const std::string& text) {
  return platform::LocalDateTime::Parse(text).value();
}

// A shop of three rifles: gun 1 owned, gun 2 carries the offer, gun 3 costs 1200 coins. The
// carousel's markers stand at x = -3 (earlier), 0 (the turntable) and 3 (later).
class GunShop : public ::testing::Test {
 protected:
  // The folder is named after the test, so two tests never share a database, and it is emptied
  // first in case an aborted run left one behind. gunumber is static and outlives each engine, so
  // it is put back by hand here and in TearDown.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("sniper-shop-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    OpenStore();
    weaponselection::gunumber = 1;
  }
  void TearDown() override {
    weaponselection::gunumber = 1;
    // The engine holds a bare pointer to the store through SetPrefs, so it goes first. The store
    // goes before the folder, which holds its database.
    engine.reset();
    store.reset();
    std::filesystem::remove_all(dir);
  }

  // Starts over on the database in dir, with a new engine whose manual clock steps 1/60 s. The old
  // engine is dropped before the store it points to is replaced. Scene pointers such as shop are
  // good again only after the next BuildShop.
  void OpenStore() {
    engine.reset();
    store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
    engine = std::make_unique<platform::Engine>(std::make_unique<platform::ManualClock>(1.0 / 60));
    engine->SetPrefs(store.get());
    platform::WallClock::Of(*engine).Set(At(kFirstStart));
  }

  // Without a parent the object stands at the root of the current scene, so a scene must have been
  // opened first.
  SceneObject* Make(const std::string& name, SceneObject* parent, bool active = true) {
    SceneObject* o = engine->scene().CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }

  // Builds the menu's shop; its first frame runs with the next frame.
  void BuildShop() {
    engine->NewScene("Menu", 0);
    SceneObject* stage = Make("Stage", nullptr);
    cube = Make("Turntable", stage);
    spin = cube->AddComponent<platform::AutoRotate>();
    spin->degreesPerSecond = {0, 30, 0};
    SceneObject* earlier = Make("Earlier", stage);
    earlier->transform().SetPosition({-3, 0, 0});
    SceneObject* centre = Make("Centre", stage);
    SceneObject* later = Make("Later", stage);
    later->transform().SetPosition({3, 0, 0});
    scroller = stage->AddComponent<ScrollerScript>();
    scroller->BackWardPosiotion = earlier;
    scroller->SelectedPosition = centre;
    scroller->ForwardPosition = later;
    scroller->cube = cube;
    // The waits in the paging tests hang on this value: 0.35 s is just past the slide, and 0.55 s
    // is past the settle that follows it. Change them together.
    scroller->MoveDuration = 0.3f;

    SceneObject* panel = Make("GunSelection", nullptr);
    shop = panel->AddComponent<weaponselection>();
    // The arguments are name, price, locked and offer. Gun 2 has a price too, but with the offer
    // flag set the shop shows the timer in place of the price panel.
    shop->totalGuns = {Gun("Scout", 0, false, false), Gun("Ranger", 5000, true, true),
                       Gun("Marksman", 1200, true, false)};
    for (int k = 0; k < 3; ++k) {
      // The rifles are children of the turntable and turn with it. Only gun 1 and its highlight
      // start switched on, which matches the gun the shop opens on.
      models.push_back(Make("Rifle " + std::to_string(k + 1), cube, k == 0));
      scroller->Items.push_back(models.back());
      highlights.push_back(Make("Highlight " + std::to_string(k + 1), panel, k == 0));
      shop->selection.push_back(highlights.back());
    }
    shop->gunScroller = scroller;
    shop->buyButton = Make("BuyWeapons", panel, false);
    shop->nextButon = Make("GunSelectionToModeSelection", panel);
    shop->lockedobject = Make("Lock", panel, false);
    shop->coinsPanelBuy = Make("PricePanel", panel, false);
    shop->coinsTextPurchase =
        Make("Price", shop->coinsPanelBuy.get())->AddComponent<platform::Text>();
    shop->timerPanelBuy = Make("TimerPanel", panel, false);
    shop->TimerText = Make("Timer", shop->timerPanelBuy.get())->AddComponent<platform::Text>();
    shop->buyConfirmation = Make("BuyConfirmation", panel, false);
    shop->notEnoughCoins = Make("NotEnoughCoins", panel, false);
    shop->sniperNameText = Make("Name", panel)->AddComponent<platform::Text>();
    SceneObject* balance = Make("Coins", panel);
    coinsText = balance->AddComponent<platform::Text>();
    // This component, not the shop, writes the balance text, which is why a purchase reaches the
    // screen a frame later.
    balance->AddComponent<matchcoins>();
    for (auto* bar :
         {&shop->fireRateSlider, &shop->accuracySlider, &shop->damageSlider, &shop->rangeSlider})
      *bar = Make("Bar", panel)->AddComponent<platform::Image>();
  }

  // The bars come from the arguments so that a mix-up of guns or bars shows. Marksman has 8
  // letters and costs 1200, giving a fire rate of 0.8 and damage of 0.12; Scout would give 0.5 and
  // 0.
  static weaponselection::GunSelection Gun(const std::string& name, int price, bool locked,
                                           bool offer) {
    weaponselection::GunSelection g;
    g.sniperName = name;
    g.gunPrize = price;
    g.islocked = locked;
    g.showTimer = offer;
    g.fireRate = 0.1f * static_cast<float>(name.size());
    g.accuracy = 0.5f;
    g.damage = price / 10000.0f;
    g.range = 0.25f;
    return g;
  }

  // Anything the shop must find at its start, such as coins or owned guns, has to be in the store
  // before this call. Tests that alter the shop itself call BuildShop and run the first frame on
  // their own.
  void Start() {
    BuildShop();
    engine->RunFrame();
  }

  // What the shop's buttons and panels show, in one word per element that is on.
  std::string Shown() const {
    std::string shown;
    // The words come out in the order of this table, so expected strings must keep it, for example
    // "buy lock price confirm". activeSelf reads an object's own switch, whatever its parent's
    // state.
    for (const auto& [name, o] :
         std::vector<std::pair<const char*, SceneObject*>>{{"buy", shop->buyButton.get()},
                                                           {"continue", shop->nextButon.get()},
                                                           {"lock", shop->lockedobject.get()},
                                                           {"price", shop->coinsPanelBuy.get()},
                                                           {"timer", shop->timerPanelBuy.get()},
                                                           {"confirm", shop->buyConfirmation.get()},
                                                           {"short", shop->notEnoughCoins.get()}})
      if (o->activeSelf()) shown += shown.empty() ? name : std::string(" ") + name;
    return shown;
  }
  // Gives the number, from 1, of the one lit highlight. Otherwise it gives minus the count: 0 when
  // none is lit, -2 when two are, so a failure tells which went wrong.
  int Highlighted() const {
    int on = 0, which = 0;
    for (size_t k = 0; k < highlights.size(); ++k)
      if (highlights[k]->activeSelf()) ++on, which = static_cast<int>(k) + 1;
    return on == 1 ? which : -on;
  }
  // The odd default tells a balance that was never saved from a saved 0.
  int Coins() const { return store->GetInt(PrefsKeys::totalcoins, -999); }

  std::filesystem::path dir;
  // Declared before engine, so that even without TearDown the engine would be destroyed first.
  std::unique_ptr<platform::PrefsStore> store;
  std::unique_ptr<platform::Engine> engine;
  weaponselection* shop = nullptr;
  platform::Text* coinsText = nullptr;
  ScrollerScript* scroller = nullptr;
  SceneObject* cube = nullptr;
  platform::AutoRotate* spin = nullptr;
  std::vector<SceneObject*> models;
  std::vector<SceneObject*> highlights;
};

TEST_F(GunShop, AFreshStoreOwnsAndEquipsGunOneAndShowsTheOthersLocked) {
  weaponselection::gunumber = 3;  // what a level's win may have left
  Start();
  EXPECT_EQ(weaponselection::gunumber, 1);
  EXPECT_EQ(Shown(), "continue");
  EXPECT_EQ(shop->sniperNameText->text, "Scout");
  shop->ChangeGunNext();
  EXPECT_EQ(Shown(), "buy lock timer");
  EXPECT_EQ(shop->sniperNameText->text, "Ranger");
  shop->ChangeGunNext();
  EXPECT_EQ(Shown(), "buy lock price");
  EXPECT_EQ(shop->coinsTextPurchase->text, "1200");
  EXPECT_EQ(shop->sniperNameText->text, "Marksman");
  EXPECT_FLOAT_EQ(shop->fireRateSlider->fillAmount, 0.8f);
  EXPECT_FLOAT_EQ(shop->accuracySlider->fillAmount, 0.5f);
  EXPECT_FLOAT_EQ(shop->damageSlider->fillAmount, 0.12f);
  EXPECT_FLOAT_EQ(shop->rangeSlider->fillAmount, 0.25f);
  EXPECT_EQ(weaponselection::gunumber, 1);
  // The start wrote when the offer period began, in the form it reads back.
  EXPECT_EQ(store->GetString(PrefsKeys::M_time, ""), kFirstStart);
}

TEST_F(GunShop, PagingWrapsBothWaysWithItsSlidesAndHighlights) {
  Start();
  // One press of a paging button. The two x values are always opposite markers: the new gun enters
  // from one side while the old one leaves by the other.
  struct Step {
    bool previous;
    int shows;
    float comesFrom, leavingEndsAt;  // x of the markers
  };
  // 1 -> 2 -> 3 -> 1 (forward wrap: slides as a step back) -> 3 (backward wrap) -> 2.
  const Step steps[] = {
      {false, 2, 3, -3}, {false, 3, 3, -3}, {false, 1, -3, 3}, {true, 3, 3, -3}, {true, 2, -3, 3}};
  int before = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE("from gun " + std::to_string(before) + " to " + std::to_string(step.shows));
    SceneObject* leaving = models[before - 1];
    SceneObject* coming = models[step.shows - 1];
    step.previous ? shop->ChnageGunPrevious() : shop->ChangeGunNext();
    // The two fields count differently: CurrentItemNumber from 1, PreviousWeapons from 0. After
    // paging from gun 3 to gun 1 they hold 1 and 2.
    EXPECT_EQ(shop->CurrentItemNumber, step.shows);
    EXPECT_EQ(shop->PreviousWeapons, before - 1);
    EXPECT_EQ(Highlighted(), step.shows);
    EXPECT_EQ(shop->sniperNameText->text, shop->totalGuns[step.shows - 1].sniperName);
    EXPECT_TRUE(coming->activeSelf());
    // No frame has run since the press, so the new gun must be put on its marker within the call
    // itself, while the old one still stands at the centre.
    EXPECT_FLOAT_EQ(coming->transform().position().x, step.comesFrom);
    EXPECT_FLOAT_EQ(leaving->transform().position().x, 0);
    // The turntable stands still and square while the guns slide.
    EXPECT_FALSE(spin->enabled());
    EXPECT_FLOAT_EQ(cube->transform().rotation().y, 0);
    RunFor(*engine, 0.35);
    EXPECT_NEAR(coming->transform().position().x, 0, 1e-4);
    EXPECT_NEAR(leaving->transform().position().x, step.leavingEndsAt, 1e-4);
    // The settle falls between 0.35 and 0.55 s after the press. It hides the old gun, centres the
    // new one and lets the turntable spin again.
    RunFor(*engine, 0.2);
    EXPECT_TRUE(spin->enabled());
    EXPECT_FALSE(leaving->activeSelf());
    EXPECT_TRUE(coming->activeSelf());
    EXPECT_EQ(coming->transform().localPosition(), (Vec3{0, 0, 0}));
    before = step.shows;
  }
}

TEST_F(GunShop, AQuickSecondPageLeavesTheFirstGunOffStage) {
  Start();
  shop->ChangeGunNext();
  // Gun 2 is still in its 0.3 s slide here. Its settle would fall due by 0.55 s after the first
  // press, which is 0.35 s after the second, so the checks below would catch it.
  RunFor(*engine, 0.2);
  shop->ChangeGunNext();
  // The first change's settle would have pulled gun 2 back onto the turntable while it slides
  // out; the second change's settle is the one that counts.
  RunFor(*engine, 0.35);
  EXPECT_NEAR(models[1]->transform().position().x, -3, 1e-4);
  EXPECT_NEAR(models[2]->transform().position().x, 0, 1e-4);
  EXPECT_FALSE(spin->enabled());
  RunFor(*engine, 0.2);
  EXPECT_TRUE(spin->enabled());
  EXPECT_FALSE(models[1]->activeSelf());
  EXPECT_TRUE(models[2]->activeSelf());
}

TEST_F(GunShop, BuyingWithExactlyThePriceLeavesNothingAndEquipsTheGun) {
  store->SetInt(PrefsKeys::totalcoins, 1200);
  Start();
  EXPECT_EQ(coinsText->text, "1200");
  shop->ChnageGunPrevious();  // gun 3, by the wrap
  shop->BuyWeapons();
  EXPECT_EQ(Shown(), "buy lock price confirm");
  EXPECT_EQ(Coins(), 1200);
  shop->BuyConfirm();
  EXPECT_EQ(Coins(), 0);
  // The purchase writes no text itself; the balance on screen follows on the next frame.
  EXPECT_EQ(coinsText->text, "1200");
  engine->RunFrame();
  EXPECT_EQ(coinsText->text, "0");
  EXPECT_EQ(store->GetInt(PrefsKeys::guns(3), 0), 1);
  EXPECT_FALSE(shop->totalGuns[2].islocked);
  EXPECT_EQ(weaponselection::gunumber, 3);
  EXPECT_EQ(Shown(), "continue");
}

TEST_F(GunShop, OneCoinShortShowsTheNotEnoughCoinsDialogAndChangesNothing) {
  struct Case {
    const char* what;
    std::optional<int> coins;
    int price;
    const char* shown;
  };
  // Without any balance saved the shop takes it as 1 coin.
  const Case cases[] = {{"one coin short", 1199, 1200, "buy lock price short"},
                        {"no balance saved, price 2", std::nullopt, 2, "buy lock price short"},
                        {"no balance saved, price 1", std::nullopt, 1, "buy lock price confirm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty database; otherwise the cases without a balance would find the 1199
    // coins of the first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    OpenStore();
    if (c.coins) store->SetInt(PrefsKeys::totalcoins, *c.coins);
    BuildShop();
    shop->totalGuns[2].gunPrize = c.price;
    engine->RunFrame();
    shop->ChnageGunPrevious();
    shop->BuyWeapons();
    EXPECT_EQ(Shown(), c.shown);
    // With no balance saved, the default of -1 must come back: the 1 coin the shop assumes is
    // never written to the store.
    EXPECT_EQ(store->GetInt(PrefsKeys::totalcoins, -1), c.coins.value_or(-1));
    EXPECT_EQ(store->GetInt(PrefsKeys::guns(3), 0), 0);
    EXPECT_EQ(weaponselection::gunumber, 1);
  }
}

TEST_F(GunShop, BrowsingOntoAnOwnedGunEquipsItAndOntoALockedOneKeepsIt) {
  // Ownership is read from the store at the start, so gun 2 shows as owned in spite of its locked
  // and offer flags.
  store->SetInt(PrefsKeys::guns(2), 1);
  Start();
  shop->ChangeGunNext();
  EXPECT_EQ(Shown(), "continue");
  EXPECT_EQ(weaponselection::gunumber, 2);
  shop->ChangeGunNext();
  EXPECT_EQ(Shown(), "buy lock price");
  EXPECT_EQ(weaponselection::gunumber, 2);
  // Leaving the menu keeps the choice; the next start of the shop falls back to gun 1.
  engine->NewScene("Level", 1);
  EXPECT_EQ(weaponselection::gunumber, 2);
  Start();
  EXPECT_EQ(weaponselection::gunumber, 1);
}

TEST_F(GunShop, TheOfferCountsDownEachRealSecondWhilePausedAndGivesGunTwoAtADay) {
  Start();
  engine->time().SetTimeScale(0);
  shop->ChangeGunNext();
  // The text stays empty until the first tick, a second into the count.
  EXPECT_EQ(shop->TimerText->text, "");
  std::vector<std::string> seen;
  for (int second = 0; second < 4; ++second) {
    RunFor(*engine, 1.0);
    seen.push_back(shop->TimerText->text);
  }
  // After the first second just under 86399 s remain, and the fraction is cut, hence 58 and not
  // 59.
  EXPECT_EQ(seen, (std::vector<std::string>{"23:59:58", "23:59:57", "23:59:56", "23:59:55"}));
  EXPECT_EQ(store->GetInt(PrefsKeys::guns(2), 0), 0);

  // The wall clock jumps to two seconds before the day is out.
  platform::WallClock::Of(*engine).Set(At(kFirstStart).Plus(86400 - 2.5));
  RunFor(*engine, 1.0);
  EXPECT_EQ(shop->TimerText->text, "00:00:01");
  EXPECT_EQ(store->GetInt(PrefsKeys::guns(2), 0), 0);
  RunFor(*engine, 1.0);
  EXPECT_EQ(shop->TimerText->text, "00:00:00");
  EXPECT_EQ(store->GetInt(PrefsKeys::guns(2), 0), 0);
  platform::LogCapture log;
  RunFor(*engine, 1.0);
  EXPECT_EQ(store->GetInt(PrefsKeys::guns(2), 0), 1);
  EXPECT_TRUE(log.Contains("IF-travelTimeAllCoins2X"));
  EXPECT_EQ(shop->TimerText->text, "00:00:00");
  // It shows as owned with the next start of the shop, which keeps the first start's date.
  Start();
  shop->ChangeGunNext();
  EXPECT_EQ(Shown(), "continue");
  EXPECT_EQ(weaponselection::gunumber, 2);
  EXPECT_EQ(store->GetString(PrefsKeys::M_time, ""), kFirstStart);
}

TEST_F(GunShop, AStoredStartThatIsNoDateIsToldOnceAndCountsFromTheDefaultDate) {
  EXPECT_EQ(weaponselection::DefaultOfferStartText(), "2019-06-12 18:32:00");
  store->SetString(PrefsKeys::M_time, "12/06/2019 6:32 PM");
  platform::LogCapture log;
  Start();
  // Several ticks pass, so the count of one below shows that the complaint is not repeated with
  // each of them.
  RunFor(*engine, 3.0);
  EXPECT_EQ(log.Count("\"M_time\" holds \"12/06/2019 6:32 PM\""), 1);
  // The default date lies years back: the offer has run out.
  EXPECT_EQ(store->GetInt(PrefsKeys::guns(2), 0), 1);
  EXPECT_EQ(shop->TimerText->text, "00:00:00");
  // The unreadable text is left as it was, not replaced by the default date or the current time.
  EXPECT_EQ(store->GetString(PrefsKeys::M_time, ""), "12/06/2019 6:32 PM");
}

TEST_F(GunShop, TheCountdownShowsTheTimeLeftWithinItsDay) {
  struct Case {
    double remaining;
    const char* text;
  };
  // Fractions are cut, not rounded, and anything below zero reads as zero. 3725.5 s is 1 hour
  // (3600), 2 minutes (120) and 5.5 s, so 01:02:05.
  for (const Case& c : {Case{86399.9, "23:59:59"}, Case{3725.5, "01:02:05"}, Case{0.4, "00:00:00"},
                        Case{0, "00:00:00"}, Case{-5000, "00:00:00"}}) {
    SCOPED_TRACE(c.remaining);
    EXPECT_EQ(weaponselection::CountdownText(c.remaining), c.text);
  }
}

TEST_F(GunShop, AListWithoutGunsOrWithTheWrongHighlightsIsRefused) {
  // No frame runs in this test: the check reads the component's fields as they stand. The faults
  // build on one another, each step leaving the earlier changes in place.
  BuildShop();
  const platform::TypeInfo& type = weaponselection::StaticType();
  EXPECT_FALSE(type.check(*shop));
  shop->selection.pop_back();
  auto fault = type.check(*shop);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->field, "selection");
  EXPECT_EQ(fault->what, "has 2 highlights for 3 guns");
  // With the uneven list gone, the fault reported next is the item number, 4 being past the three
  // guns.
  shop->selection.clear();
  shop->CurrentItemNumber = 4;
  fault = type.check(*shop);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->field, "CurrentItemNumber");
  // The item number is still out of range, yet the empty gun list is the fault named, so it is
  // looked at before the number.
  shop->totalGuns.clear();
  fault = type.check(*shop);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->field, "totalGuns");
}

}  // namespace
