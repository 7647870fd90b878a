// The ads manager over an ad client that has every ad: one manager for the run, the banner
// view it holds, the rewarded flow and its one subscription, the switches in the store, the
// reloads, the start with the player's answer and the analytics check.

#include "ads/AdsManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"
#include "support/FakeAds.h"
#include "support/TestFolder.h"

namespace {

using platform::SceneObject;

// Whoever asked for a video: counts the rewards it is paid.
class Asker : public platform::Component, public IRewardedVideoListener {
  SNIPER_COMPONENT(Asker)

 public:
  int paid = 0;
  void RewardedVideoComplete() override { ++paid; }
};

SNIPER_COMPONENT_TYPE(Asker, platform::Component) {}

// Each test gets a store in a fresh folder, so no switch or answer saved by one test reaches the
// next.
class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = support::FreshTestFolder("sniper-ads");
    store = platform::PrefsStore::Open((dir / "prefs.sqlite").string());
    engine.SetPrefs(store.get());
  }
  void TearDown() override {
    // The callback is static and outlives the fixture; one left behind could refer to a finished
    // test's locals.
    AdsManager::InitialiseCallbackObj = {};
    engine.SetPrefs(nullptr);
    std::filesystem::remove_all(dir);
  }
  // A scene with a manager, run past its first frame.
  AdsManager* Open(const std::string& scene = "Menu") {
    platform::Scene& s = engine.NewScene(scene);
    SceneObject* o = s.CreateObject("AdsManager");
    auto* manager = o->AddComponent<AdsManager>();
    engine.RunFrames(2);
    return manager;
  }

  // The manager lives through scene loads; a test that wants a new start ends it.
  void DropManager() {
    if (AdsManager::Instance) engine.scene().Destroy(&AdsManager::Instance->object());
    // The frame lets the removal finish before a new manager is opened.
    engine.RunFrame();
  }

  std::filesystem::path dir;
  std::unique_ptr<platform::PrefsStore> store;
  platform::Engine engine;
  // Built from the engine, so it is declared after it and destroyed before it.
  support::FakeAds ads{engine};
};

// The copy and the first manager are watched through Refs, which turn empty when their object is
// destroyed, so the checks never touch a dangling pointer.
TEST_F(Ads, ASecondManagerGoesAndTheFirstStaysThroughSceneLoads) {
  AdsManager* first = Open("Menu");
  ASSERT_EQ(AdsManager::Instance.get(), first);
  platform::Ref<AdsManager> firstRef(first);
  SceneObject* later = engine.NewScene("Level").CreateObject("AdsManager");
  platform::Ref<SceneObject> laterRef(later);
  later->AddComponent<AdsManager>();
  engine.RunFrames(2);
  EXPECT_FALSE(laterRef) << "the copy destroyed itself";
  ASSERT_TRUE(firstRef) << "the first came along into the new scene";
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_EQ(ads.started.size(), 1u) << "the client is started once";
  // Counts the handlers on the event: a second one would mean the copy had subscribed before it
  // went.
  EXPECT_EQ(ads.interstitialClosed.size(), 1u) << "the copy subscribed nothing";
}

// The second request hides the held view before asking for another, so the call list shows a hide
// between two banners and one view stays live.
TEST_F(Ads, TwoBannersInARowLeaveOneViewHeld) {
  AdsManager* m = Open();
  m->SHOW_BANNER(AdPlacement::MainMenu);
  m->SHOW_BANNER(AdPlacement::MainMenu);
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"banner 1", "hide banner", "banner 1"}));
  EXPECT_EQ(ads.LiveViews(), 1);
  ASSERT_NE(m->bannerView, nullptr);
  // Hiding keeps the view; hiding with none held asks nothing.
  ads.calls.clear();
  m->HIDE_BANNER();
  EXPECT_EQ(ads.LiveViews(), 1);
  // With the view released, the next HIDE_BANNER adds no call, while HIDE_ALL_ADS still reaches
  // the client. That is why the list holds a single "hide banner".
  m->bannerView.reset();
  m->HIDE_BANNER();
  m->HIDE_ALL_ADS();
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"hide banner", "hide all"}));
}

