// Saved progress under trouble, through the game program: a second copy on the same data
// folder, and a hunt whose saves the disk refuses.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/Run.h"
#include "platform/store/DataDirectory.h"

namespace {

using e2e::RunSniper;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SavedProgressTest, ASecondCopyOnOneDataFolderIsRefused) {
  const std::string data = e2e::FreshDataDir("second-copy");
  std::string error;
  const auto first = platform::DataDirectoryLock::Acquire(data, &error);
  ASSERT_NE(first, nullptr) << error;
  const e2e::RunResult r = RunSniper({"--headless", "--frames", "2", "--data-dir", data});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("sniper: another copy of the game is already using the data folder " + data +
                       " (process " + std::to_string(getpid()) + ")"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::ifstream(data + "/prefs.sqlite")) << "the second copy touched the store";
}

// Another program holds the store's write lock for the whole hunt: the level is still paid in
// memory and shown, the player is told, and the run ends saying what was not saved.
TEST(SavedProgressTest, AHuntWhoseSavesAreRefusedSaysSoAndFails) {
  const std::string data = e2e::FreshDataDir("refused-saves");
  ASSERT_EQ(RunSniper({"--headless", "--frames", "1", "--data-dir", data}).exitCode, 0);
  const std::string store = data + "/prefs.sqlite";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const e2e::RunResult r =
      RunSniper({"--headless", "--mode", "jungle", "--level", "1", "--scene", "1", "--bot",
                 "--until-quit", "--dump-prefs", "--data-dir", data});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find("sniper: progress could not be saved in " + store + ": database is locked"),
            std::string::npos)
      << r.err;
  ASSERT_FALSE(r.OutLines().empty());
  EXPECT_EQ(nlohmann::json::parse(r.OutLines().back()).value("totalcoins", 0), 200);
  const std::string log = ReadFile(data + "/sniper.log");
  EXPECT_NE(log.find("prefs: could not save \"totalcoins\" in " + store + ": database is locked"),
            std::string::npos);
  EXPECT_NE(log.find("Notice: Progress could not be saved: database is locked"), std::string::npos);
}

}  // namespace
