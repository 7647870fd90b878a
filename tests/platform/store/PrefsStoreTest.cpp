/*
 * Checks the key and value store on real SQLite files, each test in its own temporary folder.
 * Values must come back unchanged after closing, after a killed process and while other programs
 * write to the same file. A damaged or foreign file is renamed and replaced by a fresh store,
 * while a place that cannot be written gives no store. Saves the disk refuses wait in memory until
 * a later write succeeds. Many tests close the store in an inner scope before they read or change
 * the file, since its log is folded in on closing.
 */
#include "platform/store/PrefsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A missing file reads as an empty string, so a comparison with real contents fails without a
// separate check.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// The generator is seeded, so each run builds the same bytes, while different seeds give files
// that can be told apart.
std::string Garbage(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Compares file contents without printing them: they are mostly binary.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // The scan stops at the end of the shorter text. If 50 bytes are an exact start of 4096 expected
  // ones, the difference is given as byte 50.
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected, first difference at byte " << at;
}

// Runs raw SQL on a file, for building files the store did not write itself.
void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied before SQLite frees it, and the file is closed before the assertion can
  // leave the function, so a failed statement keeps no lock on the file.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/prefs-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/prefs.sqlite";
    Log::SetQuiet(true);
  }
  void TearDown() override {
    Log::SetQuiet(false);
    std::error_code ec;
    // A test may have taken write permission away from the folder; it is given back first, or the
    // files inside could not be removed.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Files kept aside for `path_`, without their companions, sorted by name.
  std::vector<std::string> Kept() const {
    // The whole name has to match, which leaves out companions such as "-wal". The optional number
    // at the end covers several files kept within the same second.
    static const std::regex kName(R"(prefs\.sqlite\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (std::regex_match(name, kName)) kept.push_back(entry.path().string());
    }
    std::sort(kept.begin(), kept.end());
    return kept;
  }

  // Opens `path_` expecting damage: the file is kept aside as it was, the log names both files,
  // and the fresh store saves. Returns the kept file's name.
  std::string OpenDamaged(const std::string& original) {
    // Files kept earlier in the same test stay in the folder, so the new one is found as the name
    // that was not there before.
    const std::vector<std::string> before = Kept();
    LogCapture log;
    std::string kept;
    {
      auto store = PrefsStore::Open(path_);
      EXPECT_NE(store, nullptr);
      if (!store) return {};
      // The fresh store must not carry over entries from the damaged file.
      EXPECT_TRUE(store->All().empty());
      store->SetInt("fresh", 5);
    }
    std::vector<std::string> after = Kept();
    EXPECT_EQ(after.size(), before.size() + 1);
    for (const std::string& name : after)
      if (std::find(before.begin(), before.end(), name) == before.end()) kept = name;
    EXPECT_FALSE(kept.empty());
    EXPECT_TRUE(SameBytes(ReadBytes(kept), original)) << "kept file " << kept;
    EXPECT_EQ(log.Count(path_ + " is damaged"), 1);
    EXPECT_TRUE(log.Contains(kept)) << "no log line names " << kept;
    // A second opening shows that the replacement is a sound file on disk and not just a store
    // that works in memory.
    auto reopened = PrefsStore::Open(path_);
    EXPECT_NE(reopened, nullptr);
    if (reopened) {
      EXPECT_EQ(reopened->GetInt("fresh", -1), 5);
    }
    return kept;
  }

  std::string dir_;
  std::string path_;
};

