#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Opens web addresses the scenes name (store pages), reached through Engine::webLinks().
/// Only plain https:// addresses are opened; anything else is refused and logged.
class WebLinks {
 public:
  virtual ~WebLinks() = default;
  /// Opens `address`; false when it is refused or cannot be handed on.
  virtual bool Open(const std::string& address) = 0;

  /// An address that may be opened: "https://" and a host, no spaces, no control characters,
  /// nothing that an opener could take for an option.
  static bool Acceptable(std::string_view address);
};

/// Hands each address to the desktop's opener program as its one argument, started directly
/// (never through a shell), without waiting for it.
class DesktopWebLinks final : public WebLinks {
 public:
  explicit DesktopWebLinks(std::string opener = "xdg-open");
  ~DesktopWebLinks() override;
  DesktopWebLinks(const DesktopWebLinks&) = delete;
  DesktopWebLinks& operator=(const DesktopWebLinks&) = delete;

  bool Open(const std::string& address) override;

 private:
  void ReapFinished();

  std::string opener_;
  std::vector<int> running_;
};

/// For runs without a desktop: writes what would have been opened to the log.
class LoggedWebLinks final : public WebLinks {
 public:
  bool Open(const std::string& address) override;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace platform
