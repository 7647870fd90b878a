/*
 * Runs the game program as a child process and hands its exit code and printed text back to the
 * tests. RunSniper sends the child's output and errors to two files, waits until it ends or the
 * time limit passes, and only then reads the files and deletes their folder. The other functions
 * prepare folders and scripts before a run or split its output afterwards.
 */
#include "e2e/Run.h"
#include "support/TestFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {
std::string ReadAll(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}
}  // namespace

// A closing newline adds no empty line, so back() is the last line printed; a run that printed
// nothing gives an empty list.
std::vector<std::string> RunResult::OutLines() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string WriteScript(const std::string& folder, const std::string& name,
                        const std::string& lines) {
  const std::string path = folder + "/" + name;
  std::ofstream(path) << lines;
  return path;
}

std::string FreshDataDir(const std::string& name) {
  return support::FreshTestFolder("sniper-e2e-" + name).string();
}

RunResult RunSniper(const std::vector<std::string>& args, int timeoutSeconds) {
  const std::string base = FreshDataDir("io");
  const std::string outPath = base + "/stdout";
  const std::string errPath = base + "/stderr";
  std::vector<std::string> argv{SNIPER_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> cargs;
    for (std::string& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    execv(cargs[0], cargs.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers the child
    // copied from the test program.
    _exit(127);
  }
  RunResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.err = "timed out\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A child killed by a signal has no exit code, so the field keeps its initial value.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadAll(outPath);
  // Appended, so that "timed out" stays in front of the log.
  result.err += ReadAll(errPath);
  std::filesystem::remove_all(base);
  return result;
}

}  // namespace e2e
