#include "platform/render/PlainLetters.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// The stroke font's letters stand on a grid: capitals 7 cells tall from the top of the line,
// descenders 2 below the baseline. 8 cells above the baseline and 3 below make the line's
// pixel size, as a TrueType font's ascent and descent do.
constexpr float kAscentCells = 8;
constexpr float kCapCells = 7;
constexpr float kDescentCells = 3;
constexpr float kLineCells = 12;
// The stroke font leaves two cells between letters; one and a half reads better.
constexpr float kTighterCells = 0.5f;

struct Quad {
  float x0, y0, x1, y1;  // in cells, y down from the top of the letters
};

struct Letter {
  char c = 0;
  float advance = 0;  // cells
  float right = 0;    // cells, the rightmost stroke
  std::vector<Quad> quads;
};

Letter Strokes(char c) {
  Letter letter;
  letter.c = c;
  std::array<char, 2> text{c, '\0'};
  // About 270 bytes a letter, says the stroke font; a few times that is plenty.
  std::array<char, 4096> vertices{};
  const int quads = stb_easy_font_print(0, 0, text.data(), nullptr, vertices.data(),
                                        static_cast<int>(vertices.size()));
  for (int q = 0; q < quads; ++q) {
    float corner[4][2];
    // Vertices of 16 bytes: x, y and z as floats, then a colour.
    for (int v = 0; v < 4; ++v)
      std::memcpy(corner[v], vertices.data() + (q * 4 + v) * 16, sizeof(corner[v]));
    Quad quad{corner[0][0], corner[0][1], corner[0][0], corner[0][1]};
    for (const auto& p : corner) {
      quad.x0 = std::min(quad.x0, p[0]);
      quad.y0 = std::min(quad.y0, p[1]);
      quad.x1 = std::max(quad.x1, p[0]);
      quad.y1 = std::max(quad.y1, p[1]);
    }
    letter.right = std::max(letter.right, quad.x1);
    letter.quads.push_back(quad);
  }
  letter.advance = static_cast<float>(stb_easy_font_width(text.data()));
  return letter;
}

// Adds the part of each pixel the rectangle covers (pixels of the picture `width` wide).
void Cover(std::vector<float>& coverage, int width, int height, float x0, float y0, float x1,
           float y1) {
  const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
  const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int px1 = std::min(width, static_cast<int>(std::ceil(x1)));
  const int py1 = std::min(height, static_cast<int>(std::ceil(y1)));
  for (int y = py0; y < py1; ++y) {
    const float h = std::min(y1, static_cast<float>(y + 1)) - std::max(y0, static_cast<float>(y));
    for (int x = px0; x < px1; ++x) {
      const float w = std::min(x1, static_cast<float>(x + 1)) - std::max(x0, static_cast<float>(x));
      coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] +=
          w * h;
    }
  }
}

}  // namespace

std::unique_ptr<Font::Atlas> BakePlainLetters(int pixelSize) {
  const float cell = static_cast<float>(pixelSize) / (kAscentCells + kDescentCells);
  // The baseline falls on a whole pixel row, a pixel below the picture's top edge at least.
  const int baseline = static_cast<int>(std::lround(kCapCells * cell)) + 1;
  const int cellHeight = baseline + static_cast<int>(std::ceil(kDescentCells * cell)) + 1;

  std::vector<Letter> letters;
  for (char c = ' '; c <= '~'; ++c) letters.push_back(Strokes(c));
  auto widthOf = [&](const Letter& l) { return static_cast<int>(std::ceil(l.right * cell)) + 2; };

  // Shelves of letters in a square that doubles until they fit.
  int side = 64;
  std::vector<std::array<int, 2>> at(letters.size());
  for (;; side *= 2) {
    int x = 0, y = 0;
    bool fits = true;
    for (size_t i = 0; i < letters.size() && fits; ++i) {
      const int w = widthOf(letters[i]);
      if (x + w > side) {
        x = 0;
        y += cellHeight;
      }
      fits = y + cellHeight <= side && w <= side;
      at[i] = {x, y};
      x += w;
    }
    if (fits) break;
  }

  auto atlas = std::make_unique<Font::Atlas>();
  atlas->pixelSize = pixelSize;
  atlas->width = atlas->height = side;
  std::vector<float> coverage(static_cast<size_t>(side) * static_cast<size_t>(side), 0.0f);
  const float toU = 1.0f / static_cast<float>(side);
  for (size_t i = 0; i < letters.size(); ++i) {
    const Letter& l = letters[i];
    const auto [left, top] = at[i];
    const float originY = static_cast<float>(top + baseline) - kCapCells * cell;
    for (const Quad& q : l.quads)
      Cover(coverage, side, side, static_cast<float>(left + 1) + q.x0 * cell, originY + q.y0 * cell,
            static_cast<float>(left + 1) + q.x1 * cell, originY + q.y1 * cell);
    Font::Glyph g;
    g.advance = (l.advance - kTighterCells) * cell;
    const auto codepoint = static_cast<uint32_t>(static_cast<unsigned char>(l.c));
    if (l.quads.empty()) {
      atlas->glyphs[codepoint] = g;  // a space: nothing to draw
      continue;
    }
    g.x0 = -1;
    g.x1 = static_cast<float>(widthOf(l) - 1);
    g.y0 = static_cast<float>(-baseline);
    g.y1 = static_cast<float>(cellHeight - baseline);
    g.u0 = static_cast<float>(left) * toU;
    g.u1 = static_cast<float>(left + widthOf(l)) * toU;
    g.v0 = static_cast<float>(top) * toU;
    g.v1 = static_cast<float>(top + cellHeight) * toU;
    atlas->glyphs[codepoint] = g;
  }
  atlas->pixels.resize(coverage.size());
  std::transform(coverage.begin(), coverage.end(), atlas->pixels.begin(), [](float c) {
    return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
  });
  atlas->ascent = kAscentCells * cell;
  atlas->descent = -kDescentCells * cell;
  atlas->lineGap = (kLineCells - kAscentCells - kDescentCells) * cell;
  return atlas;
}

}  // namespace platform
