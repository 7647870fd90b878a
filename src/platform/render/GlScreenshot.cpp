/*
 * Screens screenshot requests before they reach the window, and encodes finished pixels as PNG.
 * Capture logs why it refuses a request and otherwise passes on the window's answer; it writes no
 * file itself. WritePng reports failure through `error` instead.
 */
#include "platform/render/GlScreenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Window.h"

namespace platform {

bool GlScreenshotService::Capture(const std::string& path, int resolutionMultiplier) {
  if (path.empty()) {
    Log::Line("Screenshots: no file name given, nothing written");
    return false;
  }
  if (resolutionMultiplier < 1 || resolutionMultiplier > kMaxMultiplier) {
    Log::Line("Screenshots: " + path + ": a resolution multiplier of " +
              std::to_string(resolutionMultiplier) + " is not from 1 to " +
              std::to_string(kMaxMultiplier) + ", nothing written");
    return false;
  }
  // A bare name such as "shot.png" has no parent folder and skips this check; `ec` keeps a failed
  // lookup from throwing.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    Log::Line("Screenshots: " + path + ": the folder " + folder.string() +
              " does not exist, nothing written");
    return false;
  }
  return window_.QueueCapture(path, resolutionMultiplier);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* error) {
  // A 2 x 3 picture needs 24 bytes; widening before multiplying keeps large sizes from overflowing
  // int.
  if (width < 1 || height < 1 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  // Cleared so that an error left by an earlier call is not reported as this one's.
  errno = 0;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = errno ? std::strerror(errno) : "the file cannot be written";
    return false;
  }
  return true;
}

}  // namespace platform
