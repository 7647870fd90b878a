#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

/// The saved-preferences store: a persistent map from text keys to 32-bit integers and texts,
/// kept in one SQLite file. A write is on disk, safe from a crash of the game or a power cut,
/// when it returns. Keys are never deleted. Use it from one thread.
class PrefsStore {
 public:
  using Value = std::variant<int, std::string>;
  using Entry = std::pair<std::string, Value>;

  /// Opens the store file at `path`, creating it when missing. A damaged file (or anything
  /// else that is not a store) is kept aside as `<path>.damaged-YYYYMMDD-HHMMSS[-N]`, together
  /// with its -wal/-shm/-journal companions, the move is logged and a fresh store is started.
  /// Returns nullptr, after logging why, only when no store can be written at `path` at all
  /// (missing or read-only folder, read-only file).
  static std::unique_ptr<PrefsStore> Open(const std::string& path);

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The integer under `key`; `defaultValue` when the key is absent or holds a text.
  int GetInt(const std::string& key, int defaultValue) const;
  /// The integer under `key`; 0 when the key is absent or holds a text.
  int GetInt(const std::string& key) const;
  /// Stores an integer under `key`, replacing any value. A failed write is logged with the key
  /// and leaves the last saved value in place.
  void SetInt(const std::string& key, int value);

  /// The text under `key`; `defaultValue` when the key is absent or holds an integer.
  std::string GetString(const std::string& key, const std::string& defaultValue) const;
  /// Stores a text under `key`, replacing any value. Failures are handled as in SetInt.
  void SetString(const std::string& key, const std::string& value);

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
