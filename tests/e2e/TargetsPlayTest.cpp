// Levels played headless through the game program, read back from its time-stamped log: a long
// shot followed by the bullet camera in slow motion, a charging raptor that bites twice, and a
// guard shot in sight of his neighbour.

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"

namespace {

using e2e::RunSniper;
using nlohmann::json;

// One line of a --log-times log: "[real 2.017 scale 0.040] text".
struct Stamped {
  double real = 0;
  double scale = 0;
  std::string text;
};

std::vector<Stamped> StampedLines(const std::string& log) {
  std::vector<Stamped> lines;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    Stamped s;
    int used = 0;
    if (std::sscanf(line.c_str(), "[real %lf scale %lf] %n", &s.real, &s.scale, &used) == 2 &&
        used > 0) {
      s.text = line.substr(static_cast<size_t>(used));
      lines.push_back(std::move(s));
    }
  }
  return lines;
}

// The first line at or after `from` seconds that holds `fragment`.
std::optional<Stamped> First(const std::vector<Stamped>& lines, const std::string& fragment,
                             double from = 0) {
  for (const Stamped& s : lines)
    if (s.real >= from && s.text.find(fragment) != std::string::npos) return s;
  return std::nullopt;
}

int Count(const std::vector<Stamped>& lines, const std::string& fragment) {
  int n = 0;
  for (const Stamped& s : lines) n += s.text.find(fragment) != std::string::npos;
  return n;
}

struct Play {
  e2e::RunResult run;
  std::vector<Stamped> log;
  json events;
  json prefs;
};

Play PlayLevel(int level, const std::string& script) {
  Play p;
  p.run = RunSniper({"--headless", "--mode", "jungle", "--level", std::to_string(level), "--scene",
                     "1", "--script", std::string(SNIPER_TEST_FIXTURES) + "/scripts/" + script,
                     "--until-quit", "--log-times", "--dump-analytics", "--dump-prefs",
                     "--data-dir", e2e::FreshDataDir(script)});
  p.log = StampedLines(p.run.err);
  const std::vector<std::string> out = p.run.OutLines();
  if (out.size() >= 2) {
    p.events = json::parse(out[out.size() - 2], nullptr, false);
    p.prefs = json::parse(out.back(), nullptr, false);
  }
  return p;
}

bool HasProgression(const json& events, const std::string& what, const std::string& level) {
  if (!events.is_array()) return false;
  for (const json& e : events)
    if (e.value("event", "") == "LevelProgression" && e.value("parameter", "") == what &&
        e.value("value", "") == level)
      return true;
  return false;
}

TEST(TargetsPlayTest, ALongShotRunsTheSlowMotionAndTheTimeComesBackAfterTheStrike) {
  const Play p = PlayLevel(11, "jungle11_longshot.jsonl");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
  EXPECT_EQ(p.run.err.find("jungle11_longshot.jsonl:"), std::string::npos) << p.run.err;

  // The bullet camera takes over as the bullet leaves: the time scale drops at once to the
  // preset's value.
  const auto start = First(p.log, "BulletTimeCamera: slow motion");
  ASSERT_TRUE(start) << p.run.err;
  EXPECT_NEAR(start->real, 2.0, 0.1);
  EXPECT_LE(start->scale, 0.05);
  EXPECT_GE(Count(p.log, "State : FirstDetected"), 1);

  const auto strike = First(p.log, "State : TargetHited");
  ASSERT_TRUE(strike) << p.run.err;
  EXPECT_LT(strike->scale, 1.0) << "the strike is watched in slow motion";
  const auto back = First(p.log, "time scale back to 1", strike->real);
  ASSERT_TRUE(back) << p.run.err;
  // A few real seconds after the strike the game runs at full speed again.
  EXPECT_GT(back->real - strike->real, 1.5);
  EXPECT_LT(back->real - strike->real, 5.0);
  EXPECT_EQ(back->scale, 1.0);

  // The deer fell and the level was won and paid.
  EXPECT_TRUE(First(p.log, "levelIncre", back->real)) << p.run.err;
  EXPECT_EQ(p.prefs.value(PrefsKeys::MaxSceneOne, -1), 12) << p.prefs.dump();
  EXPECT_EQ(p.prefs.value(PrefsKeys::totalcoins, -1), 200) << p.prefs.dump();
}

TEST(TargetsPlayTest, AChargingRaptorBitesTwiceAndTheLevelFails) {
  const Play p = PlayLevel(10, "jungle10_charge.jsonl");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
  EXPECT_EQ(p.run.err.find("jungle10_charge.jsonl:"), std::string::npos) << p.run.err;

  ASSERT_TRUE(First(p.log, "Attack dino found")) << p.run.err;
  // The rifle leaves the bullet camera out for a shot at a charging dinosaur.
  EXPECT_EQ(Count(p.log, "BulletTimeCamera: slow motion"), 0) << p.run.err;
  const auto hit = First(p.log, "Bullet collided with Deathcollider");
  ASSERT_TRUE(hit) << p.run.err;
  EXPECT_EQ(hit->scale, 1.0);

  // It charges, leaps and bites, recoils, backs off, waits, and leaps again.
  const auto first = First(p.log, "hit collider 1 increment of one 1");
  ASSERT_TRUE(first) << p.run.err;
  const auto second = First(p.log, "hit collider 1 increment of one 2", first->real);
  ASSERT_TRUE(second) << p.run.err;
  EXPECT_GT(second->real - first->real, 3.0) << "the second leap came without the pause";
  EXPECT_TRUE(First(p.log, "Waypoint collider parent name", first->real)) << "it never backed off";

  EXPECT_TRUE(HasProgression(p.events, "Failed", "Level10")) << p.events.dump();
  EXPECT_FALSE(HasProgression(p.events, "Completed", "Level10")) << p.events.dump();
  EXPECT_FALSE(p.prefs.contains(PrefsKeys::MaxSceneOne)) << p.prefs.dump();
}

TEST(TargetsPlayTest, AGuardKilledInSightOfHisNeighbourRaisesTheAlarmAndFailsTheLevel) {
  const Play p = PlayLevel(8, "jungle8_witnessed.jsonl");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.err;
  EXPECT_EQ(p.run.err.find("jungle8_witnessed.jsonl:"), std::string::npos) << p.run.err;

  // The neighbour stands inside the watched guard's volume from the start.
  EXPECT_TRUE(First(p.log, "WatchedBy True")) << p.run.err;
  const auto death = First(p.log, "RagdollActivating");
  ASSERT_TRUE(death) << p.run.err;
  const auto alert = First(p.log, "Alert shown: Police has seen you killing !", death->real);
  ASSERT_TRUE(alert) << p.run.err;
  EXPECT_EQ(Count(p.log, "Alert shown:"), 1);

  EXPECT_TRUE(HasProgression(p.events, "Failed", "Level8")) << p.events.dump();
  EXPECT_FALSE(p.prefs.contains(PrefsKeys::MaxSceneOne)) << p.prefs.dump();
  EXPECT_FALSE(p.prefs.contains(PrefsKeys::totalcoins)) << p.prefs.dump();
}

}  // namespace
