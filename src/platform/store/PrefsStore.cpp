#include "platform/store/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {

// The file itself, then what SQLite keeps next to it; a kept-aside store takes them all along so
// it stays whole.
constexpr const char* kStoreSuffixes[] = {"", "-wal", "-shm", "-journal"};

constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID";
constexpr char kSelectValue[] = "SELECT value FROM kv WHERE key = ?1";
constexpr char kUpsertValue[] =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value";
constexpr char kSelectAll[] = "SELECT key, value FROM kv ORDER BY key";
// What is not a 32-bit integer counts as 0, and the sum stops at the limits, so a balance never
// wraps round.
constexpr char kAddValue[] =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = CASE WHEN "
    "typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647 THEN "
    "max(-2147483648, min(2147483647, value + excluded.value)) ELSE excluded.value END "
    "RETURNING value";

// How long a write waits for a lock once saves are already failing.
constexpr int kQuickBusyTimeoutMs = 100;

int SaturatedSum(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// What a key holds, for a message: the text "abc", the real number 2.5, a blob of 3 bytes.
std::string Found(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return "the integer " + std::to_string(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: {
      char number[32];
      std::snprintf(number, sizeof number, "%g", sqlite3_column_double(statement, column));
      return std::string("the real number ") + number;
    }
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      std::string shown(text ? text : "",
                        static_cast<size_t>(sqlite3_column_bytes(statement, column)));
      const bool cut = shown.size() > 40;
      shown.resize(std::min<size_t>(shown.size(), 40));
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
      return "the text \"" + shown + (cut ? "...\"" : "\"");
    }
    case SQLITE_BLOB:
      return "a blob of " + std::to_string(sqlite3_column_bytes(statement, column)) + " bytes";
    default:
      return "null";
  }
}

std::string ErrnoText(int err) {
  return std::error_code(err, std::generic_category()).message();
}

bool IsDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

