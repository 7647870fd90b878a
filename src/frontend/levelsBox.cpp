/*
 * Hides a map's level buttons on activation and later puts them in place.
 */
#include "frontend/levelsBox.h"

#include "platform/ui/Widgets.h"

SNIPER_COMPONENT_TYPE(levelsBox, platform::Component) {
  SNIPER_FIELD(levels);
  SNIPER_METHOD(EnableLevels);
}

void levelsBox::OnActivate() {
  if (levels) levels->SetActive(false);
}

void levelsBox::EnableLevels() {
  if (!levels) return;
  // On the map the content's place is its rectangle's.
  const platform::Vec3 place{0, 20.875f, 0};
  // Placed before being activated, so the buttons do not appear at their old position first.
  if (auto* rect = levels->GetComponent<platform::RectTransform>())
    rect->anchoredPosition = place;
  else
    levels->transform().SetLocalPosition(place);
  levels->SetActive(true);
}
