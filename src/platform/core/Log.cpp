/*
 * Sends each line to standard error, the open file and the listeners, in that order, from one
 * shared state. LogCapture is a listener tied to an object's lifetime.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>

namespace platform {
namespace {

struct LogState {
  std::FILE* file = nullptr;
  bool quiet = false;
  int nextId = 1;
  std::map<int, Log::Listener> listeners;
  Log::Stamp stamp;
};

// Built on first call, so code that logs during static initialisation finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Line(std::string_view text) {
  LogState& s = State();
  const std::string stamp = s.stamp ? s.stamp() : std::string();
  if (!s.quiet) {
    std::fwrite(stamp.data(), 1, stamp.size(), stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    std::fwrite(stamp.data(), 1, stamp.size(), s.file);
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fputc('\n', s.file);
    // Flushed per line so that the last lines reach the file even if the program then crashes.
    std::fflush(s.file);
  }
  // Copy so a listener may remove itself.
  auto listeners = s.listeners;
  for (auto& [id, listener] : listeners) listener(text);
}

bool Log::OpenFile(const std::string& path) {
  // Closing first keeps an earlier handle from leaking; if the open fails, file is null and Line
  // skips it.
  CloseFile();
  State().file = std::fopen(path.c_str(), "a");
  return State().file != nullptr;
}

void Log::CloseFile() {
  if (State().file) std::fclose(State().file);
  State().file = nullptr;
}

void Log::SetStamp(Stamp stamp) {
  State().stamp = std::move(stamp);
}

void Log::SetQuiet(bool quiet) {
  State().quiet = quiet;
}

int Log::AddListener(Listener listener) {
  // Ids only count up, so removing a listener twice cannot hit a newer one.
  int id = State().nextId++;
  State().listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  State().listeners.erase(id);
}

LogCapture::LogCapture()
    : id_(Log::AddListener([this](std::string_view line) { lines_.emplace_back(line); })) {}

// The listener holds this object's address and must be gone before the object is.
LogCapture::~LogCapture() {
  Log::RemoveListener(id_);
}

bool LogCapture::Contains(std::string_view fragment) const {
  return Count(fragment) > 0;
}

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace platform
