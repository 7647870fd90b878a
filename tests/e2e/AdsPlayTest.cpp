// The ads played headless: a new player's consent question with the menu frozen behind it, the
// free coins of rewarded videos watched to the end and of one skipped, and an interstitial on
// the way to the next level that gives the game back when closed.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"

namespace {

using e2e::RunSniper;
using nlohmann::json;

// The real time of the first log line holding `text` ("[real 7.017 scale ...] text"), or -1.
double FirstTimeOf(const std::string& log, const std::string& text) {
  // Finds the text first, then looks back for the nearest stamp. The run needs --log-times, or
  // there is no stamp to find and the result is -1.
  const size_t at = log.find(text);
  if (at == std::string::npos) return -1;
  const size_t stamp = log.rfind("[real ", at);
  // Six is the length of "[real ", and stod stops at the first character that is no part of a
  // number, so "[real 7.017 scale" gives 7.017.
  return stamp == std::string::npos ? -1 : std::stod(log.substr(stamp + 6));
}

// Counts plain substrings, so a text that begins a longer message counts that message too. The
// search resumes one character on, and overlapping matches each count.
int Count(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// One scripted run covers the question, the refused tap and three videos; a second run on the same
// data folder then shows that the answer was kept.
TEST(AdsPlayTest, ANewPlayerAnswersFirstThenWatchedVideosPayFiveHundredEachAndASkipNothing) {
  // The start screen goes at 5 + 9 = 14 s, so the tap at 13.5 comes too early and the one at 14.5
  // works. The first two videos get 16 s or more before their close button is tapped; the third is
  // skipped after 3 s.
  const std::string data = e2e::FreshDataDir("ads-menu");
  // The question is up from the start and holds the menu: the start screen's 9 s and the
  // banner's 2 s count from the answer at 5 s.
  const std::string script = e2e::WriteScript(data, "ads.jsonl",
                                              "{\"at\": 5.0, \"tap\": \"Yes\"}\n"
                                              "{\"at\": 13.5, \"tap\": \"RewardClick\"}\n"
                                              "{\"at\": 14.5, \"tap\": \"RewardClick\"}\n"
                                              "{\"at\": 31.0, \"tap\": \"RewardCompleteClose\"}\n"
                                              "{\"at\": 33.0, \"tap\": \"RewardClick\"}\n"
                                              "{\"at\": 49.0, \"tap\": \"RewardCompleteClose\"}\n"
                                              "{\"at\": 51.0, \"tap\": \"RewardClick\"}\n"
                                              "{\"at\": 54.0, \"tap\": \"AdSkip\"}\n"
                                              "{\"at\": 60.0, \"quit\": true}\n");
  // --dump-prefs supplies the JSON line parsed below, and --log-times the stamps and time scales
  // that the checks search for.
  const e2e::RunResult r = RunSniper({"--headless", "--data-dir", data, "--script", script,
                                      "--until-quit", "--dump-prefs", "--log-times"},
                                     300);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Scale 0.000 shows that game time stood still when this was logged. The text has to match the
  // program's log letter for letter, spelling included.
  EXPECT_NE(r.err.find("scale 0.000] Initailizing start called..."), std::string::npos) << r.err;
  // The answer at 5 s plus the banner's 2 s. A missing line gives -1 and fails here as well.
  EXPECT_NEAR(FirstTimeOf(r.err, "Ad shown: banner at MainMenu"), 7.0, 0.05) << r.err;
  EXPECT_NE(r.err.find("ads.jsonl:2: tap: there is no active button \"RewardClick\""),
            std::string::npos)
      << "the start screen still up 8.5 s after the answer";
  EXPECT_NEAR(FirstTimeOf(r.err, "Ad shown: rewarded at onReward"), 14.5, 0.05) << r.err;
  // Three shown must equal two completed plus one skipped, so no video ends without an outcome.
  EXPECT_EQ(Count(r.err, "Ad shown: rewarded at onReward"), 3) << r.err;
  EXPECT_EQ(Count(r.err, "Ad completed: rewarded at onReward"), 2) << r.err;
  EXPECT_EQ(Count(r.err, "Ad skipped: rewarded at onReward (no reward)"), 1) << r.err;
  EXPECT_EQ(Count(r.err, "No Video is Availble"), 0) << r.err;

  const json prefs = json::parse(r.OutLines().back());
  // Two videos at 500 each. The default of -1 makes a missing key fail instead of passing for a
  // real value.
  EXPECT_EQ(prefs.value(PrefsKeys::totalcoins, -1), 1000) << prefs.dump();
  EXPECT_EQ(prefs.value(PrefsKeys::showConsent, -1), 1) << prefs.dump();
  EXPECT_EQ(prefs.value(PrefsKeys::setConsent, -1), 1) << prefs.dump();

  // The next start asks nothing, and the ads start with the answer given.
  const e2e::RunResult again =
      RunSniper({"--headless", "--data-dir", data, "--frames", "30", "--log-times"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // This run has no script, so nobody could answer a question; scale 1.000 shows the game was not
  // held by one.
  EXPECT_NE(again.err.find("scale 1.000] Initailizing start called..."), std::string::npos)
      << again.err;
  EXPECT_NE(again.err.find("personalised data allowed"), std::string::npos) << again.err;
}

TEST(AdsPlayTest, NextAfterAWonLevelShowsAnInterstitialWhoseCloseGivesTheGameBack) {
  // The interstitial is called up by the tap at 21.0. The close tried at 23.6 comes 2.6 s later
  // and is refused; the one at 24.2 comes 3.2 s later and works. Moving one of these times means
  // moving the others.
  const std::string data = e2e::FreshDataDir("ads-next");
  // Level 1 won and its rifle claimed (as jungle1.jsonl), then on to level 2 under the ad.
  const std::string script =
      e2e::WriteScript(data, "ads.jsonl",
                       "{\"at\": 0.5, \"tap\": \"HowToPlayOff\"}\n"
                       "{\"at\": 1.0, \"aim\": \"Levels/Level 1/Deer 1/Body\"}\n"
                       "{\"at\": 1.5, \"tap\": \"Fire\"}\n"
                       "{\"at\": 19.0, \"tap\": \"ClaimUnlockedGun\"}\n"
                       "{\"at\": 21.0, \"tap\": \"LoadNextLevel\"}\n"
                       "{\"at\": 23.5, \"tap\": \"HowToPlayOff\"}\n"
                       "{\"at\": 23.6, \"tap\": \"AdClose\"}\n"
                       "{\"at\": 24.2, \"tap\": \"AdClose\"}\n"
                       "{\"at\": 25.0, \"tap\": \"HowToPlayOff\"}\n"
                       "{\"at\": 25.5, \"aim_tag\": \"Animal\"}\n"
                       "{\"at\": 26.0, \"tap\": \"Fire\"}\n"
                       "{\"at\": 45.0, \"quit\": true}\n");
  const e2e::RunResult r = RunSniper({"--headless", "--mode", "jungle", "--level", "1", "--scene",
                                      "1", "--script", script, "--until-quit", "--dump-prefs",
                                      "--ad-settings", "first=0", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Count(r.err, "Ad shown: interstitial at OnSuccess"), 1) << r.err;
  EXPECT_NE(r.err.find("ads.jsonl:6: tap: button \"HowToPlayOff\" is hidden"), std::string::npos)
      << "the next level waits under the ad";
  EXPECT_NE(r.err.find("ads.jsonl:7: tap: there is no active button \"AdClose\""),
            std::string::npos)
      << "no close before 3 s";
  EXPECT_EQ(Count(r.err, "Ad closed: interstitial at OnSuccess"), 1) << r.err;
  EXPECT_EQ(Count(r.err, "ads.jsonl:9"), 0) << r.err;
  EXPECT_NE(r.err.find("Level 1 Part :2"), std::string::npos) << r.err;

  const json prefs = json::parse(r.OutLines().back());
  // Winning a level unlocks the one after it, so 3 means that level 2 was won too, by the shot at
  // 26.0.
  EXPECT_EQ(prefs.value(PrefsKeys::MaxSceneOne, -1), 3) << "level 2 won after the ad";
  // Two wins at 200 coins each; the ad pays nothing.
  EXPECT_EQ(prefs.value(PrefsKeys::totalcoins, -1), 400) << prefs.dump();
}

TEST(AdsPlayTest, WithAdsOffNothingIsShownAndTheFreeCoinsSayThereIsNoVideo) {
  const std::string data = e2e::FreshDataDir("ads-off");
  // The start screen's 9 s run from the answer at 0.5, so the tap at 10.0 finds the menu open.
  const std::string script = e2e::WriteScript(data, "ads.jsonl",
                                              "{\"at\": 0.5, \"tap\": \"No\"}\n"
                                              "{\"at\": 10.0, \"tap\": \"RewardClick\"}\n"
                                              "{\"at\": 12.0, \"quit\": true}\n");
  const e2e::RunResult r = RunSniper({"--headless", "--data-dir", data, "--script", script,
                                      "--until-quit", "--dump-prefs", "--ads", "off"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The bare prefix covers banners, rewarded videos and interstitials alike.
  EXPECT_EQ(Count(r.err, "Ad shown"), 0) << r.err;
  EXPECT_NE(r.err.find("Ads are off"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Toast: No Video is Availble, Please Try Later."), std::string::npos)
      << r.err;
  const json prefs = json::parse(r.OutLines().back());
  // Here the default is 0, so a coin total that was never written passes as well. The refusal on
  // the next line defaults to -1 and therefore must really be stored.
  EXPECT_EQ(prefs.value(PrefsKeys::totalcoins, 0), 0) << prefs.dump();
  EXPECT_EQ(prefs.value(PrefsKeys::setConsent, -1), 0) << prefs.dump();

  // An unknown or out-of-range option value ends the program with exit code 2 and a message that
  // names the option.
  const e2e::RunResult bad = RunSniper({"--headless", "--ads", "network"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--ads needs off or house"), std::string::npos) << bad.err;
  const e2e::RunResult badSetting = RunSniper({"--headless", "--ad-settings", "cap=-3"});
  EXPECT_EQ(badSetting.exitCode, 2);
  EXPECT_NE(badSetting.err.find("--ad-settings: cap must be seconds"), std::string::npos)
      << badSetting.err;
}

}  // namespace
