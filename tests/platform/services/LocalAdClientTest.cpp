// The house ad client: loading, the cap, the full-screen cards and what they do to the game's
// time, the banner strip, the events' timing and the settings.

#include "platform/services/LocalAdClient.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "support/RunFor.h"

namespace {

using platform::AdClient;
using platform::LocalAdClient;
using platform::LocalAdSettings;
using support::RunFor;

// Placement numbers as the client takes and reports them. Its log lines spell them out, 4 as
// OnSuccess, 15 as onReward and 27 as Default, so the expectations on log text depend on these
// values.
constexpr int kOnSuccess = 4;
constexpr int kOnReward = 15;
constexpr int kDefault = 27;

class LocalAds : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.NewScene("Level");
    Make();
  }
  void Make(LocalAdSettings s = {}) {
    // Ends the old client before the new one is built. A plain assignment would construct the
    // second while the first was still installed on the engine, and the first would end last.
    client.reset();
    client = std::make_unique<LocalAdClient>(engine, std::move(s));
    AdClient::Install(engine, client.get());
    // The handlers write down the placement number each event carries, so the tests can check both
    // that an event came and for which placement.
    client->interstitialClosed.Subscribe([this](int p) { closed.push_back(p); });
    client->interstitialFailedToLoad.Subscribe([this](int p) { failed.push_back(p); });
    client->rewardedVideoCompleted.Subscribe([this](int p) { completed.push_back(p); });
    client->startSucceeded.Subscribe([this] { ++starts; });
  }
  // Started and both full-screen kinds loaded.
  void StartAndLoad() {
    client->Start(true);
    // Start takes effect on a later frame, so the loads are asked for only after one has run.
    engine.RunFrame();
    client->LoadInterstitial(kDefault);
    client->LoadRewardedVideo(kDefault);
    // Longer than the default load time, which ends between 1.4 and 1.6 s after the request.
    RunFor(engine, 1.6);
  }
  platform::Button* ButtonNamed(const char* name) {
    return platform::Button::FindByName(engine.scene(), name);
  }

  // Declared before the client so that it is destroyed after it: the client is built on this
  // engine and gives the held game time back when it ends.
  platform::Engine engine;
  std::unique_ptr<LocalAdClient> client;
  std::vector<int> closed, failed, completed;
  int starts = 0;
};

TEST_F(LocalAds, EventsComeOnALaterFrameNeverInsideTheCall) {
  client->Start(false);
  EXPECT_EQ(starts, 0) << "not inside Start";
  EXPECT_FALSE(client->userConsent());
  engine.RunFrame();
  EXPECT_EQ(starts, 1);
  client->Start(true);  // a second start changes nothing
  engine.RunFrames(3);
  EXPECT_EQ(starts, 1);
  // Consent stays as the first call gave it, although the second passed true.
  EXPECT_FALSE(client->userConsent());
}

TEST_F(LocalAds, ALoadTakesItsMomentThenTheAdIsThere) {
  platform::LogCapture log;
  // Merely asking logs the refusal with its reason: "not started" here, "not loaded" once the
  // client runs but the video is still on its way.
  EXPECT_FALSE(client->IsRewardedVideoAvailable(kOnReward));
  EXPECT_TRUE(log.Contains("Ad refused: rewarded at onReward (not started)"));
  client->Start(true);
  engine.RunFrame();
  client->LoadRewardedVideo(kDefault);
  RunFor(engine, 1.4);
  EXPECT_FALSE(client->IsRewardedVideoAvailable(kOnReward));
  EXPECT_TRUE(log.Contains("Ad refused: rewarded at onReward (not loaded)"));
  RunFor(engine, 0.2);
  EXPECT_TRUE(client->IsRewardedVideoAvailable(kOnReward));
}

