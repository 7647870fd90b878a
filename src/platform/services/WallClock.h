#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Engine;

/// A moment on the player's own calendar and clock: the local date and time of day, with no
/// time zone. Two moments differ by their calendar distance (a clock change does not count).
class LocalDateTime {
 public:
  LocalDateTime() = default;
  /// The moment of a calendar date and time of day; false in `ok` (when given) for a date or
  /// time that does not exist, which gives 1970-01-01 00:00:00.
  static LocalDateTime FromCalendar(int year, int month, int day, int hour, int minute,
                                    double second, bool* ok = nullptr);
  /// Reads "YYYY-MM-DD HH:MM:SS", the form Text() writes; nothing for any other text or for
  /// a date or time that does not exist.
  static std::optional<LocalDateTime> Parse(std::string_view text);

  /// "YYYY-MM-DD HH:MM:SS", the seconds cut to whole ones.
  std::string Text() const;
  /// Seconds from `earlier` to this moment (negative when `earlier` is later), fractions kept.
  double SecondsSince(const LocalDateTime& earlier) const { return seconds_ - earlier.seconds_; }
  LocalDateTime Plus(double seconds) const;

  bool operator==(const LocalDateTime&) const = default;

 private:
  explicit LocalDateTime(double seconds) : seconds_(seconds) {}
  // Calendar seconds since 1970-01-01 00:00:00.
  double seconds_ = 0;
};

/// The local date-time of the game, one per engine. It starts at the system's local time, or
/// at the moment it is set to (the --now option), and from there runs on with the engine's
/// real time: in a window with the wall, on the manual clock with its frames, so a headless
/// run reads the same dates every time it is played.
class WallClock {
 public:
  explicit WallClock(Engine& engine);
  /// The clock of `engine`.
  static WallClock& Of(Engine& engine);

  LocalDateTime Now() const;
  /// From this frame on the clock shows `moment`, and runs on from there.
  void Set(const LocalDateTime& moment);

  /// What the system's clock says now, in local time.
  static LocalDateTime SystemNow();

 private:
  Engine& engine_;
  LocalDateTime anchor_;
  double anchorRealTime_ = 0;
};

}  // namespace platform
