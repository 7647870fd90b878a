/*
 * Turns a font file into glyph atlases, one per pixel size, and rich UTF-8 text into placed,
 * coloured glyph quads. LayOut joins the parts: AtlasFor supplies the atlas, calling Load when the
 * size is new, ParseRichText yields coloured letters, BreakLines groups them, and the alignment
 * places each line. LayOutToFit repeats LayOut at falling sizes; Measure runs it on an empty
 * rectangle. Layouts point into the atlas cache, so none may be used after SetDefaultPath has
 * emptied it. Nothing here locks, so threads sharing a Font must take turns.
 */
#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/render/PlainLetters.h"

namespace platform {
namespace {

// Shared by all fonts, so an id still tells atlases apart when a new one lands at a freed one's
// address. It starts at 1, leaving 0 for an atlas that was given no id.
std::atomic<uint64_t> nextAtlasId{1};

constexpr uint32_t kReplacement = 0xFFFD;

// Letters baked besides printable ASCII and Latin-1: punctuation, arrows and marks the
// interface uses.
constexpr uint32_t kExtraLetters[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,      0x2022,
                                      0x2026, 0x20AC, 0x2190, 0x2191, 0x2192, 0x2193,      0x2605,
                                      0x2606, 0x2713, 0x2714, 0x2715, 0x2716, kReplacement};

struct NamedColour {
  const char* name;
  uint32_t rgb;
};

constexpr NamedColour kTagColours[] = {
    {"aqua", 0x00FFFF},    {"black", 0x000000},    {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},  {"purple", 0x800080},   {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
};

// Accepts the value bare or in a matching pair of quotes; the length check keeps a lone quote from
// counting as both ends. Names match exactly, so "Red" is not a colour.
bool ParseTagColour(std::string_view v, Color& out) {
  if (!v.empty() && (v.front() == '"' || v.front() == '\'') && v.size() >= 2 &&
      v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  if (!v.empty() && v[0] == '#') return ParseHexColour(v, &out);
  for (const NamedColour& c : kTagColours)
    if (v == c.name) {
      // Orange, 0xFFA500, splits into 255, 165 and 0, giving about (1, 0.65, 0), fully opaque.
      out = {static_cast<float>((c.rgb >> 16) & 0xFF) / 255.0f,
             static_cast<float>((c.rgb >> 8) & 0xFF) / 255.0f,
             static_cast<float>(c.rgb & 0xFF) / 255.0f, 1};
      return true;
    }
  return false;
}

// The next letter of UTF-8 text; broken bytes read as the replacement letter.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  // Every path below moves `i` on by at least one byte, which is what lets ParseRichText's loop
  // end. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = 0;
  uint32_t cp = 0;
  if (b < 0x80) {
    ++i;
    return b;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1;
    cp = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2;
    cp = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3;
    cp = b & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  // The last byte needed sits at i + extra. If the text ends before it, the whole remainder
  // becomes one replacement letter.
  if (i + static_cast<size_t>(extra) >= s.size()) {
    i = s.size();
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) {
      // Stops on the byte that broke the sequence, not after it, so that byte is read again as the
      // start of the next letter.
      i += static_cast<size_t>(k);
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

}  // namespace

std::vector<RichChar> ParseRichText(std::string_view text, const Color& baseColor) {
  std::vector<RichChar> out;
  // The base colour stays at the bottom of the stack: surplus closing tags pop nothing, so back()
  // always has a colour to give.
  std::vector<Color> stack{baseColor};
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag.rfind("color=", 0) == 0) {
          Color c;
          if (ParseTagColour(tag.substr(6), c)) {
            // A fading text fades its coloured words too.
            c.a *= baseColor.a;
            stack.push_back(c);
          } else {
            known = false;
          }
        } else if (tag == "/color") {
          if (stack.size() > 1) stack.pop_back();
        } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
                   tag.rfind("size=", 0) == 0) {
        } else {
          known = false;
        }
        // Known tags add no letter, so indexes into the result count shown letters, not bytes of
        // `text`. After an unknown tag only its '<' is taken as a letter and scanning resumes
        // right behind it: in "a < b <color=red>" the first '<' is shown and the real tag still
        // works.
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    const uint32_t cp = NextCodepoint(text, i);
    out.push_back({cp, stack.back()});
  }
  return out;
}

// stb_truetype's `info` points into `data` without copying it, so the bytes must stay in place for
// as long as `info` is used.
struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

Font& Font::Default() {
  static Font font(kDefaultPath);
  return font;
}

void Font::SetDefaultPath(std::string path) {
  // Default() returns the same object for the whole run, so it is reset in place and references to
  // it stay good. Clearing `tried_` makes the next Load read the new file, while atlases and
  // layouts obtained earlier point to freed memory.
  Font& font = Default();
  font.path_ = std::move(path);
  font.tried_ = font.loaded_ = false;
  font.error_.clear();
  font.impl_.reset();
  font.atlases_.clear();
}

Font::Font(std::string path) : path_(std::move(path)) {}
// Defined here because destroying `impl_` needs the complete Impl.
Font::~Font() = default;

bool Font::Load(std::string* error) {
  // Failure is remembered as well as success: a bad file is read and logged once, and later
  // callers get the stored reason.
  if (tried_) {
    if (!loaded_ && error) *error = error_;
    return loaded_;
  }
  tried_ = true;
  auto impl = std::make_unique<Impl>();
  std::error_code ec;
  const auto status = std::filesystem::status(path_, ec);
  const auto size = std::filesystem::file_size(path_, ec);
  std::ifstream in;
  // The checks run from cheapest to opening the file. A directory or pipe is refused before the
  // open, which on a pipe could block. A missing file passes the first two tests, because
  // file_size sets `ec`, and fails at the open, where errno gives the reason.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    error_ = path_ + " is not a font file";
  else if (!ec && size > kMaxFileBytes)
    error_ =
        path_ + " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB, not a font file";
  else if (in.open(path_, std::ios::binary); !in)
    error_ = "cannot read " + path_ + " (" + std::strerror(errno) + ")";
  if (error_.empty()) {
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file has no bytes to hand to stb_truetype, so it goes straight to the error. Index
    // 0 picks the first font when the file is a collection.
    const int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset))
      error_ = path_ + " is not a TrueType font";
  }
  if (!error_.empty()) {
    error_ = "Font: " + error_ + "; text is drawn in the game's plain letters";
    Log::Line(error_);
    if (error) *error = error_;
    return false;
  }
  // Set only on success, so AtlasFor may use `impl_` once Load has returned true.
  impl_ = std::move(impl);
  loaded_ = true;
  return true;
}

