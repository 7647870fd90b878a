#pragma once

#include <filesystem>
#include <string>

namespace support {

// A fresh, empty folder for one test's saved progress and logs. Its name carries the process
// id and the running test's name, so suites run side by side (several checkouts on one
// machine, or ctest's parallel jobs) never share or delete each other's folders.
std::filesystem::path FreshTestFolder(const std::string& prefix);

}  // namespace support
