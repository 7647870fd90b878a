/*
 * Names a folder after the prefix, the process and any running test, and recreates it empty in the
 * system's temporary directory.
 */
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace support {

std::filesystem::path FreshTestFolder(const std::string& prefix) {
  std::string name = prefix + "-" + std::to_string(getpid());
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("-") + test->test_suite_name() + "-" + test->name();
  // Parameterised test names carry slashes.
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
  // A second call with the same prefix in one test also empties the first call's folder.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace support