// A letter that was not baked is shown as '?'. Null comes back only when that is absent too;
// layout then draws nothing and does not move the pen.
const Font::Glyph* Font::Atlas::Find(uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find('?');
  return it == glyphs.end() ? nullptr : &it->second;
}

const Font::Atlas* Font::AtlasFor(float pixelSize) {
  // Rounding makes near sizes share an atlas: 17.6 and 18.2 both use 18, while 3 becomes 6 and 500
  // becomes 200. The pointer returned stays valid as the map grows, since the map holds the
  // atlases by unique_ptr.
  const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 6, 200);
  auto found = atlases_.find(size);
  if (found != atlases_.end()) return found->second.get();
  if (!Load()) {
    auto plain = BakePlainLetters(size);
    plain->id = nextAtlasId++;
    return (atlases_[size] = std::move(plain)).get();
  }

  std::vector<int> codepoints;
  for (int c = 32; c < 127; ++c) codepoints.push_back(c);
  for (int c = 160; c < 256; ++c) codepoints.push_back(c);
  for (uint32_t c : kExtraLetters) codepoints.push_back(static_cast<int>(c));
  // Index 0 means the font lacks the letter. Dropping it here lets Find fall back to '?' instead
  // of showing the font's missing-glyph picture.
  std::erase_if(codepoints, [&](int c) { return stbtt_FindGlyphIndex(&impl_->info, c) == 0; });

  auto atlas = std::make_unique<Atlas>();
  atlas->id = nextAtlasId++;
  atlas->pixelSize = size;
  std::vector<stbtt_packedchar> packed(codepoints.size());
  // Start from a guess of the area and double until every letter fits.
  int side = 128;
  while (side * side < static_cast<int>(codepoints.size()) * size * size && side < 4096) side *= 2;
  // For 200 letters at 24 pixels the guess is 200 * 24 * 24 = 115200, so the first try has side
  // 512, as 256 * 256 is only 65536.
  for (;; side *= 2) {
    atlas->width = atlas->height = side;
    atlas->pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    stbtt_pack_context ctx;
    // The padding of 1 keeps a free pixel between letters, so that smoothed sampling at an edge
    // does not pick up a neighbour.
    if (!stbtt_PackBegin(&ctx, atlas->pixels.data(), side, side, 0, 1, nullptr)) return nullptr;
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(size);
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    const int ok = stbtt_PackFontRanges(&ctx, impl_->data.data(), 0, &range, 1);
    stbtt_PackEnd(&ctx);
    if (ok) break;
    if (side >= 4096) break;  // keep what fitted
  }
  for (size_t i = 0; i < codepoints.size(); ++i) {
    // The pen starts at 0, 0 for each letter, so the quad is relative to the pen on the baseline.
    // Y grows downwards, so the parts above the baseline are negative.
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed.data(), atlas->width, atlas->height, static_cast<int>(i), &x, &y, &q,
                        1);
    atlas->glyphs[static_cast<uint32_t>(codepoints[i])] = {
        q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance};
  }
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &lineGap);
  // The font's metrics are in its own units. This scale makes ascent minus descent equal `size`;
  // descent is normally negative, which is why the layout subtracts it.
  const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(size));
  atlas->ascent = static_cast<float>(ascent) * scale;
  atlas->descent = static_cast<float>(descent) * scale;
  atlas->lineGap = static_cast<float>(lineGap) * scale;
  const Atlas* result = atlas.get();
  atlases_[size] = std::move(atlas);
  return result;
}

