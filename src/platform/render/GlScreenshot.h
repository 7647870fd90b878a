#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/Screenshot.h"

namespace platform {

class Window;

/// Screenshots of the window: the next frame shown is read back and written as PNG. With a
/// multiplier above 1 that frame is drawn offscreen at that many times the window's pixels.
/// Only the file at the given path is written.
class GlScreenshotService final : public ScreenshotService {
 public:
  /// Multipliers past this are refused (they would need gigabytes).
  static constexpr int kMaxMultiplier = 8;

  explicit GlScreenshotService(Window& window) : window_(window) {}
  /// Queues the capture; false (and logged) for an empty path, a folder that does not exist
  /// or a multiplier outside 1..kMaxMultiplier.
  bool Capture(const std::string& path, int resolutionMultiplier) override;
  bool available() const override { return true; }

 private:
  Window& window_;
};

/// Writes `rgba` (rows from the top) to `path` as PNG; false, with the reason, when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error);

}  // namespace platform
