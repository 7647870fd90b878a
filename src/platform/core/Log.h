#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The engine log: plain lines to standard error and, once opened, to a file in the
/// player's data directory. Listeners (tests, the headless runner) see every line.
class Log {
 public:
  using Listener = std::function<void(std::string_view line)>;

  /// Writes one line.
  static void Line(std::string_view text);
  /// Opens (appending) the log file; lines before this call reach standard error only.
  static bool OpenFile(const std::string& path);
  static void CloseFile();
  /// Silences standard error (tests that expect many lines); the file and listeners still get them.
  static void SetQuiet(bool quiet);
  using Stamp = std::function<std::string()>;
  /// Puts the stamp's text in front of every line written to standard error and the file
  /// (listeners get the bare line); an empty stamp writes bare lines again.
  static void SetStamp(Stamp stamp);
  /// Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

/// Collects log lines while alive; handy in tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

}  // namespace platform
