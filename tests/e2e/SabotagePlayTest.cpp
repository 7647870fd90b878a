// The sabotage missions played headless through the game program: each is won by its intended
// shot (the tank, the knot, the truck's tank out of the camera's view) and lost by its failure
// path (a guard shot in sight of the other, the truck's fire seen by the camera), in both
// landscapes; only the wins are paid.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "e2e/Run.h"

namespace {

using e2e::RunSniper;
using nlohmann::json;

constexpr const char* kPolice = "Alert shown: Police has seen you killing !";
constexpr const char* kCctv = "Alert shown: CCTV Camera has caught a Suspicious Activity";

struct MissionCase {
  const char* label;
  int level;
  int scene;
  const char* script;
  bool wins;
  const char* alert;                               // what the alert says, or null when none shows
  std::vector<std::pair<std::string, int>> lines;  // what the log must hold, how many times
};

struct Played {
  e2e::RunResult run;
  json events;
  json prefs;
};

Played Play(const MissionCase& c) {
  Played p;
  const std::string name = std::string("sabotage_") + c.label;
  p.run = RunSniper({"--headless", "--mode", "jungle", "--level", std::to_string(c.level),
                     "--scene", std::to_string(c.scene), "--script",
                     std::string(SNIPER_TEST_FIXTURES) + "/scripts/" + c.script, "--until-quit",
                     "--dump-analytics", "--dump-prefs", "--data-dir", e2e::FreshDataDir(name)});
  const std::vector<std::string> out = p.run.OutLines();
  if (out.size() >= 2) {
    p.events = json::parse(out[out.size() - 2], nullptr, false);
    p.prefs = json::parse(out.back(), nullptr, false);
  }
  return p;
}

int Count(const std::string& log, const std::string& line) {
  int n = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

bool Progressed(const json& events, const std::string& what, int level) {
  if (!events.is_array()) return false;
  for (const json& e : events)
    if (e.value("event", "") == "LevelProgression" && e.value("parameter", "") == what &&
        e.value("value", "") == "Level" + std::to_string(level))
      return true;
  return false;
}

class SabotagePlayTest : public ::testing::TestWithParam<MissionCase> {};

TEST_P(SabotagePlayTest, WonByItsShotLostByItsFailurePathAndPaidOnlyForWins) {
  const MissionCase& c = GetParam();
  const Played p = Play(c);
  ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
  ASSERT_TRUE(p.prefs.is_object()) << p.run.out;
  const std::string& log = p.run.err;

  EXPECT_EQ(Progressed(p.events, "Completed", c.level), c.wins) << p.events.dump();
  EXPECT_EQ(Progressed(p.events, "Failed", c.level), !c.wins) << p.events.dump();
  EXPECT_EQ(p.prefs.value("totalcoins", 0), c.wins ? 200 : 0) << p.prefs.dump();
  EXPECT_EQ(Count(log, "LevelComplete: 200 coins paid"), c.wins ? 1 : 0) << log;
  EXPECT_EQ(Count(log, "Alert shown: "), c.alert ? 1 : 0) << log;
  if (c.alert) {
    EXPECT_EQ(Count(log, c.alert), 1) << log;
  }
  for (const auto& [line, times] : c.lines)
    EXPECT_EQ(Count(log, line), times) << line << "\n" << log;
}

INSTANTIATE_TEST_SUITE_P(
    Missions, SabotagePlayTest,
    ::testing::Values(
        // The tank's blast takes both guards quietly, with no witness left to see it.
        MissionCase{"TankValley", 23, 1, "jungle23_tank.jsonl", true, nullptr, {{"\nCamera\n", 1}}},
        MissionCase{"TankCanyon", 23, 2, "jungle23_tank.jsonl", true, nullptr, {{"\nCamera\n", 1}}},
        MissionCase{"TankGuardFirst", 23, 1, "jungle23_guard_first.jsonl", false, kPolice, {}},
        // The level opens on its cutscene: the objective panel waits behind it until the skip.
        MissionCase{"KnotValley",
                    24,
                    1,
                    "jungle24_knot.jsonl",
                    true,
                    nullptr,
                    {{"tap: there is no active button \"HowToPlayOff\"", 1}, {"FallCube", 2}}},
        MissionCase{"KnotCanyon", 24, 2, "jungle24_knot.jsonl", true, nullptr, {{"FallCube", 2}}},
        MissionCase{"KnotGuardFirst", 24, 1, "jungle24_guard_first.jsonl", false, kPolice, {}},
        // Out of the camera's view the truck burns out and the level is won; in it, the alarm.
        MissionCase{"TruckUnseenValley",
                    25,
                    1,
                    "jungle25_truck_unseen.jsonl",
                    true,
                    nullptr,
                    {{"\nCamera\n", 1}}},
        MissionCase{"TruckUnseenCanyon",
                    25,
                    2,
                    "jungle25_truck_unseen.jsonl",
                    true,
                    nullptr,
                    {{"\nCamera\n", 1}}},
        MissionCase{"TruckSeen",
                    25,
                    1,
                    "jungle25_truck_seen.jsonl",
                    false,
                    kCctv,
                    {{"CCTV sees Fuel Truck", 1}}}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
