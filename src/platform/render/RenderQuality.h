#pragma once

#include <string_view>

namespace platform {

/// How much the renderer draws beyond the scene itself: the one switch between a full picture
/// and one that keeps its frame rate on a slow machine. Chosen on the settings screen, limited
/// by the game's `--quality` flag; read by the renderer every frame.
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
/// The quality every renderer of this run draws at: what the player chose, within the limit
/// the run was started with (high for both until set).
RenderQuality CurrentRenderQuality();
/// The player's choice (the settings screen).
void SetRenderQuality(const RenderQuality& quality);
/// The most this run may draw (the command line): a choice above it draws at the limit.
void LimitRenderQuality(const RenderQuality& limit);

}  // namespace platform
