// Whole levels played through the game program, headless, by input scripts that tap the HUD's
// buttons by name and aim as a finger would: a jungle hunt won with one shot, and a challenge
// whose countdown runs out.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"

namespace {

using e2e::RunSniper;
using nlohmann::json;

std::string Script(const std::string& name) {
  return std::string(SNIPER_TEST_FIXTURES) + "/scripts/" + name;
}

// The lines a script's player logged about `script` line `line` ("jungle1.jsonl:3: ...").
int Complaints(const std::string& log, const std::string& script, int line) {
  const std::string mark = script + ":" + std::to_string(line) + ": ";
  int n = 0;
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) ++n;
  return n;
}

int AllComplaints(const std::string& log, const std::string& script) {
  int n = 0;
  for (size_t at = log.find(script + ":"); at != std::string::npos;
       at = log.find(script + ":", at + 1))
    ++n;
  return n;
}

TEST(LevelPlayTest, JungleLevelOneIsWonWithOneShotAndPaysOnce) {
  const std::string data = e2e::FreshDataDir("jungle1");
  const e2e::RunResult r =
      RunSniper({"--headless", "--mode", "jungle", "--level", "1", "--scene", "1", "--script",
                 Script("jungle1.jsonl"), "--until-quit", "--dump-prefs", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Every tap found its button and the aim found the deer.
  EXPECT_EQ(AllComplaints(r.err, "jungle1.jsonl"), 0) << r.err;
  EXPECT_NE(r.err.find("Bullet collided with Body"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("levelIncre"), std::string::npos) << r.err;

  const std::vector<std::string> lines = r.OutLines();
  ASSERT_FALSE(lines.empty()) << r.err;
  const json prefs = json::parse(lines.back());
  EXPECT_EQ(prefs.value(PrefsKeys::totalcoins, -1), 200) << prefs.dump();
  EXPECT_EQ(prefs.value(PrefsKeys::MaxSceneOne, -1), 2) << prefs.dump();
  // The rifle won on level 1 was claimed from its panel.
  EXPECT_EQ(prefs.value(PrefsKeys::guns(2), -1), 1) << prefs.dump();
  EXPECT_EQ(prefs.value(PrefsKeys::CurrentSceneOne, -1), 1) << prefs.dump();
}

TEST(LevelPlayTest, AScopedDragOverTheOverlayTurnsTheViewOffTheDeer) {
  const std::string data = e2e::FreshDataDir("jungle1-scoped-drag");
  const e2e::RunResult r =
      RunSniper({"--headless", "--mode", "jungle", "--level", "1", "--scene", "1", "--script",
                 Script("jungle1_scoped_drag.jsonl"), "--until-quit", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(AllComplaints(r.err, "jungle1_scoped_drag.jsonl"), 0) << r.err;
  // Aimed at the deer, then turned away by the drag: the round strikes the ground.
  EXPECT_EQ(r.err.find("Bullet collided with"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("hit object nameTerrain"), std::string::npos) << r.err;
}

TEST(LevelPlayTest, ChallengeCountdownRunsOutPausesHoldItAndNothingIsPaid) {
  const std::string data = e2e::FreshDataDir("challenge1");
  const e2e::RunResult r =
      RunSniper({"--headless", "--mode", "challenge", "--level", "1", "--scene", "1", "--script",
                 Script("challenge1_timeout.jsonl"), "--until-quit", "--dump-analytics",
                 "--dump-prefs", "--data-dir", data});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string script = "challenge1_timeout.jsonl";
  // The countdown stood still while paused: 64 s in, the failed panel is not up yet; at
  // 67.5 s its restart button is there to tap. Nothing else went amiss.
  EXPECT_EQ(Complaints(r.err, script, 8), 1) << r.err;
  EXPECT_NE(r.err.find(script + ":8: tap: there is no active button \"Restart 3\""),
            std::string::npos)
      << r.err;
  EXPECT_EQ(AllComplaints(r.err, script), 1) << r.err;

  const std::vector<std::string> lines = r.OutLines();
  ASSERT_GE(lines.size(), 2u) << r.out;
  const json events = json::parse(lines[lines.size() - 2]);
  ASSERT_TRUE(events.is_array());
  std::vector<std::string> parameters;
  for (const json& e : events) {
    EXPECT_EQ(e.at("event"), "LevelProgressionChallange");
    EXPECT_EQ(e.at("value"), "Level1");
    parameters.push_back(e.at("parameter"));
  }
  EXPECT_EQ(parameters, (std::vector<std::string>{"Started", "Failed"}));

  const json prefs = json::parse(lines.back());
  EXPECT_EQ(prefs.value(PrefsKeys::totalcoins, 0), 0) << prefs.dump();
  EXPECT_FALSE(prefs.contains(PrefsKeys::LevelUnlockedChallange)) << prefs.dump();
  EXPECT_FALSE(prefs.contains(PrefsKeys::MaxSceneOne)) << prefs.dump();
}

}  // namespace
