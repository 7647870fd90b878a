#include "frontend/ScrollerScript.h"

#include "platform/core/Transform.h"
#include "platform/kits/Utilities.h"
#include "platform/tween/Tween.h"
#include "weapon/DragRotateSlowDown.h"

using platform::SceneObject;

SNIPER_COMPONENT_TYPE(ScrollerScript, platform::Component) {
  SNIPER_FIELD(BackWardPosiotion);
  SNIPER_FIELD(SelectedPosition);
  SNIPER_FIELD(ForwardPosition);
  SNIPER_FIELD(Items);
  SNIPER_FIELD(MoveDuration);
  SNIPER_FIELD(cube);
  SNIPER_METHOD(dis);
}

SceneObject* ScrollerScript::Item(int index) const {
  return index >= 0 && index < static_cast<int>(Items.size()) ? Items[index].get() : nullptr;
}

void ScrollerScript::SetTurning(bool on) {
  if (!cube) return;
  if (auto* spin = cube->GetComponent<platform::AutoRotate>()) spin->SetEnabled(on);
  if (auto* drag = cube->GetComponent<DragRotateSlowDown>()) drag->SetEnabled(on);
}

void ScrollerScript::ScrollGuns(int previous, int next) {
  SceneObject* leaving = Item(previous);
  SceneObject* coming = Item(next);
  if (!leaving || !coming || !SelectedPosition || !BackWardPosiotion || !ForwardPosition) return;
  // A quick second change takes over from the first: its slides and its settle go.
  StopSequence("dis");
  platform::Tweens::StopAll(leaving->transform());
  platform::Tweens::StopAll(coming->transform());
  SetTurning(false);
  if (cube) cube->transform().SetEulerAngles({0, 0, 0});
  coming->SetActive(true);
  const platform::Vec3 centre = SelectedPosition->transform().position();
  const platform::Vec3 earlier = BackWardPosiotion->transform().position();
  const platform::Vec3 later = ForwardPosition->transform().position();
  // The slide follows the order of the guns, not the arrow: paging on from the last gun to the
  // first brings the first in from the earlier side.
  if (previous < next) {
    leaving->transform().SetPosition(centre);
    coming->transform().SetPosition(later);
    platform::Tweens::Move(leaving->transform(), earlier, MoveDuration);
    coming->SetActive(false);
    coming->SetActive(true);
    platform::Tweens::Move(coming->transform(), centre, MoveDuration);
  } else if (next < previous) {
    leaving->transform().SetPosition(centre);
    coming->transform().SetPosition(earlier);
    platform::Tweens::Move(leaving->transform(), later, MoveDuration);
    platform::Tweens::Move(coming->transform(), centre, MoveDuration);
    coming->SetActive(false);
    coming->SetActive(true);
  }
  StartSequence(dis(next), "dis");
}

platform::Sequence ScrollerScript::dis(int Item) {
  co_await platform::Wait(kSettle);
  SetTurning(true);
  // The turntable carries every model: one left off stage would swing round into view.
  for (int k = 0; k < static_cast<int>(Items.size()); ++k)
    if (k != Item && Items[k]) Items[k]->SetActive(false);
  if (SceneObject* model = this->Item(Item)) model->transform().SetLocalPosition({0, 0, 0});
}
