// The game program run headless, as tests and tools outside the code drive it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/Run.h"

namespace {

using e2e::RunSniper;

TEST(HeadlessTest, DemoSceneRunsItsTimelineAndExits) {
  const std::string data = e2e::FreshDataDir("demo");
  const e2e::RunResult r =
      RunSniper({"--headless", "--scene", "0", "--frames", "120", "--data-dir", data});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Demo: waited 1.50 s of game time (game 1.5"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Demo: still paused after real time passed (game 1.617"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Demo: done"), std::string::npos);
}

TEST(HeadlessTest, BadCommandLinesExitWithTwo) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--nope"},
                                             {"--frames"},
                                             {"--frames", "-3"},
                                             {"--dt", "fast"},
                                             {"--mode", "arcade"},
                                             {"--level", "0"},
                                             {"--seed", "x"},
                                             {"--scene", "1.5"}}) {
    const e2e::RunResult r = RunSniper(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_NE(r.err.find("sniper: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Usage"), std::string::npos);
  }
}

TEST(HeadlessTest, DumpPrefsPrintsTheStoreAsTheLastLine) {
  const std::string data = e2e::FreshDataDir("prefs");
  const e2e::RunResult r =
      RunSniper({"--headless", "--frames", "2", "--data-dir", data, "--mode", "safari", "--level",
                 "4", "--scene", "1", "--dump-prefs", "--dump-analytics"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto lines = r.OutLines();
  ASSERT_GE(lines.size(), 2u) << r.out;
  const nlohmann::json prefs = nlohmann::json::parse(lines.back());
  EXPECT_EQ(prefs.at("CurrentSceneOne"), 4);
  const nlohmann::json events = nlohmann::json::parse(lines[lines.size() - 2]);
  ASSERT_TRUE(events.is_array());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].at("event"), "LevelProgressionSafari");
  EXPECT_EQ(events[0].at("value"), "Level4");
}

TEST(HeadlessTest, EveryModeSetsItsLevelUp) {
  struct Case {
    const char* mode;
    const char* event;
  };
  for (const Case c :
       {Case{"jungle", "LevelProgression"}, Case{"safari", "LevelProgressionSafari"},
        Case{"challenge", "LevelProgressionChallange"},
        Case{"freeroam", "LevelProgressionFreeMode"}, Case{"pro", "LevelProgressionProMode"}}) {
    for (const char* scene : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.mode) + " in scene " + scene);
      const std::string data = e2e::FreshDataDir(std::string("mode-") + c.mode + scene);
      const e2e::RunResult r =
          RunSniper({"--headless", "--mode", c.mode, "--level", "3", "--scene", scene, "--frames",
                     "120", "--data-dir", data, "--dump-analytics"});
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(r.err.find("Level 1 Part :3"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("TotalAnimals"), std::string::npos);
      const nlohmann::json events = nlohmann::json::parse(r.OutLines().back());
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].at("event"), c.event);
      EXPECT_EQ(events[0].at("parameter"), "Started");
      EXPECT_EQ(events[0].at("value"), "Level3");
    }
  }
}

}  // namespace
