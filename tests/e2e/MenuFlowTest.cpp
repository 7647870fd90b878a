// The menu played headless from a fresh data folder, as a new player goes through it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"

namespace {

using nlohmann::json;

// The lines the script's player logged about line `line` of `script`.
int Complaints(const std::string& log, const std::string& script, int line) {
  const std::string mark = script + ":" + std::to_string(line) + ": ";
  int n = 0;
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) ++n;
  return n;
}

TEST(MenuFlowTest, FromTheStartScreenToJungleLevelOneAndBackToAMapWithLevelTwoOpen) {
  const std::string data = e2e::FreshDataDir("menu-flow");
  const std::string script = "menu_jungle1_and_back.jsonl";
  const e2e::RunResult r = e2e::RunSniper(
      {"--headless", "--script", std::string(SNIPER_TEST_FIXTURES) + "/scripts/" + script,
       "--until-quit", "--dump-prefs", "--data-dir", data},
      300);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The start screen is up at 4 s; level 3 is still locked at the end. Every other tap of
  // the script found its button.
  EXPECT_EQ(Complaints(r.err, script, 5), 1) << r.err;
  EXPECT_NE(r.err.find(script + ":17: tap: button \"JungleMode Level 3\" is not interactable"),
            std::string::npos)
      << r.err;
  for (int line = 4; line <= 19; ++line) {
    if (line == 5) continue;
    const int expected = line == 17 ? 1 : 0;
    EXPECT_EQ(Complaints(r.err, script, line), expected) << "line " << line;
  }
  EXPECT_NE(r.err.find("Level 1 Part :1"), std::string::npos) << "the level loaded";
  EXPECT_NE(r.err.find("Bullet collided with"), std::string::npos) << r.err;

  const json prefs = json::parse(r.OutLines().back());
  EXPECT_EQ(prefs.value(PrefsKeys::totalcoins, -1), 200) << prefs.dump();
  EXPECT_EQ(prefs.value(PrefsKeys::MaxSceneOne, -1), 2) << prefs.dump();
  EXPECT_EQ(prefs.value(PrefsKeys::guns(2), -1), 1) << prefs.dump();
  // Written by the tap on level 2, before the quit.
  EXPECT_EQ(prefs.value(PrefsKeys::CurrentSceneOne, -1), 2) << prefs.dump();
}

TEST(MenuFlowTest, TheMenuRunsHeadlessAndExits) {
  const e2e::RunResult r = e2e::RunSniper(
      {"--headless", "--scene", "0", "--frames", "600", "--data-dir", e2e::FreshDataDir("menu")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
