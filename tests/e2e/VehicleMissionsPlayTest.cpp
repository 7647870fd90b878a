// The vehicle missions played through the game program, headless, in both landscapes: each is
// won by what it asks (the bot's own shot at the tire where a person's aim will do, the keys of
// the jet and the snowmobile where it must drive) and lost by its way of failing, and the coins
// come only with the wins.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"

namespace {

using nlohmann::json;

struct Play {
  const char* what;
  int level;
  const char* script;  // nullptr: the bot plays
  bool wins;
  const char* heard;  // a line the log must hold
};

void PrintTo(const Play& p, std::ostream* out) {
  *out << p.what;
}

const Play kPlays[] = {
    {"TireShot", 26, nullptr, true, "Bullet collided with Tires"},
    {"TireMissed", 26, "jungle26_tire_missed.jsonl", false,
     "Alert shown: You have Failed to hit the Tire!"},
    {"PickupStopped", 27, nullptr, true, "Bullet collided with Tires"},
    {"PickupEscapes", 27, "jungle27_pickup_escapes.jsonl", false,
     "Level failed: The car got away!"},
    {"JetLands", 28, "jungle28_jet_lands.jsonl", true, "Bullet collided with Body"},
    {"JetTooFast", 28, "jungle28_jet_too_fast.jsonl", false,
     "Level failed: The vehicle went out of bounds!"},
    {"SledRests", 29, "jungle29_sled_rests.jsonl", true, "LevelComplete: 200 coins paid"},
    {"SledOverruns", 29, "jungle29_sled_overruns.jsonl", false,
     "Level failed: The vehicle went out of bounds!"},
};

bool Logged(const json& events, const std::string& what, int level) {
  for (const json& e : events)
    if (e.value("event", "") == "LevelProgression" && e.value("parameter", "") == what &&
        e.value("value", "") == "Level" + std::to_string(level))
      return true;
  return false;
}

class VehicleMissions : public ::testing::TestWithParam<std::tuple<Play, int>> {};

TEST_P(VehicleMissions, AreWonByTheirAskAndLostByTheirFailure) {
  const auto& [play, scene] = GetParam();
  const std::string data =
      e2e::FreshDataDir(std::string("vehicles-") + play.what + "-" + std::to_string(scene));
  std::vector<std::string> args = {"--headless",
                                   "--mode",
                                   "jungle",
                                   "--level",
                                   std::to_string(play.level),
                                   "--scene",
                                   std::to_string(scene),
                                   "--dump-analytics",
                                   "--dump-prefs",
                                   "--data-dir",
                                   data};
  if (play.script) {
    args.insert(args.end(),
                {"--script", std::string(SNIPER_TEST_FIXTURES) + "/scripts/" + play.script,
                 "--until-quit"});
  } else {
    args.push_back("--bot");
  }
  const e2e::RunResult r = e2e::RunSniper(args, 240);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(play.heard), std::string::npos) << r.err;
  if (!play.script) {
    EXPECT_NE(r.err.find("Bot: the level is complete"), std::string::npos) << r.err;
  }
  const std::vector<std::string> lines = r.OutLines();
  ASSERT_GE(lines.size(), 2u) << r.out;
  const json events = json::parse(lines[lines.size() - 2]);
  const json prefs = json::parse(lines.back());
  EXPECT_EQ(Logged(events, "Completed", play.level), play.wins) << events.dump();
  EXPECT_EQ(Logged(events, "Failed", play.level), !play.wins) << events.dump();
  // Paid once for a win, nothing for a loss.
  EXPECT_EQ(prefs.value(PrefsKeys::totalcoins, 0), play.wins ? 200 : 0) << prefs.dump();
}

INSTANTIATE_TEST_SUITE_P(BothLandscapes, VehicleMissions,
                         ::testing::Combine(::testing::ValuesIn(kPlays), ::testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).what) + "Scene" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
