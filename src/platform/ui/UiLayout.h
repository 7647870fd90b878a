#pragma once

#include <vector>

#include "platform/ui/Gui.h"

namespace platform {

class Button;
class Canvas;
class Engine;
class Image;
class RectTransform;
class Scene;
class SceneObject;
class Slider;
class Text;

/// A rectangle in screen pixels from the bottom-left corner, the frame touches and the mouse
/// use.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  /// Left and bottom edges are inside, right and top ones are not, so two elements that
  /// touch never both claim a point.
  bool Contains(float px, float py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  /// The same rectangle from the top-left corner of a screen `screenHeight` tall (the 2D
  /// layer's and the GUI pass's frame).
  platform::ScreenRect FromTop(float screenHeight) const {
    return {x, screenHeight - y - height, width, height};
  }
  bool operator==(const UiRect&) const = default;
};

/// One interface element to draw this frame: an object under a canvas with a RectTransform
/// and at least one enabled Image, Text, Button or Slider (the others are null).
struct UiElement {
  SceneObject* object = nullptr;
  Canvas* canvas = nullptr;
  UiRect rect;
  Image* image = nullptr;
  Text* text = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  /// It or an element above it lets pointers through whatever it holds.
  bool passesPointers = false;
  /// Screen pixels per reference pixel: its canvas's scale, grown or shrunk by the local scale
  /// of it and its parents (the height's, for texts).
  float scale = 1;

  /// Buttons, sliders and images that catch pointers keep them; text and decorative images
  /// let them through to what is below.
  bool blocksPointers() const;
};

/// Where the interface elements are on the screen.
///
/// An element's rectangle comes from its parent's: the anchors pick a region of the parent
/// (fractions of its size), `sizeDelta` adds to that region's size and `anchoredPosition`
/// moves the pivot from its place in the region; both are in reference pixels, scaled by the
/// canvas. A parent without a RectTransform, and the canvas itself, count as the whole
/// screen. The transform's local scale (x, y) grows or shrinks an element and its children
/// about its pivot; rotation is not drawn.
class UiLayout {
 public:
  /// The size the interface lays out on, in screen points: the engine's input's screen, or
  /// the GUI pass's without an input.
  static void ScreenSize(Engine& engine, float* width, float* height);

  /// The screen rectangle of `rect` on the current screen. An element under no canvas is
  /// placed as if on a canvas with default settings.
  static UiRect ScreenRect(const RectTransform& rect);
  static UiRect ScreenRect(const RectTransform& rect, float screenWidth, float screenHeight);

  /// Active, enabled canvases in drawing order.
  static std::vector<Canvas*> Canvases(const Scene& scene);

  /// This frame's elements in drawing order (first at the bottom) on the current screen.
  static std::vector<UiElement> Collect(const Scene& scene);
  static std::vector<UiElement> Collect(const Scene& scene, float screenWidth, float screenHeight);

  /// The top-most element of `elements` (in drawing order) that blocks pointers at (x, y);
  /// null when the point is clear of the interface.
  static const UiElement* HitTest(const std::vector<UiElement>& elements, float x, float y);
};

}  // namespace platform
