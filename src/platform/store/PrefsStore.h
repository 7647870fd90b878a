#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

/// The saved-preferences store: a persistent map from text keys to 32-bit integers and texts,
/// kept in one SQLite file. A write is on disk, safe from a crash of the game or a power cut,
/// when it returns. Keys are never deleted. Use it from one thread.
///
/// A write the disk refuses (full, locked by another program, unwritable) is tried again a few
/// times; if it still fails the value is kept in memory, reads give it, the failure is logged
/// with the file and SQLite's error and handed to the save-failed handler, and the next write
/// that succeeds takes it along. While values wait, writes try once and briefly, so the game
/// does not stall on every save; Flush tries with the full patience.
class PrefsStore {
 public:
  using Value = std::variant<int, std::string>;
  using Entry = std::pair<std::string, Value>;
  using SaveFailedHandler = std::function<void(const std::string& why)>;

  /// How long a write waits for a lock held by another program, and how often it is tried.
  struct Patience {
    int busyTimeoutMs = 2000;
    int attempts = 3;
    int pauseMs = 100;  // between attempts
  };

  /// Opens the store file at `path`, creating it when missing. A damaged file (or anything
  /// else that is not a store) is kept aside as `<path>.damaged-YYYYMMDD-HHMMSS[-N]`, together
  /// with its -wal/-shm/-journal companions, the move is logged and a fresh store is started.
  /// Returns nullptr, after logging why, only when no store can be written at `path` at all
  /// (missing or read-only folder, read-only file).
  static std::unique_ptr<PrefsStore> Open(const std::string& path, const Patience& patience);
  static std::unique_ptr<PrefsStore> Open(const std::string& path);

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The integer under `key`; `defaultValue` when the key is absent or holds something else
  /// (said once per key in the log, with what was found).
  int GetInt(const std::string& key, int defaultValue) const;
  /// The integer under `key`; 0 when the key is absent or holds something else.
  int GetInt(const std::string& key) const;
  /// Stores an integer under `key`, replacing any value.
  void SetInt(const std::string& key, int value);
  /// Adds `delta` to the integer under `key` (0 when absent or not a 32-bit integer) in one
  /// statement, so no other writer's change is lost between reading and writing; the sum stops
  /// at the limits of a 32-bit integer. Returns the new value.
  int AddInt(const std::string& key, int delta);

  /// The text under `key`; `defaultValue` when the key is absent or holds something else.
  std::string GetString(const std::string& key, const std::string& defaultValue) const;
  /// Stores a text under `key`, replacing any value.
  void SetString(const std::string& key, const std::string& value);

  /// Whether some value is kept in memory only, waiting for a write that succeeds.
  bool HasUnsaved() const;
  /// Why the last save failed, while values wait; empty when everything is on disk.
  const std::string& SaveError() const;
  /// Tries to write the waiting values now. True when nothing waits any more.
  bool Flush();
  /// Called after each write that failed for good, with why.
  void SetSaveFailedHandler(SaveFailedHandler handler);

  /// Whether `key` holds a value of either kind.
  bool HasKey(const std::string& key) const;

  /// Every key with its value, in key (byte) order.
  std::vector<Entry> All() const;

  /// The file this store lives in.
  const std::string& Path() const;

 private:
  struct Impl;
  explicit PrefsStore(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