TEST_F(PrefsStoreTest, RoundTripsValuesAcrossReopen) {
  // The keys include the empty one, quotes, SQL text and a zero byte, all of which must be kept as
  // plain data. The s suffix matters for the zero byte: without it the literal would end there.
  const std::vector<std::pair<std::string, int>> ints = {
      {"zero", 0},       {"minus", -1}, {"min", INT_MIN},
      {"max", INT_MAX},  {"", 17},      {"höhe/ß/\xF0\x9F\x8E\xAF", 42},
      {"it's", 7},       {"\"q\"", -8}, {"'); DROP TABLE kv; --", 9},
      {"nul\0key"s, 10},
  };
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"empty", ""},
      {"quotes", "it's \"quoted\"; DROP TABLE kv; --"},
      {"unicode", "Grüße, 狙撃手 \xF0\x9F\x8E\xAF"},
      {"nul", "before\0after"s},
      {"?1", "?2"},
      {"long", std::string(200000, 'x')},
  };
  // Runs once before closing and once after, so the open store and the file must agree. The 10
  // numbers and 6 texts have to give 16 entries; two keys falling together would give fewer.
  auto check = [&](const PrefsStore& store) {
    for (const auto& [key, value] : ints) {
      EXPECT_EQ(store.GetInt(key, 12345), value) << key;
      EXPECT_TRUE(store.HasKey(key)) << key;
    }
    for (const auto& [key, value] : texts) EXPECT_EQ(store.GetString(key, "default"), value) << key;
    EXPECT_EQ(store.All().size(), ints.size() + texts.size());
  };
  {
    auto store = PrefsStore::Open(path_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Path(), path_);
    for (const auto& [key, value] : ints) store->SetInt(key, value);
    for (const auto& [key, value] : texts) store->SetString(key, value);
    check(*store);
  }
  auto reopened = PrefsStore::Open(path_);
  ASSERT_NE(reopened, nullptr);
  check(*reopened);
}

TEST_F(PrefsStoreTest, WrongKindOrMissingKeyGivesDefault) {
  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  store->SetInt("number", 5);
  store->SetString("text", "7");  // a text that looks like a number stays a text
  EXPECT_EQ(store->GetString("number", "d"), "d");
  EXPECT_EQ(store->GetInt("text", -3), -3);
  EXPECT_EQ(store->GetInt("text"), 0);
  EXPECT_EQ(store->GetInt("missing", 42), 42);
  EXPECT_EQ(store->GetInt("missing"), 0);
  EXPECT_EQ(store->GetString("missing", "d"), "d");
  EXPECT_TRUE(store->HasKey("number"));
  EXPECT_TRUE(store->HasKey("text"));
  EXPECT_FALSE(store->HasKey("missing"));
  // Keys are told apart by case.
  EXPECT_FALSE(store->HasKey("Number"));
}

TEST_F(PrefsStoreTest, OverwriteReplacesValueAndKind) {
  {
    auto store = PrefsStore::Open(path_);
    ASSERT_NE(store, nullptr);
    store->SetInt("k", 1);
    store->SetInt("k", 2);
    EXPECT_EQ(store->GetInt("k"), 2);
    store->SetString("k", "two");
    EXPECT_EQ(store->GetString("k", ""), "two");
    EXPECT_EQ(store->GetInt("k", -1), -1);
    store->SetInt("k", 3);
  }
  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  // Three numbers and a text went to the same key, yet one entry is left, with the last value and
  // its kind.
  const std::vector<PrefsStore::Entry> expected = {{"k", 3}};
  EXPECT_EQ(store->All(), expected);
}

TEST_F(PrefsStoreTest, AllListsEveryKeyInByteOrder) {
  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  // Chosen so that byte order differs from other orders: "10" comes before "9", "B" and "Z" before
  // "a", "a\x01" between "a" and "aa", and "é" after "~".
  const std::vector<std::string> keys = {"b", "a",     "",  "B",  "10", "9",
                                         "é", "a\x01", "Z", "aa", "~"};
  std::vector<PrefsStore::Entry> expected;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Numbers and texts alternate, so a listing that grouped them by kind would come out in the
    // wrong order.
    if (i % 2) {
      store->SetInt(keys[i], static_cast<int>(i));
      expected.emplace_back(keys[i], static_cast<int>(i));
    } else {
      store->SetString(keys[i], "v" + std::to_string(i));
      expected.emplace_back(keys[i], "v" + std::to_string(i));
    }
  }
  // std::string orders by unsigned bytes, as the store promises.
  std::sort(expected.begin(), expected.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  EXPECT_EQ(store->All(), expected);
  EXPECT_EQ(store->All(), expected) << "a second listing must start again from the top";
}