// If each request subscribed anew, the first completion would pay twice. The count has to go 0, 1,
// 2 over two completions.
TEST_F(Ads, TwoRequestsBeforeACompletionPayOncePerWatchedVideo) {
  AdsManager* m = Open();
  auto* asker = engine.scene().CreateObject("Menu")->AddComponent<Asker>();
  m->CallRewardedAd(asker);
  m->CallRewardedAd(asker);
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"rewarded 15", "rewarded 15"}));
  EXPECT_EQ(ads.rewardedVideoCompleted.size(), 1u) << "one subscription";
  // Drops the loads made so far, so the list shows only what the completion itself starts.
  ads.loads.clear();
  ads.CompleteRewarded();
  EXPECT_EQ(asker->paid, 1);
  EXPECT_EQ(ads.loads, std::vector<std::string>{"rewarded 27"}) << "the next video loads";
  ads.CompleteRewarded();
  EXPECT_EQ(asker->paid, 2);
}

// Three callers are told apart: a listener is remembered, null leaves the remembered one in place,
// and a component that is no listener clears it.
TEST_F(Ads, TheListenerIsWhoeverAskedLastAndACallerThatCannotListenPaysNoOne) {
  AdsManager* m = Open();
  auto* asker = engine.scene().CreateObject("Menu")->AddComponent<Asker>();
  m->CallRewardedAd(asker);
  m->CallRewardedAd(nullptr);  // no caller: the last listener stays
  ads.CompleteRewarded();
  EXPECT_EQ(asker->paid, 1);
  // A Text does not implement IRewardedVideoListener, so asking through it leaves nobody to pay,
  // and the earlier asker stays at 1.
  auto* other = engine.scene().CreateObject("Other")->AddComponent<platform::Text>();
  m->CallRewardedAd(other);
  ads.CompleteRewarded();
  EXPECT_EQ(asker->paid, 1);
  EXPECT_FALSE(AdsManager::RewardedcallbackObj);
}

// A refused request must not leave the asker waiting for a reward, so the completion raised at the
// end pays nothing.
TEST_F(Ads, NoVideoShowsTheToastAndStartsALoad) {
  AdsManager* m = Open();
  ads.rewardedAvailable = false;
  ads.loads.clear();
  auto* asker = engine.scene().CreateObject("Menu")->AddComponent<Asker>();
  m->CallRewardedAd(asker);
  EXPECT_TRUE(ads.calls.empty());
  EXPECT_EQ(ads.loads, std::vector<std::string>{"rewarded 27"});
  EXPECT_EQ(platform::Toast::Of(engine).Current(), "No Video is Availble, Please Try Later.");
  ads.CompleteRewarded();  // a video that was never asked for through the manager
  EXPECT_EQ(asker->paid, 0);
}

// Only the value 1 switches ads off: the row with 2 still expects them, so a plain non-zero test
// in the manager would fail here.
TEST_F(Ads, TheStoreSwitchesStopBannersAndInterstitialsButNotRewardedVideos) {
  struct Case {
    const char* key;
    int value;
    bool ads;
  };
  const Case cases[] = {
      {PrefsKeys::ShowAds, 1, false},
      {PrefsKeys::addstrue, 1, false},
      {PrefsKeys::ShowAds, 0, true},
      {PrefsKeys::addstrue, 2, true},
  };
  AdsManager* m = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
    // Both switches go back to 0 first, so each row tests its own key alone.
    store->SetInt(PrefsKeys::ShowAds, 0);
    store->SetInt(PrefsKeys::addstrue, 0);
    store->SetInt(c.key, c.value);
    // A view held over from the row before would put an extra "hide banner" at the head of the
    // list.
    m->bannerView.reset();
    ads.calls.clear();
    m->SHOW_BANNER(AdPlacement::OnSuccess);
    m->CallBannerAd(AdPlacement::MainMenu);
    m->SHOW_INTERTITIAL(AdPlacement::OnPause);
    m->CallInterstitialAd(AdPlacement::Gameplay);
    m->CallRewardedAd(nullptr);
    // With ads on, the second banner replaces the first, hence the hide between "banner 4" and
    // "banner 1". The rewarded request is expected in both lists.
    const std::vector<std::string> shown =
        c.ads ? std::vector<std::string>{"banner 4",       "hide banner",    "banner 1",
                                         "interstitial 6", "interstitial 8", "rewarded 15"}
              : std::vector<std::string>{"rewarded 15"};
    EXPECT_EQ(ads.calls, shown);
  }
}