std::string FolderOf(const std::string& path) {
  std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// Makes a rename survive a power cut.
void SyncFolder(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A rename that never replaces: a kept file must not overwrite an older kept file.
int MoveNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (Exists(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves the file and its companions to a free `<path>.damaged-<time>[-N]`; returns that name.
std::optional<std::string> KeepAside(const std::string& path, std::string* error) {
  const std::string stem = path + ".damaged-" + Timestamp();
  for (int n = 0; n < 10000; ++n) {
    const std::string kept = n == 0 ? stem : stem + "-" + std::to_string(n);
    bool taken = false;
    for (const char* suffix : kStoreSuffixes) taken = taken || Exists(kept + suffix);
    if (taken) continue;
    std::vector<std::string> moved;
    int err = 0;
    std::string failed;
    for (const char* suffix : kStoreSuffixes) {
      if (*suffix && !Exists(path + suffix)) continue;
      err = MoveNoReplace(path + suffix, kept + suffix);
      if (err != 0) {
        failed = suffix;
        break;
      }
      moved.push_back(suffix);
    }
    if (err == 0) {
      SyncFolder(FolderOf(path));
      return kept;
    }
    // Put back what already moved: a store split from its log would lose the newest saves.
    for (auto suffix = moved.rbegin(); suffix != moved.rend(); ++suffix)
      MoveNoReplace(kept + *suffix, path + *suffix);
    if (err == EEXIST) continue;
    *error = "cannot move " + path + failed + " to " + kept + failed + ": " + ErrnoText(err);
    return std::nullopt;
  }
  *error = "found no free name to keep it under";
  return std::nullopt;
}

// Reads the start of a non-empty file. SQLite, shown a file that is not a database, would still
// replay or delete a journal beside it and rebuild its shared-memory file before it noticed;
// such a file is judged here so that it is kept with its companions exactly as found.
bool HasDatabaseHeader(const std::string& path, std::string* error) {
  static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with the closing zero
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot read it: " + ErrnoText(errno);
    return false;
  }
  char header[sizeof kMagic];
  size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = read(fd, header + got, sizeof header - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) *error = "cannot read it: " + ErrnoText(errno);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0;
}

}  // namespace

struct PrefsStore::Impl {
  enum class Outcome { kOpened, kDamaged, kFailed };
  struct Attempt {
    Outcome outcome;
    std::string why;
  };

  std::string path;
  Patience patience;
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* add = nullptr;
  sqlite3_stmt* all = nullptr;
  // Values the disk refused, newest for each key; they go with the next write that succeeds.
  std::map<std::string, Value> unsaved;
  std::string saveError;
  SaveFailedHandler onSaveFailed;
  // Keys whose stored value was of the wrong kind, told once each.
  mutable std::set<std::string> toldWrongKind;

  ~Impl() {
    sqlite3_finalize(get);
    sqlite3_finalize(put);
    sqlite3_finalize(add);
    sqlite3_finalize(all);
    sqlite3_close_v2(db);
  }

  std::string Error() const {
    return std::string(sqlite3_errmsg(db)) + " (code " +
           std::to_string(db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM) + ")";
  }

  Attempt Judge(int rc, const std::string& step) const {
    const std::string why = step + ": " + Error();
    return {IsDamage(rc) ? Outcome::kDamaged : Outcome::kFailed, why};
  }

  // While the file is only read, a plain error (such as "unsupported file format") means the
  // file is not a store this game can use: it is kept aside like a damaged one. Locks, full
  // disks and missing rights are not the file's fault and are not judged so.
  Attempt JudgeReading(int rc, const std::string& step) const {
    Attempt attempt = Judge(rc, step);
    if ((rc & 0xff) == SQLITE_ERROR) attempt.outcome = Outcome::kDamaged;
    return attempt;
  }

  // Runs a one-row query and returns its first column as text.
  int QueryText(const char* sql, std::string* text) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(statement);
      if (rc == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement, 0);
        *text = value ? reinterpret_cast<const char*>(value) : "";
        rc = SQLITE_OK;
      } else if (rc == SQLITE_DONE) {
        text->clear();
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(statement);
    return rc;
  }

  int PrepareStatements() {
    for (auto [sql, statement] : {std::pair{kSelectValue, &get}, std::pair{kUpsertValue, &put},
                                  std::pair{kAddValue, &add}, std::pair{kSelectAll, &all}}) {
      const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
  }

  Attempt Connect() {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode)) return {Outcome::kDamaged, "it is not a regular file"};
      std::string error;
      if (info.st_size > 0 && !HasDatabaseHeader(path, &error)) {
        if (!error.empty()) return {Outcome::kFailed, error};
        return {Outcome::kDamaged, "it does not start with a database header"};
      }
    }

    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Judge(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    if (sqlite3_db_readonly(db, "main") == 1) return {Outcome::kFailed, "the file is read-only"};
    // Another program may hold the file for a moment; wait for it rather than fail.
    sqlite3_busy_timeout(db, patience.busyTimeoutMs);

    // Everything up to the journal mode only reads, so a file that is not ours is kept exactly
    // as it was found.
    std::string check;
    rc = QueryText("PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return JudgeReading(rc, "check");
    if (check != "ok") return {Outcome::kDamaged, "check: " + check};
    // The file could be written a moment ago, so only its header can forbid it now: a format
    // this SQLite reads but may not write.
    if (sqlite3_db_readonly(db, "main") == 1)
      return {Outcome::kDamaged, "its format is one this SQLite can read but not write"};

    std::string foreign;
    rc = QueryText("SELECT group_concat(name, ', ') FROM sqlite_master WHERE tbl_name <> 'kv'",
                   &foreign);
    if (rc != SQLITE_OK) return JudgeReading(rc, "schema");
    if (!foreign.empty())
      return {Outcome::kDamaged, "it is some other database (it holds " + foreign + ")"};
    std::string hasTable;
    rc = QueryText("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'kv'", &hasTable);
    if (rc != SQLITE_OK) return JudgeReading(rc, "schema");
    const bool prepared = hasTable != "0";
    if (prepared) {
      rc = PrepareStatements();
      if ((rc & 0xff) == SQLITE_ERROR)
        return {Outcome::kDamaged, "its kv table is not a preferences table: " + Error()};
      if (rc != SQLITE_OK) return Judge(rc, "prepare");
    }

    std::string mode;
    rc = QueryText("PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return Judge(rc, "journal mode");
    if (mode != "wal")
      Log::Line("prefs: " + path + " cannot use a write-ahead log here (journal mode " + mode +
                "); saves stay safe but are slower");
    // FULL syncs the log on every commit: a save then survives a power cut, not just a crash.
    rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Judge(rc, "synchronous mode");
    if (!prepared) {
      rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return Judge(rc, "create table");
      rc = PrepareStatements();
      if (rc != SQLITE_OK) return Judge(rc, "prepare");
    }
    return {Outcome::kOpened, {}};
  }

  // Closes a connection to a damaged file without folding its log into it.
  void Abandon() {
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }

  static void Bind(sqlite3_stmt* statement, int column, const Value& value) {
    if (const int* number = std::get_if<int>(&value)) {
      sqlite3_bind_int(statement, column, *number);
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_text64(statement, column, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }

  // Runs one bound statement to its end; the new value of a RETURNING statement goes to
  // `returned`.
  int Run(sqlite3_stmt* statement, int* returned) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
      if (returned) *returned = sqlite3_column_int(statement, 0);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // One transaction: every waiting value, then the add (when `addKey` is given). Empty on
  // success, else why it failed.
  std::string TryWrite(const std::string* addKey, int delta, int* added) {
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
      return "the file was moved or deleted while the game ran";
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = unsaved.begin(); rc == SQLITE_OK && it != unsaved.end(); ++it) {
      sqlite3_bind_text64(put, 1, it->first.data(), it->first.size(), SQLITE_STATIC, SQLITE_UTF8);
      Bind(put, 2, it->second);
      rc = Run(put, nullptr);
    }
    if (rc == SQLITE_OK && addKey) {
      sqlite3_bind_text64(add, 1, addKey->data(), addKey->size(), SQLITE_STATIC, SQLITE_UTF8);
      sqlite3_bind_int(add, 2, delta);
      rc = Run(add, added);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    const std::string why = Error();
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return why;
  }

  // Writes the waiting values and the add, trying a few times; once a save has failed, later
  // writes try once, briefly, so the game does not stall on every save while the disk refuses.
  // On failure for good the add is made in memory, everything waits, and the failure is told.
  bool Write(const std::string& key, const std::string* addKey, int delta, int* added,
             bool patient) {
    const bool quick = !patient && !saveError.empty();
    if (quick) sqlite3_busy_timeout(db, kQuickBusyTimeoutMs);
    std::string why;
    const int attempts = quick ? 1 : std::max(1, patience.attempts);
    for (int attempt = 0; attempt < attempts; ++attempt) {
      if (attempt > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(patience.pauseMs * attempt));
      why = TryWrite(addKey, delta, added);
      if (why.empty()) break;
    }
    if (quick) sqlite3_busy_timeout(db, patience.busyTimeoutMs);
    if (why.empty()) {
      if (!saveError.empty())
        Log::Line("prefs: saved to " + path + " again; the " + std::to_string(unsaved.size()) +
                  " values that waited in memory are on disk");
      unsaved.clear();
      saveError.clear();
      return true;
    }
    if (addKey) {
      *added = SaturatedSum(IntNow(*addKey, 0), delta);
      unsaved[*addKey] = *added;
    }
    saveError = why;
    Log::Line("prefs: could not save \"" + key + "\" in " + path + ": " + why +
              "; it is kept in memory and saved with the next write that succeeds");
    if (onSaveFailed) onSaveFailed(why);
    return false;
  }

  void Put(const std::string& key, Value value) {
    unsaved[key] = std::move(value);
    Write(key, nullptr, 0, nullptr, false);
  }

  // The value `key` holds now, waiting or stored; a stored value of the wrong kind is told.
  int IntNow(const std::string& key, int defaultValue) const;
  std::string TextNow(const std::string& key, const std::string& defaultValue) const;
  void TellWrongKind(const std::string& key, sqlite3_stmt* statement, const char* wanted) const;

  // Hands the stored value to `use` when `key` exists.
  template <typename Use>
  void Get(const std::string& key, Use use) const {
    sqlite3_bind_text64(get, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW)
      use(get);
    else if (rc != SQLITE_DONE)
      Log::Line("prefs: could not read \"" + key + "\" from " + path + ": " + Error());
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
  }
};

namespace {

std::optional<int> IntOf(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 value = sqlite3_column_int64(statement, column);
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<std::string> TextOf(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) != SQLITE_TEXT) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (!text) return std::string();
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

}  // namespace

void PrefsStore::Impl::TellWrongKind(const std::string& key, sqlite3_stmt* statement,
                                     const char* wanted) const {
  if (!toldWrongKind.insert(key).second) return;
  Log::Line("prefs: \"" + key + "\" in " + path + " holds " + Found(statement, 0) + " where " +
            wanted + " is kept; the game uses its default and the next save replaces it");
}

int PrefsStore::Impl::IntNow(const std::string& key, int defaultValue) const {
  if (auto it = unsaved.find(key); it != unsaved.end()) {
    const int* number = std::get_if<int>(&it->second);
    return number ? *number : defaultValue;
  }
  int result = defaultValue;
  Get(key, [&](sqlite3_stmt* statement) {
    if (auto value = IntOf(statement, 0))
      result = *value;
    else
      TellWrongKind(key, statement, "a 32-bit integer");
  });
  return result;
}

std::string PrefsStore::Impl::TextNow(const std::string& key,
                                      const std::string& defaultValue) const {
  if (auto it = unsaved.find(key); it != unsaved.end()) {
    const std::string* text = std::get_if<std::string>(&it->second);
    return text ? *text : defaultValue;
  }
  std::string result = defaultValue;
  Get(key, [&](sqlite3_stmt* statement) {
    if (auto value = TextOf(statement, 0))
      result = std::move(*value);
    else
      TellWrongKind(key, statement, "a text");
  });
  return result;
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
  return Open(path, Patience{});
}

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path, const Patience& patience) {
  const std::string folder = FolderOf(path);
  struct stat info;
  std::string unusable;
  if (stat(folder.c_str(), &info) != 0)
    unusable = "folder " + folder + ": " + ErrnoText(errno);
  else if (!S_ISDIR(info.st_mode))
    unusable = folder + " is not a folder";
  else if (access(folder.c_str(), W_OK | X_OK) != 0)
    unusable = "folder " + folder + " is not writable: " + ErrnoText(errno);
  if (!unusable.empty()) {
    Log::Line("prefs: cannot open " + path + ": " + unusable);
    return nullptr;
  }

  for (int round = 0; round < 2; ++round) {
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->patience = patience;
    const Impl::Attempt attempt = impl->Connect();
    if (attempt.outcome == Impl::Outcome::kOpened)
      return std::unique_ptr<PrefsStore>(new PrefsStore(std::move(impl)));
    if (attempt.outcome == Impl::Outcome::kFailed) {
      Log::Line("prefs: cannot open " + path + ": " + attempt.why);
      return nullptr;
    }
    impl->Abandon();
    impl.reset();
    if (round > 0) {
      Log::Line("prefs: the fresh store " + path + " is unusable: " + attempt.why);
      return nullptr;
    }
    std::string error;
    const std::optional<std::string> kept = KeepAside(path, &error);
    if (!kept) {
      Log::Line("prefs: " + path + " is damaged (" + attempt.why + ") and " + error +
                "; no fresh store started");
      return nullptr;
    }
    Log::Line("prefs: " + path + " is damaged (" + attempt.why + "); kept it as " + *kept +
              " and started a fresh store");
  }
  return nullptr;
}

PrefsStore::PrefsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PrefsStore::~PrefsStore() = default;

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
  return impl_->IntNow(key, defaultValue);
}

int PrefsStore::GetInt(const std::string& key) const {
  return GetInt(key, 0);
}

void PrefsStore::SetInt(const std::string& key, int value) {
  impl_->Put(key, value);
}

int PrefsStore::AddInt(const std::string& key, int delta) {
  impl_->IntNow(key, 0);  // tells of a value of the wrong kind before the sum replaces it
  int added = 0;
  impl_->Write(key, &key, delta, &added, false);
  return added;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  return impl_->TextNow(key, defaultValue);
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  impl_->Put(key, value);
}

bool PrefsStore::HasKey(const std::string& key) const {
  if (impl_->unsaved.contains(key)) return true;
  bool found = false;
  impl_->Get(key, [&found](sqlite3_stmt*) { found = true; });
  return found;
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
  std::map<std::string, Value> merged;
  sqlite3_stmt* statement = impl_->all;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::optional<std::string> key = TextOf(statement, 0);
    if (!key) continue;
    if (auto number = IntOf(statement, 1))
      merged.emplace(std::move(*key), *number);
    else if (auto text = TextOf(statement, 1))
      merged.emplace(std::move(*key), std::move(*text));
    else
      Log::Line("prefs: \"" + *key + "\" in " + impl_->path +
                " holds neither a 32-bit integer nor a text; left out");
  }
  if (rc != SQLITE_DONE) Log::Line("prefs: could not list " + impl_->path + ": " + impl_->Error());
  sqlite3_reset(statement);
  for (const auto& [key, value] : impl_->unsaved) merged[key] = value;
  return {std::make_move_iterator(merged.begin()), std::make_move_iterator(merged.end())};
}

bool PrefsStore::HasUnsaved() const {
  return !impl_->unsaved.empty();
}

const std::string& PrefsStore::SaveError() const {
  return impl_->saveError;
}

bool PrefsStore::Flush() {
  if (impl_->unsaved.empty()) return true;
  return impl_->Write(impl_->unsaved.begin()->first, nullptr, 0, nullptr, true);
}

void PrefsStore::SetSaveFailedHandler(SaveFailedHandler handler) {
  impl_->onSaveFailed = std::move(handler);
}

const std::string& PrefsStore::Path() const {
  return impl_->path;
}

}  // namespace platform
