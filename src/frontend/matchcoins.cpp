/*
 * Copies the stored coin balance into the text beside it on each frame, showing 0 while none is
 * stored.
 */
#include "frontend/matchcoins.h"

#include <string>

#include "level/PrefsKeys.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

SNIPER_COMPONENT_TYPE(matchcoins, platform::Component) {}

void matchcoins::OnFrame() {
  if (auto* text = object().GetComponent<platform::Text>())
    text->SetText(std::to_string(Prefs::GetInt(*this, PrefsKeys::totalcoins, 0)));
}
