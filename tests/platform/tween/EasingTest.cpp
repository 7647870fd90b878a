// The easing curves: exact ends, the standard values in between, no jumps, names for scenes.

#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Checks the easing curves through Evaluate and the reflected table of Ease. AllCurves reads its
// list from that table, so a curve added to the enum joins the end-point and continuity checks by
// itself, while the two size assertions fail until the expected count and the value table are
// brought up to date. One test pins the ends, one the values in between, one compares step sizes
// on two grids, and the last checks the names that scenes use.
std::vector<Ease> AllCurves() {
  std::vector<Ease> out;
  for (const auto& [name, value] : EnumReflection<Ease>::Info().values)
    out.push_back(static_cast<Ease>(value));
  return out;
}

TEST(EasingTest, EveryCurveIsExactAtItsEndsAndHoldsThemOutside) {
  ASSERT_EQ(AllCurves().size(), 31u) << "linear plus ten families in three shapes";
  for (Ease e : AllCurves()) {
    SCOPED_TRACE(EaseName(e));
    // Compared exactly, not nearly: the tween tests expect a finished play to land on its target
    // to the bit.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    // Ordered comparisons with NaN are false, so a clamp written only as t < 0 and t > 1 would let
    // it through. It has to come out as the start value.
    EXPECT_EQ(Evaluate(e, std::nanf("")), 0.0f);
  }
}

// An out curve mirrors its in curve, 1 - in(1 - t): OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
// Most in-out curves run the in curve at half size up to the middle: InOutQuad at 0.25 is 0.5 *
// 0.5 / 2 = 0.125. InOutBack and InOutElastic do not follow that halving, so their rows cannot be
// derived from the in rows. Back and elastic values leave the range 0 to 1.
TEST(EasingTest, CurvesGiveTheStandardValuesAtAQuarterHalfAndThreeQuarters) {
  struct Case {
    Ease ease;
    float quarter, half, threeQuarters;
  };
  const Case cases[] = {
      {Ease::kLinear, 0.250000f, 0.500000f, 0.750000f},
      {Ease::kInQuad, 0.062500f, 0.250000f, 0.562500f},
      {Ease::kOutQuad, 0.437500f, 0.750000f, 0.937500f},
      {Ease::kInOutQuad, 0.125000f, 0.500000f, 0.875000f},
      {Ease::kInCubic, 0.015625f, 0.125000f, 0.421875f},
      {Ease::kOutCubic, 0.578125f, 0.875000f, 0.984375f},
      {Ease::kInOutCubic, 0.062500f, 0.500000f, 0.937500f},
      {Ease::kInQuart, 0.003906f, 0.062500f, 0.316406f},
      {Ease::kOutQuart, 0.683594f, 0.937500f, 0.996094f},
      {Ease::kInOutQuart, 0.031250f, 0.500000f, 0.968750f},
      {Ease::kInQuint, 0.000977f, 0.031250f, 0.237305f},
      {Ease::kOutQuint, 0.762695f, 0.968750f, 0.999023f},
      {Ease::kInOutQuint, 0.015625f, 0.500000f, 0.984375f},
      {Ease::kInSine, 0.076120f, 0.292893f, 0.617317f},
      {Ease::kOutSine, 0.382683f, 0.707107f, 0.923880f},
      {Ease::kInOutSine, 0.146447f, 0.500000f, 0.853553f},
      {Ease::kInExpo, 0.005524f, 0.031250f, 0.176777f},
      {Ease::kOutExpo, 0.823223f, 0.968750f, 0.994476f},
      {Ease::kInOutExpo, 0.015625f, 0.500000f, 0.984375f},
      {Ease::kInCirc, 0.031754f, 0.133975f, 0.338562f},
      {Ease::kOutCirc, 0.661438f, 0.866025f, 0.968246f},
      {Ease::kInOutCirc, 0.066987f, 0.500000f, 0.933013f},
      {Ease::kInBack, -0.064137f, -0.087698f, 0.182590f},
      {Ease::kOutBack, 0.817410f, 1.087698f, 1.064137f},
      {Ease::kInOutBack, -0.099682f, 0.500000f, 1.099682f},
      {Ease::kInElastic, -0.005524f, -0.015625f, 0.088388f},
      {Ease::kOutElastic, 0.911612f, 1.015625f, 1.005524f},
      {Ease::kInOutElastic, 0.011969f, 0.500000f, 0.988031f},
      {Ease::kInBounce, 0.027344f, 0.234375f, 0.527344f},
      {Ease::kOutBounce, 0.472656f, 0.765625f, 0.972656f},
      {Ease::kInOutBounce, 0.117188f, 0.500000f, 0.882812f},
  };
  ASSERT_EQ(std::size(cases), AllCurves().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    // The table is rounded to six decimals, an error of up to 5e-7; the rest of the tolerance is
    // for float arithmetic.
    EXPECT_NEAR(Evaluate(c.ease, 0.25f), c.quarter, 2e-6);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 2e-6);
    EXPECT_NEAR(Evaluate(c.ease, 0.75f), c.threeQuarters, 2e-6);
  }
}

// The largest change of the curve between neighbouring samples of `steps` even steps.
float WorstStep(Ease e, int steps) {
  float previous = Evaluate(e, 0);
  float worst = 0;
  for (int i = 1; i <= steps; ++i) {
    // Computed from i rather than by adding up a step, so no error builds up and the last sample
    // is exactly 1.
    const float v = Evaluate(e, static_cast<float>(i) / static_cast<float>(steps));
    worst = std::max(worst, std::fabs(v - previous));
    previous = v;
  }
  return worst;
}

TEST(EasingTest, CurvesHaveNoJumps) {
  // The piecewise curves (bounce, the in-out halves) must meet where their pieces join, or an
  // element would twitch mid-move. A jump keeps its size on a finer grid; a continuous curve's
  // steps shrink (by ten for the steep ends of the circular curves, more for the others).
  for (Ease e : AllCurves()) {
    SCOPED_TRACE(EaseName(e));
    const float coarse = WorstStep(e, 1000);
    const float fine = WorstStep(e, 100000);
    // The fine grid has steps 100 times smaller. A jump of 0.1 would measure about 0.1 on both
    // grids and fail, while a square-root end shrinks by ten and passes the limit of five.
    EXPECT_LT(fine, coarse / 5);
  }
}

TEST(EasingTest, ScenesNameCurvesByTheirShapeAndFamily) {
  const EnumInfo& info = EnumReflection<Ease>::Info();
  // ValueOf gives null for an unknown name, so this must stop the test before the result is
  // dereferenced.
  ASSERT_NE(info.ValueOf("InOutQuad"), nullptr);
  EXPECT_EQ(static_cast<Ease>(*info.ValueOf("InOutQuad")), Ease::kInOutQuad);
  EXPECT_EQ(static_cast<Ease>(*info.ValueOf("OutBack")), Ease::kOutBack);
  EXPECT_EQ(static_cast<Ease>(*info.ValueOf("Linear")), Ease::kLinear);
  // Names match as a whole: "OutBack" is a prefix of this one and must not be accepted for it.
  EXPECT_EQ(info.ValueOf("OutBackwards"), nullptr);
  EXPECT_EQ(EaseName(Ease::kInElastic), "InElastic");
}

}  // namespace
}  // namespace platform
