// Interface text: colour tags, letters baked from the game's font, where lines go in their
// rectangle, and what happens when the font file is missing.

#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"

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
  // A word longer than the line is cut rather than lost.
  Font::Layout word;
  ASSERT_TRUE(font().LayOut({0, 0, 40, 400}, "Supercalifragilistic", 20, {},
                            TextAlignment::kUpperLeft, true, word));
  EXPECT_GT(word.lines, 1);
  EXPECT_EQ(word.glyphs.size(), 20u);
  float wide = 0, narrow = 0;
  ASSERT_TRUE(font().Measure("WWWW", 20, &wide, nullptr));
  ASSERT_TRUE(font().Measure("iiii", 20, &narrow, nullptr));
  EXPECT_GT(wide, narrow * 2);
}

TEST(FontTest, AMissingFontFileIsNamedOnceAndTextIsSkipped) {
  LogCapture log;
  Font font("/nonexistent/fonts/Missing.ttf");
  Font::Layout l;
  std::string error;
  EXPECT_FALSE(font.Load(&error));
  EXPECT_NE(error.find("/nonexistent/fonts/Missing.ttf"), std::string::npos) << error;
  EXPECT_FALSE(font.LayOut({0, 0, 100, 100}, "hello", 20, {}, TextAlignment::kUpperLeft, true, l));
  EXPECT_TRUE(l.glyphs.empty());
  EXPECT_FALSE(font.AtlasFor(20));
  EXPECT_EQ(log.Count("Font: cannot read /nonexistent/fonts/Missing.ttf"), 1);

  // A file that is not a font says so.
  Font notAFont("/etc/hostname");
  EXPECT_FALSE(notAFont.Load(&error));
  EXPECT_NE(error.find("is not a TrueType font"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
