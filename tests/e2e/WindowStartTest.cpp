// The game started as a player starts it, with no options, in a window (xvfb-run): until the
// menu scene comes, it opens the furthest level unlocked in jungle mode, not the last level
// played. Skipped when there is no display.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"
#include "platform/render/WindowTestSupport.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PrefsStore.h"

namespace {

TEST(WindowStartTest, WithoutOptionsTheFurthestUnlockedJungleLevelOpens) {
  if (!platform::HasDisplay()) GTEST_SKIP() << "no DISPLAY: window tests run under xvfb-run";
  platform::PrepareWindowEnvironment();
  struct Case {
    const char* name;
    int unlocked;  // 0: nothing stored yet
    int lastPlayed;
    int opens;
  };
  for (const Case& c : {Case{"fresh", 0, 0, 1}, Case{"replayed an early level", 7, 2, 7},
                        Case{"played the furthest", 4, 4, 4}}) {
    SCOPED_TRACE(c.name);
    const std::string data = e2e::FreshDataDir(std::string("start-") + c.name);
    {
      auto store = platform::PrefsStore::Open(platform::DataDirectory::PrefsPath(data));
      ASSERT_TRUE(store);
      if (c.unlocked) store->SetInt(PrefsKeys::MaxSceneOne, c.unlocked);
      if (c.lastPlayed) store->SetInt(PrefsKeys::CurrentSceneOne, c.lastPlayed);
    }
    const e2e::RunResult r =
        e2e::RunSniper({"--data-dir", data, "--frames", "3", "--width", "320", "--height", "180",
                        "--dump-prefs", "--dump-analytics"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = r.OutLines();
    ASSERT_GE(lines.size(), 2u) << r.out;
    EXPECT_EQ(nlohmann::json::parse(lines.back()).value("CurrentSceneOne", 0), c.opens);
    const nlohmann::json events = nlohmann::json::parse(lines[lines.size() - 2]);
    ASSERT_EQ(events.size(), 1u) << events.dump();
    EXPECT_EQ(events[0].at("event"), "LevelProgression");
    EXPECT_EQ(events[0].at("value"), "Level" + std::to_string(c.opens));
  }
}

}  // namespace