TEST_F(LocalAds, InterstitialHoldsTheGameClosesAfterItsDelayAndGivesTimeBackExactly) {
  LocalAdSettings s;
  // With 0 the cap allows an interstitial from the beginning, so the test need not wait for it.
  s.firstAfterSeconds = 0;
  Make(s);
  StartAndLoad();
  // Half speed stands for a scale the game chose itself. The ad must stop scaled time without
  // overwriting it, which the check for 0.5 during the ad proves.
  engine.time().SetTimeScale(0.5f);
  engine.RunFrames(5);
  const double scaled = engine.time().ScaledTime();
  platform::LogCapture log;
  ASSERT_TRUE(client->IsInterstitialAvailable(kOnSuccess));
  client->ShowInterstitial(kOnSuccess);
  EXPECT_TRUE(log.Contains("Ad shown: interstitial at OnSuccess"));
  EXPECT_TRUE(client->showingFullScreen());
  EXPECT_FALSE(client->IsInterstitialAvailable(kOnSuccess)) << "one at a time";

  // The default delay is 3 s: at 2.9 s the button is missing and the 0.1 s left is rounded up to
  // "1 s"; at 3.1 s the button is there.
  RunFor(engine, 2.9);
  EXPECT_EQ(ButtonNamed("AdClose"), nullptr) << "no way out before the delay";
  EXPECT_EQ(client->CountdownText(), "You can close this in 1 s");
  RunFor(engine, 0.2);
  platform::Button* close = ButtonNamed("AdClose");
  ASSERT_NE(close, nullptr);
  // Compared exactly, since not even one frame of game time may pass behind the card.
  EXPECT_EQ(engine.time().ScaledTime(), scaled);
  EXPECT_EQ(engine.time().TimeScale(), 0.5f);

  ASSERT_TRUE(close->Click());
  EXPECT_FALSE(client->showingFullScreen());
  EXPECT_TRUE(closed.empty()) << "the close is told a frame later";
  engine.RunFrame();
  EXPECT_EQ(closed, std::vector<int>{kOnSuccess});
  // The one frame after the close lasts 1/60 s and counts at half speed, so scaled time moves on
  // by 0.5 / 60. The 3.1 s spent on the ad are not caught up.
  EXPECT_NEAR(engine.time().ScaledTime(), scaled + 0.5 / 60, 1e-9);
  EXPECT_EQ(ButtonNamed("AdClose"), nullptr);
}

TEST_F(LocalAds, TheCapKeepsInterstitialsOutOfTheFirstSecondsAndCloseTogether) {
  LocalAdSettings s;
  s.firstAfterSeconds = 90;
  s.capSeconds = 60;
  s.closeAfterSeconds = 0;
  Make(s);
  StartAndLoad();
  platform::LogCapture log;
  // Loading took about 1.6 s, so this ends near 86.6 s, still inside the first 90. The 5.1 s
  // further down lead to about 91.7 s.
  RunFor(engine, 85);
  EXPECT_FALSE(client->IsInterstitialAvailable(kOnSuccess));
  EXPECT_TRUE(log.Contains("Ad refused: interstitial at OnSuccess (capped)"));
  client->ShowInterstitial(kOnSuccess);  // asked all the same: refused
  EXPECT_FALSE(client->showingFullScreen());
  RunFor(engine, 5.1);
  ASSERT_TRUE(client->IsInterstitialAvailable(kOnSuccess));
  client->ShowInterstitial(kOnSuccess);
  client->CloseInterstitial();
  // Another ad is made ready so that at 59 s only the cap can be the reason for a refusal; 1.1 s
  // later, at 60.1 s, the same question is answered with yes.
  client->LoadInterstitial(kDefault);
  RunFor(engine, 59);
  EXPECT_FALSE(client->IsInterstitialAvailable(kOnSuccess)) << "within 60 s of the last";
  RunFor(engine, 1.1);
  EXPECT_TRUE(client->IsInterstitialAvailable(kOnSuccess));
}

