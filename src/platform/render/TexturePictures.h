#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

/// A picture painted by the game itself, rows from the top, four bytes a pixel (RGBA).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  /// Pixels at each edge kept unstretched when drawn larger (rounded corners); 0 stretches all.
  int border = 0;
};

/// Paints the picture of a named texture: "white", "crosshair" (a thin cross), "crosshair red",
/// "scope" (a round reticle, black outside the lens), "button round", "button fire", "button
/// scope", "button sound on" (a loudspeaker with waves), "button sound off" (struck out), other
/// "button ..." (rounded shapes), "panel", "star", "coin", "arrow", "hit flash". Other names are
/// plain white, so their tint shows. Big pictures are painted at most 1024 pixels a side; drawing
/// scales them.
Picture PaintPicture(std::string_view name, int width, int height);

}  // namespace platform
