// The gun shop through the game program, headless: the 24-hour offer started on one day and
// claimed on the next, with the clock set by --now and the game started again on the same
// data folder in between; and a purchase tapped through the shop's own buttons.

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/Run.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PrefsStore.h"

namespace {

using e2e::RunSniper;
using nlohmann::json;

json Prefs(const e2e::RunResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = r.OutLines();
  return lines.empty() ? json::object() : json::parse(lines.back());
}

std::vector<std::string> MenuRunAt(const std::string& data, const std::string& now, int frames) {
  return {"--headless", "--scene", "0",        "--data-dir",           data,
          "--now",      now,       "--frames", std::to_string(frames), "--dump-prefs"};
}

TEST(GunShopPlayTest, TheOfferStartedOneDayGivesGunTwoTheNextAcrossARestart) {
  const std::string data = e2e::FreshDataDir("gun-offer");
  // The menu's first start begins the offer period.
  json prefs = Prefs(RunSniper(MenuRunAt(data, "2026-03-10 09:00:00", 120)));
  EXPECT_EQ(prefs.value("M_time", ""), "2026-03-10 09:00:00");
  EXPECT_FALSE(prefs.contains("guns2"));

  // Three seconds short of a day: the countdown's ticks at 1 and 2 s still leave time.
  prefs = Prefs(RunSniper(MenuRunAt(data, "2026-03-11 08:59:57", 150)));
  EXPECT_FALSE(prefs.contains("guns2"));
  EXPECT_EQ(prefs.value("M_time", ""), "2026-03-10 09:00:00");

  // At the tick a day after the start, gun 2 is the player's.
  const e2e::RunResult r = RunSniper(MenuRunAt(data, "2026-03-11 08:59:58", 150));
  prefs = Prefs(r);
  EXPECT_EQ(prefs.value("guns2", 0), 1);
  EXPECT_EQ(prefs.value("M_time", ""), "2026-03-10 09:00:00");
  EXPECT_NE(r.err.find("IF-travelTimeAllCoins2X 86400"), std::string::npos) << r.err;
}

TEST(GunShopPlayTest, ThePlayerPagesBackToTheLastGunAndBuysItWithExactlyItsPrice) {
  // The last gun, one step back from the first, costs 8000 coins. One coin short, the buy
  // button opens the not-enough-coins dialog and the hidden confirm button does nothing.
  for (const int coins : {7999, 8000}) {
    SCOPED_TRACE(coins);
    const std::string data = e2e::FreshDataDir("gun-buy-" + std::to_string(coins));
    {
      // A returning player: coins saved, the consent question answered long ago.
      const auto store = platform::PrefsStore::Open(platform::DataDirectory::PrefsPath(data));
      store->SetInt("totalcoins", coins);
      store->SetInt("showConsent", 1);
    }
    const std::string script = e2e::WriteScript(data, "shop.jsonl",
                                                "{\"at\": 11.0, \"tap\": \"Play\"}\n"
                                                "{\"at\": 13.0, \"tap\": \"ChnageGunPrevious\"}\n"
                                                "{\"at\": 13.5, \"tap\": \"BuyWeapons\"}\n"
                                                "{\"at\": 14.0, \"tap\": \"BuyConfirm\"}\n"
                                                "{\"at\": 15.0, \"quit\": true}\n");
    const e2e::RunResult r = RunSniper({"--headless", "--scene", "0", "--data-dir", data,
                                        "--script", script, "--until-quit", "--dump-prefs"});
    const json prefs = Prefs(r);
    if (coins < 8000) {
      EXPECT_FALSE(prefs.contains("guns5"));
      EXPECT_EQ(prefs.value("totalcoins", -1), coins);
    } else {
      EXPECT_EQ(prefs.value("guns5", 0), 1);
      EXPECT_EQ(prefs.value("totalcoins", -1), 0);
      EXPECT_NE(r.err.find("unlock5/1"), std::string::npos);
    }
  }
}

}  // namespace
