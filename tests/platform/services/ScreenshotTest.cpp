/*
 * Checks the screenshot service for runs without a screen: a capture fails and leaves no file, and
 * the log tells of it once per service object.
 */
#include "platform/services/Screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"

namespace platform {
namespace {

TEST(NullScreenshotServiceTest, WritesNothingAndSaysSoOncePerService) {
  const std::string path = (std::filesystem::path(::testing::TempDir()) / "shot-null.png").string();
  // A file left by an earlier run would fail the exists check below.
  std::filesystem::remove(path);
  LogCapture log;
  NullScreenshotService shots;
  EXPECT_FALSE(shots.available());
  EXPECT_FALSE(shots.Capture(path, 1));
  EXPECT_FALSE(shots.Capture(path, 4));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"Screenshots: no screen in this run, nothing written"}));
  NullScreenshotService another;
  another.Capture(path, 1);
  EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
}  // namespace platform
