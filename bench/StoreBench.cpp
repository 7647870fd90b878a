// Saved-preferences store: how long a durable save takes, how many fit in a second, and reads.
// Saves are timed one by one so the median (p50_us) is reported, not only the mean.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sqlite3.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

// A folder on a real disk: tmpfs and ramfs accept fsync without writing anything, which would
// make every save look free.
class BenchFolder {
 public:
  static const std::string& Get() {
    static BenchFolder folder;
    return folder.path_;
  }

 private:
  BenchFolder() {
    fs::path base = "/tmp";
    if (OnMemory(base.string())) {
      std::error_code ec;
      base = fs::read_symlink("/proc/self/exe", ec).parent_path();
      if (ec || base.empty()) base = fs::current_path();
    }
    std::string pattern = (base / "store-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror(pattern.c_str());
      std::exit(1);
    }
    path_ = pattern;
    struct statfs info {};
    statfs(path_.c_str(), &info);
    std::fprintf(stderr, "store bench folder: %s (filesystem magic 0x%lx)\n", path_.c_str(),
                 static_cast<unsigned long>(info.f_type));
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  static bool OnMemory(const std::string& dir) {
    struct statfs info {};
    if (statfs(dir.c_str(), &info) != 0) return true;
    return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
  }

  std::string path_;
};

std::string FreshPath(const std::string& name) {
  const std::string path = BenchFolder::Get() + "/" + name + ".sqlite";
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  return path;
}

// Times each call of `save` and reports the median and tail as counters.
template <typename Save>
void TimeSaves(benchmark::State& state, Save save) {
  std::vector<double> micros;
  micros.reserve(1 << 16);
  int i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    save(i++);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&micros](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.5);
  state.counters["p90_us"] = at(0.9);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
  state.SetItemsProcessed(state.iterations());
}

// One key overwritten (a volume slider) or a spread of keys (a settings screen).
void BM_StoreSetInt(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  auto store = platform::PrefsStore::Open(FreshPath("setint"));
  if (!store) return state.SkipWithError("cannot open the store");
  const int keys = static_cast<int>(state.range(0));
  std::vector<std::string> names;
  for (int k = 0; k < keys; ++k) names.push_back("settings.key" + std::to_string(k));
  TimeSaves(state, [&](int i) { store->SetInt(names[i % keys], i); });
}
BENCHMARK(BM_StoreSetInt)->Arg(1)->Arg(256)->UseRealTime()->MinTime(3.0);

void BM_StoreSetString(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  auto store = platform::PrefsStore::Open(FreshPath("setstring"));
  if (!store) return state.SkipWithError("cannot open the store");
  // A save of the very same text changes no page and never reaches the disk; vary it.
  std::string text(static_cast<size_t>(state.range(0)), 'n');
  TimeSaves(state, [&](int i) {
    text[0] = static_cast<char>('a' + i % 26);
    store->SetString("player.name", text);
  });
}
BENCHMARK(BM_StoreSetString)->Arg(16)->Arg(4096)->UseRealTime()->MinTime(2.0);

void BM_StoreGetInt(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  auto store = platform::PrefsStore::Open(FreshPath("getint"));
  if (!store) return state.SkipWithError("cannot open the store");
  constexpr int kKeys = 256;
  std::vector<std::string> names;
  for (int k = 0; k < kKeys; ++k) {
    names.push_back("settings.key" + std::to_string(k));
    store->SetInt(names.back(), k);
  }
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt(names[i++ % kKeys], -1));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreGetInt);

// The same upsert on a bare connection, at synchronous FULL (2, what the store uses) and
// NORMAL (1, safe from a crash of the game but not from a power cut), to show what the
// stronger setting costs.
void BM_BareUpsert(benchmark::State& state) {
  sqlite3* db = nullptr;
  if (sqlite3_open(FreshPath("bare").c_str(), &db) != SQLITE_OK)
    return state.SkipWithError("cannot open");
  const std::string setup =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=" + std::to_string(state.range(0)) +
      "; CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID";
  sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* put = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO kv(key, value) VALUES('settings.volume', ?1) ON CONFLICT(key) "
                     "DO UPDATE SET value = excluded.value",
                     -1, &put, nullptr);
  TimeSaves(state, [&](int i) {
    sqlite3_bind_int(put, 1, i);
    if (sqlite3_step(put) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(put);
  });
  state.SetLabel(state.range(0) == 2 ? "synchronous=FULL" : "synchronous=NORMAL");
  sqlite3_finalize(put);
  sqlite3_close(db);
}
BENCHMARK(BM_BareUpsert)->Arg(2)->Arg(1)->UseRealTime()->MinTime(3.0);

// The floor under any durable save on this disk: rewrite one page and wait for it.
void BM_DiskSyncFloor(benchmark::State& state) {
  const std::string path = FreshPath("floor");
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return state.SkipWithError("cannot open");
  std::vector<char> page(4096, 'p');
  if (pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) || fsync(fd))
    return state.SkipWithError("cannot write");
  TimeSaves(state, [&](int i) {
    page[0] = static_cast<char>(i);
    if (pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) ||
        fdatasync(fd) != 0)
      state.SkipWithError("write failed");
  });
  close(fd);
}
BENCHMARK(BM_DiskSyncFloor)->UseRealTime()->MinTime(2.0);

// A durable save and the disk's own floor taken in turns in one loop, so both meet the same
// disk at the same moment: the median of each and their ratio (the store's overhead).
void BM_StoreSaveBesideSyncFloor(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  auto store = platform::PrefsStore::Open(FreshPath("beside"));
  if (!store) return state.SkipWithError("cannot open the store");
  const std::string floorPath = FreshPath("beside-floor");
  const int fd = open(floorPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return state.SkipWithError("cannot open");
  std::vector<char> page(4096, 'p');
  if (pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) || fsync(fd))
    return state.SkipWithError("cannot write");
  std::vector<double> saves, floors;
  int i = 0;
  const auto micros = [](auto from) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from)
        .count();
  };
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    store->SetInt("settings.volume", i);
    saves.push_back(micros(start));
    start = std::chrono::steady_clock::now();
    page[0] = static_cast<char>(i++);
    if (pwrite(fd, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) ||
        fdatasync(fd) != 0)
      state.SkipWithError("write failed");
    floors.push_back(micros(start));
  }
  close(fd);
  std::sort(saves.begin(), saves.end());
  std::sort(floors.begin(), floors.end());
  if (saves.empty()) return;
  const double save = saves[saves.size() / 2], floor = floors[floors.size() / 2];
  state.counters["save_p50_us"] = save;
  state.counters["floor_p50_us"] = floor;
  state.counters["ratio"] = floor > 0 ? save / floor : 0;
}
BENCHMARK(BM_StoreSaveBesideSyncFloor)->UseRealTime()->MinTime(3.0);

}  // namespace