TEST_F(LocalAds, RewardedVideoCountsDownAndCompletesOnlyWhenWatchedToTheEnd) {
  StartAndLoad();
  const double scaled = engine.time().ScaledTime();
  client->ShowRewardedVideo(kOnReward);
  EXPECT_EQ(client->CountdownText(), "Reward in 15 s");
  RunFor(engine, 3);
  EXPECT_EQ(client->CountdownText(), "Reward in 12 s");
  platform::Button* skip = ButtonNamed("AdSkip");
  ASSERT_NE(skip, nullptr);
  platform::LogCapture log;
  ASSERT_TRUE(skip->Click());
  EXPECT_TRUE(log.Contains("Ad skipped: rewarded at onReward (no reward)"));
  // Longer than the whole 15 s video, so a completion that was still counting after the skip would
  // show up here.
  RunFor(engine, 20);
  EXPECT_TRUE(completed.empty()) << "a skip pays nothing";
  EXPECT_FALSE(client->IsRewardedVideoAvailable(kOnReward)) << "the skipped one is used up";

  client->LoadRewardedVideo(kDefault);
  RunFor(engine, 1.6);
  const double before = engine.time().ScaledTime();
  EXPECT_GT(before, scaled);
  client->ShowRewardedVideo(kOnReward);
  // 14.9 s is just short of the video's 15 s and the 0.15 s below leads past it. The card then
  // goes by itself, and the completion is told a frame later.
  RunFor(engine, 14.9);
  EXPECT_TRUE(completed.empty());
  EXPECT_EQ(engine.time().ScaledTime(), before) << "the game waits for the video";
  RunFor(engine, 0.15);
  EXPECT_FALSE(client->showingFullScreen());
  engine.RunFrame();
  EXPECT_EQ(completed, std::vector<int>{kOnReward});
  RunFor(engine, 20);
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(LocalAds, AnEmptyLoadIsToldAndSaidOnce) {
  LocalAdSettings s;
  // A fill of 0 makes each interstitial load come back empty. Rewarded videos have their own fill,
  // so they still arrive.
  s.interstitialFill = 0;
  Make(s);
  platform::LogCapture log;
  StartAndLoad();
  EXPECT_EQ(failed, std::vector<int>{kDefault});
  EXPECT_TRUE(log.Contains("Ad load failed: interstitial at Default (no fill)"));
  client->LoadInterstitial(kDefault);
  RunFor(engine, 1.6);
  EXPECT_EQ(failed.size(), 2u);
  // Subscribers hear of both failures, but the log line is written once.
  EXPECT_EQ(log.Count("Ad load failed"), 1);
  EXPECT_TRUE(client->IsRewardedVideoAvailable(kOnReward));
}

TEST_F(LocalAds, OffRefusesEverythingAndNeverStarts) {
  LocalAdSettings s;
  s.off = true;
  Make(s);
  platform::LogCapture log;
  client->Start(true);
  RunFor(engine, 3);
  EXPECT_EQ(starts, 0);
  client->LoadRewardedVideo(kDefault);
  // Long enough for a normal load, so the refusals that follow come from the ads being off and not
  // from a load under way.
  RunFor(engine, 3);
  EXPECT_FALSE(client->IsRewardedVideoAvailable(kOnReward));
  EXPECT_FALSE(client->IsInterstitialAvailable(kOnSuccess));
  auto view = client->CreateBannerView();
  client->ShowBanner(*view, 1);
  EXPECT_EQ(client->ShownBanners(), 0);
  EXPECT_TRUE(log.Contains("Ads are off"));
  EXPECT_TRUE(log.Contains("Ad refused: rewarded at onReward (ads off)"));
  EXPECT_TRUE(log.Contains("Ad refused: interstitial at OnSuccess (ads off)"));
  EXPECT_TRUE(log.Contains("Ad refused: banner at MainMenu (ads off)"));
}

TEST_F(LocalAds, BannerIsAStripAlongTheTopThatPassesPresses) {
  platform::LogCapture log;
  auto view = client->CreateBannerView();
  client->ShowBanner(*view, kOnSuccess);
  EXPECT_TRUE(log.Contains("Ad shown: banner at OnSuccess"));
  EXPECT_EQ(client->ShownBanners(), 1);
  engine.RunFrame();
  // The layout is collected for a 1280 by 720 screen with y growing upwards, so a yMax of 720
  // means the strip touches the top edge.
  const auto elements = platform::UiLayout::Collect(engine.scene(), 1280, 720);
  const platform::UiElement* strip = nullptr;
  for (const auto& e : elements)
    if (e.object->name() == "Strip") strip = &e;
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->rect.yMax(), 720.0f);
  EXPECT_EQ(strip->rect.width, LocalAdClient::kBannerWidth);
  EXPECT_FALSE(strip->blocksPointers());
  // Hiding keeps the view alive, so the same one can be shown again; destroying the view is what
  // ends it.
  client->HideBanner(*view);
  EXPECT_EQ(client->ShownBanners(), 0);
  client->ShowBanner(*view, kOnSuccess);
  EXPECT_EQ(client->ShownBanners(), 1);
  view.reset();  // dropped by its owner: gone from the screen
  engine.RunFrame();
  EXPECT_EQ(client->ShownBanners(), 0);
  EXPECT_EQ(client->LiveBannerViews(), 0);
}

