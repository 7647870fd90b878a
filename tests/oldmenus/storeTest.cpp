// The coin store as the game ships it (build index 5): the two views, the ad removal that a
// short balance refuses and that stays bought after a restart, the three rifles that a short
// balance refuses the same way and that, bought, are owned and carried into the next level.

#include "oldmenus/store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/PrefsKeys.h"
#include "level/UIController.h"
#include "oldmenus/OldMenuFixture.h"
#include "platform/ui/Text.h"
#include "support/FakeAds.h"
#include "weapon/gunstate.h"

namespace {

using oldmenus_test::kClassicMenu;
using oldmenus_test::kCoinStore;
using oldmenus_test::OldMenu;

// Plays through the coin store by button name: an ask button opens either the confirmation or the
// no-cash popup, depending on the balance, and a yes button takes the coins and records the
// purchase. Results are read from the preference store, the balance label, the popups and the
// static weaponselection::gunumber. Both the store file and that static outlast Restart(), which
// the tests use to show that purchases last and must allow for when they loop. The last tests
// carry a purchase into a level, to see the rifle in hand and the ads held back.
constexpr char kConfirm[] = "Canvas/AreYouSure";
constexpr char kNoCash[] = "Canvas/NoCash";
constexpr char kRemoveButton[] = "Canvas/Shop/removeadds";

class CoinStore : public OldMenu {
 protected:
  ::store& shop() { return *scene().FindObjectOfType<::store>(); }
  // Reads the label on screen, while Coins() reads the stored number; a purchase has to change
  // both.
  std::string Balance() { return shop().coinstext->text; }
  int Coins() { return store->GetInt(PrefsKeys::totalcoins, 0); }
  // The yes buttons the confirmation shows.
  std::vector<std::string> Yeses() {
    // Follows the fixed order of the list below, and comes back empty while the confirmation is
    // closed, because Shown() needs every parent active too.
    std::vector<std::string> out;
    for (const char* yes : {"removeaddyes", "Buydragonuv", "Buyarrow", "Buyas50"})
      if (Shown(std::string(kConfirm) + "/Box/" + yes)) out.push_back(yes);
    return out;
  }
  void OpenShop(int coins) {
    // Stored before the scene loads, so that the store opens with this balance. It replaces
    // whatever an earlier pass left.
    store->SetInt(PrefsKeys::totalcoins, coins);
    Open(kCoinStore);
    ASSERT_TRUE(Tap("storecall"));
  }
};

TEST_F(CoinStore, TheArmouryGivesWayToTheShopAndComesBack) {
  store->SetInt(PrefsKeys::totalcoins, 1234);
  Open(kCoinStore);
  EXPECT_EQ(Balance(), "1234");
  EXPECT_TRUE(Shown("GunArmoury"));
  EXPECT_TRUE(Shown("Canvas/Armoury/Locked"));
  EXPECT_FALSE(Shown("Canvas/Armoury/Equipped"));
  ASSERT_TRUE(Tap("storecall"));
  EXPECT_FALSE(Shown("GunArmoury"));
  EXPECT_FALSE(Shown("Canvas/Armoury"));
  EXPECT_TRUE(Shown("Canvas/Shop"));
  EXPECT_TRUE(Shown(kRemoveButton));
  ASSERT_TRUE(Tap("storeback"));
  EXPECT_TRUE(Shown("GunArmoury"));
  EXPECT_TRUE(Shown("Canvas/Armoury"));
  EXPECT_FALSE(Shown("Canvas/Shop"));
}

TEST_F(CoinStore, TheAdRemovalRefuses2999CoinsAndFor3000IsBoughtForGoodAlsoAfterARestart) {
  // One coin short of the price of 3000, which pins the limit from below; the exact price is tried
  // after the restart.
  OpenShop(2999);
  ASSERT_TRUE(Tap("removeadds"));
  EXPECT_TRUE(Shown(kNoCash));
  EXPECT_FALSE(Shown(kConfirm));
  EXPECT_EQ(Coins(), 2999);
  ASSERT_TRUE(Tap("nocashclose"));
  EXPECT_FALSE(Shown(kNoCash));

  Restart();
  OpenShop(3000);
  ASSERT_TRUE(Tap("removeadds"));
  EXPECT_FALSE(Shown(kNoCash));
  EXPECT_TRUE(Shown(kConfirm));
  EXPECT_EQ(Yeses(), std::vector<std::string>{"removeaddyes"});
  ASSERT_TRUE(Tap("removeaddno"));
  EXPECT_FALSE(Shown(kConfirm));
  // Declining costs nothing, so the full 3000 is still there for the second try.
  EXPECT_EQ(Coins(), 3000);
  ASSERT_TRUE(Tap("removeadds"));
  ASSERT_TRUE(Tap("removeaddyes"));
  EXPECT_FALSE(Shown(kConfirm));
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Balance(), "0");
  EXPECT_EQ(store->GetInt(PrefsKeys::addstrue, 0), 1);
  EXPECT_FALSE(Shown(kRemoveButton));
  // The hidden button cannot be pressed, so the removal cannot be paid for twice.
  EXPECT_FALSE(Tap("removeadds"));