// Values another program put in the file are left alone: reads give the default, the listing
// leaves them out and says so, and saving other keys keeps them.
TEST_F(PrefsStoreTest, ForeignValuesAreKeptAndSkipped) {
  {
    auto store = PrefsStore::Open(path_);
    ASSERT_NE(store, nullptr);
    store->SetInt("ours", 1);
  }
  // The first number is far above the int range and the last is one below INT_MIN; the other two
  // are kinds the store does not write.
  Exec(path_,
       "INSERT INTO kv VALUES('big', 1099511627776), ('real', 1.5), ('blob', x'00ff'), "
       "('low', -2147483649)");
  {
    LogCapture log;
    auto store = PrefsStore::Open(path_);
    ASSERT_NE(store, nullptr);
    for (const char* key : {"big", "real", "blob", "low"}) {
      EXPECT_EQ(store->GetInt(key, 7), 7) << key;
      EXPECT_EQ(store->GetString(key, "d"), "d") << key;
      EXPECT_TRUE(store->HasKey(key)) << key;
    }
    const std::vector<PrefsStore::Entry> expected = {{"ours", 1}};
    EXPECT_EQ(store->All(), expected);
    for (const char* key : {"big", "real", "blob", "low"})
      EXPECT_TRUE(log.Contains("\""s + key + "\" in " + path_)) << key;
    store->SetInt("ours", 2);
  }
  // Counted with plain SQL, because the listing leaves foreign values out. One own key and four
  // foreign ones make 5 rows.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 5);
  sqlite3_finalize(count);
  sqlite3_close(db);
}

// The child saves as fast as it can and tells the parent after every save returns; the parent
// kills it mid-stream. Every save it was told about must be in the file with its value.
TEST_F(PrefsStoreTest, AcknowledgedWritesSurviveSigkill) {
  // An odd number of keys makes each key change kind on every visit: key0 gets a number at i = 0
  // and a text at i = 13.
  constexpr int kKeys = 13;
  auto keyOf = [](int i) { return "key" + std::to_string(i % kKeys); };
  auto valueOf = [](int round, int i) -> PrefsStore::Value {
    // The round is part of the value, so a leftover from an earlier round cannot pass for a new
    // save. Round 2 with i = 41 gives the text "2000041".
    const int value = round * 1000000 + i;
    if (i % 2) return std::to_string(value);
    return value;
  };
  std::map<std::string, PrefsStore::Value> saved;
  // Round 0 kills during the store's creation; the last round runs past a log checkpoint.
  const int killAfter[] = {0, 1, 40, 1300};
  for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto store = PrefsStore::Open(path_);
      if (!store) _exit(2);
      for (int i = 0;; ++i) {
        const PrefsStore::Value value = valueOf(round, i);
        if (const int* number = std::get_if<int>(&value))
          store->SetInt(keyOf(i), *number);
        else
          store->SetString(keyOf(i), std::get<std::string>(value));
        // Told only after the save has returned. A write this small goes into a pipe whole or not
        // at all, so the kill cannot leave half an index.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
      }
    }
    // The parent has to close its own writing end, or the read loop would never see the end of the
    // pipe after the child is gone.
    close(fds[1]);
    int acked = 0;
    int last = -1;
    int index;
    bool killed = false;
    // Reading goes on after the kill, since indexes sent before it may still be in the pipe, and
    // those saves count as acknowledged too.
    while (read(fds[0], &index, sizeof index) == sizeof index) {
      ASSERT_EQ(index, last + 1);
      last = index;
      saved[keyOf(index)] = valueOf(round, index);
      if (++acked >= killAfter[round] && !killed) killed = kill(pid, SIGKILL) == 0;
    }
    if (!killed) killed = kill(pid, SIGKILL) == 0;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child's loop has no end of its own, so any other ending is a failure: code 2 means the
    // store did not open, code 3 that the pipe broke.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself, status " << status;

    LogCapture log;
    auto store = PrefsStore::Open(path_);
    ASSERT_NE(store, nullptr) << "round " << round;
    // What a killed writer leaves behind must be recovered as a normal store and not be set aside
    // as damage.
    EXPECT_FALSE(log.Contains("damaged")) << "round " << round;
    // The save after the last acknowledged one may or may not have landed.
    const std::string inFlightKey = keyOf(last + 1);
    const PrefsStore::Value inFlight = valueOf(round, last + 1);
    std::map<std::string, PrefsStore::Value> found;
    for (auto& [key, value] : store->All()) found[key] = value;
    // The unfinished save is accepted only when the file holds exactly its value. It then joins
    // the expected state, which later rounds build on.
    if (found.count(inFlightKey) && found[inFlightKey] == inFlight) saved[inFlightKey] = inFlight;
    // Compared as whole maps, so lost saves, stale values and unexpected keys all fail.
    EXPECT_EQ(found, saved) << "round " << round << ", last acknowledged save " << last;
  }
}