TEST_F(LocalAds, AnAdOnScreenStaysThroughASceneLoad) {
  LocalAdSettings s;
  s.firstAfterSeconds = 0;
  Make(s);
  StartAndLoad();
  auto view = client->CreateBannerView();
  client->ShowBanner(*view, kOnSuccess);
  client->ShowInterstitial(kOnSuccess);
  // The scene is replaced while both ads are up. The close button must then be found in the new
  // scene, or the player could not leave the card and the next level would stay held.
  engine.NewScene("Next level");
  RunFor(engine, 3.1);
  EXPECT_EQ(client->ShownBanners(), 1);
  platform::Button* close = ButtonNamed("AdClose");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->Click());
  engine.RunFrame();
  EXPECT_EQ(closed, std::vector<int>{kOnSuccess});
  EXPECT_FALSE(engine.time().Held());
}

TEST_F(LocalAds, GoingAwayMidAdLetsGoOfTheGameAndTellsNothing) {
  LocalAdSettings s;
  s.firstAfterSeconds = 0;
  Make(s);
  StartAndLoad();
  client->ShowInterstitial(kOnSuccess);
  client->CloseInterstitial();  // told a frame later...
  // The client now has a close event waiting and a video holding the game, the two things its end
  // has to clear up.
  client->ShowRewardedVideo(kOnReward);
  ASSERT_TRUE(engine.time().Held());
  client.reset();
  EXPECT_FALSE(engine.time().Held());
  EXPECT_EQ(AdClient::Of(engine), nullptr);
  engine.RunFrames(3);  // ...but the client went first
  EXPECT_TRUE(closed.empty());
}

TEST(LocalAdSettingsTest, ReadsKeyValueListsAndRefusesTheRest) {
  LocalAdSettings s;
  std::string why;
  ASSERT_TRUE(LocalAdSettings::Parse("first=0,cap=5.5,rewarded-fill=0.25,load=0", &s, &why)) << why;
  EXPECT_EQ(s.firstAfterSeconds, 0);
  EXPECT_EQ(s.capSeconds, 5.5);
  EXPECT_EQ(s.rewardedFill, 0.25f);
  EXPECT_EQ(s.loadSeconds, 0);
  EXPECT_EQ(s.closeAfterSeconds, 3) << "what is not named keeps its value";
  EXPECT_TRUE(LocalAdSettings::Parse("", &s, &why));

  // Each bad text is paired with a part of the message it must give. "nan" is refused although
  // number parsers commonly read it, and so is an empty item between two commas.
  const std::pair<const char*, const char*> bad[] = {
      {"cap", "not KEY=NUMBER"},
      {"cap=", "not KEY=NUMBER"},
      {"cap=abc", "not KEY=NUMBER"},
      {"cap=nan", "not KEY=NUMBER"},
      {"cap=-1", "seconds from 0"},
      {"banner-fill=1.5", "from 0 to 1"},
      {"speed=2", "unknown ad setting \"speed\""},
      {"first=1,,cap=2", "not KEY=NUMBER"},
  };
  for (const auto& [text, message] : bad) {
    SCOPED_TRACE(text);
    LocalAdSettings t;
    // 7 is none of the values in the list, so a refused text that still wrote its cap would be
    // noticed.
    t.capSeconds = 7;
    EXPECT_FALSE(LocalAdSettings::Parse(text, &t, &why));
    EXPECT_NE(why.find(message), std::string::npos) << why;
    EXPECT_EQ(t.capSeconds, 7) << "nothing changed";
  }
}

}  // namespace
