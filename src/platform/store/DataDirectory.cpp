/*
 * Chooses the folder for saved data, prepares it, and locks it against a second running copy.
 * Resolve only works out a path, and Ensure reports an empty one as an error. The folder must
 * exist before Acquire can make the lock file in it, so Ensure comes first. The lock lives on the
 * file descriptor owned by the returned object, and goes when that object is destroyed.
 */
#include "platform/store/DataDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {
namespace {

constexpr char kGameFolder[] = "sniper-ridge";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// "/data/" and "/data" name one folder; the game's folder goes below it with one slash.
std::string Below(std::string parent, const char* child) {
  while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  // The root keeps its slash in the loop above, so "/" gives "/child", not "//child". The parent
  // must not be empty, since back() needs a character.
  if (parent.back() != '/') parent += '/';
  return parent + child;
}

std::string HomeDirectory() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  // Services and some launchers start the game without HOME; the account still has one.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the account has no entry; only a null found tells. pw_dir
  // points into buffer, so it is returned as a copy.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return {};
}

}  // namespace

std::string DataDirectory::Resolve(const std::string& flagValue) {
  if (!flagValue.empty()) return flagValue;
  std::string fromEnv = Env("SNIPER_DATA_DIR");
  if (!fromEnv.empty()) return fromEnv;
  // A relative XDG_DATA_HOME is invalid by the desktop rules and would follow the working folder.
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return Below(xdg, kGameFolder);
  std::string home = HomeDirectory();
  if (home.empty()) return {};
  return Below(Below(home, ".local/share"), kGameFolder);
}

bool DataDirectory::Ensure(const std::string& dir, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (dir.empty()) return fail("no data directory: neither --data-dir nor HOME is set");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail("cannot create data directory " + dir + ": " + ec.message());
  if (!std::filesystem::is_directory(dir, ec))
    return fail("data directory " + dir + " exists but is not a directory");
  // Making files in a folder takes both write and search permission.
  if (access(dir.c_str(), W_OK | X_OK) != 0)
    return fail("data directory " + dir +
                " is not writable: " + std::error_code(errno, std::generic_category()).message());
  return true;
}

std::string DataDirectory::PrefsPath(const std::string& dir) {
  if (!dir.empty() && dir.back() == '/') return dir + kPrefsFileName;
  return dir + "/" + kPrefsFileName;
}

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::Acquire(const std::string& dir,
                                                              std::string* error) {
  const std::string path = Below(dir, kLockFileName);
  // The file is opened without O_TRUNC because the lock is not held yet: truncating here would
  // wipe the holder's process id, which is read below.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error)
      *error = "cannot make the lock file " + path + ": " +
               std::error_code(errno, std::generic_category()).message();
    return nullptr;
  }
  // LOCK_NB makes a second copy fail at once instead of hanging until the first one exits.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since pread and close may overwrite errno.
    const int err = errno;
    char holder[32] = {};
    const ssize_t got = pread(fd, holder, sizeof holder - 1, 0);
    close(fd);
    if (error) {
      if (err != EWOULDBLOCK) {
        *error =
            "cannot lock " + path + ": " + std::error_code(err, std::generic_category()).message();
      } else {
        std::string pid(holder, got > 0 ? static_cast<size_t>(got) : 0);
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
        *error = "another copy of the game is already using the data folder " + dir +
                 (pid.empty() ? std::string() : " (process " + pid + ")") +
                 "; close it first, or give this copy its own --data-dir";
      }
    }
    return nullptr;
  }
  // The holder's process id, for the message a second copy shows.
  const std::string pid = std::to_string(getpid()) + "\n";
  // Emptied first so that a shorter id leaves no tail: "678" and a newline written over "12345"
  // would leave a stray 5 behind. If this fails the lock still holds; only the message suffers.
  if (ftruncate(fd, 0) == 0) {
    const ssize_t wrote = pwrite(fd, pid.data(), pid.size(), 0);
    (void)wrote;
  }
  return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(fd));
}

DataDirectoryLock::~DataDirectoryLock() {
  // Closing the descriptor releases the lock; the lock file stays in the folder.
  close(fd_);
}

}  // namespace platform
