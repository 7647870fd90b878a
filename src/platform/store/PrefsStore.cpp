#include "platform/store/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Another copy of the game may hold the file for a moment; wait for it rather than fail.
constexpr int kBusyTimeoutMs = 2000;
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
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* all = nullptr;

  ~Impl() {
    sqlite3_finalize(get);
    sqlite3_finalize(put);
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
                                  std::pair{kSelectAll, &all}}) {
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
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Everything up to the journal mode only reads, so a file that is not ours is kept exactly
    // as it was found.
    std::string check;
    rc = QueryText("PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return Judge(rc, "check");
    if (check != "ok") return {Outcome::kDamaged, "check: " + check};

    std::string foreign;
    rc = QueryText("SELECT group_concat(name, ', ') FROM sqlite_master WHERE tbl_name <> 'kv'",
                   &foreign);
    if (rc != SQLITE_OK) return Judge(rc, "schema");
    if (!foreign.empty())
      return {Outcome::kDamaged, "it is some other database (it holds " + foreign + ")"};
    std::string hasTable;
    rc = QueryText("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'kv'", &hasTable);
    if (rc != SQLITE_OK) return Judge(rc, "schema");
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

  template <typename BindValue>
  void Put(const std::string& key, BindValue bindValue) {
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
      // Writing on would land in a file nobody will open again.
      Log::Line("prefs: could not save \"" + key + "\": " + path +
                " was moved or deleted while the game ran");
      return;
    }
    sqlite3_bind_text64(put, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    bindValue(put);
    const int rc = sqlite3_step(put);
    const std::string error = rc == SQLITE_DONE ? std::string() : Error();
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
    if (rc != SQLITE_DONE)
      Log::Line("prefs: could not save \"" + key + "\" in " + path + ": " + error);
  }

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

std::unique_ptr<PrefsStore> PrefsStore::Open(const std::string& path) {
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
  int result = defaultValue;
  impl_->Get(key, [&](sqlite3_stmt* statement) {
    if (auto value = IntOf(statement, 0)) result = *value;
  });
  return result;
}

int PrefsStore::GetInt(const std::string& key) const {
  return GetInt(key, 0);
}

void PrefsStore::SetInt(const std::string& key, int value) {
  impl_->Put(key, [value](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 2, value); });
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  std::string result = defaultValue;
  impl_->Get(key, [&](sqlite3_stmt* statement) {
    if (auto value = TextOf(statement, 0)) result = std::move(*value);
  });
  return result;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  impl_->Put(key, [&value](sqlite3_stmt* statement) {
    sqlite3_bind_text64(statement, 2, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
  });
}

bool PrefsStore::HasKey(const std::string& key) const {
  bool found = false;
  impl_->Get(key, [&found](sqlite3_stmt*) { found = true; });
  return found;
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
  std::vector<Entry> entries;
  sqlite3_stmt* statement = impl_->all;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    std::optional<std::string> key = TextOf(statement, 0);
    if (!key) continue;
    if (auto number = IntOf(statement, 1))
      entries.emplace_back(std::move(*key), *number);
    else if (auto text = TextOf(statement, 1))
      entries.emplace_back(std::move(*key), std::move(*text));
    else
      Log::Line("prefs: \"" + *key + "\" in " + impl_->path +
                " holds neither a 32-bit integer nor a text; left out");
  }
  if (rc != SQLITE_DONE) Log::Line("prefs: could not list " + impl_->path + ": " + impl_->Error());
  sqlite3_reset(statement);
  return entries;
}

const std::string& PrefsStore::Path() const {
  return impl_->path;
}

}  // namespace platform