  Restart();
  // Enough to buy again, so it is the stored purchase and not a short balance that keeps the
  // button hidden.
  store->SetInt(PrefsKeys::totalcoins, 5000);
  Open(kCoinStore);
  ASSERT_TRUE(Tap("storecall"));
  EXPECT_FALSE(Shown(kRemoveButton)) << "bought for good";
  EXPECT_EQ(Coins(), 5000);
}

using YesButton = platform::Ref<platform::SceneObject> store::*;

// One rifle on sale: its two button names, its price, its gun number, and a member pointer through
// which a test can switch on that rifle's yes button in whichever store object is loaded.
struct Article {
  const char* ask;
  const char* yes;
  int price;
  int gun;
  YesButton yesButton;
};
// Gun numbers do not follow the table's order. They start at 1 and serve both as the ownership key
// and as the value of gunumber.
const Article kGuns[] = {{"suredragun", "Buydragonuv", 1000, 3, &store::yesdragunov},
                         {"surearrow", "Buyarrow", 1500, 4, &store::yesarrow},
                         {"sureas", "Buyas50", 2000, 2, &store::yesas50}};

TEST_F(CoinStore, ARifleTheBalanceCannotPayOpensTheNoCashPopupAndTakesNothing) {
  for (const Article& a : kGuns) {
    SCOPED_TRACE(a.ask);
    Restart();
    // One coin short each time: 999, 1499 and 1999.
    OpenShop(a.price - 1);
    ASSERT_TRUE(Tap(a.ask));
    EXPECT_TRUE(Shown(kNoCash));
    EXPECT_FALSE(Shown(kConfirm));
    EXPECT_EQ(Coins(), a.price - 1);
    // Even its yes, pressed however it came to be shown, takes nothing.
    shop().areyousure->SetActive(true);
    // The popup from the first refusal is closed here, so that seeing it again below proves the
    // yes button refused as well.
    shop().nocashpopup->SetActive(false);
    (shop().*a.yesButton)->SetActive(true);
    ASSERT_TRUE(Tap(a.yes));
    EXPECT_TRUE(Shown(kNoCash));
    EXPECT_FALSE(Shown(kConfirm));
    EXPECT_EQ(Coins(), a.price - 1);
    EXPECT_EQ(Balance(), std::to_string(a.price - 1));
    EXPECT_EQ(store->GetInt(PrefsKeys::guns(a.gun), 0), 0);
    // Still the starting rifle: a refused purchase must not equip anything.
    EXPECT_EQ(weaponselection::gunumber, 1);
  }
}

TEST_F(CoinStore, ARifleBoughtIsOwnedAndEquippedAtOnce) {
  for (const Article& a : kGuns) {
    SCOPED_TRACE(a.ask);
    Restart();
    // Restart() leaves statics alone, so without this the rifle equipped in the previous pass
    // would carry over.
    weaponselection::gunumber = 1;
    OpenShop(a.price + 5);
    ASSERT_TRUE(Tap(a.ask));
    EXPECT_TRUE(Shown(kConfirm));
    // Exactly one yes button may show, or a player could confirm a different rifle from the one
    // asked for.
    EXPECT_EQ(Yeses(), std::vector<std::string>{a.yes});
    ASSERT_TRUE(Tap(a.yes));
    EXPECT_FALSE(Shown(kConfirm));
    // Price plus 5 less the price leaves 5, so the right amount was taken, and once.
    EXPECT_EQ(Coins(), 5);
    EXPECT_EQ(Balance(), "5");
    EXPECT_EQ(store->GetInt(PrefsKeys::guns(a.gun), 0), 1);
    EXPECT_EQ(weaponselection::gunumber, a.gun);
    // These read the objects' own switches, because the armoury that holds them is hidden while
    // the shop is open and Shown() would be false for both.
    EXPECT_FALSE(shop().locked->activeSelf());
    EXPECT_TRUE(shop().equiped->activeSelf());
  }
}

