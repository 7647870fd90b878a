/*
 * Reads and writes one flag held in the engine's own DebugDraw extension.
 */
#include "platform/render/DebugDraw.h"

#include "platform/core/Engine.h"

namespace platform {

bool DebugDraw::Enabled(Engine& engine) {
  return engine.Extension<DebugDraw>().on_;
}

void DebugDraw::SetEnabled(Engine& engine, bool on) {
  engine.Extension<DebugDraw>().on_ = on;
}

}  // namespace platform
