#pragma once

#include <string>
#include <vector>

namespace e2e {

// One run of the game program: its exit code and what it printed.
struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::vector<std::string> OutLines() const;
};

// Runs the game program with `args` (no shell), waiting at most `timeoutSeconds`.
RunResult RunSniper(const std::vector<std::string>& args, int timeoutSeconds = 120);

// A fresh, empty data folder for one test.
std::string FreshDataDir(const std::string& name);

// Writes an input script of `lines` as `name` in `folder`; its path.
std::string WriteScript(const std::string& folder, const std::string& name,
                        const std::string& lines);

}  // namespace e2e
