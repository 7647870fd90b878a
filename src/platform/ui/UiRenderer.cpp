/*
 * Turns the laid-out interface into calls on the 2D layer. Submit asks UiLayout for the elements
 * at the current screen size and draws each one's picture, slider and text in that order, so a
 * label lies on its own picture. The notice and then the toast come after the last element and so
 * cover whatever they overlap. LayOutText shares its placement helper with Submit, which keeps
 * both on the same rectangle and sizes.
 */
#include "platform/ui/UiRenderer.h"

#include <algorithm>

#include "platform/render/Draw2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Notice.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

Color Scaled(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// A greyed button keeps its shape but loses its colour; a held one darkens.
Color ButtonLook(const Button& button, Color c) {
  // Tested before the press, so a button that is not interactable looks grey even while held. A
  // colour of (0.9, 0.6, 0.3, 1) averages 0.6 and comes out as 0.36 in each channel with alpha
  // 0.6.
  if (!button.interactable) {
    const float grey = (c.r + c.g + c.b) / 3;
    return {grey * 0.6f, grey * 0.6f, grey * 0.6f, c.a * 0.6f};
  }
  return button.pressed() ? Scaled(c, 0.7f) : c;
}

void DrawSlider(Draw2D& draw, const Slider& slider, const ScreenRect& r) {
  const float span = slider.maxValue - slider.minValue;
  // A slider whose ends are equal would divide by zero, so it shows as empty. Otherwise a value of
  // 1 on a bar from 0.1 to 3 gives 0.9 / 2.9, about 0.31 of the width; values outside the range
  // stop at the ends.
  const float t = span != 0 ? std::clamp((slider.value - slider.minValue) / span, 0.0f, 1.0f) : 0;
  const float trackHeight = std::max(4.0f, r.height * 0.25f);
  const ScreenRect track{r.x, r.y + (r.height - trackHeight) * 0.5f, r.width, trackHeight};
  draw.Quad(track, Color{0.1f, 0.1f, 0.1f, 0.6f});
  draw.Quad({track.x, track.y, track.width * t, track.height}, Color{0.95f, 0.75f, 0.2f, 0.9f});
  const Color handle = slider.interactable ? Color{1, 1, 1, 1} : Color{0.6f, 0.6f, 0.6f, 0.8f};
  draw.Circle(r.x + r.width * t, r.y + r.height * 0.5f, std::max(6.0f, r.height * 0.5f), handle);
}

// How a text element is drawn: its size scaled as its rectangle is, and shrunk to fit.
struct TextPlacement {
  ScreenRect rect;
  float size, minSize;
};

// Needs an element with a text; both callers check that first.
TextPlacement PlaceText(const UiElement& e, float screenHeight) {
  const float size = static_cast<float>(e.text->fontSize) * e.scale;
  return {e.rect.FromTop(screenHeight), size, size * Text::kSmallestShare};
}

// The toast sits low in the middle, over the menu's bottom row and the HUD's fire button
// alike; it only tells, so it takes no presses.
void DrawToast(Engine& engine, Draw2D& draw, float width, float height) {
  const Toast& toast = Toast::Of(engine);
  const std::string_view text = toast.Current();
  if (text.empty()) return;
  const float alpha = toast.Opacity();
  const float textSize = std::max(16.0f, height * 0.03f);
  float textWidth = 0, textHeight = 0;
  // Without a measurement the width is guessed at 0.55 of the text size per byte: 20 bytes at size
  // 16 give 176.
  if (!Draw2D::MeasureText(text, textSize, &textWidth, &textHeight))
    textWidth = textSize * 0.55f * static_cast<float>(text.size());
  // Leaves one text size free on either side, but never takes more than nine tenths of the screen:
  // the 176 above become 208 on a screen wide enough.
  const float stripWidth = std::min(width * 0.9f, textWidth + textSize * 2);
  const ScreenRect strip{(width - stripWidth) * 0.5f, height * 0.78f, stripWidth, textSize * 2.2f};
  // The strip and its letters are both multiplied by the toast's opacity, so they fade together.
  draw.Quad(strip, Color{0.1f, 0.1f, 0.1f, 0.85f * alpha});
  draw.Text(strip, std::string(text), textSize, Color{1, 1, 1, alpha}, TextAlignment::kMiddleCenter,
            false);
}

}  // namespace

UiRenderer::UiRenderer(Engine& engine) : engine_(engine) {
  engine_.AddSystem(this);
}

UiRenderer::~UiRenderer() {
  // Uses the engine reference, so the engine must outlive the renderer.
  engine_.RemoveSystem(this);
}

void UiRenderer::Submit(Engine& engine) {
  float width = 0, height = 0;
  UiLayout::ScreenSize(engine, &width, &height);
  Draw2D& draw = Draw2D::Of(engine);
  for (const UiElement& e : UiLayout::Collect(engine.scene(), width, height)) {
    const ScreenRect r = e.rect.FromTop(height);
    if (e.image) {
      const Color c = e.button ? ButtonLook(*e.button, e.image->color) : e.image->color;
      // Only a fill below 1 takes the cut path; a negative fill counts as 0, and 1 or more draws
      // the whole picture.
      if (e.image->fillAmount < 1)
        draw.FilledQuad(r, c, e.image->sprite, std::max(0.0f, e.image->fillAmount),
                        FillMethod::kHorizontal);
      else
        draw.Quad(r, c, e.image->sprite);
    }
    if (e.slider) DrawSlider(draw, *e.slider, r);
    if (e.text && !e.text->text.empty()) {
      // The label takes the same look as the picture, so both darken or grey together.
      const Color c = e.button ? ButtonLook(*e.button, e.text->color) : e.text->color;
      const TextPlacement p = PlaceText(e, height);
      draw.FittedText(p.rect, e.text->text, p.size, p.minSize, c, e.text->alignment);
    }
  }
  // A notice lies over the whole interface, in a strip across the top, clear of the HUD's
  // corner buttons.
  if (const std::string_view notice = Notice::Of(engine).Current(); !notice.empty()) {
    const float textSize = std::max(16.0f, height * 0.032f);
    const ScreenRect strip{width * 0.15f, height * 0.12f, width * 0.7f, textSize * 3.2f};
    draw.Quad(strip, Color{0.05f, 0.05f, 0.05f, 0.85f});
    // The text box is 0.6 of a text size in from each side, hence 1.2 off the width.
    draw.Text({strip.x + textSize * 0.6f, strip.y, strip.width - textSize * 1.2f, strip.height},
              std::string(notice), textSize, Color{1, 0.85f, 0.4f, 1},
              TextAlignment::kMiddleCenter);
  }
  DrawToast(engine, draw, width, height);
}

bool UiRenderer::LayOutText(const UiElement& element, float screenHeight, Font& font,
                            Font::Layout& out) {
  if (!element.text) return false;
  const TextPlacement p = PlaceText(element, screenHeight);
  // Passes the text's own colour, without the button look that Submit applies; an empty text is
  // not turned away here but goes on to the font.
  return font.LayOutToFit(p.rect, element.text->text, p.size, p.minSize, element.text->color,
                          element.text->alignment, out);
}

}  // namespace platform
