// The game's local date-time: the text form it writes and reads back, calendar arithmetic, and
// a clock that starts where it is set and runs on with the engine's real time.

#include "platform/services/WallClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace {

using platform::LocalDateTime;

LocalDateTime At(const char* text) {
  const std::optional<LocalDateTime> moment = LocalDateTime::Parse(text);
  EXPECT_TRUE(moment) << text;
  return moment.value_or(LocalDateTime{});
}

TEST(LocalDateTimeTest, TextIsReadBackToTheSameMoment) {
  for (const char* text : {"2026-12-24 18:30:05", "2019-06-12 18:32:00", "2024-02-29 23:59:59",
                           "1970-01-01 00:00:00", "0001-01-01 00:00:00", "9999-12-31 23:59:59"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(At(text).Text(), text);
    EXPECT_EQ(LocalDateTime::Parse(At(text).Text()), At(text));
  }
  // Fractions of a second are cut in the text, never rounded up into the next second.
  EXPECT_EQ(At("2026-12-31 23:59:59").Plus(0.999).Text(), "2026-12-31 23:59:59");
}

TEST(LocalDateTimeTest, OnlyRealDatesInTheOneFormAreRead) {
  for (const char* text :
       {"", "yesterday", "2026-12-24", "2026-12-24 18:30", "2026-12-24T18:30:05",
        "2026-12-24 18:30:05 ", " 2026-12-24 18:30:05", "2026-1-24 18:30:05", "26-12-24 18:30:05",
        "2026-02-29 10:00:00", "2026-04-31 10:00:00", "2026-13-01 10:00:00", "2026-00-10 10:00:00",
        "2026-12-00 10:00:00", "2026-12-24 24:00:00", "2026-12-24 18:60:00", "2026-12-24 18:30:60",
        "2026-12-24 +8:30:05", "12/24/2026 06:30:05 PM"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(LocalDateTime::Parse(text));
  }
  bool ok = true;
  LocalDateTime::FromCalendar(2025, 2, 29, 0, 0, 0, &ok);
  EXPECT_FALSE(ok);
}

TEST(LocalDateTimeTest, MomentsDifferByTheirCalendarDistance) {
  EXPECT_DOUBLE_EQ(At("2026-01-02 10:00:00").SecondsSince(At("2026-01-01 10:00:00")), 86400);
  EXPECT_DOUBLE_EQ(At("2024-03-01 00:00:00").SecondsSince(At("2024-02-28 00:00:00")), 2 * 86400);
  EXPECT_DOUBLE_EQ(At("2025-03-01 00:00:00").SecondsSince(At("2025-02-28 00:00:00")), 86400);
  EXPECT_DOUBLE_EQ(At("2027-01-01 00:00:00").SecondsSince(At("2026-12-31 23:59:59")), 1);
  EXPECT_DOUBLE_EQ(At("2026-01-01 10:00:00").SecondsSince(At("2026-01-01 10:00:30")), -30);
  EXPECT_EQ(At("2026-12-31 23:59:30").Plus(45).Text(), "2027-01-01 00:00:15");
}

TEST(WallClockTest, RunsOnFromTheSetMomentWithTheEngineRealTime) {
  platform::Engine engine(std::make_unique<platform::ManualClock>(0.25));
  platform::WallClock& clock = platform::WallClock::Of(engine);
  EXPECT_EQ(&clock, &platform::WallClock::Of(engine));
  engine.RunFrames(2);
  clock.Set(At("2026-12-24 18:30:00"));
  EXPECT_EQ(clock.Now(), At("2026-12-24 18:30:00"));
  // The time scale does not touch it: the clock on the wall does not stop for a pause.
  engine.time().SetTimeScale(0);
  engine.RunFrames(10);
  EXPECT_DOUBLE_EQ(clock.Now().SecondsSince(At("2026-12-24 18:30:00")), 2.5);
  EXPECT_EQ(clock.Now().Text(), "2026-12-24 18:30:02");
}

TEST(WallClockTest, StartsAtTheSystemsLocalTime) {
  platform::Engine engine;
  const LocalDateTime before = platform::WallClock::SystemNow();
  const LocalDateTime now = platform::WallClock::Of(engine).Now();
  EXPECT_GE(now.SecondsSince(before), 0);
  EXPECT_LT(now.SecondsSince(before), 5);
  EXPECT_TRUE(LocalDateTime::Parse(now.Text()));
}

}  // namespace
