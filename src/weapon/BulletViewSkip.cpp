#include "weapon/BulletViewSkip.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "weapon/AS_Bullet.h"

SNIPER_COMPONENT_TYPE(BulletViewSkip, platform::Component) {
  SNIPER_FIELD(bulletCamera);
  SNIPER_FIELD(skipButton);
  SNIPER_FIELD(skipKey);
  SNIPER_METHOD(Skip);
}

bool BulletViewSkip::ViewRunning() const {
  const platform::BulletTimeCamera* cam = bulletCamera.get();
  return cam && cam->object().activeInHierarchy() && cam->viewSaved;
}

bool BulletViewSkip::Skip() {
  if (!ViewRunning()) return false;
  platform::BulletTimeCamera& cam = *bulletCamera;
  // The round flies on without a camera to call, so nothing takes the view again.
  if (platform::SceneObject* bullet = cam.bullet())
    if (auto* shot = bullet->GetComponent<AS_Bullet>()) shot->actionPreset.Reset();
  // Switched off mid-shot, the camera gives the view back and ends its slow motion at once.
  cam.object().SetActive(false);
  rearm_ = true;
  viewSince_ = struckAt_ = -1;
  platform::Log::Line("Bullet view skipped");
  return true;
}

void BulletViewSkip::OnFrame() {
  settings_.Refresh(*this);
  if (rearm_ && bulletCamera) {
    // Ready for the next shot, as the rifle leaves it between shots.
    rearm_ = false;
    bulletCamera->object().SetActive(true);
  }
  const bool running = ViewRunning();
  if (skipButton && skipButton->activeSelf() != running) skipButton->SetActive(running);
  if (!running) {
    viewSince_ = struckAt_ = -1;
    return;
  }
  const double now = time().RealTime();
  if (viewSince_ < 0) viewSince_ = now;
  if (struckAt_ < 0 && bulletCamera->hitTarget) struckAt_ = now;
  const platform::Input* in = scene().engine().input();
  if (in && in->GetKeyDown(skipKey)) {
    Skip();
    return;
  }
  if (settings_.get().bulletCamera != GameSettings::BulletView::kShorter) return;
  if ((struckAt_ >= 0 && now - struckAt_ >= kShorterAfterStrike) ||
      now - viewSince_ >= kShorterAtMost)
    Skip();
}