TEST_F(CoinStore, TheRifleBoughtIsTheOneInHandInTheNextLevel) {
  OpenShop(1000);
  ASSERT_TRUE(Tap("suredragun"));
  ASSERT_TRUE(Tap("Buydragonuv"));
  // On to the classic menu and its first level, as a player goes.
  ASSERT_TRUE(Tap("OpenOlderMenu 0"));
  // The scene change asked for by the button takes effect in this frame.
  engine->RunFrame();
  ASSERT_EQ(scene().buildIndex(), 0);
  std::string error;
  ASSERT_TRUE(engine->LoadScene(kClassicMenu, &error)) << error;
  engine->RunFrame();
  ASSERT_TRUE(Tap("PlayButton"));
  // Covers both halves of the classic menu's fade, about a second each, before a level button is
  // pressed.
  Run(2.1);
  ASSERT_TRUE(Tap("LoadLevel 1"));
  // The level loads a second after its button is pressed.
  Run(1.1);
  ASSERT_EQ(scene().buildIndex(), 1);
  engine->RunFrame();
  const gunstate* state = scene().FindObjectOfType<gunstate>();
  ASSERT_NE(state, nullptr);
  // Gun numbers start at 1 and the list at 0, so gun 3 is index 2; the other big models must be
  // inactive.
  for (size_t k = 0; k < state->snipers.size(); ++k)
    EXPECT_EQ(state->snipers[k].gunBig->activeInHierarchy(), k == 2) << "gun " << k + 1;
  EXPECT_EQ(weaponselection::gunumber, 3);
}

// The ads a level asks for when paused and when lost: the break and the banner, unless the ad
// removal was bought, in this run or an earlier one.
TEST_F(CoinStore, OnceTheAdRemovalIsBoughtNoBannerOrBreakShowsInTheLevels) {
  struct Case {
    const char* what;
    bool buy;
    bool ads;
  };
  // The order matters: the third case buys nothing and relies on the purchase that the second left
  // in the store file.
  for (const Case& c : {Case{"never bought", false, true}, Case{"bought now", true, false},
                        Case{"bought before the restart", false, false}}) {
    SCOPED_TRACE(c.what);
    Restart();
    // Made after Restart(), since it attaches to the engine that Restart() has just created.
    auto ads = std::make_unique<support::FakeAds>(*engine);
    OpenShop(3000);
    if (c.buy) {
      ASSERT_TRUE(Tap("removeadds"));
      ASSERT_TRUE(Tap("removeaddyes"));
    }
    // The level buttons write this same key, so loading the scene directly acts as if level 2 had
    // been chosen.
    store->SetInt(PrefsKeys::CurrentSceneOne, 2);
    std::string error;
    ASSERT_TRUE(engine->LoadScene(1, &error)) << error;
    Run(0.5);
    ASSERT_NE(UIController::instance, nullptr);
    // Drops calls made while the level was loading, leaving those from the pause, the resume and
    // the defeat.
    ads->calls.clear();
    UIController::instance->PauseGame();
    Run(0.2);
    UIController::instance->ResumeGame();
    Run(0.2);
    UIController::instance->ShowLevelFailed();
    Run(0.5);
    int shown = 0;
    // rfind with position 0 matches at the start of the string alone, so this counts calls whose
    // names begin with banner or interstitial.
    for (const std::string& call : ads->calls)
      shown += call.rfind("banner", 0) == 0 || call.rfind("interstitial", 0) == 0;
    // Without the purchase at least one such call is enough; with it there must be none.
    EXPECT_EQ(shown > 0, c.ads) << ::testing::PrintToString(ads->calls);
    ads.reset();
  }
}

}  // namespace
