/*
 * Checks where the game keeps its data and that the folder can be used. The first part sets the
 * environment variables case by case and compares the folder chosen from the flag, the game's own
 * variable, the desktop's data folder and the home folder, in that order. The second part works in
 * a temporary folder and has missing folders created, then makes creation fail through a file in
 * the way and through missing permissions. The variables belong to the whole process, so the old
 * values are put back when the test ends.
 */
#include "platform/store/DataDirectory.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets the variables Resolve reads for one test and puts the old values back afterwards.
class ScopedEnv {
 public:
  ScopedEnv() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Copied, because the pointer from getenv may no longer hold once the variable is set again.
      // A missing variable is kept apart from an empty one.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~ScopedEnv() {
    // A variable that was not set before is removed again and not left behind as an empty text.
    for (size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i]);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }

  static constexpr const char* kNames[] = {"SNIPER_DATA_DIR", "XDG_DATA_HOME", "HOME"};

 private:
  std::vector<std::optional<std::string>> saved_;
};

std::string AccountHome() {
  // Reads the account database, not HOME, so the result does not depend on the variables the cases
  // change.
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(DataDirectoryTest, ResolveTakesTheFirstPlaceGiven) {
  using Var = std::optional<std::string>;
  const Var unset;
  struct Case {
    const char* name;
    std::string flag;
    // Each variable can be unset, empty or filled. The cases need all three, as an empty one must
    // be passed over just like a missing one.
    Var sniper, xdg, home;
    std::string expected;
  };
  const std::string homeDefault = "/home/p/.local/share/sniper-ridge";
  const std::vector<Case> cases = {
      {"flag wins over everything", "/flag", "/env", "/xdg", "/home/p", "/flag"},
      {"relative flag kept as given", "rel/dir", "/env", "/xdg", "/home/p", "rel/dir"},
      {"game variable next", "", "/env", "/xdg", "/home/p", "/env"},
      {"empty game variable skipped", "", "", "/xdg", "/home/p", "/xdg/sniper-ridge"},
      {"desktop data folder next", "", unset, "/xdg", "/home/p", "/xdg/sniper-ridge"},
      {"desktop folder with slashes", "", unset, "/xdg//", "/home/p", "/xdg/sniper-ridge"},
      {"desktop folder at the root", "", unset, "/", "/home/p", "/sniper-ridge"},
      {"home with a slash", "", unset, unset, "/home/p/", homeDefault},
      {"relative desktop folder ignored", "", unset, "xdg", "/home/p", homeDefault},
      {"empty desktop folder ignored", "", unset, "", "/home/p", homeDefault},
      {"home last", "", unset, unset, "/home/p", homeDefault},
      {"account home without HOME", "", unset, unset, unset,
       AccountHome() + "/.local/share/sniper-ridge"},
      {"account home for empty HOME", "", unset, unset, "",
       AccountHome() + "/.local/share/sniper-ridge"},
  };
  ScopedEnv env;
  for (const Case& c : cases) {
    ScopedEnv::Set("SNIPER_DATA_DIR", c.sniper);
    ScopedEnv::Set("XDG_DATA_HOME", c.xdg);
    ScopedEnv::Set("HOME", c.home);
    EXPECT_EQ(DataDirectory::Resolve(c.flag), c.expected) << c.name;
  }
}

TEST(DataDirectoryTest, PrefsPathJoinsOnce) {
  EXPECT_EQ(DataDirectory::PrefsPath("/data"), "/data/prefs.sqlite");
  EXPECT_EQ(DataDirectory::PrefsPath("/data/"), "/data/prefs.sqlite");
  EXPECT_EQ(DataDirectory::PrefsPath("rel"), "rel/prefs.sqlite");
}

class DataDirectoryEnsureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X letters, so this has to be a writable array and not
    // a pointer to a literal.
    char pattern[] = "/tmp/datadir-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error code form keeps a failed clean-up from throwing out of the test.
    fs::remove_all(root_, ec);
  }
  std::string root_;
};

TEST_F(DataDirectoryEnsureTest, CreatesMissingFoldersAndAcceptsExistingOnes) {
  const std::string dir = root_ + "/a/b/sniper-ridge";
  std::string error;
  ASSERT_TRUE(DataDirectory::Ensure(dir, &error)) << error;
  EXPECT_TRUE(fs::is_directory(dir));
  // A marker file: the second Ensure must accept the folder without emptying it.
  std::ofstream(dir + "/keep") << "x";
  EXPECT_TRUE(DataDirectory::Ensure(dir, &error)) << error;
  EXPECT_TRUE(fs::exists(dir + "/keep"));
  EXPECT_TRUE(DataDirectory::Ensure(dir, nullptr));
}

TEST_F(DataDirectoryEnsureTest, FailsNamingTheFolder) {
  std::ofstream(root_ + "/file") << "x";
  // First the path is itself a file, then it lies below one; neither can become a folder, and the
  // error has to name the path asked for.
  for (const std::string& dir : {root_ + "/file", root_ + "/file/sub"}) {
    std::string error;
    EXPECT_FALSE(DataDirectory::Ensure(dir, &error)) << dir;
    EXPECT_NE(error.find(dir), std::string::npos) << error;
    EXPECT_FALSE(DataDirectory::Ensure(dir, nullptr)) << dir;
  }
  std::ifstream in(root_ + "/file");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x");
  std::string error;
  EXPECT_FALSE(DataDirectory::Ensure("", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(DataDirectoryEnsureTest, FailsForAFolderThePlayerCannotWrite) {
  // mkdtemp opens the folder to its owner alone. Without this the child, once it is another user,
  // could not even reach the locked folder.
  fs::permissions(root_, fs::perms::all);
  const std::string locked = root_ + "/locked";
  fs::create_directory(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  // Root may write anywhere; the check runs in a child that gives root up first.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first, because a process that has given up root may no longer change it. Exit
    // code 100 means root could not be given up.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    std::string error;
    if (DataDirectory::Ensure(locked, &error)) _exit(1);
    if (error.find(locked) == std::string::npos) _exit(2);
    if (DataDirectory::Ensure(locked + "/sub", &error)) _exit(3);
    // Codes 1 to 4 tell which check failed. _exit ends the child at once, so it does not run on
    // into the parent's remaining tests.
    _exit(error.find(locked + "/sub") == std::string::npos ? 4 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
