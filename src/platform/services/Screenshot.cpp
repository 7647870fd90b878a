/*
 * Answers every capture request with false, and logs the reason only for the first one, remembered
 * in told_.
 */
#include "platform/services/Screenshot.h"

#include "platform/core/Log.h"

namespace platform {

bool NullScreenshotService::Capture(const std::string& /*path*/, int /*resolutionMultiplier*/) {
  if (!told_) {
    told_ = true;
    Log::Line("Screenshots: no screen in this run, nothing written");
  }
  return false;
}

}  // namespace platform
