#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Gui.h"

namespace platform {

/// Where a text sits in its rectangle.
enum class TextAlignment {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight,
};

/// A letter of a rich text with the colour its tags give it.
struct RichChar {
  uint32_t codepoint;
  Color color;
};

/// Reads UTF-8 text with colour tags: `<color=#rrggbb>`, `<color=#rrggbbaa>` or a colour name
/// (`<color=red>`), closed by `</color>`; tags nest. `<b>`, `<i>` and `<size=n>` (and their
/// closing tags) are dropped. Anything else that looks like a tag is shown as it is written.
std::vector<RichChar> ParseRichText(std::string_view text, const Color& baseColor);

/// A TrueType font baked into glyph atlases, one per pixel size, on first use of the size.
/// Knows nothing of GL: the renderer uploads the atlases.
class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  /// A font file past this size is refused unread.
  static constexpr uintmax_t kMaxFileBytes = uintmax_t{64} << 20;

  /// The game's font (DejaVu Sans unless SetDefaultPath said otherwise), loaded on first use.
  /// When the file cannot be read this is said once, naming the file, and text is drawn in
  /// the game's plain letters instead.
  static Font& Default();
  /// Makes the game's font the file at `path`; what was loaded from the old one is forgotten.
  static void SetDefaultPath(std::string path);

  explicit Font(std::string path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  /// Reads the file (once). False, with the reason naming the file in `error`, when it cannot:
  /// missing, unreadable, not a regular file, past kMaxFileBytes or not a TrueType font.
  bool Load(std::string* error = nullptr);
  bool loaded() const { return loaded_; }

  struct Glyph {
    // Corners of the glyph's picture relative to the pen on the baseline, in pixels.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
  };
  /// The glyphs of one pixel size: a one-channel coverage picture and where each letter is.
  struct Atlas {
    uint64_t id = 0;  // different for every atlas of the run
    int pixelSize = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    float ascent = 0, descent = 0, lineGap = 0;
    std::map<uint32_t, Glyph> glyphs;
    const Glyph* Find(uint32_t codepoint) const;
  };
  /// The atlas for text `pixelSize` tall (rounded; 6 to 200), baked on first use: of the plain
  /// letters (PlainLetters.h) when the file cannot be loaded.
  const Atlas* AtlasFor(float pixelSize);

  /// One letter placed on the screen (pixels from the top-left corner).
  struct PlacedGlyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    Color color;
  };
  struct Layout {
    const Atlas* atlas = nullptr;
    std::vector<PlacedGlyph> glyphs;
    float width = 0, height = 0;  // of the text block
    int lines = 0;
    /// The size the letters were laid out at (a whole number of pixels).
    float pixelSize = 0;
    /// The letters of each line, [begin, end) in ParseRichText's list; the space or newline
    /// where a line was broken is in neither line.
    std::vector<std::pair<size_t, size_t>> lineRanges;
  };
  /// Lays out rich `text` of `pixelSize` in `rect`: lines break at '\n' and, with `wrap`, between
  /// words that would pass the right edge. A word is never cut: one wider than the rectangle
  /// gets a line of its own and passes its edges as the alignment says. False (nothing laid
  /// out) only when no atlas could be baked.
  bool LayOut(const ScreenRect& rect, std::string_view text, float pixelSize, const Color& color,
              TextAlignment alignment, bool wrap, Layout& out);
  /// Lays out wrapped text as LayOut does, smaller when it does not fit `rect` at `pixelSize`
  /// (a word wider than the rectangle, more lines than its height holds), down to
  /// `minPixelSize`; what does not fit even then passes the edges.
  bool LayOutToFit(const ScreenRect& rect, std::string_view text, float pixelSize,
                   float minPixelSize, const Color& color, TextAlignment alignment, Layout& out);
  /// The size of the laid-out block of `text` (no wrapping).
  bool Measure(std::string_view text, float pixelSize, float* width, float* height);

 private:
  struct Impl;
  std::string path_;
  bool tried_ = false;
  bool loaded_ = false;
  std::string error_;
  std::unique_ptr<Impl> impl_;
  std::map<int, std::unique_ptr<Atlas>> atlases_;
};

}  // namespace platform