namespace {

struct Line {
  size_t begin, end;  // letters [begin, end)
  float width;
};

// Where the lines of `chars` go: at every '\n', and with `maxWidth` above 0 between two words
// where the next word would pass it. A word is never cut: one wider than the line stands on a
// line of its own and passes the edge. The spaces at a break belong to neither line; spaces
// that open a paragraph stay.
std::vector<Line> BreakLines(const std::vector<RichChar>& chars, const Font::Atlas& atlas,
                             float maxWidth) {
  // Letters without a glyph count as 0 wide, matching LayOut, which skips them.
  auto advanceOf = [&](size_t i) {
    const Font::Glyph* g = atlas.Find(chars[i].codepoint);
    return g ? g->advance : 0.0f;
  };
  auto isGap = [&](size_t i) { return chars[i].codepoint == ' ' || chars[i].codepoint == '\n'; };
  std::vector<Line> lines;
  size_t begin = 0;
  float width = 0;
  for (size_t i = 0; i < chars.size();) {
    if (chars[i].codepoint == '\n') {
      lines.push_back({begin, i, width});
      begin = ++i;
      width = 0;
      continue;
    }
    // Each round takes a run of spaces [i, j) and the word after it [j, k). With letters and
    // spaces 10 wide and a limit of 45, "aa bb" reaches 20, then 20 + 10 + 20 = 50 is too wide, so
    // the lines are [0, 2) and [3, 5), and the space at 2 is in neither.
    size_t j = i;
    float spaces = 0;
    for (; j < chars.size() && chars[j].codepoint == ' '; ++j) spaces += advanceOf(j);
    size_t k = j;
    float word = 0;
    for (; k < chars.size() && !isGap(k); ++k) word += advanceOf(k);
    // `i > begin` stops a break before the first word of a line, which would leave an empty line
    // above a word that is too wide. `k > j` stops trailing spaces from causing a break.
    if (maxWidth > 0 && i > begin && k > j && width + spaces + word > maxWidth) {
      lines.push_back({begin, i, width});
      begin = j;
      width = word;
    } else {
      width += spaces + word;
    }
    i = k;
  }
  // Added even when nothing is left, so there is always at least one line: LayOut relies on this
  // when it takes size() - 1. Text ending in '\n' gets an empty last line.
  lines.push_back({begin, chars.size(), width});
  return lines;
}

}  // namespace

