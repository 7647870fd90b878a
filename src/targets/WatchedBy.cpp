/*
 * Registers the watcher state under its field names; it adds no behaviour.
 */
#include "targets/WatchedBy.h"

#include "platform/core/Reflection.h"

SNIPER_COMPONENT_TYPE(WatchedBy, platform::Component) {
  SNIPER_FIELD(watchedBy);
  SNIPER_FIELD(allowWatchedBy);
  SNIPER_FIELD(watchedByPatrol);
}
