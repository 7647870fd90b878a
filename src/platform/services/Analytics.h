#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Engine;

/// Where the game reports what the player does (levels started, won, failed), reached through
/// Engine::analytics().
class Analytics {
 public:
  /// One reported event with its one text parameter.
  struct Event {
    /// When it was logged, ISO-8601 in UTC: "2024-05-17T09:30:02.125Z".
    std::string time;
    std::string name;
    std::string parameter;
    std::string value;
  };

  virtual ~Analytics() = default;

  /// "available" when events can be logged.
  virtual std::string CheckDependencies() = 0;
  virtual void LogEvent(const std::string& eventName, const std::string& parameterName,
                        const std::string& parameterValue) = 0;
  /// Every event logged since the program started, in order.
  virtual const std::vector<Event>& EventsThisRun() const = 0;
};

/// Keeps the events on the player's machine: one JSON line per event appended to
/// analytics.jsonl in the data directory, on disk as soon as it is logged. When the file cannot
/// be written that is logged once and the events are still kept for this run.
class LocalAnalytics final : public Analytics {
 public:
  static constexpr char kFileName[] = "analytics.jsonl";
  using WallClock = std::function<std::chrono::system_clock::time_point()>;

  /// `now` stands in for the system clock (tests).
  explicit LocalAnalytics(const std::string& dataDir, WallClock now = {});
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  std::string CheckDependencies() override { return "available"; }
  void LogEvent(const std::string& eventName, const std::string& parameterName,
                const std::string& parameterValue) override;
  const std::vector<Event>& EventsThisRun() const override { return events_; }

  /// This run's events as one JSON array of the same objects as the file's lines.
  std::string EventsJson() const;
  const std::string& path() const { return path_; }

  /// `t` as ISO-8601 in UTC with milliseconds.
  static std::string IsoTime(std::chrono::system_clock::time_point t);
  /// One event as the file's line holds it (without the line end).
  static std::string EventJson(const Event& event);

 private:
  bool Write(const std::string& line);
  void WriteFailed(const std::string& why);

  std::string path_;
  WallClock now_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::vector<Event> events_;
};

/// The service's start-up check, as a phone runs it: `done` gets the status of the engine's
/// analytics ("available", or "missing" when the program set up none) on the main loop, in a
/// later frame. Then the engine's analytics is the default instance to log to.
void CheckAnalyticsDependencies(Engine& engine, std::function<void(const std::string&)> done);

}  // namespace platform
