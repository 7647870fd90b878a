// The bot plays whole levels through the game program with nothing but a person's presses and
// drags: one level of each kind in both landscapes, headless, and a far shot through the scope
// in a real window (xvfb-run; skipped without a display). Each must be won.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"
#include "platform/render/WindowTestSupport.h"

namespace {

using nlohmann::json;

struct Kind {
  const char* what;
  int level;
};

void PrintTo(const Kind& kind, std::ostream* out) {
  *out << kind.what << " (level " << kind.level << ")";
}

int Count(const std::string& log, const std::string& what) {
  int n = 0;
  for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
  return n;
}

// What a won level leaves: the complete panel seen by the bot, the next level unlocked and the
// coins paid once; and the bot got there by its own presses.
void ExpectWon(const e2e::RunResult& r, int level) {
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Bot: the level is complete"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Bot: giving up"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Bot: the drag did not turn the view"), std::string::npos) << r.err;
  EXPECT_GE(Count(r.err, "Bot: firing at"), 1) << r.err;
  const std::vector<std::string> lines = r.OutLines();
  ASSERT_FALSE(lines.empty()) << r.err;
  const json prefs = json::parse(lines.back());
  EXPECT_EQ(prefs.value(PrefsKeys::MaxSceneOne, -1), level + 1) << prefs.dump();
  EXPECT_EQ(prefs.value(PrefsKeys::totalcoins, -1), 200) << prefs.dump();
}

class BotPlayTest : public ::testing::TestWithParam<std::tuple<Kind, int>> {};

TEST_P(BotPlayTest, TheBotWinsTheLevelWithAPersonsInputOnly) {
  const auto& [kind, scene] = GetParam();
  SCOPED_TRACE(testing::Message() << kind.what << ", level " << kind.level << ", scene " << scene);
  const std::string data =
      e2e::FreshDataDir("bot-" + std::to_string(kind.level) + "-" + std::to_string(scene));
  const e2e::RunResult r = e2e::RunSniper(
      {"--headless", "--mode", "jungle", "--level", std::to_string(kind.level), "--scene",
       std::to_string(scene), "--bot", "--dump-prefs", "--data-dir", data},
      240);
  ExpectWon(r, kind.level);
  // It played as a person: the objective panel closed by its button, the view turned by drags.
  EXPECT_NE(r.err.find("Bot: closing the objective panel"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Bot: turning"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindInBothLandscapes, BotPlayTest,
    ::testing::Combine(::testing::Values(Kind{"standing", 1}, Kind{"walking", 3},
                                         Kind{"far shot", 5}, Kind{"herd", 6},
                                         Kind{"charging dinosaur", 10}, Kind{"guards", 8},
                                         Kind{"patrol", 12}),
                       ::testing::Values(1, 2)),
    [](const auto& info) {
      return "Level" + std::to_string(std::get<0>(info.param).level) + "Scene" +
             std::to_string(std::get<1>(info.param));
    });

TEST(BotCommandLineTest, TheBotNeedsALevelAndPlaysAloneOrNotAtAll) {
  const e2e::RunResult both = e2e::RunSniper({"--headless", "--bot", "--script", "x.jsonl"});
  EXPECT_EQ(both.exitCode, 2) << both.err;
  EXPECT_NE(both.err.find("--bot and --script"), std::string::npos) << both.err;
  // The demo scene has no level: the bot says so and ends the run.
  const e2e::RunResult demo = e2e::RunSniper(
      {"--headless", "--scene", "0", "--bot", "--data-dir", e2e::FreshDataDir("bot-demo")});
  EXPECT_EQ(demo.exitCode, 0) << demo.err;
  EXPECT_NE(demo.err.find("Bot: there is no level to play in this scene"), std::string::npos)
      << demo.err;
}

TEST(WindowBotTest, TheBotWinsAFarShotThroughTheScopeInAWindow) {
  if (!platform::HasDisplay()) GTEST_SKIP() << "no DISPLAY: window tests run under xvfb-run";
  platform::PrepareWindowEnvironment();
  const std::string data = e2e::FreshDataDir("bot-window");
  // The manual clock in the window, so the run is the same however fast frames draw.
  const e2e::RunResult r = e2e::RunSniper(
      {"--mode", "jungle", "--level", "5", "--scene", "1", "--bot", "--dt", "0.0166667", "--width",
       "640", "--height", "360", "--dump-prefs", "--data-dir", data},
      240);
  ExpectWon(r, 5);
  EXPECT_NE(r.err.find("Bot: raising the scope"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Bot: zooming to step"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(", zoom step "), std::string::npos) << "fired through the scope\n" << r.err;
}

}  // namespace