// The store is fresh and holds no switch, so the missing interstitial alone accounts for the empty
// call list.
TEST_F(Ads, NoInterstitialWhenTheClientHasNone) {
  AdsManager* m = Open();
  ads.interstitialAvailable = false;
  m->SHOW_INTERTITIAL(AdPlacement::OnFailure);
  EXPECT_TRUE(ads.calls.empty());
}

// The events carry different placements, 27 and 4, yet both reloads ask for 27: the placement that
// closed is not the one loaded.
TEST_F(Ads, AFailedOrClosedInterstitialLoadsTheNext) {
  Open();
  ads.loads.clear();
  ads.interstitialFailedToLoad.Raise(27);
  ads.interstitialClosed.Raise(4);
  EXPECT_EQ(ads.loads, (std::vector<std::string>{"interstitial 27", "interstitial 27"}));
}

TEST_F(Ads, TheStartLoadsBothKindsAndTellsTheInitialiseListener) {
  int told = 0;
  // Set before Open, because the manager reports its start during the frames run there.
  AdsManager::InitialiseCallbackObj = [&told] { ++told; };
  Open();
  EXPECT_EQ(ads.loads, (std::vector<std::string>{"interstitial 27", "rewarded 27"}));
  EXPECT_EQ(told, 1);
}

// The row with -1 writes nothing and so covers a player who has not answered. It must come first,
// since the store keeps what later rows write.
TEST_F(Ads, TheClientStartsWithThePlayersStoredAnswer) {
  const std::pair<int, bool> cases[] = {{-1, false}, {0, false}, {1, true}};
  for (const auto& [stored, consent] : cases) {
    SCOPED_TRACE(stored);
    if (stored >= 0) store->SetInt(PrefsKeys::setConsent, stored);
    ads.started.clear();
    // The manager survives scene loads. Without this the next one would remove itself as a copy,
    // and `started` would stay empty.
    DropManager();
    Open();
    EXPECT_EQ(ads.started, std::vector<bool>{consent});
  }
}

TEST_F(Ads, TheAnalyticsCheckAnswersLaterAndOnlyLogs) {
  {
    // This capture ends with its block, so the one below sees only the second start.
    platform::LogCapture log;
    Open();
    EXPECT_TRUE(log.Contains("Could not resolve all analytics dependencies: missing"));
  }
  DropManager();
  platform::LocalAnalytics analytics(dir.string());
  engine.SetAnalytics(&analytics);
  platform::LogCapture log;
  // Made by hand because Open runs two frames at once, and the check needs a look between the
  // first and the second.
  engine.NewScene("Menu").CreateObject("AdsManager")->AddComponent<AdsManager>();
  engine.RunFrame();
  EXPECT_FALSE(log.Contains("Analytics ready")) << "the check answers on a later frame";
  engine.RunFrame();
  EXPECT_TRUE(log.Contains("Analytics ready"));
  // `analytics` is a local and dies before the fixture's engine, so the engine's pointer to it is
  // taken back first.
  engine.SetAnalytics(nullptr);
}

}  // namespace