TEST_F(PrefsStoreTest, ZeroLengthFileIsAFreshStore) {
  WriteBytes(path_, "");
  LogCapture log;
  {
    auto store = PrefsStore::Open(path_);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->All().empty());
    store->SetInt("a", 1);
  }
  // An empty file holds nothing worth keeping, so it is filled in place and no copy is set aside.
  EXPECT_TRUE(Kept().empty());
  EXPECT_FALSE(log.Contains("damaged"));
  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(PrefsStoreTest, GarbageFilesAreKeptAsideAndAFreshStoreStarts) {
  // Noise, a short text, the opening words of a real store without their closing zero byte, and
  // the full opening followed by noise.
  const std::vector<std::string> garbage = {Garbage(8192, 1), "not a store", "SQLite format 3"s,
                                            "SQLite format 3\0"s + Garbage(4000, 2)};
  for (const std::string& bytes : garbage) {
    SCOPED_TRACE(bytes.size());
    WriteBytes(path_, bytes);
    OpenDamaged(bytes);
  }
  // All four files may be set aside within one second, so their names have to differ by more than
  // the time.
  EXPECT_EQ(Kept().size(), garbage.size()) << "a later damage replaced an earlier kept file";
}

// A store whose header asks for a newer file format: one that cannot be read, and one that
// can be read but not written (which would refuse every save).
TEST_F(PrefsStoreTest, StoresOfANewerFormatAreKeptAside) {
  {
    auto store = PrefsStore::Open(path_);
    ASSERT_NE(store, nullptr);
    store->SetInt("totalcoins", 400);
  }
  // With a log still beside it the main file would lack the newest pages, and the copy taken next
  // would not be a whole store.
  ASSERT_FALSE(fs::exists(path_ + "-wal")) << "closing should have folded the log in";
  const std::string whole = ReadBytes(path_);
  ASSERT_GE(whole.size(), 100u);
  // Bytes 18 and 19 of the header: the format versions needed to write and to read the file.
  for (const size_t at : {size_t{18}, size_t{19}}) {
    SCOPED_TRACE(at);
    fs::remove(path_);
    std::string newer = whole;
    // SQLite uses 1 and 2 here, so 3 stands for a format it does not know yet.
    newer[at] = 3;
    WriteBytes(path_, newer);
    OpenDamaged(newer);
  }
}

TEST_F(PrefsStoreTest, TruncatedStoreIsKeptAside) {
  {
    auto store = PrefsStore::Open(path_);
    ASSERT_NE(store, nullptr);
    // The texts alone take 200 times 100 bytes, which is 20000 and so more than the four pages of
    // 4096 bytes needed below.
    for (int i = 0; i < 200; ++i)
      store->SetString("key" + std::to_string(i),
                       std::string(100, static_cast<char>('a' + i % 26)));
  }
  ASSERT_FALSE(fs::exists(path_ + "-wal")) << "closing should have folded the log in";
  const std::string whole = ReadBytes(path_);
  const size_t page = 4096;
  ASSERT_GE(whole.size(), 4 * page);
  // Cuts inside the header, after the first page, near the middle and one page before the end. The
  // middle is rounded down to whole pages: 7 pages, 28672 bytes, would be cut to 12288, which is
  // 3.
  for (size_t size : {size_t{50}, page, whole.size() / 2 / page * page, whole.size() - page}) {
    SCOPED_TRACE(size);
    // The store left by the previous round goes with its companions, so that no old log is paired
    // with the cut file.
    fs::remove(path_);
    fs::remove(path_ + "-wal");
    fs::remove(path_ + "-shm");
    WriteBytes(path_, whole.substr(0, size));
    OpenDamaged(whole.substr(0, size));
  }
}

TEST_F(PrefsStoreTest, OtherDatabasesAreKeptAsideUntouched) {
  const std::vector<std::string> schemas = {
      "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);",
      "CREATE TABLE kv(key, value); INSERT INTO kv VALUES('k', 1);",
      "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('x', 3);",
  };
  for (const std::string& sql : schemas) {
    SCOPED_TRACE(sql);
    fs::remove(path_);
    Exec(path_, sql);
    // The file is valid SQLite but not this store's. It must be recognised before anything is
    // written, as the kept bytes are compared with those from before the opening.
    OpenDamaged(ReadBytes(path_));
  }
}

