#pragma once

#include <string_view>

namespace platform {

/// How much the renderer draws beyond the scene itself: the one switch between a full picture
/// and one that keeps its frame rate on a slow machine. Set once at start-up (the game's
/// `--quality` flag) or by a settings screen; read by the renderer every frame.
struct RenderQuality {
  /// Sun shadows: one shadow map over what the main camera sees.
  bool shadows = true;
  /// The shadow map's pixels a side.
  int shadowMapSize = 2048;

  static RenderQuality Low() { return {false, 1024}; }
  static RenderQuality High() { return {}; }
  bool operator==(const RenderQuality&) const = default;
};

/// "low" or "high"; false (and `out` untouched) for anything else.
bool ParseRenderQuality(std::string_view text, RenderQuality* out);
/// The quality every renderer of this run draws at (high until set).
const RenderQuality& CurrentRenderQuality();
void SetRenderQuality(const RenderQuality& quality);

}  // namespace platform
