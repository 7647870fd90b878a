/*
 * Switches the view to a set piece's camera and later back. Show activates the object and enables
 * the cameras under it; GiveViewBack deactivates it, then looks up the bullet camera, without
 * which nothing more is restored.
 */
#include "missions/sabotage/CutAway.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/kits/BulletTime.h"
#include "platform/render/Camera.h"
#include "weapon/Gun.h"

namespace cutaway {

void Show(platform::SceneObject* camera) {
  if (!camera) return;
  camera->SetActive(true);
  for (platform::Camera* c : camera->GetComponentsInChildren<platform::Camera>())
    c->SetEnabled(true);
}

void GiveViewBack(platform::Scene& scene, platform::SceneObject* camera) {
  if (camera) camera->SetActive(false);
  platform::SceneObject* holder = scene.Find(Gun::kBulletTimeCameraName);
  auto* bulletCamera = holder ? holder->GetComponent<platform::BulletTimeCamera>() : nullptr;
  if (!bulletCamera) return;
  // Set before the call so that the restore also happens when no bullet view is running.
  bulletCamera->viewSaved = true;
  bulletCamera->RestoreView();
}

}  // namespace cutaway