TEST_F(PrefsStoreTest, DamagedFileKeepsItsCompanions) {
  const std::string main = Garbage(4096, 3);
  const std::map<std::string, std::string> companions = {
      {"-wal", Garbage(5000, 4)}, {"-shm", Garbage(32768, 5)}, {"-journal", Garbage(600, 6)}};
  WriteBytes(path_, main);
  for (const auto& [suffix, bytes] : companions) WriteBytes(path_ + suffix, bytes);
  const std::string kept = OpenDamaged(main);
  ASSERT_FALSE(kept.empty());
  // The companions take the kept file's new name with their old endings, which is how SQLite finds
  // them beside it.
  for (const auto& [suffix, bytes] : companions)
    EXPECT_TRUE(SameBytes(ReadBytes(kept + suffix), bytes)) << suffix;
  // A journal left at the old path could be rolled back into the fresh store that now has this
  // name.
  EXPECT_FALSE(fs::exists(path_ + "-journal"));
}

TEST_F(PrefsStoreTest, FolderInPlaceOfTheFileIsKeptAside) {
  fs::create_directory(path_);
  WriteBytes(path_ + "/inside", "keep me");
  LogCapture log;
  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  store->SetInt("a", 1);
  const std::vector<std::string> kept = Kept();
  ASSERT_EQ(kept.size(), 1u);
  // The folder is moved with its contents, not emptied to make room.
  EXPECT_EQ(ReadBytes(kept[0] + "/inside"), "keep me");
  EXPECT_TRUE(log.Contains(kept[0]));
}

// Runs `body` in a child that, when the tests run as root, gives up root first so that file
// permissions apply to it. Returns the child's exit code.
template <typename Body>
int RunAsUser(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    // The group has to change while the process is still root; afterwards it may not.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // 200 marks a child that did not end by itself, for example through a signal, and stays apart
  // from the codes the bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST_F(PrefsStoreTest, NoStoreWhereNothingCanBeWritten) {
  LogCapture log;
  // The folder above is missing. The store does not create it, so opening fails and the log names
  // the path.
  const std::string missing = dir_ + "/missing/prefs.sqlite";
  EXPECT_EQ(PrefsStore::Open(missing), nullptr);
  EXPECT_TRUE(log.Contains("cannot open " + missing));

  WriteBytes(dir_ + "/file", "x");
  const std::string underFile = dir_ + "/file/prefs.sqlite";
  EXPECT_EQ(PrefsStore::Open(underFile), nullptr);
  EXPECT_TRUE(log.Contains("cannot open " + underFile));
  EXPECT_EQ(ReadBytes(dir_ + "/file"), "x");
}

