// The renderer's one quality switch and the words that set it.

#include "platform/render/RenderQuality.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RenderQualityTest, LowAndHighAreTheOnlyWords) {
  RenderQuality q = RenderQuality::High();
  ASSERT_TRUE(ParseRenderQuality("low", &q));
  EXPECT_FALSE(q.shadows);
  ASSERT_TRUE(ParseRenderQuality("high", &q));
  EXPECT_TRUE(q.shadows);
  // Anything else leaves what was set alone.
  q = RenderQuality::Low();
  for (const char* bad : {"", "High", "LOW", "medium", "low ", "hi"}) {
    EXPECT_FALSE(ParseRenderQuality(bad, &q)) << bad;
    EXPECT_EQ(q, RenderQuality::Low()) << bad;
  }
}

// The player's choice draws within the run's limit: shadows only when both allow them.
TEST(RenderQualityTest, TheChoiceDrawsWithinTheLimit) {
  struct Case {
    RenderQuality chosen, limit;
    bool shadows;
  };
  const RenderQuality high = RenderQuality::High(), low = RenderQuality::Low();
  for (const Case& c : {Case{high, high, true}, Case{low, high, false}, Case{high, low, false},
                        Case{low, low, false}}) {
    SetRenderQuality(c.chosen);
    LimitRenderQuality(c.limit);
    EXPECT_EQ(CurrentRenderQuality().shadows, c.shadows);
    EXPECT_LE(CurrentRenderQuality().shadowMapSize, c.limit.shadowMapSize);
  }
  SetRenderQuality(high);
  LimitRenderQuality(high);
}

}  // namespace
}  // namespace platform
