// Settings changed in the menu's panel are in the store and in force on the next start: the
// shot goes by the remapped key, without the bullet camera, and pays as before.

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"

namespace {

using nlohmann::json;

std::string Script(const std::string& name) {
  return std::string(SNIPER_TEST_FIXTURES) + "/scripts/" + name;
}

// Whether any line of a --log-times log was written in slow motion (a scale between 0 and 1;
// 0 is a paused screen).
bool SlowMotionLogged(const std::string& log) {
  for (size_t at = log.find(" scale "); at != std::string::npos; at = log.find(" scale ", at + 1)) {
    const double scale = std::strtod(log.c_str() + at + 7, nullptr);
    if (scale > 0 && scale < 0.999) return true;
  }
  return false;
}

json LastLine(const e2e::RunResult& r) {
  const auto lines = r.OutLines();
  return lines.empty() ? json() : json::parse(lines.back());
}

TEST(SettingsPlayTest, SettingsFromThePanelHoldAfterARestart) {
  const std::string data = e2e::FreshDataDir("settings");
  const e2e::RunResult menu =
      e2e::RunSniper({"--headless", "--script", Script("menu_settings.jsonl"), "--until-quit",
                      "--dump-prefs", "--data-dir", data});
  ASSERT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_EQ(menu.err.find("menu_settings.jsonl:"), std::string::npos) << menu.err;
  const json set = LastLine(menu);
  EXPECT_EQ(set.value(PrefsKeys::BulletCamera, -1), 2) << set.dump();
  EXPECT_EQ(set.value(PrefsKeys::Subtitles, -1), 1) << set.dump();
  EXPECT_EQ(set.value(PrefsKeys::ShowFrameRate, -1), 1) << set.dump();
  EXPECT_EQ(set.value(PrefsKeys::KeyFire, ""), "F") << set.dump();
  EXPECT_FALSE(set.contains(PrefsKeys::InvertLook)) << "untouched settings stay unwritten";

  const e2e::RunResult level =
      e2e::RunSniper({"--headless", "--mode", "jungle", "--level", "11", "--scene", "1", "--script",
                      Script("jungle11_fire_key.jsonl"), "--until-quit", "--log-times",
                      "--dump-prefs", "--data-dir", data});
  ASSERT_EQ(level.exitCode, 0) << level.err;
  EXPECT_NE(level.err.find("Bullet collided with Body"), std::string::npos) << level.err;
  // No slow motion: the bullet camera stayed off.
  EXPECT_FALSE(SlowMotionLogged(level.err)) << level.err;
  const json after = LastLine(level);
  EXPECT_EQ(after.value(PrefsKeys::totalcoins, -1), 200) << after.dump();
  EXPECT_EQ(after.value(PrefsKeys::BulletCamera, -1), 2) << after.dump();
}

TEST(SettingsPlayTest, ASkippedBulletViewPaysAsAWatchedOne) {
  json prefs[2];
  for (int skipped = 0; skipped < 2; ++skipped) {
    const std::string script = skipped ? "jungle1_skip.jsonl" : "jungle1.jsonl";
    SCOPED_TRACE(script);
    const e2e::RunResult r = e2e::RunSniper(
        {"--headless", "--mode", "jungle", "--level", "1", "--scene", "1", "--script",
         Script(script), "--until-quit", "--dump-prefs", "--now", "2026-12-24 18:00:00",
         "--data-dir", e2e::FreshDataDir(skipped ? "skipped" : "watched")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find(script + ":"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Bullet view skipped") != std::string::npos, skipped == 1) << r.err;
    prefs[skipped] = LastLine(r);
  }
  EXPECT_EQ(prefs[1].value(PrefsKeys::totalcoins, -1), 200) << prefs[1].dump();
  EXPECT_EQ(prefs[1], prefs[0]);
}

}  // namespace
