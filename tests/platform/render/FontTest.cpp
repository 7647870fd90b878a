// Interface text: colour tags, letters baked from the game's font, where lines go in their
// rectangle, and what happens when the font file is missing.

#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "support/TestFolder.h"

namespace platform {
namespace {

std::u32string Letters(const std::vector<RichChar>& chars) {
  std::u32string s;
  for (const RichChar& c : chars) s.push_back(static_cast<char32_t>(c.codepoint));
  return s;
}

TEST(FontTest, ColourTagsColourTheirLettersAndVanish) {
  const Color white{1, 1, 1, 1};
  auto chars = ParseRichText("a<color=#ff0000>b<color=blue>c</color>d</color>e", white);
  EXPECT_EQ(Letters(chars), U"abcde");
  EXPECT_EQ(chars[0].color, white);
  EXPECT_EQ(chars[1].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(chars[2].color, (Color{0, 0, 1, 1}));
  EXPECT_EQ(chars[3].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(chars[4].color, white);

  // Tag colours fade with the text; #rrggbbaa sets alpha as well.
  chars = ParseRichText("<color=#00ff0080>x</color>", {1, 1, 1, 0.5f});
  EXPECT_NEAR(chars[0].color.a, 0.25f, 0.01f);

  const std::pair<const char*, const char32_t*> cases[] = {
      {"<b>bold</b> <i>it</i> <size=40>big</size>", U"bold it big"},
      {"</color>stray close", U"stray close"},
      {"<color=#zzz>bad colour</color>", U"<color=#zzz>bad colour"},
      {"1 < 2 > 0", U"1 < 2 > 0"},
      {"<color=#ff0000 never closed", U"<color=#ff0000 never closed"},
      {"caf\xC3\xA9 \xE2\x86\x92", U"caf\u00E9 \u2192"},
      {"bad \xC3 byte", U"bad \uFFFD byte"},
      {"cut \xE2\x86", U"cut \uFFFD"},
  };
  for (const auto& [text, letters] : cases)
    EXPECT_EQ(Letters(ParseRichText(text, white)), letters) << text;
}

class DefaultFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Font::Default().Load()) GTEST_SKIP() << "the game's font is not installed";
  }
  Font& font() { return Font::Default(); }
};

TEST_F(DefaultFontTest, AtlasesAreBakedOncePerSize) {
  const Font::Atlas* a = font().AtlasFor(24);
  ASSERT_TRUE(a);
  EXPECT_EQ(font().AtlasFor(24.2f), a);
  EXPECT_NE(font().AtlasFor(48), a);
  EXPECT_EQ(a->pixelSize, 24);
  for (uint32_t cp : {uint32_t{'A'}, uint32_t{'g'}, 0xE9u, 0x2192u, 0x2605u}) {
    const Font::Glyph* g = a->Find(cp);
    ASSERT_TRUE(g) << cp;
    EXPECT_GT(g->advance, 0) << cp;
  }
  // A letter the font lacks is shown as a question mark.
  EXPECT_EQ(a->Find(0x4E2D), a->Find('?'));
  // Some of the atlas is covered.
  EXPECT_GT(std::count_if(a->pixels.begin(), a->pixels.end(), [](uint8_t p) { return p > 128; }),
            1000);
  EXPECT_NEAR(a->ascent - a->descent, 24, 3);
}

TEST_F(DefaultFontTest, AlignmentPlacesTheBlockInItsRectangle) {
  const ScreenRect rect{100, 50, 400, 200};
  auto extent = [](const Font::Layout& l) {
    ScreenRect r{1e9f, 1e9f, 0, 0};
    float right = -1e9f, bottom = -1e9f;
    for (const auto& g : l.glyphs) {
      r.x = std::min(r.x, g.x0);
      r.y = std::min(r.y, g.y0);
      right = std::max(right, g.x1);
      bottom = std::max(bottom, g.y1);
    }
    r.width = right - r.x;
    r.height = bottom - r.y;
    return r;
  };
  Font::Layout l;
  ASSERT_TRUE(font().LayOut(rect, "Score 120", 30, {}, TextAlignment::kUpperLeft, true, l));
  ScreenRect e = extent(l);
  EXPECT_NEAR(e.x, 100, 4);
  EXPECT_NEAR(e.y, 50, 12);
  ASSERT_TRUE(font().LayOut(rect, "Score 120", 30, {}, TextAlignment::kMiddleCenter, true, l));
  e = extent(l);
  EXPECT_NEAR(e.x + e.width / 2, 300, 3);
  EXPECT_NEAR(e.y + e.height / 2, 150, 6);
  ASSERT_TRUE(font().LayOut(rect, "Score 120", 30, {}, TextAlignment::kLowerRight, true, l));
  e = extent(l);
  EXPECT_NEAR(e.x + e.width, 500, 4);
  EXPECT_NEAR(e.y + e.height, 250, 10);
  EXPECT_EQ(l.lines, 1);
}

TEST_F(DefaultFontTest, LongLinesBreakBetweenWordsAndNewlinesAlways) {
  const std::string text = "The deer is grazing by the river bend below the ridge";
  Font::Layout wrapped, single, broken;
  ASSERT_TRUE(
      font().LayOut({0, 0, 150, 400}, text, 20, {}, TextAlignment::kUpperLeft, true, wrapped));
  ASSERT_TRUE(
      font().LayOut({0, 0, 150, 400}, text, 20, {}, TextAlignment::kUpperLeft, false, single));
  ASSERT_TRUE(font().LayOut({0, 0, 150, 400}, "one\ntwo", 20, {}, TextAlignment::kUpperLeft, false,
                            broken));
  EXPECT_GE(wrapped.lines, 3);
  EXPECT_EQ(single.lines, 1);
  EXPECT_EQ(broken.lines, 2);
  for (const auto& g : wrapped.glyphs) EXPECT_LE(g.x1, 152);
  EXPECT_GT(single.width, 300);
  EXPECT_GT(wrapped.height, single.height * 2.5f);
  // A word longer than the line stays whole, on one line that passes the edge.
  Font::Layout word;
  ASSERT_TRUE(font().LayOut({0, 0, 40, 400}, "Supercalifragilistic", 20, {},
                            TextAlignment::kUpperLeft, true, word));
  EXPECT_EQ(word.lines, 1);
  EXPECT_EQ(word.glyphs.size(), 20u);
  EXPECT_GT(word.width, 40);
  float wide = 0, narrow = 0;
  ASSERT_TRUE(font().Measure("WWWW", 20, &wide, nullptr));
  ASSERT_TRUE(font().Measure("iiii", 20, &narrow, nullptr));
  EXPECT_GT(wide, narrow * 2);
}

// The words of each line of `layout`, as the reader sees them.
std::vector<std::u32string> LinesOf(const Font::Layout& layout, std::string_view text) {
  const std::u32string letters = Letters(ParseRichText(text, {}));
  std::vector<std::u32string> lines;
  for (const auto& [begin, end] : layout.lineRanges)
    lines.push_back(letters.substr(begin, end - begin));
  return lines;
}

TEST_F(DefaultFontTest, LinesBreakOnlyBetweenWords) {
  struct Case {
    const char* text;
    float width;
    std::vector<std::u32string> lines;
  };
  const Case cases[] = {
      // A title narrower than its word: the word stays whole.
      {"Objective", 60, {U"Objective"}},
      {"Paused", 30, {U"Paused"}},
      {"Look speed", 60, {U"Look", U"speed"}},
      // The spaces where a line breaks go; the ones that open a paragraph stay.
      {"Find the animals and shoot them.", 150, {U"Find the animals", U"and shoot them."}},
      {"GREAT SHOT!\n DISTANCE 250 METERS", 400, {U"GREAT SHOT!", U" DISTANCE 250 METERS"}},
      {"a  b", 1000, {U"a  b"}},
      // Colour tags take no room and break nothing.
      {"<color=green>far</color> <color=red>shot</color>", 30, {U"far", U"shot"}},
      {"", 100, {U""}},
  };
  for (const Case& c : cases) {
    Font::Layout l;
    ASSERT_TRUE(
        font().LayOut({0, 0, c.width, 400}, c.text, 20, {}, TextAlignment::kUpperLeft, true, l));
    EXPECT_EQ(LinesOf(l, c.text), c.lines) << c.text;
    EXPECT_EQ(l.lines, static_cast<int>(c.lines.size())) << c.text;
  }
}

TEST_F(DefaultFontTest, TextThatDoesNotFitShrinksThenPassesTheEdgesAsAligned) {
  float wide = 0;
  ASSERT_TRUE(font().Measure("Objective", 40, &wide, nullptr));
  // Half as wide as the word at 40 pixels: about 20 pixels fit, on one line, centred.
  const ScreenRect rect{100, 0, wide / 2, 60};
  Font::Layout l;
  ASSERT_TRUE(font().LayOutToFit(rect, "Objective", 40, 12, {}, TextAlignment::kMiddleCenter, l));
  EXPECT_EQ(l.lines, 1);
  EXPECT_LE(l.width, rect.width + 0.5f);
  EXPECT_GE(l.pixelSize, 17);
  EXPECT_LE(l.pixelSize, 20);
  // A text that fits keeps its size.
  ASSERT_TRUE(font().LayOutToFit({0, 0, 500, 60}, "Objective", 40, 12, {},
                                 TextAlignment::kMiddleCenter, l));
  EXPECT_EQ(l.pixelSize, 40);
  // Too many lines for the height: smaller too, with more words on a line.
  ASSERT_TRUE(font().LayOutToFit({0, 0, 200, 50}, "Find the animals and shoot them.", 30, 8, {},
                                 TextAlignment::kUpperLeft, l));
  EXPECT_LE(l.height, 50.5f);
  EXPECT_LE(l.width, 200.5f);
  // At the smallest size allowed it passes both edges equally when centred.
  ASSERT_TRUE(font().LayOutToFit({100, 0, 10, 60}, "Objective", 40, 20, {},
                                 TextAlignment::kMiddleCenter, l));
  EXPECT_EQ(l.pixelSize, 20);
  float left = 1e9f, right = -1e9f;
  for (const auto& g : l.glyphs) {
    left = std::min(left, g.x0);
    right = std::max(right, g.x1);
  }
  EXPECT_LT(left, 100);
  EXPECT_GT(right, 110);
  EXPECT_NEAR((left + right) / 2, 105, 3);
}

// Every kind of font file that cannot be used is named once, with why, and text is still laid
// out and drawn, in the plain letters.
TEST(FontTest, AFontFileThatCannotBeUsedIsNamedAndThePlainLettersStandIn) {
  const std::filesystem::path dir = support::FreshTestFolder("font");
  const std::string empty = (dir / "Empty.ttf").string();
  std::ofstream(empty).flush();
  const std::string text = (dir / "Notes.ttf").string();
  std::ofstream(text) << "not a font at all, only some words\n";
  const std::string huge = (dir / "Huge.ttf").string();
  std::ofstream(huge).flush();
  std::filesystem::resize_file(huge, Font::kMaxFileBytes + 1);  // sparse: nothing written

  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {"/nonexistent/fonts/Missing.ttf", "cannot read /nonexistent/fonts/Missing.ttf (No such"},
      {dir.string(), " is not a font file"},
      {"/dev/zero", "/dev/zero is not a font file"},  // would be read until memory runs out
      {empty, "Empty.ttf is not a TrueType font"},
      {text, "Notes.ttf is not a TrueType font"},
      {huge, "Huge.ttf is larger than 64 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    Font font(c.path);
    std::string error;
    EXPECT_FALSE(font.Load(&error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_NE(error.find("plain letters"), std::string::npos) << error;

    Font::Layout l;
    ASSERT_TRUE(font.LayOut({0, 0, 400, 100}, "Play 1 caf\xC3\xA9", 20, {1, 1, 1, 1},
                            TextAlignment::kUpperLeft, true, l));
    // Every letter but the spaces is drawn, the one past ASCII as '?'; each lies on the
    // letter's own inked part of the atlas.
    ASSERT_EQ(l.glyphs.size(), 9u);
    ASSERT_TRUE(l.atlas);
    for (const Font::PlacedGlyph& g : l.glyphs) {
      EXPECT_LT(g.x0, g.x1);
      EXPECT_LT(g.y0, g.y1);
      int inked = 0;
      for (int y = static_cast<int>(g.v0 * l.atlas->height); y < g.v1 * l.atlas->height; ++y)
        for (int x = static_cast<int>(g.u0 * l.atlas->width); x < g.u1 * l.atlas->width; ++x)
          inked += l.atlas->pixels[static_cast<size_t>(y * l.atlas->width + x)] > 128;
      EXPECT_GT(inked, 3);
    }
    EXPECT_GT(l.width, 60);
    EXPECT_LT(l.width, 400);
    EXPECT_EQ(log.Count("Font: "), 1) << "said once";
    font.AtlasFor(30);
    EXPECT_EQ(log.Count("Font: "), 1) << "said once";
  }
  std::filesystem::remove_all(dir);
}

// The plain letters keep a font's proportions at every size the interface asks for.
TEST(FontTest, ThePlainLettersStandOnTheBaselineAtEverySize) {
  Font font("/nonexistent/fonts/Missing.ttf");
  LogCapture quiet;
  for (const float size : {6.0f, 13.0f, 24.0f, 80.0f, 200.0f}) {
    SCOPED_TRACE(size);
    const Font::Atlas* a = font.AtlasFor(size);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pixelSize, static_cast<int>(size));
    EXPECT_NEAR(a->ascent - a->descent, size, 0.01f);
    EXPECT_LE(a->width, 4096);
    const Font::Glyph* H = a->Find('H');
    const Font::Glyph* g = a->Find('g');
    const Font::Glyph* i = a->Find('i');
    const Font::Glyph* W = a->Find('W');
    ASSERT_TRUE(H && g && i && W);
    EXPECT_LT(H->y0, -0.5f * size) << "capitals rise well above the baseline";
    EXPECT_GT(g->y1, 0.1f * size) << "a g hangs below it";
    EXPECT_GT(W->advance, i->advance);
    EXPECT_GT(a->Find(' ')->advance, 0);
    EXPECT_EQ(a->Find(0x2192), a->Find('?'));
    // Two atlases of one run never share an id (the renderer keeps textures by it).
    EXPECT_NE(a->id, 0u);
  }
  EXPECT_NE(font.AtlasFor(24)->id, font.AtlasFor(25)->id);
}

}  // namespace
}  // namespace platform