bool Font::LayOut(const ScreenRect& rect, std::string_view text, float pixelSize,
                  const Color& color, TextAlignment alignment, bool wrap, Layout& out) {
  out = {};
  const Atlas* atlas = AtlasFor(pixelSize);
  if (!atlas) return false;
  out.atlas = atlas;
  out.pixelSize = static_cast<float>(atlas->pixelSize);
  const std::vector<RichChar> chars = ParseRichText(text, color);
  const std::vector<Line> lines = BreakLines(chars, *atlas, wrap ? rect.width : 0);

  // A whole number keeps line spacing even. The last line adds no gap: with ascent 15.5, descent
  // -4.5 and gap 0.6 the step is 21, and three lines are 2 * 21 + 20 = 62 tall.
  const float lineHeight = std::round(atlas->ascent - atlas->descent + atlas->lineGap);
  const float blockHeight =
      lineHeight * static_cast<float>(lines.size() - 1) + (atlas->ascent - atlas->descent);
  float top = rect.y;
  switch (alignment) {
    case TextAlignment::kMiddleLeft:
    case TextAlignment::kMiddleCenter:
    case TextAlignment::kMiddleRight:
      top = rect.y + (rect.height - blockHeight) * 0.5f;
      break;
    case TextAlignment::kLowerLeft:
    case TextAlignment::kLowerCenter:
    case TextAlignment::kLowerRight:
      top = rect.y + rect.height - blockHeight;
      break;
    default:
      break;
  }
  // Relies on TextAlignment listing left, centre and right in turn for each row: kMiddleRight is
  // 5, and 5 % 3 = 2 means right. Reordering the enum breaks this.
  const int column = static_cast<int>(alignment) % 3;
  out.lines = static_cast<int>(lines.size());
  out.height = blockHeight;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    out.width = std::max(out.width, line.width);
    out.lineRanges.emplace_back(line.begin, line.end);
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - line.width) * 0.5f;
    if (column == 2) x = rect.x + rect.width - line.width;
    x = std::round(x);
    const float baseline = std::round(top + atlas->ascent + lineHeight * static_cast<float>(l));
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph* g = atlas->Find(chars[i].codepoint);
      if (!g) continue;
      // A space has no picture but still moves the pen below.
      if (g->x1 > g->x0 && g->y1 > g->y0)
        out.glyphs.push_back({std::round(x) + g->x0, baseline + g->y0, std::round(x) + g->x1,
                              baseline + g->y1, g->u0, g->v0, g->u1, g->v1, chars[i].color});
      // The pen keeps its fraction and only the drawn position is rounded, so errors do not add
      // up: advances of 7.4 put letters at 0, 7 and 15.
      x += g->advance;
    }
  }
  return true;
}

bool Font::LayOutToFit(const ScreenRect& rect, std::string_view text, float pixelSize,
                       float minPixelSize, const Color& color, TextAlignment alignment,
                       Layout& out) {
  // Half a pixel of slack: the block's size is rounded where the rectangle's is not.
  auto fits = [&](const Layout& l) {
    return l.width <= rect.width + 0.5f && l.height <= rect.height + 0.5f;
  };
  float size = pixelSize;
  for (;;) {
    if (!LayOut(rect, text, size, color, alignment, true, out)) return false;
    // The floor of 6 matches AtlasFor's lower limit. Without it a smaller minimum could never be
    // reached and text that does not fit would loop forever.
    if (fits(out) || out.pixelSize <= std::max(std::round(minPixelSize), 6.0f)) return true;
    // Letters grow with the size, so the overshoot says about how much smaller to try; at
    // least a pixel, so the search ends.
    float ratio = 1;
    if (out.width > rect.width) ratio = std::min(ratio, rect.width / out.width);
    if (out.height > rect.height) ratio = std::min(ratio, rect.height / out.height);
    // Works from the size really used, after AtlasFor's rounding and limits. At 30 pixels, a width
    // of 160 in a rectangle of 100 gives a ratio of 0.625, and 18.75 is floored to 18. Each size
    // tried leaves its atlas in the cache.
    size = std::max(minPixelSize, std::min(out.pixelSize - 1, std::floor(out.pixelSize * ratio)));
  }
}

bool Font::Measure(std::string_view text, float pixelSize, float* width, float* height) {
  Layout layout;
  // Without wrapping and aligned upper left, the empty rectangle has no effect on the size. Empty
  // text measures 0 wide and one line tall.
  if (!LayOut({0, 0, 0, 0}, text, pixelSize, Color{}, TextAlignment::kUpperLeft, false, layout))
    return false;
  // Either pointer may be null when the caller wants only the other value.
  if (width) *width = layout.width;
  if (height) *height = layout.height;
  return true;
}

}  // namespace platform
