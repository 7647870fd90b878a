#pragma once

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

}  // namespace platform
