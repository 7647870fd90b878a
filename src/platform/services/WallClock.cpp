/*
 * Keeps local date-times as plain seconds since 1970 and runs a game clock on top of them. Parse
 * and SystemNow both build their moments through FromCalendar, and Text turns the seconds back
 * into calendar fields. The clock pairs an anchor moment with the engine's real time at that
 * instant; Now adds the real time passed since, without asking the system again.
 */
#include "platform/services/WallClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"

namespace platform {

namespace {

constexpr double kSecondsPerDay = 86400;

// Reads `count` decimal digits at `at`; false when any is not a digit.
bool Digits(std::string_view text, size_t at, size_t count, int& out) {
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

LocalDateTime LocalDateTime::FromCalendar(int year, int month, int day, int hour, int minute,
                                          double second, bool* ok) {
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year},
                            std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // date.ok() turns down days the month lacks, such as 30 February; second 60 is turned down too.
  const bool valid = month >= 1 && day >= 1 && date.ok() && hour >= 0 && hour < 24 && minute >= 0 &&
                     minute < 60 && second >= 0 && second < 60;
  if (ok) *ok = valid;
  if (!valid) return {};
  const double days = sys_days{date}.time_since_epoch().count();
  // For example, 1970-01-02 01:00:00 gives 86400 + 3600 = 90000.
  return LocalDateTime(days * kSecondsPerDay + hour * 3600.0 + minute * 60.0 + second);
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text) {
  // YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  // The length check above makes every fixed offset below readable; Digits itself checks no
  // bounds.
  int y, mo, d, h, mi, s;
  if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) ||
      !Digits(text, 11, 2, h) || !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s))
    return std::nullopt;
  bool ok = false;
  const LocalDateTime moment = FromCalendar(y, mo, d, h, mi, s, &ok);
  if (!ok) return std::nullopt;
  return moment;
}

std::string LocalDateTime::Text() const {
  using namespace std::chrono;
  const double wholeSeconds = std::floor(seconds_);
  // Rounding down, not toward zero, keeps moments before 1970 right: -1 gives day -1 and second
  // 86399 of it, so 1969-12-31 23:59:59.
  const auto days = static_cast<int>(std::floor(wholeSeconds / kSecondsPerDay));
  const auto inDay = static_cast<long>(wholeSeconds - days * kSecondsPerDay);
  const year_month_day date{sys_days{std::chrono::days{days}}};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), inDay / 3600, inDay / 60 % 60, inDay % 60);
  return text;
}

LocalDateTime LocalDateTime::Plus(double seconds) const {
  return LocalDateTime(seconds_ + seconds);
}

WallClock::WallClock(Engine& engine) : engine_(engine) {
  Set(SystemNow());
}

WallClock& WallClock::Of(Engine& engine) {
  return engine.Extension<WallClock>();
}

LocalDateTime WallClock::Now() const {
  return anchor_.Plus(engine_.time().RealTime() - anchorRealTime_);
}

void WallClock::Set(const LocalDateTime& moment) {
  anchor_ = moment;
  // Both halves of the anchor change together; otherwise Now would add time that passed before the
  // moment was set.
  anchorRealTime_ = engine_.time().RealTime();
}

LocalDateTime WallClock::SystemNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0. A leap second (tm_sec 60) is held at 59, because
  // FromCalendar would refuse it and return 1970.
  return LocalDateTime::FromCalendar(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                     local.tm_hour, local.tm_min,
                                     std::min(local.tm_sec, 59) + now.tv_nsec * 1e-9);
}

}  // namespace platform
