/*
 * Records game events in memory and as JSON lines in a local file, and reports the status of an
 * engine's analytics through the main loop. LogEvent stamps the time, stores the event, then
 * writes the same event through Write, which opens the file on first use. One failed write ends
 * file output for the object's life, while the list in memory keeps growing.
 */
#include "platform/services/Analytics.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/MainLoopQueue.h"

namespace platform {
namespace {

// The ordered JSON type keeps keys in the order they are added here, so the file's lines and
// EventsJson share one layout.
nlohmann::ordered_json ToJson(const Analytics::Event& e) {
  nlohmann::ordered_json j;
  j["time"] = e.time;
  j["event"] = e.name;
  j["parameter"] = e.parameter;
  j["value"] = e.value;
  return j;
}

std::string Dump(const nlohmann::ordered_json& j) {
  // Text from the game is not always valid UTF-8 (names typed by players); bad bytes become
  // U+FFFD instead of losing the event.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

LocalAnalytics::LocalAnalytics(const std::string& dataDir, WallClock now)
    : path_((std::filesystem::path(dataDir) / kFileName).string()), now_(std::move(now)) {
  if (!now_) now_ = [] { return std::chrono::system_clock::now(); };
}

LocalAnalytics::~LocalAnalytics() {
  if (file_) std::fclose(file_);
}

std::string LocalAnalytics::IsoTime(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  long long millis = ms % 1000;
  // Division and remainder round toward zero, so times before 1970 need a borrow: -1 ms gives 0 s
  // and -1 ms, which becomes -1 s and 999 ms, or 1969-12-31T23:59:59.999Z.
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

std::string LocalAnalytics::EventJson(const Event& event) {
  return Dump(ToJson(event));
}

void LocalAnalytics::LogEvent(const std::string& eventName, const std::string& parameterName,
                              const std::string& parameterValue) {
  // Stored before the write, so a file error can't lose the event for this run.
  events_.push_back({IsoTime(now_()), eventName, parameterName, parameterValue});
  Write(EventJson(events_.back()) + "\n");
}

bool LocalAnalytics::Write(const std::string& line) {
  if (failed_) return false;
  if (!file_) {
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
      WriteFailed(std::strerror(errno));
      return false;
    }
  }
  // The flush after each line keeps events from waiting in the stdio buffer, where a crash would
  // lose them.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    WriteFailed(std::strerror(errno));
    return false;
  }
  return true;
}

void LocalAnalytics::WriteFailed(const std::string& why) {
  failed_ = true;
  if (file_) std::fclose(file_);
  file_ = nullptr;
  Log::Line("Analytics: cannot write " + path_ + " (" + why +
            "); this run's events are kept in memory only");
}

std::string LocalAnalytics::EventsJson() const {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const Event& e : events_) all.push_back(ToJson(e));
  return Dump(all);
}

void CheckAnalyticsDependencies(Engine& engine, std::function<void(const std::string&)> done) {
  Analytics* analytics = engine.analytics();
  // The status is read now and only the callback waits, so the posted call needs neither the
  // engine nor its analytics.
  std::string status = analytics ? analytics->CheckDependencies() : "missing";
  MainLoopQueue::Of(engine).Post(
      [done = std::move(done), status = std::move(status)] { done(status); });
}

}  // namespace platform
