// The game killed at random moments of a paying hunt, again and again on one data folder: the
// store must open every time, and every payout the game said it made must be on disk.
// SNIPER_CRASHLOOP_CYCLES sets how many kills (scripts/crashloop.sh runs it longer).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Run.h"
#include "level/PrefsKeys.h"
#include "platform/core/Log.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int Cycles() {
  const char* text = std::getenv("SNIPER_CRASHLOOP_CYCLES");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 30;
}

// Starts a hunt with its standard error in `errPath`.
pid_t StartHunt(const std::string& data, const std::string& errPath) {
  std::vector<std::string> argv{SNIPER_EXE,   "--headless", "--mode", "jungle", "--level",
                                "1",          "--scene",    "1",      "--bot",  "--until-quit",
                                "--data-dir", data};
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, 1);
    dup2(err, 2);
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    execv(cargs[0], cargs.data());
    _exit(127);
  }
  return pid;
}

// Waits up to `limit` for the hunt to end by itself; true when it did, with its status.
bool WaitFor(pid_t pid, std::chrono::milliseconds limit, int* status) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    if (waitpid(pid, status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The balances the game said it had paid out to, in order.
std::vector<int> Acknowledged(const std::string& errPath) {
  static const std::regex kPaid(R"(LevelComplete: 200 coins paid, totalcoins (\d+))");
  std::ifstream in(errPath);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<int> paid;
  for (std::sregex_iterator it(text.begin(), text.end(), kPaid), end; it != end; ++it)
    paid.push_back(std::stoi((*it)[1]));
  return paid;
}

TEST(CrashLoopTest, KillsAtRandomMomentsOfAPayingHuntLoseNoAcknowledgedPayout) {
  const std::string data = e2e::FreshDataDir("crashloop");
  const std::string errPath = data + "/hunt.err";
  const std::string store = platform::DataDirectory::PrefsPath(data);
  platform::Log::SetQuiet(true);

  // A whole hunt first: it pays, and its length sets the window the kills fall in.
  const auto started = Clock::now();
  int status = 0;
  ASSERT_TRUE(WaitFor(StartHunt(data, errPath), std::chrono::seconds(120), &status));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto huntMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  ASSERT_EQ(Acknowledged(errPath), std::vector<int>{200});
  int coins = platform::PrefsStore::Open(store)->GetInt(PrefsKeys::totalcoins, -1);
  ASSERT_EQ(coins, 200);

  std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
  std::uniform_int_distribution<long> moment(0, huntMs.count() * 11 / 10);
  const int cycles = Cycles();
  int killed = 0, acknowledged = 0, unacknowledged = 0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    const pid_t pid = StartHunt(data, errPath);
    if (!WaitFor(pid, std::chrono::milliseconds(moment(random)), &status)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ++killed;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the hunt failed by itself";
    }
    const std::vector<int> paid = Acknowledged(errPath);
    ASSERT_LE(paid.size(), 1u);
    auto opened = platform::PrefsStore::Open(store);
    ASSERT_NE(opened, nullptr) << "the store does not open after the kill";
    const int now = opened->GetInt(PrefsKeys::totalcoins, -1);
    if (!paid.empty()) {
      ASSERT_EQ(paid[0], coins + 200);
      ASSERT_EQ(now, paid[0]) << "an acknowledged payout is not on disk";
      ++acknowledged;
    } else {
      // Killed between the save and the line that tells of it, or before the save.
      ASSERT_TRUE(now == coins || now == coins + 200) << now << " after " << coins;
      if (now != coins) ++unacknowledged;
    }
    coins = now;
  }
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_EQ(entry.path().filename().string().find(".damaged-"), std::string::npos)
        << "a store was found damaged: " << entry.path();
  platform::Log::SetQuiet(false);
  std::cout << "crash loop: " << cycles << " cycles, " << killed << " killed mid-run, "
            << acknowledged << " payouts acknowledged and on disk, " << unacknowledged
            << " saved before their line, hunt " << huntMs.count() << " ms, " << coins
            << " coins\n";
  fs::remove_all(data);
}

}  // namespace
