// The free coins of the menu and the texts that keep the balance, on the menu scene the game
// ships: a rewarded video watched to the end pays 500 and shows the confirmation, a skipped
// one or none at all pays nothing, and the coin text follows every change within a frame.

#include <gtest/gtest.h>

#include <string>

#include "frontend/MainMenuController.h"
#include "frontend/MenuFixture.h"
#include "frontend/ResetImage.h"
#include "level/PrefsKeys.h"
#include "platform/services/LocalAdClient.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"

namespace {

using frontend_test::Menu;

constexpr char kRewardPanel[] = "Canvas/RewardComplete";
constexpr char kCoinText[] = "Canvas/StatusBar/Coins";

class MenuRewards : public Menu {
 protected:
  std::string CoinText() {
    platform::SceneObject* o = scene().Find(kCoinText);
    return o ? o->GetComponent<platform::Text>()->text : "(none)";
  }
  int Coins() const { return store->GetInt(PrefsKeys::totalcoins, 0); }
};

TEST_F(MenuRewards, AWatchedVideoPaysFiveHundredAndShowsThePanelEachTime) {
  OpenOnMainMenu();
  ASSERT_TRUE(Tap("RewardClick"));
  EXPECT_EQ(AdCalls(), std::vector<std::string>{"rewarded 15"});
  EXPECT_EQ(Clicks(), 1);
  EXPECT_FALSE(Shown(kRewardPanel)) << "nothing before the end of the video";
  ads->CompleteRewarded();
  EXPECT_TRUE(Shown(kRewardPanel));
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(CoinText(), "500");

  ASSERT_TRUE(Tap("RewardCompleteClose"));
  Run(1);
  EXPECT_FALSE(Shown(kRewardPanel));
  ASSERT_TRUE(Tap("RewardClick"));
  ads->CompleteRewarded();
  EXPECT_TRUE(Shown(kRewardPanel));
  EXPECT_EQ(Coins(), 1000);
  EXPECT_EQ(CoinText(), "1000");
}

TEST_F(MenuRewards, NoVideoChangesNothingHereAndTellsThePlayer) {
  OpenOnMainMenu();
  store->SetInt(PrefsKeys::totalcoins, 40);
  ads->rewardedAvailable = false;
  ASSERT_TRUE(Tap("RewardClick"));
  Run(0.5);
  EXPECT_FALSE(Shown(kRewardPanel));
  EXPECT_EQ(Coins(), 40);
  EXPECT_EQ(platform::Toast::Of(engine).Current(), "No Video is Availble, Please Try Later.");
}

TEST_F(MenuRewards, TheCoinTextShowsAnyNewBalanceOnTheNextFrame) {
  OpenOnMainMenu();
  for (const int balance : {1500, 0, 2147483647}) {
    store->SetInt(PrefsKeys::totalcoins, balance);
    engine.RunFrame();
    EXPECT_EQ(CoinText(), std::to_string(balance));
  }
}

TEST_F(MenuRewards, ResetImagePutsItsPictureBack) {
  OpenOnMainMenu();
  platform::SceneObject* coin = scene().Find(std::string(kRewardPanel) + "/Box/Coin");
  ASSERT_EQ(coin, nullptr) << "inside the hidden panel";
  menu->RewardCompleteFreeCoins();
  coin = scene().Find(std::string(kRewardPanel) + "/Box/Coin");
  ASSERT_NE(coin, nullptr);
  auto* reset = coin->GetComponent<ResetImage>();
  ASSERT_NE(reset, nullptr);
  auto* image = coin->GetComponent<platform::Image>();
  const auto picture = image->sprite;
  ASSERT_NE(picture, nullptr);
  image->sprite = nullptr;
  reset->OnAwake();
  EXPECT_EQ(image->sprite, picture);
}

// The whole flow over the house ad client: a new player's question first, with the menu
// frozen, then a video watched to the end, and one skipped.
TEST_F(MenuRewards, OnTheHouseClientTheQuestionComesFirstThenTheVideoPaysOnTheNextFrame) {
  store->SetInt(PrefsKeys::showConsent, 0);
  platform::LocalAdSettings settings;
  platform::LocalAdClient house(engine, settings);
  platform::AdClient::Install(engine, &house);
  Open();
  EXPECT_TRUE(Shown("ConsentCanvas/ConsentDialog"));
  const double scaled = engine.time().ScaledTime();
  Run(5);
  EXPECT_EQ(engine.time().ScaledTime(), scaled) << "frozen until answered";
  EXPECT_TRUE(Shown("Canvas/Loading"));
  ASSERT_TRUE(Tap("No"));
  EXPECT_FALSE(house.userConsent()) << "started with the stored answer";
  Run(kPastStartScreen);

  ASSERT_TRUE(Tap("RewardClick"));
  ASSERT_EQ(house.fullScreenKind(), platform::AdClient::Kind::kRewarded);
  // The video's last frame ends it; its completion reaches the menu a frame later, and the
  // coin text shows the new balance in that frame.
  int frames = 0;
  while (house.showingFullScreen() && frames < 20 * 60) {
    engine.RunFrame();
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, settings.rewardedSeconds, 0.05);
  EXPECT_EQ(Coins(), 0);
  engine.RunFrame();
  EXPECT_EQ(Coins(), 500);
  EXPECT_EQ(CoinText(), "500");
  EXPECT_TRUE(Shown(kRewardPanel));

  ASSERT_TRUE(Tap("RewardCompleteClose"));
  Run(2);  // the next video loads meanwhile
  ASSERT_TRUE(Tap("RewardClick"));
  Run(3);
  ASSERT_TRUE(Tap("AdSkip"));
  Run(20);
  EXPECT_EQ(Coins(), 500);
  EXPECT_FALSE(Shown(kRewardPanel));
}

}  // namespace
