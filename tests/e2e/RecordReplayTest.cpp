// A run recorded and played back: the replay ends with the same store and the same analytics,
// whether the run was scripted or played by the bot through a person's input, and the game
// keeps the last run's recording by itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"

namespace {

using nlohmann::json;

std::string Script(const std::string& name) {
  return std::string(SNIPER_TEST_FIXTURES) + "/scripts/" + name;
}

// The analytics line and the store line a run printed last.
struct Ending {
  json analytics;
  json prefs;
};

// The analytics events without the moment the sink wrote each down (the machine's clock).
Ending EndingOf(const e2e::RunResult& r) {
  const std::vector<std::string> lines = r.OutLines();
  Ending e;
  if (lines.size() >= 2) {
    e.analytics = json::parse(lines[lines.size() - 2]);
    for (json& event : e.analytics) event.erase("time");
    e.prefs = json::parse(lines.back());
  }
  return e;
}

TEST(RecordReplayTest, ABotsPlayReplaysToTheSameStoreAndAnalytics) {
  const std::string data = e2e::FreshDataDir("record-bot");
  const std::string file = data + "/bot.recording";
  const e2e::RunResult played =
      e2e::RunSniper({"--headless", "--mode", "jungle", "--level", "3", "--scene", "2", "--bot",
                      "--record", file, "--dump-analytics", "--dump-prefs", "--data-dir", data},
                     300);
  ASSERT_EQ(played.exitCode, 0) << played.err;
  ASSERT_NE(played.err.find("Bot: the level is complete"), std::string::npos) << played.err;
  const Ending first = EndingOf(played);
  ASSERT_EQ(first.prefs.value(PrefsKeys::totalcoins, -1), 200) << first.prefs.dump();
  ASSERT_FALSE(first.analytics.empty());

  const e2e::RunResult replayed = e2e::RunSniper(
      {"--headless", "--replay", file, "--dump-analytics", "--dump-prefs", "--data-dir", data},
      300);
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_EQ(replayed.err.find("Bot:"), std::string::npos) << "the bot does not play again";
  const Ending again = EndingOf(replayed);
  EXPECT_EQ(again.prefs, first.prefs);
  EXPECT_EQ(again.analytics, first.analytics);
  // The player's own progress is the first run's, untouched by the replay.
  const e2e::RunResult own =
      e2e::RunSniper({"--headless", "--frames", "1", "--dump-prefs", "--data-dir", data});
  EXPECT_EQ(json::parse(own.OutLines().back()).value(PrefsKeys::totalcoins, -1), 200);
}

TEST(RecordReplayTest, AScriptedPlayFromTheLastRunReplaysItsTapsAndAims) {
  const std::string data = e2e::FreshDataDir("record-script");
  const e2e::RunResult played =
      e2e::RunSniper({"--headless", "--mode", "jungle", "--level", "1", "--scene", "1", "--script",
                      Script("jungle1.jsonl"), "--until-quit", "--dump-analytics", "--dump-prefs",
                      "--data-dir", data});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::string last = data + "/last-run.recording";
  ASSERT_TRUE(std::filesystem::exists(last));
  const e2e::RunResult replayed = e2e::RunSniper(
      {"--headless", "--replay", last, "--dump-analytics", "--dump-prefs", "--data-dir", data});
  ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
  EXPECT_NE(replayed.err.find("Bullet collided with Body"), std::string::npos) << replayed.err;
  const Ending first = EndingOf(played), again = EndingOf(replayed);
  EXPECT_EQ(again.prefs.value(PrefsKeys::guns(2), -1), 1) << "the claim was tapped again";
  EXPECT_EQ(again.prefs, first.prefs);
  EXPECT_EQ(again.analytics, first.analytics);
}

TEST(RecordReplayTest, ABrokenRecordingIsRefusedNamingTheFileAndLine) {
  const std::string data = e2e::FreshDataDir("record-broken");
  const std::string file = data + "/broken.recording";
  std::ofstream(file) << "{\"recording\": 1, \"seed\": 1, \"prefs\": {}}\n{\"clock\": 0.5}\n"
                         "{\"clock\": 0.2}\n";
  const e2e::RunResult r = e2e::RunSniper({"--headless", "--replay", file, "--data-dir", data});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(file + ":3: the clock goes back"), std::string::npos) << r.err;
  const e2e::RunResult both =
      e2e::RunSniper({"--headless", "--replay", file, "--bot", "--data-dir", data});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_NE(both.err.find("--replay takes the start"), std::string::npos) << both.err;
}

}  // namespace
