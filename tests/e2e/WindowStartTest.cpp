// The game started as a player starts it, with no options, in a window (xvfb-run): it opens
// on the menu's start screen under the consent question, and once that is answered the main
// menu follows. Skipped when there is no display.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/Run.h"
#include "platform/render/WindowTestSupport.h"

namespace {

TEST(WindowStartTest, WithoutOptionsTheStartScreenLeadsToTheMainMenu) {
  if (!platform::HasDisplay()) GTEST_SKIP() << "no DISPLAY: window tests run under xvfb-run";
  platform::PrepareWindowEnvironment();
  const std::string data = e2e::FreshDataDir("window-start");
  const std::string script = data + "/start.jsonl";
  {
    // The question answered; Play while the start screen is up, again once the main menu is
    // there, then leave the gun screen the first tap would have opened.
    std::ofstream out(script);
    out << R"({"at": 0.5, "tap": "No"})"
           "\n"
        << R"({"at": 4, "tap": "Play"})"
           "\n"
        << R"({"at": 10, "tap": "Play"})"
           "\n"
        << R"({"at": 13, "tap": "GunSelectionBack"})"
           "\n"
        << R"({"at": 14, "quit": true})"
           "\n";
  }
  const e2e::RunResult r = e2e::RunSniper({"--data-dir", data, "--dt", "0.05", "--width", "320",
                                           "--height", "180", "--script", script, "--until-quit"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("start.jsonl:1:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(R"(start.jsonl:2: tap: there is no active button "Play")"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("start.jsonl:3:"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("start.jsonl:4:"), std::string::npos) << r.err;
}

TEST(WindowStartTest, AFontThatCannotBeReadIsNamedAndTheGameRunsOn) {
  if (!platform::HasDisplay()) GTEST_SKIP() << "no DISPLAY: window tests run under xvfb-run";
  platform::PrepareWindowEnvironment();
  const std::string data = e2e::FreshDataDir("window-font");
  const std::string font = data + "/no-such-font.ttf";
  const e2e::RunResult r = e2e::RunSniper({"--data-dir", data, "--dt", "0.05", "--width", "320",
                                           "--height", "180", "--font", font, "--frames", "120"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Font: cannot read " + font +
                       " (No such file or directory); text is "
                       "drawn in the game's plain letters"),
            std::string::npos)
      << r.err;
}

}  // namespace
