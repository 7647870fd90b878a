// Pictures the game paints for its named textures.

#include "platform/render/TexturePictures.h"

#include <gtest/gtest.h>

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
