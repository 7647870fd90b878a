#pragma once

#include <string>

namespace platform {

/// Saves what the screen shows, reached through Engine::screenshots().
class ScreenshotService {
 public:
  virtual ~ScreenshotService() = default;
  /// Writes the next presented frame to `path` (PNG) at `resolutionMultiplier` times the
  /// window's size. False when nothing can be written.
  virtual bool Capture(const std::string& path, int resolutionMultiplier) = 0;
  /// There is a screen to capture.
  virtual bool available() const = 0;
};

/// For runs without a window: captures nothing, and says so once.
class NullScreenshotService final : public ScreenshotService {
 public:
  bool Capture(const std::string& path, int resolutionMultiplier) override;
  bool available() const override { return false; }

 private:
  bool told_ = false;
};

}  // namespace platform
