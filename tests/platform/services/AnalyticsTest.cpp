// Local analytics: one JSON line per event in the data directory, on disk at once, and a run's
// events kept even when the file cannot be written.

#include "platform/services/Analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// 2024-05-17T09:30:02Z, then 5 ms and 61.25 s later.
const Clock::time_point kStart = Clock::from_time_t(1715938202);

// Each test gets its own fresh directory, so line counts never include events from another test.
class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and pattern
    // holds the real directory name only after the call succeeds.
    std::string pattern = (fs::path(::testing::TempDir()) / "analytics-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Reads through a separate stream, so it sees only what has already left the writer's buffers. A
  // missing file gives an empty vector.
  std::vector<std::string> FileLines() const {
    std::ifstream in(fs::path(dir) / LocalAnalytics::kFileName);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Returns the given times in order, then repeats the last one for further calls. The list must
  // not be empty, because size() - 1 would wrap around.
  LocalAnalytics::WallClock Ticks(std::vector<Clock::time_point> times) {
    return [times, i = size_t{0}]() mutable { return times[std::min(i++, times.size() - 1)]; };
  }

  std::string dir;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineOnDiskAtOnce) {
  // The two times must go to the two events: an extra clock reading before the first event would
  // stamp it 09:31:03.250 instead of 09:30:02.005.
  LocalAnalytics analytics(dir, Ticks({kStart + std::chrono::milliseconds(5),
                                       kStart + std::chrono::milliseconds(61250)}));
  EXPECT_EQ(analytics.CheckDependencies(), "available");
  analytics.LogEvent("progression_start", "level", "Level3");
  // The space after \x01 matters: a hex escape takes every hex digit that follows, so "\x01end"
  // would swallow the e.
  const std::string awkward = "say \"hi\"\nback\\slash\ttab\x01 end";
  analytics.LogEvent("note \"x\"", "text\n", awkward);

  // Still open: every line must already be in the file.
  const std::vector<std::string> lines = FileLines();
  // A newline written unescaped from the second event would split its line and raise this count.
  ASSERT_EQ(lines.size(), 2u);
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first, (nlohmann::json{{"time", "2024-05-17T09:30:02.005Z"},
                                   {"event", "progression_start"},
                                   {"parameter", "level"},
                                   {"value", "Level3"}}));
  // The parsed comparison ignores key order, so the order is checked on the raw text.
  EXPECT_EQ(lines[0].find("{\"time\":"), 0u) << "time comes first: " << lines[0];
  const auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["time"], "2024-05-17T09:31:03.250Z");
  EXPECT_EQ(second["event"], "note \"x\"");
  EXPECT_EQ(second["parameter"], "text\n");
  EXPECT_EQ(second["value"], awkward);

  ASSERT_EQ(analytics.EventsThisRun().size(), 2u);
  EXPECT_EQ(analytics.EventsThisRun()[1].value, awkward);
  EXPECT_EQ(nlohmann::json::parse(analytics.EventsJson()),
            (nlohmann::json::array({first, second})));
}

TEST_F(AnalyticsTest, LaterRunsAppendAndReportOnlyTheirOwnEvents) {
  { LocalAnalytics(dir).LogEvent("progression_complete", "level", "Level1"); }
  LocalAnalytics second(dir);
  // The file already holds the first run's line, yet the new instance starts with no events.
  EXPECT_EQ(second.EventsJson(), "[]");
  second.LogEvent("progression_fail", "level", "Level2");
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["value"], "Level1");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["value"], "Level2");
  EXPECT_EQ(nlohmann::json::parse(second.EventsJson()).size(), 1u);
}

TEST_F(AnalyticsTest, BrokenTextStillGivesValidJson) {
  LocalAnalytics analytics(dir);
  // \xc3 opens a two-byte UTF-8 sequence that \xff cannot complete, and \xff is never valid. Each
  // bad byte becomes its own U+FFFD, the bytes ef bf bd.
  analytics.LogEvent("name", "player", std::string("Ren\xc3", 4) + "\xff!");
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["value"], "Ren\xef\xbf\xbd\xef\xbf\xbd!");
  EXPECT_NO_THROW(nlohmann::json::parse(analytics.EventsJson()));
}

TEST_F(AnalyticsTest, UnwritableFileIsLoggedOnceAndEventsAreKept) {
  // A regular file stands where the directory should be, so opening a path below it fails even for
  // root, which permission bits would not ensure.
  const std::string notADir = (fs::path(dir) / "plain file").string();
  std::ofstream(notADir) << "x";
  LogCapture log;
  LocalAnalytics analytics(notADir);
  for (int i = 0; i < 3; ++i) analytics.LogEvent("progression_start", "level", std::to_string(i));
  EXPECT_EQ(log.Count("Analytics: cannot write " + notADir + "/analytics.jsonl"), 1)
      << ::testing::PrintToString(log.Lines());
  // Together with the count above, this rules out any other message across the three failed
  // writes.
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(analytics.CheckDependencies(), "available");
  ASSERT_EQ(analytics.EventsThisRun().size(), 3u);
  EXPECT_EQ(analytics.EventsThisRun()[2].value, "2");
  EXPECT_EQ(nlohmann::json::parse(analytics.EventsJson()).size(), 3u);
}

}  // namespace
}  // namespace platform
