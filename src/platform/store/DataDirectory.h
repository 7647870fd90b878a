#pragma once

#include <memory>
#include <string>

namespace platform {

/// Where the player's saved data lives.
class DataDirectory {
 public:
  /// The store's file name inside the data directory.
  static constexpr char kPrefsFileName[] = "prefs.sqlite";

  /// The data directory: `flagValue` (the --data-dir flag; empty when not given), else
  /// $SNIPER_DATA_DIR, else $XDG_DATA_HOME/sniper-ridge (absolute values only), else
  /// $HOME/.local/share/sniper-ridge (the account's home when HOME is unset). Empty when no
  /// home can be found. Creates nothing.
  static std::string Resolve(const std::string& flagValue);

  /// Creates `dir` with its parents when missing and checks it is a writable directory. On
  /// failure returns false and, when `error` is given, says why, naming the directory.
  static bool Ensure(const std::string& dir, std::string* error);

  /// The store file inside `dir`.
  static std::string PrefsPath(const std::string& dir);
};

/// Keeps a second copy of the game off a data directory while alive: two copies would fight
/// over every saved key. It holds the lock file `prefs.sqlite.lock` beside the store with an
/// advisory lock, which the system lets go when the process ends, however it ends.
class DataDirectoryLock {
 public:
  static constexpr char kLockFileName[] = "prefs.sqlite.lock";

  /// Takes the lock of `dir`. Null when another process holds it, or the file cannot be made;
  /// `error` then says which (naming the folder, and the holder's process id when known).
  static std::unique_ptr<DataDirectoryLock> Acquire(const std::string& dir, std::string* error);

  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

 private:
  explicit DataDirectoryLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace platform
