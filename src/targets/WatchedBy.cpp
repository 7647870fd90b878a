#include "targets/WatchedBy.h"

#include "platform/core/Reflection.h"

SNIPER_COMPONENT_TYPE(WatchedBy, platform::Component) {
  t.Field("watchedBy", &WatchedBy::watchedBy);
  t.Field("allowWatchedBy", &WatchedBy::allowWatchedBy);
  t.Field("watchedByPatrol", &WatchedBy::watchedByPatrol);
}
