// The coin store played headless through the game program, with a finger on each button: with
// 3000 coins it buys the ad removal, and a level played after it shows no ad, where the same
// level on a store that never bought it does.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"
#include "platform/store/PrefsStore.h"

namespace {

using e2e::RunSniper;
using nlohmann::json;

int Count(const std::string& log, const std::string& text) {
  int n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

// Jungle level 1 of Pine Valley played by the bot to its end; what the run wrote.
e2e::RunResult PlayALevel(const std::string& data) {
  return RunSniper({"--headless", "--mode", "jungle", "--level", "1", "--scene", "1", "--bot",
                    "--until-quit", "--ad-settings", "first=0", "--data-dir", data},
                   300);
}

TEST(OldMenusPlayTest, TheCoinStoreBuysTheAdRemovalWith3000CoinsAndTheNextLevelShowsNoAd) {
  const std::string data = e2e::FreshDataDir("coin-store-ads");
  {
    auto store = platform::PrefsStore::Open(data + "/prefs.sqlite");
    ASSERT_NE(store, nullptr);
    store->SetInt(PrefsKeys::totalcoins, 3000);
  }
  const std::string script = e2e::WriteScript(data, "store.jsonl",
                                              "{\"at\": 0.5, \"touch\": \"storecall\"}\n"
                                              "{\"at\": 1.0, \"touch\": \"removeadds\"}\n"
                                              "{\"at\": 1.5, \"touch\": \"removeaddyes\"}\n"
                                              "{\"at\": 2.0, \"touch\": \"removeadds\"}\n"
                                              "{\"at\": 2.5, \"quit\": true}\n");
  const e2e::RunResult bought = RunSniper({"--headless", "--scene", "5", "--script", script,
                                           "--until-quit", "--dump-prefs", "--data-dir", data});
  ASSERT_EQ(bought.exitCode, 0) << bought.err;
  EXPECT_NE(bought.err.find("adds0"), std::string::npos) << bought.err;
  EXPECT_NE(bought.err.find("adds1"), std::string::npos) << bought.err;
  EXPECT_NE(bought.err.find("store.jsonl:4: touch: there is no active button \"removeadds\""),
            std::string::npos)
      << "the ad removal's button is gone once bought";
  const json prefs = json::parse(bought.OutLines().back());
  EXPECT_EQ(prefs.value(PrefsKeys::totalcoins, -1), 0) << prefs.dump();
  EXPECT_EQ(prefs.value(PrefsKeys::addstrue, -1), 1) << prefs.dump();

  const e2e::RunResult after = PlayALevel(data);
  ASSERT_EQ(after.exitCode, 0) << after.err;
  EXPECT_NE(after.err.find("Bot: the level is complete"), std::string::npos) << after.err;
  EXPECT_EQ(Count(after.err, "Ad shown"), 0) << after.err;

  // The same level on a store that never bought it shows its ads.
  const e2e::RunResult unbought = PlayALevel(e2e::FreshDataDir("coin-store-no-purchase"));
  ASSERT_EQ(unbought.exitCode, 0) << unbought.err;
  EXPECT_NE(unbought.err.find("Bot: the level is complete"), std::string::npos) << unbought.err;
  EXPECT_GT(Count(unbought.err, "Ad shown: banner"), 0) << unbought.err;
}

}  // namespace
