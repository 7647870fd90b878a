/*
 * Reaches the link service through the calling component's scene and engine, so a caller needs
 * only itself and an address.
 */
#include "frontend/StorePage.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/WebLinks.h"

void OpenStorePage(const platform::Component& from, const std::string& address) {
  platform::WebLinks* links = from.scene().engine().webLinks();
  if (!links) {
    platform::Log::Line("No web link service: not opening " + address);
    return;
  }
  links->Open(address);
}
