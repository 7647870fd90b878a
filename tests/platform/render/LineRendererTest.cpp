// A line's positions: set one by one within the count, and a count past any drawing (as an
// event's value from a file could ask) cut at the most a line holds.

#include "platform/render/LineRenderer.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

TEST(LineRendererTest, ThePositionCountStopsAtTheMostALineHolds) {
  Engine engine;
  LineRenderer* line = engine.scene().CreateObject("Trace")->AddComponent<LineRenderer>();
  LogCapture log;
  const struct {
    int asked;
    int count;
  } cases[] = {{3, 3},
               {0, 0},
               {-5, 0},
               {LineRenderer::kMaxPositions, LineRenderer::kMaxPositions},
               {2000000000, LineRenderer::kMaxPositions}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    line->SetPositionCount(c.asked);
    EXPECT_EQ(line->positionCount(), c.count);
  }
  EXPECT_EQ(log.Count("LineRenderer /Trace: 2000000000 positions asked for; a line has at most "
                      "65536"),
            1);
  EXPECT_EQ(log.Count("LineRenderer"), 1);

  line->SetPositionCount(2);
  line->SetPosition(1, {1, 2, 3});
  line->SetPosition(2, {4, 5, 6});  // past the count: logged, nothing changes
  EXPECT_EQ(line->GetPosition(1), (Vec3{1, 2, 3}));
  EXPECT_EQ(line->positionCount(), 2);
}

}  // namespace
}  // namespace platform
