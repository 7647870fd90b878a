// Every input kept in the fuzz corpora goes through its reader once more under the sanitizers:
// each must load or be refused cleanly, so what a fuzzer once found stays mended.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "targets/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

// Pairs a corpus folder with the reader entry point its files are fed to. The test runs once per
// pair: it reads each regular file of the folder whole and passes the bytes to the target, which
// has to return 0.
struct Corpus {
  const char* folder;
  int (*target)(const uint8_t*, size_t);
};

// googletest finds this by argument-dependent lookup and prints the folder instead of the struct's
// raw bytes.
void PrintTo(const Corpus& c, std::ostream* out) {
  *out << c.folder;
}

class CorpusReplayTest : public ::testing::TestWithParam<Corpus> {};

TEST_P(CorpusReplayTest, EveryKeptInputLoadsOrIsRefusedCleanly) {
  const fs::path folder = fs::path(SNIPER_FUZZ_CORPUS) / GetParam().folder;
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  // Directory order is unspecified; sorting keeps runs and their failure traces in one order.
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << "no seeds in " << folder;
  platform::Log::SetQuiet(true);
  for (const fs::path& input : inputs) {
    // Names the input in a failure reported below, since the loop goes on after one.
    SCOPED_TRACE(input.string());
    std::ifstream in(input, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(GetParam().target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
  }
  platform::Log::SetQuiet(false);
}

INSTANTIATE_TEST_SUITE_P(Readers, CorpusReplayTest,
                         ::testing::Values(Corpus{"scene_reader", fuzz::SceneReader},
                                           Corpus{"input_script", fuzz::InputScriptReader},
                                           Corpus{"prefs_store", fuzz::PrefsStoreOpen}),
                         [](const auto& info) { return std::string(info.param.folder); });

}  // namespace