TEST_F(PrefsStoreTest, NoStoreInReadOnlyPlaces) {
  // The child may be another user, and a folder from mkdtemp lets in only its owner.
  fs::permissions(dir_, fs::perms::all);
  const std::string locked = dir_ + "/locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  // A store the player can read but not write: a folder they own is open, the file is not.
  const std::string open = dir_ + "/open";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  {
    auto store = PrefsStore::Open(open + "/prefs.sqlite");
    ASSERT_NE(store, nullptr);
    store->SetInt("a", 1);
  }
  fs::permissions(open + "/prefs.sqlite",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = ReadBytes(open + "/prefs.sqlite");
  for (const std::string& path : {locked + "/prefs.sqlite", open + "/prefs.sqlite"}) {
    SCOPED_TRACE(path);
    // The child's memory and log are its own, so what it saw comes back as an exit code.
    const int code = RunAsUser([&path] {
      LogCapture log;
      Log::SetQuiet(true);
      if (PrefsStore::Open(path) != nullptr) return 1;
      return log.Contains("cannot open " + path) ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: a store was opened, 2: no log line names the path";
  }
  // A store that is merely read-only is not damaged, so it stays where it is, byte for byte.
  EXPECT_TRUE(SameBytes(ReadBytes(open + "/prefs.sqlite"), before));
  EXPECT_TRUE(Kept().empty());
}

// Ways the disk refuses a save, each switched on and off again by a test.
class Refusal {
 public:
  virtual ~Refusal() = default;
  virtual void Start(const std::string& path) = 0;
  virtual void Stop() = 0;
};

// Another program holds the write lock.
class HeldLock : public Refusal {
 public:
  void Start(const std::string& path) override {
    ASSERT_EQ(sqlite3_open(path.c_str(), &other_), SQLITE_OK);
    // Takes the write lock at once and not at the first change, so the store's saves are refused
    // from here on while reading still works.
    ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void Stop() override {
    sqlite3_exec(other_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other_);
  }

 private:
  sqlite3* other_ = nullptr;
};

// No file may grow: what a full disk looks like to the game.
class FullDisk : public Refusal {
 public:
  void Start(const std::string&) override {
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
    // Passing the limit raises SIGXFSZ, which would end the test program. When the signal is
    // ignored, the write just fails, as on a full disk.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // in Stop without special rights.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  }
  void Stop() override {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

// A save the disk refuses is tried again, told (log with file and SQLite's error, and the
// handler), and kept in memory: reads give it, and the next write that succeeds takes it along.
TEST_F(PrefsStoreTest, RefusedSavesWaitInMemoryAndGoWithTheNextWrite) {
  HeldLock heldLock;
  FullDisk fullDisk;
  for (Refusal* refusal : std::initializer_list<Refusal*>{&heldLock, &fullDisk}) {
    SCOPED_TRACE(refusal == &heldLock ? "a held lock" : "a full disk");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      // Short waits, so that each refused save gives up quickly while the lock is held for the
      // whole block.
      auto store = PrefsStore::Open(path_, {.busyTimeoutMs = 50, .attempts = 3, .pauseMs = 5});
      ASSERT_NE(store, nullptr);
      std::vector<std::string> told;
      store->SetSaveFailedHandler([&told](const std::string& why) { told.push_back(why); });
      EXPECT_EQ(store->AddInt("totalcoins", 200), 200);
      store->SetInt("volume", 1);

      refusal->Start(path_);
      LogCapture log;
      // The sum builds on the 200 already saved and is right although it reaches only memory.
      EXPECT_EQ(store->AddInt("totalcoins", 200), 400);
      store->SetString("name", "Ann");
      EXPECT_EQ(store->GetInt("totalcoins"), 400);
      EXPECT_EQ(store->GetString("name", ""), "Ann");
      EXPECT_TRUE(store->HasKey("name"));
      EXPECT_TRUE(store->HasUnsaved());
      // Two saves were refused and the handler was called once for each, not once for each
      // attempt.
      ASSERT_EQ(told.size(), 2u);
      EXPECT_FALSE(store->SaveError().empty());
      EXPECT_EQ(told[0], store->SaveError());
      EXPECT_TRUE(log.Contains("could not save \"totalcoins\" in " + path_ + ": " + told[0]));
      const std::vector<PrefsStore::Entry> memory = {
          {"name", "Ann"}, {"totalcoins", 400}, {"volume", 1}};
      // The listing lays the waiting values over those on disk and keeps the order of the keys.
      EXPECT_EQ(store->All(), memory);
      EXPECT_FALSE(store->Flush());
      refusal->Stop();

      // A save of a different key is enough to take the waiting ones along. Afterwards nothing is
      // unsaved and the old error is cleared.
      store->SetInt("volume", 2);
      EXPECT_FALSE(store->HasUnsaved());
      EXPECT_TRUE(store->SaveError().empty());
      EXPECT_TRUE(store->Flush());
      EXPECT_TRUE(log.Contains("values that waited in memory are on disk"));
    }
    // Read from the file by a new store, so values that had stayed in the first one's memory would
    // be missing here.
    auto reopened = PrefsStore::Open(path_);
    ASSERT_NE(reopened, nullptr);
    const std::vector<PrefsStore::Entry> saved = {
        {"name", "Ann"}, {"totalcoins", 400}, {"volume", 2}};
    EXPECT_EQ(reopened->All(), saved);
  }
}

// The lock of another program that lets go within the wait costs nothing.
TEST_F(PrefsStoreTest, ALockLetGoSoonIsWaitedFor) {
  // One try gives up before the 60 ms are over, but the tries together last longer, so the save
  // has to succeed through repetition.
  auto store = PrefsStore::Open(path_, {.busyTimeoutMs = 20, .attempts = 20, .pauseMs = 10});
  ASSERT_NE(store, nullptr);
  HeldLock lock;
  lock.Start(path_);
  // The lock object is used by one thread at a time: it is started before this thread exists and
  // not touched again until the join.
  std::thread letGo([&lock] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    lock.Stop();
  });
  store->SetInt("volume", 3);
  letGo.join();
  EXPECT_FALSE(store->HasUnsaved());
  EXPECT_EQ(PrefsStore::Open(path_)->GetInt("volume"), 3);
}

// Adds from two writers at once all count: each is one statement, not a read and a write.
TEST_F(PrefsStoreTest, AddsFromTwoWritersAllCount) {
  // Creates the file and closes it again, so the two writers start on a finished store and do not
  // race to set it up.
  ASSERT_NE(PrefsStore::Open(path_), nullptr);
  constexpr int kAdds = 150;
  auto writer = [this] {
    // Each thread opens its own store, so the two meet only in the file, as two programs would.
    auto store = PrefsStore::Open(path_);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < kAdds; ++i) store->AddInt("totalcoins", 1);
    EXPECT_FALSE(store->HasUnsaved());
  };
  std::thread a(writer), b(writer);
  a.join();
  b.join();
  // 2 times 150 adds of 1 must give 300; any add that overwrote another's result would leave less.
  EXPECT_EQ(PrefsStore::Open(path_)->GetInt("totalcoins"), 2 * kAdds);
}

TEST_F(PrefsStoreTest, AddsStopAtTheIntegersLimits) {
  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  // 2147483600 plus 200 is 2147483800, above the largest int of 2147483647. The sum stops at that
  // limit and does not wrap around to a negative number.
  store->SetInt("totalcoins", 2147483600);
  EXPECT_EQ(store->AddInt("totalcoins", 200), INT_MAX);
  EXPECT_EQ(store->AddInt("totalcoins", 200), INT_MAX);
  EXPECT_EQ(store->AddInt("totalcoins", -INT_MAX), 0);
  store->SetInt("debt", INT_MIN + 5);
  EXPECT_EQ(store->AddInt("debt", -100), INT_MIN);
  // A missing key counts as 0, so the first add gives the added number itself.
  EXPECT_EQ(store->AddInt("fresh", -7), -7);
  // The default of -1 tells a saved 0 from a missing key.
  EXPECT_EQ(PrefsStore::Open(path_)->GetInt("totalcoins", -1), 0);
}

// A key that holds something other than what the game keeps there reads as the default; the
// log says once which key and what it held.
TEST_F(PrefsStoreTest, WrongKindsAreToldOnceAndAddsStartFromZero) {
  ASSERT_NE(PrefsStore::Open(path_), nullptr);
  // One key for each way to be wrong: text, fraction and blob where a number is expected, a number
  // where a text is, and 4294967296, which does not fit an int.
  Exec(path_,
       "INSERT INTO kv VALUES('totalcoins', 'lots'), ('volume', 2.5), ('guns2', x'0102'), "
       "('name', 7), ('huge', 4294967296)");
  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  LogCapture log;
  EXPECT_EQ(store->GetInt("volume", 9), 9);
  // The same question again, to show that the log line further down is written just once.
  EXPECT_EQ(store->GetInt("volume", 9), 9);
  EXPECT_EQ(store->GetInt("guns2"), 0);
  EXPECT_EQ(store->GetInt("huge", -1), -1);
  EXPECT_EQ(store->GetString("name", "none"), "none");
  // The text "lots" counts as 0, so the first add gives 200 and replaces it; the second finds a
  // proper number and gives 400.
  EXPECT_EQ(store->AddInt("totalcoins", 200), 200);
  EXPECT_EQ(store->AddInt("totalcoins", 200), 400);
  EXPECT_EQ(log.Count("\"volume\" in " + path_ + " holds the real number 2.5"), 1);
  EXPECT_EQ(log.Count("\"guns2\" in " + path_ + " holds a blob of 2 bytes"), 1);
  EXPECT_EQ(log.Count("\"huge\" in " + path_ + " holds the integer 4294967296"), 1);
  EXPECT_EQ(log.Count("\"name\" in " + path_ + " holds the integer 7 where a text is kept"), 1);
  EXPECT_EQ(log.Count("\"totalcoins\" in " + path_ + " holds the text \"lots\""), 1);
}

TEST_F(PrefsStoreTest, SaveAfterTheFileWasMovedIsReported) {
  auto store = PrefsStore::Open(path_);
  ASSERT_NE(store, nullptr);
  store->SetInt("a", 1);
  // The open store still holds the moved file, so a write could succeed there and be absent at the
  // path the game will open next. The save has to be reported as failed.
  fs::rename(path_, dir_ + "/elsewhere.sqlite");
  LogCapture log;
  store->SetInt("a", 2);
  EXPECT_TRUE(log.Contains("could not save \"a\""));
  EXPECT_TRUE(log.Contains(path_));
}

}  // namespace
}  // namespace platform
