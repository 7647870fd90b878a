#include "platform/kits/FirstPerson.h"

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

namespace platform {

SNIPER_COMPONENT_TYPE(WeaponHolder, Component) {
  SNIPER_FIELD(weapons);
  SNIPER_FIELD(camera);
  SNIPER_FIELD(currentIndex);
  SNIPER_METHOD(SelectWeapon);
  SNIPER_METHOD(NextWeapon);
  SNIPER_METHOD(Shoot);
  SNIPER_METHOD(Reload);
  SNIPER_METHOD(ZoomCycle);
}

Weapon* WeaponHolder::current() const {
  return current_.get();
}

void WeaponHolder::OnFirstFrame() {
  if (weapons.empty())
    for (const Transform* child : transform().children())
      for (Weapon* w : child->object().GetComponentsInChildren<Weapon>(true)) weapons.push_back(w);
  if (Camera* cam = camera.get())
    for (const Ref<Weapon>& w : weapons)
      if (w) w->SetCamera(cam, cam->fieldOfView);
  // A holder whose camera is switched off keeps its weapons put away; one without a camera
  // still takes the first in hand.
  if (!camera || camera->enabled()) SelectWeapon(0);
}

void WeaponHolder::SelectWeapon(int index) {
  if (index < 0 || index >= static_cast<int>(weapons.size())) return;
  // Every weapon is put away first, so the one taken in hand is the only one out.
  for (const Ref<Weapon>& w : weapons)
    if (w) w->SetWeaponActive(false);
  currentIndex = index;
  current_ = weapons[static_cast<size_t>(index)];
  if (Weapon* w = current_.get()) w->SetWeaponActive(true);
}

void WeaponHolder::NextWeapon() {
  if (weapons.empty()) return;
  const int next = currentIndex + 1;
  SelectWeapon(next >= 0 && next < static_cast<int>(weapons.size()) ? next : 0);
}

void WeaponHolder::Shoot() {
  if (Weapon* w = current()) w->Shoot();
}

void WeaponHolder::Reload() {
  if (Weapon* w = current()) w->Reload();
}

void WeaponHolder::ZoomCycle() {
  if (Weapon* w = current()) w->ZoomToggle();
}

}  // namespace platform
