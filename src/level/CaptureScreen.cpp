/*
 * Saves numbered PNG screenshots, on a key press or once per frame while takeShots is set. The
 * running number is read from the stored preferences at creation and written back after each
 * successful capture, so numbering carries on between runs.
 */
#include "level/CaptureScreen.h"

#include <filesystem>

#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/Screenshot.h"

SNIPER_COMPONENT_TYPE(CaptureScreen, platform::Component) {
  SNIPER_FIELD(num);
  SNIPER_FIELD(takeShots);
  SNIPER_FIELD(resolutionMultiplier);
  SNIPER_METHOD(Capture);
}

void CaptureScreen::OnCreate() {
  num = Prefs::GetInt(*this, PrefsKeys::Screenshot, 1);
}

void CaptureScreen::OnFrame() {
  const platform::Input* input = scene().engine().input();
  // With takeShots also set, a frame in which K goes down captures twice.
  if (input && input->GetKeyDown(platform::Key::kK)) Capture();
  if (takeShots) Capture();
}

void CaptureScreen::Capture() {
  platform::ScreenshotService* shots = scene().engine().screenshots();
  if (!shots) return;
  const std::string& dataDir = scene().engine().dataDirectory();
  const std::filesystem::path folder =
      std::filesystem::path(dataDir.empty() ? "." : dataDir) / "screenshots";
  // The folder is made only when the service reports itself available; otherwise Capture is still
  // called and its result alone decides whether the number advances.
  if (shots->available()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      platform::Log::Line("Screenshot: cannot make " + folder.string() + ": " + ec.message());
      return;
    }
  }
  const std::string file = (folder / ("Screenshot" + std::to_string(num) + ".png")).string();
  // The number moves on only when a file was written, so numbers stay without gaps.
  if (!shots->Capture(file, resolutionMultiplier)) return;
  ++num;
  Prefs::SetInt(*this, PrefsKeys::Screenshot, num);
}
