// The game program run headless, as tests and tools outside the code drive it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/Run.h"

namespace {

using e2e::RunSniper;

// The demo timeline's content folder: game time, slow motion and a pause in one small scene.
TEST(HeadlessTest, DemoSceneRunsItsTimelineAndExits) {
  const std::string data = e2e::FreshDataDir("demo");
  // A frame is 1/60 s here, as the 30 frames up to 0.5 s in the script test below show, so 120
  // frames are 2 s of stepping, enough for the timeline to reach its last line.
  const e2e::RunResult r =
      RunSniper({"--headless", "--content", std::string(SNIPER_TEST_FIXTURES) + "/demo", "--scene",
                 "0", "--frames", "120", "--data-dir", data});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The expected text stops at "game 1.5", so the wait may end a little past 1.5 s of game time;
  // the paused clock below is pinned to three decimals.
  EXPECT_NE(r.err.find("Demo: waited 1.50 s of game time (game 1.5"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Demo: still paused after real time passed (game 1.617"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Demo: done"), std::string::npos);
}

// The cases are an unknown option, options without their value, and values that are negative,
// zero, fractional, not a number or not a real date: 30 February has the right form but no such
// day exists. No list passes --frames with a good value or --until-quit, so the program has to end
// by refusing its arguments.
TEST(HeadlessTest, BadCommandLinesExitWithTwo) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--nope"},
                                             {"--frames"},
                                             {"--frames", "-3"},
                                             {"--dt", "fast"},
                                             {"--mode", "arcade"},
                                             {"--level", "0"},
                                             {"--seed", "x"},
                                             {"--scene", "1.5"},
                                             {"--now"},
                                             {"--now", "tomorrow"},
                                             {"--now", "2026-02-30 10:00:00"}}) {
    const e2e::RunResult r = RunSniper(args);
    // The option's name tells the runs apart when one fails, so every list above needs at least
    // one element.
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
  // The next lines index from the end: the store is the last line and the analytics the one before
  // it. With fewer than two lines, size() - 2 would wrap round to a huge index, so the test has to
  // stop here.
  ASSERT_GE(lines.size(), 2u) << r.out;
  const nlohmann::json prefs = nlohmann::json::parse(lines.back());
  // The level from the command line lands under CurrentSceneOne in safari mode too, while the mode
  // shows only in the event's name.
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
    // Five modes in two scenes make ten runs, each on its own folder, such as "mode-jungle1", so
    // no run starts from what another one saved.
    for (const char* scene : {"1", "2"}) {
      SCOPED_TRACE(std::string(c.mode) + " in scene " + scene);
      const std::string data = e2e::FreshDataDir(std::string("mode-") + c.mode + scene);
      const e2e::RunResult r =
          RunSniper({"--headless", "--mode", c.mode, "--level", "3", "--scene", scene, "--frames",
                     "120", "--data-dir", data, "--dump-analytics"});
      ASSERT_EQ(r.exitCode, 0) << r.err;
      // The number after "Part :" is the level asked for; the "Level 1" before it is the same in
      // both scenes and all modes.
      EXPECT_NE(r.err.find("Level 1 Part :3"), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("TotalAnimals"), std::string::npos);
      // Without --dump-prefs the analytics are the last line, not the one before it.
      const nlohmann::json events = nlohmann::json::parse(r.OutLines().back());
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].at("event"), c.event);
      EXPECT_EQ(events[0].at("parameter"), "Started");
      EXPECT_EQ(events[0].at("value"), "Level3");
    }
  }
}

TEST(HeadlessTest, ScriptDrivesTheRunAndBrokenScriptsAreRefused) {
  const std::string data = e2e::FreshDataDir("script");
  const std::string script = data + "/bot.jsonl";
  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{\"at\": 0.2, \"aim_tag\": \"Animals\"}\n{\"at\": 0.5, \"quit\": true}\n", f);
    std::fclose(f);
  }
  // Without --scene the gameplay scene is drawn with the seed; both scenes have the level.
  const e2e::RunResult r =
      RunSniper({"--headless", "--mode", "challenge", "--level", "3", "--script", script,
                 "--until-quit", "--data-dir", data, "--dump-analytics"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The quit at 0.5 s falls after 30 frames of 1/60 s. A changed default step would change this
  // count.
  EXPECT_NE(r.err.find("stopping after 30 frames"), std::string::npos) << r.err;
  const nlohmann::json events = nlohmann::json::parse(r.OutLines().back());
  EXPECT_EQ(events.at(0).at("event"), "LevelProgressionChallange");

  {
    std::FILE* f = std::fopen(script.c_str(), "w");
    std::fputs("{\"at\": 0.2, \"key\": \"Space\"}\n{\"at\": 0.1, \"key\": \"Space\"}\n", f);
    std::fclose(f);
  }
  const e2e::RunResult bad = RunSniper({"--headless", "--script", script, "--data-dir", data});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("bot.jsonl:2"), std::string::npos) << bad.err;
}

// Command lines that once slipped through: each is refused with a message, or, where only a
// window would use the option, the run goes on and says the option does nothing.
TEST(HeadlessTest, DoubtfulCommandLinesAreToldOf) {
  const std::string data = e2e::FreshDataDir("doubtful");
  const std::string hugeNumber = data + "/huge.jsonl";
  std::FILE* f = std::fopen(hugeNumber.c_str(), "w");
  // 1e999 is well-formed JSON but too large for a double, so the parser itself must report it.
  std::fputs("{\"at\": 1e999, \"quit\": true}\n", f);
  std::fclose(f);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  // Exit code 2 marks a refused command line, 0 a run that went on to its end. /dev/zero never
  // ends, so that case passes only if reading stops at the size limit. "nan" and "inf" parse as
  // floating-point numbers, yet they name no moment at which a picture could be taken.
  const Case cases[] = {
      {{"--script", data}, 2, data + ": is a folder, not an input script"},
      {{"--script", "/dev/zero"}, 2, "/dev/zero: longer than 16 MB"},
      {{"--script", hugeNumber}, 2, hugeNumber + ":1: not valid JSON (number overflow"},
      {{"--screenshot-at", "nan", "x.png"}, 2, "--screenshot-at needs SECONDS >= 0 and FILE"},
      {{"--screenshot-at", "inf", "x.png"}, 2, "--screenshot-at needs SECONDS >= 0 and FILE"},
      {{"--fullscreen"}, 0, "--fullscreen does nothing with --headless"},
      {{"--screenshot-at", "0.5", "x.png"}, 0, "--screenshot-at does nothing with --headless"},
      {{"--font", "/nonexistent/x.ttf"}, 0, "--font does nothing with --headless"},
      {{"--font", ""}, 2, "--font needs a font file"},
      {{"--quality", "medium"}, 2, "--quality needs low or high"},
      {{"--quality", "LOW"}, 2, "--quality needs low or high"},
  };
  for (const Case& c : cases) {
    // The shared start keeps the accepted cases short: they end after two frames.
    std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir", data};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const e2e::RunResult r = RunSniper(args);
    // The remainder keeps the index inside the list: --fullscreen alone gives 1 % 1 = 0 and prints
    // its name twice, while two or more arguments give 1, the option's value.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.args[1 % c.args.size()];
    EXPECT_NE(r.err.find("sniper: " + c.message), std::string::npos) << r.err;
  }
}

}  // namespace
