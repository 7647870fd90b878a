// The store pages' links: only plain https addresses open, each handed to the desktop's
// opener as its one argument with no shell between; runs without a desktop only log them.

#include "platform/services/WebLinks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform {
namespace {

TEST(WebLinksTest, OnlyPlainHttpsAddressesAreAcceptable) {
  const std::pair<const char*, bool> cases[] = {
      {"https://play.example.com/store/apps/details?id=com.sniperridge.hunt&hl=en", true},
      {"https://example.com", true},
      {"http://example.com", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://-oProxyCommand=x", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"HTTPS://example.com", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const auto& [address, ok] : cases) EXPECT_EQ(WebLinks::Acceptable(address), ok) << address;
}

// The opener is a small script that writes down how many arguments it got and the first.
TEST(WebLinksTest, TheDesktopOpenerGetsTheAddressAsItsOneArgument) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "sniper-weblinks-opener";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path opener = dir / "opener";
  const std::filesystem::path seen = dir / "seen";
  {
    std::ofstream out(opener);
    out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << seen.string() << ".part'\nmv '"
        << seen.string() << ".part' '" << seen.string() << "'\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // Shell words in the address stay its own letters.
  const std::string address = "https://example.com/a?x=$(touch%20pwned)&y=`id`;z=1";
  {
    DesktopWebLinks links(opener.string());
    EXPECT_FALSE(links.Open("http://example.com"));
    ASSERT_TRUE(links.Open(address));
    for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(seen);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1|" + address);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_FALSE(DesktopWebLinks((dir / "no such opener").string()).Open(address));
  std::filesystem::remove_all(dir);
}

TEST(WebLinksTest, LoggedLinksKeepWhatWouldHaveOpened) {
  LoggedWebLinks links;
  EXPECT_TRUE(links.Open("https://example.com/a"));
  EXPECT_FALSE(links.Open("javascript:alert(1)"));
  EXPECT_EQ(links.opened(), std::vector<std::string>{"https://example.com/a"});
}

}  // namespace
}  // namespace platform
