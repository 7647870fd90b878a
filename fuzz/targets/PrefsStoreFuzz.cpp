/*
 * Turns raw bytes into a store file with an optional write-ahead log, then opens it and checks
 * that it can be read, changed and saved. A second open must return the balance the first one
 * saved. Each input starts from an emptied folder.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"
#include "targets/Expect.h"
#include "targets/FuzzTargets.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWalMarker = "-wal-";

// In memory when it can be: every open syncs the file.
const fs::path& Folder() {
  // Set up once per process; the process id in the name keeps fuzzers running side by side out of
  // each other's files.
  static const fs::path folder = [] {
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    return base / ("sniper-fuzz-store-" + std::to_string(getpid()));
  }();
  return folder;
}

void Write(const fs::path& path, std::string_view bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the store opens the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int PrefsStoreOpen(const uint8_t* data, size_t size) {
  static const bool quiet = (platform::Log::SetQuiet(true), true);
  (void)quiet;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  // Removing the whole folder also clears side files such as "-wal", which would otherwise leak
  // into the next input.
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder());
  const fs::path path = Folder() / "prefs.sqlite";
  // "AB-wal-CD" becomes a file "AB" and a log "CD"; without the marker the whole input is the
  // file.
  const size_t split = bytes.find(kWalMarker);
  Write(path, bytes.substr(0, split));
  if (split != std::string_view::npos)
    Write(fs::path(path.string() + "-wal"), bytes.substr(split + kWalMarker.size()));

  // Whatever the file holds, the game gets a store it can use: the file's own, or a fresh one
  // with the damaged file kept aside.
  auto store = platform::PrefsStore::Open(path.string());
  if (!store) Broken("no store in a writable folder", path.string());
  for (const auto& entry : store->All()) (void)entry;
  const int coins = store->GetInt("totalcoins", 0);
  const int after = store->AddInt("totalcoins", 200);
  if (after < coins) Broken("an add that lowered the balance", std::to_string(after));
  store->SetString("M_time", "fuzz");
  if (store->HasUnsaved()) Broken("a save that failed", store->SaveError());
  // The first store is destroyed before reopening, so the value checked below cannot come from the
  // live object.
  store.reset();
  auto again = platform::PrefsStore::Open(path.string());
  if (!again || again->GetInt("totalcoins", -1) != after)
    Broken("a saved value lost on reopening", path.string());
  return 0;
}

}  // namespace fuzz
