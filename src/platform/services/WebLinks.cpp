/*
 * Checks web addresses and passes accepted ones to a desktop opener process or to a list kept in
 * memory. Both Open methods call Refuse first, so a refused address reaches neither. The desktop
 * variant remembers the processes it started and collects ended ones at the next Open and on
 * destruction, without waiting for those still running.
 */
#include "platform/services/WebLinks.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view kScheme = "https://";

bool Refuse(const std::string& address) {
  if (WebLinks::Acceptable(address)) return false;
  Log::Line("Web link refused (only plain https:// addresses open): \"" + address + "\"");
  return true;
}

}  // namespace

bool WebLinks::Acceptable(std::string_view address) {
  if (!address.starts_with(kScheme) || address.size() == kScheme.size()) return false;
  const char host = address[kScheme.size()];
  if (host == '/' || host == '.' || host == '-') return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // count as control characters.
    return u <= 0x20 || u == 0x7f;
  });
}

DesktopWebLinks::DesktopWebLinks(std::string opener) : opener_(std::move(opener)) {}

DesktopWebLinks::~DesktopWebLinks() {
  ReapFinished();
}

void DesktopWebLinks::ReapFinished() {
  std::erase_if(running_, [](int pid) {
    int status = 0;
    // 0 means the process still runs, so its id stays; an ended process, or an error, drops the
    // id.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

bool DesktopWebLinks::Open(const std::string& address) {
  ReapFinished();
  if (Refuse(address)) return false;
  std::string program = opener_;
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    Log::Line("Web link: cannot start " + opener_ + " for " + address + ": " +
              std::strerror(error));
    return false;
  }
  running_.push_back(pid);
  Log::Line("Web link: opening " + address);
  return true;
}

bool LoggedWebLinks::Open(const std::string& address) {
  if (Refuse(address)) return false;
  opened_.push_back(address);
  Log::Line("Web link (not opened in this run): " + address);
  return true;
}

}  // namespace platform
