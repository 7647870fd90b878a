// Pictures the game paints for its named textures.

#include "platform/render/TexturePictures.h"

#include <gtest/gtest.h>

#include <array>

namespace platform {
namespace {

int Alpha(const Picture& p, int x, int y) {
  return p
      .rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4 +
            3];
}

TEST(TexturePicturesTest, TheCrosshairIsAThinCrossWithAnOpenMiddle) {
  const Picture p = PaintPicture("crosshair", 64, 64);
  ASSERT_EQ(p.width, 64);
  ASSERT_EQ(p.rgba.size(), 64u * 64 * 4);
  EXPECT_GT(Alpha(p, 32, 32), 200);           // the dot
  EXPECT_LT(Alpha(p, 32 + 3, 32), 20);        // the gap round it
  EXPECT_GT(Alpha(p, 32 + 16, 32), 200);      // an arm
  EXPECT_LT(Alpha(p, 32 + 16, 32 + 16), 10);  // between the arms
  const Picture red = PaintPicture("crosshair red", 64, 64);
  const size_t arm = (32 * 64 + 48) * 4;
  EXPECT_GT(red.rgba[arm], 200);
  EXPECT_LT(red.rgba[arm + 1], 80);
}

TEST(TexturePicturesTest, TheScopeIsClearInsideTheLensAndBlackOutside) {
  const Picture p = PaintPicture("scope", 512, 512);
  EXPECT_EQ(Alpha(p, 2, 2), 255);               // outside the lens
  EXPECT_EQ(p.rgba[0], 0);                      // ...and black
  EXPECT_LT(Alpha(p, 256 + 60, 256 + 60), 10);  // clear glass
  EXPECT_GT(Alpha(p, 256 + 200, 256), 200);     // a heavy post on the horizontal line
  EXPECT_GT(Alpha(p, 256 + 60, 256), 100);      // the thin line
}

TEST(TexturePicturesTest, TheSoundButtonShowsALoudspeakerWithWavesOrStruckOut) {
  const Picture on = PaintPicture("button sound on", 128, 128);
  const Picture off = PaintPicture("button sound off", 128, 128);
  const Picture blank = PaintPicture("button round", 128, 128);
  auto rgb = [](const Picture& p, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) + x) * 4;
    return std::array<int, 3>{p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
  };
  auto dark = [&](const Picture& p, int x, int y) {
    const auto c = rgb(p, x, y);
    return c[0] < 120 && c[1] < 120 && c[2] < 120;
  };
  auto red = [&](const Picture& p, int x, int y) {
    const auto c = rgb(p, x, y);
    return c[0] > 150 && c[1] < 100;
  };
  // The cone, left of the middle, on both faces; the plain round button has none.
  EXPECT_TRUE(dark(on, 58, 64));
  EXPECT_TRUE(dark(off, 58, 64));
  EXPECT_FALSE(dark(blank, 58, 64));
  // A wave right of the cone when on, a red cross there when off.
  int waves = 0, crossOn = 0, crossOff = 0, wavesOff = 0;
  for (int y = 40; y < 88; ++y)
    for (int x = 78; x < 110; ++x) {
      waves += dark(on, x, y);
      wavesOff += dark(off, x, y);
      crossOn += red(on, x, y);
      crossOff += red(off, x, y);
    }
  EXPECT_GT(waves, 60);
  EXPECT_EQ(crossOn, 0);
  EXPECT_GT(crossOff, 60);
  EXPECT_LT(wavesOff, waves / 4);
}

TEST(TexturePicturesTest, ShapesAndSizes) {
  const Picture star = PaintPicture("star", 64, 64);
  EXPECT_GT(Alpha(star, 32, 34), 200);
  EXPECT_LT(Alpha(star, 2, 62), 10);
  const Picture coin = PaintPicture("coin", 64, 64);
  EXPECT_GT(coin.rgba[(32 * 64 + 20) * 4], coin.rgba[(32 * 64 + 20) * 4 + 2]);  // gold
  const Picture button = PaintPicture("button play", 200, 80);
  EXPECT_GT(button.border, 0);  // rounded corners keep their shape when stretched
  EXPECT_LT(Alpha(button, 0, 0), 30);
  EXPECT_GT(Alpha(button, 100, 40), 250);
  const Picture panel = PaintPicture("panel", 512, 512);
  EXPECT_GT(panel.border, 0);
  // Unknown names are white so their tint shows; huge ones are painted smaller.
  const Picture other = PaintPicture("badge", 8, 4);
  EXPECT_EQ(other.rgba[0], 255);
  EXPECT_EQ(Alpha(other, 7, 3), 255);
  const Picture big = PaintPicture("white", 5000, 20);
  EXPECT_EQ(big.width, 1024);
  EXPECT_EQ(big.height, 20);
}

}  // namespace
}  // namespace platform
