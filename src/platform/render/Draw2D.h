#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Texture.h"

namespace platform {

class Engine;

/// How a partly filled picture is cut (health bars, reload rings).
enum class FillMethod {
  kHorizontal,  // from the left
  kVertical,    // from the bottom
  kRadial,      // clockwise from twelve o'clock
};

/// The 2D layer drawn over the cameras and under the GUI pass: the interface's pictures, texts
/// and circles, in screen pixels from the top-left corner (the GUI pass's frame, the window's
/// size in points). The interface layout fills this frame's list at any time before the frame
/// ends; the renderer draws it in order, and a new frame starts an empty list. Without a window
/// nothing draws it, and it costs only the list.
class Draw2D {
 public:
  struct Command {
    enum class Kind { kQuad, kText, kCircle, kRing };
    Kind kind = Kind::kQuad;
    ScreenRect rect;
    Color color;
    std::shared_ptr<Texture> texture;  // null: plain colour
    float fill = 1;
    FillMethod fillMethod = FillMethod::kHorizontal;
    std::string text;
    float size = 24;
    TextAlignment alignment = TextAlignment::kUpperLeft;
    bool wrap = true;
    float minSize = 0;  // above 0: a text that does not fit shrinks, down to this size
    // Circles and rings: centre and radii in pixels.
    float centerX = 0, centerY = 0, radius = 0, innerRadius = 0;
  };

  explicit Draw2D(Engine& engine) : engine_(engine) {}
  /// The 2D layer of `engine` (one per engine).
  static Draw2D& Of(Engine& engine);

  /// A rectangle of colour, or of a picture tinted by `color`.
  void Quad(const ScreenRect& rect, const Color& color, std::shared_ptr<Texture> texture = {});
  /// A partly filled picture: `fill` from 0 to 1, cut by `method`.
  void FilledQuad(const ScreenRect& rect, const Color& color, std::shared_ptr<Texture> texture,
                  float fill, FillMethod method);
  /// Rich text (see ParseRichText) `size` pixels tall in `rect`; with `wrap` long lines break
  /// between words at the rectangle's right edge.
  void Text(const ScreenRect& rect, std::string text, float size, const Color& color,
            TextAlignment alignment = TextAlignment::kUpperLeft, bool wrap = true);
  /// Wrapped rich text that shrinks, down to `minSize`, when it does not fit `rect` at `size`
  /// (see Font::LayOutToFit).
  void FittedText(const ScreenRect& rect, std::string text, float size, float minSize,
                  const Color& color, TextAlignment alignment);
  /// A filled disc.
  void Circle(float centerX, float centerY, float radius, const Color& color);
  /// A band between two circles; an inner radius of 0 is a disc.
  void Ring(float centerX, float centerY, float innerRadius, float outerRadius, const Color& color);

  /// This frame's list, in drawing order.
  const std::vector<Command>& commands() const;

  /// The size of `text` at `size` pixels in the game's font (no wrapping); false when the font
  /// is missing.
  static bool MeasureText(std::string_view text, float size, float* width, float* height);

 private:
  void Refresh() const;
  Engine& engine_;
  mutable int64_t frame_ = -1;
  mutable std::vector<Command> commands_;
};

}  // namespace platform
