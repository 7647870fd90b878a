// Vector and rotation maths: the axis conventions the scenes are laid out in, Euler angles both
// ways, aiming rotations, interpolation and the small angles a scope cares about.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/core/Math.h"

namespace {

using platform::Approximately;
using platform::MoveTowards;
using platform::Quat;
using platform::Vec3;

// Default tolerance for comparing vectors. On unit vectors a shift of 1e-4 is about 0.006 degrees,
// so the tests of finer angles set their own bounds.
constexpr float kTol = 1e-4f;

bool Finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A quaternion needs length 1 to turn vectors without also scaling them, so the tests check this
// beside the direction of the result.
float Norm(const Quat& q) {
  return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

// Two quaternions are the same rotation when they move every axis alike (q and -q included).
::testing::AssertionResult SameRotation(const Quat& a, const Quat& b, float tol = kTol) {
  // The loop stops at the first axis that disagrees, so the failure text names that axis and shows
  // where each rotation sends it.
  for (const Vec3& axis : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
    const Vec3 va = a * axis, vb = b * axis;
    if (!Approximately(va, vb, tol))
      return ::testing::AssertionFailure()
             << "axis (" << axis.x << "," << axis.y << "," << axis.z << ") goes to (" << va.x << ","
             << va.y << "," << va.z << ") vs (" << vb.x << "," << vb.y << "," << vb.z << ")";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol = kTol) {
  if (Approximately(a, b, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x
                                       << "," << b.y << "," << b.z << ")";
}

// Deterministic spread of rotations and directions for the round-trip properties.
struct Sampler {
  std::mt19937 rng{20240611u};
  // The distribution is rebuilt on each call, so the state lives in rng alone. An extra draw
  // anywhere in a test shifts the values of every later draw in it.
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  Vec3 Direction() {
    // Points are drawn from a cube and kept only inside the unit ball, so directions do not crowd
    // towards the cube's corners. Points closer than 0.1 to the centre are redrawn too, because
    // normalising a very short vector magnifies its rounding.
    for (;;) {
      Vec3 v{Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)};
      if (v.SqrLength() > 0.01f && v.SqrLength() <= 1) return v.Normalized();
    }
  }
  // An even angle about an even axis reaches every kind of turn, though small turns come up more
  // often than they would in an even spread over all rotations.
  Quat Rotation() { return Quat::AngleAxis(Uniform(-180, 180), Direction()); }
};

TEST(Vec3Test, AngleIsInDegreesForAnyLengths) {
  struct Case {
    Vec3 a, b;
    float deg;
  };
  // Lengths must cancel out: (3,0,0) and (1,1,0) have dot product 3 and lengths 3 and 1.414, so
  // the cosine is 0.707 and the angle 45. A zero vector has no direction, and its angle to
  // anything is expected to read 0, not NaN.
  const Case cases[] = {
      {Vec3::Right(), Vec3::Up(), 90},       {Vec3::Right(), -Vec3::Right(), 180},
      {Vec3::Right(), Vec3::Right() * 5, 0}, {Vec3{3, 0, 0}, Vec3{1, 1, 0}, 45},
      {Vec3{0, 0, 2}, Vec3{0, 7, -7}, 135},  {Vec3::Zero(), Vec3::Up(), 0},
      {Vec3::Zero(), Vec3::Zero(), 0},
  };
  for (const Case& c : cases) {
    const float got = Vec3::Angle(c.a, c.b);
    EXPECT_NEAR(got, c.deg, 1e-3f) << c.a.x << "," << c.a.y << "," << c.a.z;
    EXPECT_NEAR(Vec3::Angle(c.b, c.a), got, 1e-6f);
  }
}

TEST(Vec3Test, AngleResolvesAimErrorsSmallerThanAHundredthOfADegree) {
  // The cosine of 0.01 degrees is about 1 - 1.5e-8, which rounds to 1 in a float. An angle taken
  // from the arc cosine of a float dot product would therefore read 0 here and fail the 2 percent
  // tolerance.
  for (const float deg : {0.01f, 0.002f, 0.0005f}) {
    const float rad = deg * platform::kDegToRad;
    const Vec3 off{std::sin(rad), 0, std::cos(rad)};
    EXPECT_NEAR(Vec3::Angle(Vec3::Forward(), off), deg, deg * 0.02f);
    // The same angle with lengths 300 and 0.5: scaling either vector must not cost the small angle
    // its precision.
    EXPECT_NEAR(Vec3::Angle(Vec3::Forward() * 300, off * 0.5f), deg, deg * 0.02f);
  }
}

// Where the axes go under Euler rotations: yaw turns forward to the right, pitch turns it down,
// and roll is applied before pitch, which is applied before yaw.
TEST(QuatTest, EulerTurnsAxesAsTheScenesExpect) {
  struct Case {
    Vec3 euler, in, out;
  };
  const float h = std::sqrt(0.5f);
  // Cases with two angles pin the order. Under (90,90,0) pitch first sends forward down, and yaw
  // then leaves it there; with yaw first, forward would go right and pitch would leave it there.
  // The 450 case must act as 90.
  const Case cases[] = {
      {{0, 90, 0}, Vec3::Forward(), Vec3::Right()},
      {{0, 90, 0}, Vec3::Right(), -Vec3::Forward()},
      {{0, -90, 0}, Vec3::Forward(), -Vec3::Right()},
      {{0, 180, 0}, Vec3::Forward(), -Vec3::Forward()},
      {{90, 0, 0}, Vec3::Forward(), -Vec3::Up()},
      {{90, 0, 0}, Vec3::Up(), Vec3::Forward()},
      {{-90, 0, 0}, Vec3::Forward(), Vec3::Up()},
      {{30, 0, 0}, Vec3::Forward(), {0, -0.5f, std::sqrt(0.75f)}},
      {{0, 45, 0}, Vec3::Forward(), {h, 0, h}},
      {{0, 0, 90}, Vec3::Right(), Vec3::Up()},
      {{0, 0, 90}, Vec3::Up(), -Vec3::Right()},
      {{90, 90, 0}, Vec3::Forward(), -Vec3::Up()},
      {{90, 90, 0}, Vec3::Up(), Vec3::Right()},
      {{0, 90, 90}, Vec3::Right(), Vec3::Up()},
      {{0, 90, 90}, Vec3::Up(), Vec3::Forward()},
      {{90, 0, 90}, Vec3::Right(), Vec3::Forward()},
      {{90, 0, 90}, Vec3::Up(), -Vec3::Right()},
      {{0, 450, 0}, Vec3::Forward(), Vec3::Right()},
  };
  for (const Case& c : cases) {
    const Quat q = Quat::Euler(c.euler);
    EXPECT_NEAR(Norm(q), 1, 1e-6f);
    EXPECT_TRUE(Near(q * c.in, c.out))
        << "Euler(" << c.euler.x << "," << c.euler.y << "," << c.euler.z << ")";
  }
}

TEST(QuatTest, ProductComposesAndInverseUndoes) {
  Sampler s;
  for (int i = 0; i < 50; ++i) {
    const Quat a = s.Rotation(), b = s.Rotation();
    // Lengths go up to 50, and absolute rounding error grows with length, so the checks below
    // allow 1e-3 instead of the default tolerance.
    const Vec3 v = s.Direction() * s.Uniform(0.1f, 50);
    // In a product the right-hand rotation acts first: a * b turns v by b and then by a.
    EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-3f));
    EXPECT_TRUE(Near(a.Inverse() * (a * v), v, 1e-3f));
    EXPECT_NEAR((a * v).Length(), v.Length(), 1e-3f);
    EXPECT_NEAR(Norm(a * b), 1, 1e-5f);
  }
}

TEST(QuatTest, AngleAxisNormalisesTheAxisAndIgnoresAZeroAxis) {
  // The axis has length 5. Used as it stands, it would give a quaternion that is not of unit
  // length.
  EXPECT_TRUE(SameRotation(Quat::AngleAxis(90, {0, 5, 0}), Quat::Euler(0, 90, 0)));
  // A 120 degree turn about the diagonal moves the three axes round in a cycle, so right lands
  // exactly on up.
  EXPECT_TRUE(Near(Quat::AngleAxis(120, {1, 1, 1}) * Vec3::Right(), Vec3::Up()));
  // A zero axis gives nothing to turn about, so the result must be the identity at full length.
  // Only scaling the sine part by the zero axis would leave a short quaternion, and that would
  // shrink the 3-4-0 vector below, whose length is 5.
  const Quat none = Quat::AngleAxis(90, Vec3::Zero());
  EXPECT_NEAR(Norm(none), 1, 1e-6f);
  EXPECT_TRUE(SameRotation(none, Quat::Identity()));
  // A rotation built on top of it stays a pure rotation.
  EXPECT_NEAR((Quat::Euler(0, 30, 0) * none * Vec3{3, 4, 0}).Length(), 5, 1e-4f);
}

TEST(QuatTest, EulerAnglesReadBackWhatWasSetWrappedToAFullTurn) {
  struct Case {
    Vec3 set, read;
  };
  // Readings lie from 0 up to 360, so -10 reads 350 and 370 reads 10. At pitch 90 yaw and roll
  // turn about the same line and only their difference counts: yaw 50 and roll 20 read as yaw 30.
  // At pitch -90 their sum counts: 50 and 20 read as 70.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{45, 270, 0}, {45, 270, 0}},
      {{-89, 179, -179}, {271, 179, 181}},
      {{89, 359, 1}, {89, 359, 1}},
      {{0, 370, 0}, {0, 10, 0}},
      {{0, 0, 180}, {0, 0, 180}},
      {{60, -90, 120}, {60, 270, 120}},
      // Straight up or down the heading goes to yaw and roll reads 0.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 50, 20}, {90, 30, 0}},
      {{-90, 50, 20}, {270, 70, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 got = Quat::Euler(c.set).EulerAngles();
    // The numbers are compared without wrapping, so an angle set to 0 must read close to 0 and not
    // just under 360.
    EXPECT_TRUE(Near(got, c.read, 2e-3f)) << "set " << c.set.x << "," << c.set.y << "," << c.set.z;
  }
}

// Whatever the rotation (gimbal lock included) the angles rebuild it, and stay in [0, 360).
TEST(QuatTest, EulerAnglesRebuildTheRotationEverywhere) {
  Sampler s;
  std::vector<Quat> rotations;
  for (int i = 0; i < 300; ++i) rotations.push_back(s.Rotation());
  // The sine of 89.99 degrees rounds to 1 in a float, so these pitches sit where straight up or
  // down is hard to tell from almost so. They add 72 rotations to the 300 random ones, which
  // seldom come this close.
  for (const float pitch : {90.0f, -90.0f, 89.99f, -89.99f, 89.9f, 89.5f, -89.5f, 88.0f}) {
    for (const float yaw : {0.0f, 37.0f, -150.0f})
      for (const float roll : {0.0f, 25.0f, -100.0f})
        rotations.push_back(Quat::Euler(pitch, yaw, roll));
  }
  for (const Quat& q : rotations) {
    const Vec3 e = q.EulerAngles();
    for (const float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      // The upper bound is strict. Adding 360 to a tiny negative angle such as -1e-9 rounds to
      // exactly 360 in a float, and that has to read as 0.
      EXPECT_LT(a, 360.0f);
    }
    // The rotations are compared, not the angles, because at gimbal lock many yaw and roll pairs
    // describe one rotation.
    EXPECT_TRUE(SameRotation(Quat::Euler(e), q, 2e-4f)) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(QuatTest, EulerAnglesRoundTripAwayFromGimbalLock) {
  Sampler s;
  for (int i = 0; i < 200; ++i) {
    // Pitch stays within 85 degrees of level. Past 90 the same rotation also has a second set of
    // angles, with yaw and roll half a turn away, so reading back the set values could not be
    // expected.
    const Vec3 set{s.Uniform(-85, 85), s.Uniform(0, 360), s.Uniform(0, 360)};
    const Vec3 got = Quat::Euler(set).EulerAngles();
    // Yaw and roll are drawn in the range that readings use. Pitch is drawn with a sign, so -85
    // has to be looked for as 275.
    const Vec3 want{set.x < 0 ? set.x + 360 : set.x, set.y, set.z};
    const float pairs[3][2] = {{got.x, want.x}, {got.y, want.y}, {got.z, want.z}};
    for (const auto& [g, w] : pairs) {
      float d = std::fabs(g - w);
      d = std::min(d, 360 - d);  // 359.9995 and 0 are the same angle
      EXPECT_LT(d, 0.01f) << set.x << "," << set.y << "," << set.z;
    }
  }
}

TEST(QuatTest, LookRotationFacesForwardWithUpAsNearAsPossible) {
  Sampler s;
  for (int i = 0; i < 100; ++i) {
    // Both inputs get random lengths, since LookRotation must depend on their directions alone.
    const Vec3 forward = s.Direction() * s.Uniform(0.01f, 100);
    const Vec3 up = s.Direction() * s.Uniform(0.01f, 100);
    const Vec3 f = forward.Normalized();
    // A dot product above 0.999 means forward and up lie within about 2.6 degrees of one line.
    // What is left of up after straightening is then short and its rounding is magnified; the next
    // two tests cover that range with their own checks.
    if (std::fabs(Vec3::Dot(f, up.Normalized())) > 0.999f) continue;
    const Quat q = Quat::LookRotation(forward, up);
    EXPECT_NEAR(Norm(q), 1, 1e-5f);
    EXPECT_TRUE(Near(q * Vec3::Forward(), f));
    // Up is the wanted up, straightened square to forward.
    EXPECT_TRUE(Near(q * Vec3::Up(), (up - f * Vec3::Dot(f, up)).Normalized(), 2e-4f));
  }
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Right()), Quat::Euler(0, 90, 0)));
  EXPECT_TRUE(SameRotation(Quat::LookRotation({0, -1, 1}), Quat::Euler(45, 0, 0)));
  // With forward unchanged, asking for right as up is a pure roll. Roll 90 takes up to the left,
  // so it takes -90 to bring it to the right.
  EXPECT_TRUE(
      SameRotation(Quat::LookRotation(Vec3::Forward(), Vec3::Right()), Quat::Euler(0, 0, -90)));
}

// Forward along up: no NaN, still facing the right way; straight up or down reads as pitching
// from the default pose, so the right-hand side stays +X.
TEST(QuatTest, LookRotationAlongUpStaysFinite) {
  const Vec3 directions[] = {Vec3::Up(),       -Vec3::Up(),       Vec3::Forward(),
                             -Vec3::Forward(), Vec3::Right() * 3, Vec3{1, 2, 3}};
  for (const Vec3& d : directions) {
    // With up parallel to forward their cross product is zero, so normalising it would divide by
    // zero. Another sideways direction has to be found.
    const Quat q = Quat::LookRotation(d, d * 2);
    ASSERT_TRUE(Finite(q));
    EXPECT_NEAR(Norm(q), 1, 1e-5f);
    EXPECT_TRUE(Near(q * Vec3::Forward(), d.Normalized())) << d.x << "," << d.y << "," << d.z;
  }
  // Looking straight up could leave any roll; matching a pure pitch of -90 pins the one that keeps
  // right on +X.
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Up()), Quat::Euler(-90, 0, 0)));
  EXPECT_TRUE(SameRotation(Quat::LookRotation(-Vec3::Up()), Quat::Euler(90, 0, 0)));
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Zero()), Quat::Identity()));
  // A zero up is only required to give finite numbers; which roll comes out is left open.
  EXPECT_TRUE(Finite(Quat::LookRotation(Vec3::Forward(), Vec3::Zero())));
}

// Nearly along up, the result is still an exact rotation facing forward. The frame is tipped
// so that the cross products round.
TEST(QuatTest, LookRotationNearlyAlongUpStillFacesForward) {
  const Quat tip = Quat::Euler(23, 41, -17);
  const Vec3 up = tip * Vec3::Up();
  // The sine of the angle between forward and up is about 1.1 times the tilt. At 1e-5 the cross
  // product is some 1e-5 long, while float rounding near 1 is about 6e-8, so an axis built from it
  // is already off by a noticeable fraction.
  for (const float tilt : {1e-3f, 1e-4f, 2e-5f, 1.2e-5f, 1e-5f, 3e-6f}) {
    const Vec3 forward = (tip * Vec3{tilt, 1, 0.5f * tilt}).Normalized();
    const Quat q = Quat::LookRotation(forward, up * 3);
    EXPECT_NEAR(Norm(q), 1, 1e-5f);
    EXPECT_TRUE(Near(q * Vec3::Forward(), forward, 1e-5f)) << tilt;
    // Up must stay square to forward, but its heading is not checked, since it is poorly defined
    // this close to the line.
    EXPECT_NEAR(Vec3::Dot(q * Vec3::Up(), forward), 0, 1e-5f) << tilt;
  }
}

TEST(QuatTest, SlerpTurnsAtAnEvenRateTheShortWay) {
  const Quat yaw90 = Quat::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Identity(), yaw90, 0.5f), Quat::Euler(0, 45, 0)));
  // The same rotation written with the opposite sign still goes the 45 degree way.
  const Quat flipped{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w};
  EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Identity(), flipped, 0.5f), Quat::Euler(0, 45, 0)));
  // 270 to the right is 90 to the left.
  EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Identity(), Quat::Euler(0, 270, 0), 0.5f),
                           Quat::Euler(0, -45, 0)));

  Sampler s;
  for (int i = 0; i < 50; ++i) {
    const Quat a = s.Rotation(), b = s.Rotation();
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quat::Slerp(a, b, 1), b));
    // The two angles checked below must add up to this total, which holds only if m lies on the
    // shortest arc from a to b.
    const float total = Quat::Angle(a, b);
    EXPECT_LE(total, 180.0f);
    for (const float t : {0.25f, 0.5f, 0.8f}) {
      const Quat m = Quat::Slerp(a, b, t);
      EXPECT_NEAR(Norm(m), 1, 1e-5f);
      // This tells an even turn from a normalised straight blend. For a total of 120 degrees and t
      // = 0.25 the even turn gives 30 degrees, while the blend gives about 27.8.
      EXPECT_NEAR(Quat::Angle(a, m), t * total, 0.05f);
      EXPECT_NEAR(Quat::Angle(m, b), (1 - t) * total, 0.05f);
    }
  }
  // The usual slerp formula divides by the sine of the angle between the ends. That is 0 for equal
  // ends and close to it here, so both cases need another path to stay finite.
  const Quat tiny = Quat::Euler(0, 1e-4f, 0);
  EXPECT_TRUE(Finite(Quat::Slerp(Quat::Identity(), tiny, 0.5f)));
  EXPECT_TRUE(Finite(Quat::Slerp(yaw90, yaw90, 0.3f)));
}

TEST(QuatTest, AngleIsTheShortestTurnInDegrees) {
  struct Case {
    Quat a, b;
    float deg;
  };
  const Quat yaw90 = Quat::Euler(0, 90, 0);
  const Case cases[] = {
      {Quat::Identity(), Quat::Euler(90, 0, 0), 90},
      {Quat::Identity(), Quat::Euler(0, 350, 0), 10},
      {Quat::Identity(), Quat::Euler(0, 180, 0), 180},
      {yaw90, Quat{-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w}, 0},
      {Quat::Euler(0, 30, 0), Quat::Euler(0, 100, 0), 70},
      {Quat::Euler(10, 0, 0), Quat::Euler(10, 0, 0) * Quat::AngleAxis(0.01f, {1, 1, 0}), 0.01f},
      {Quat::Identity(), Quat::Euler(0, 0.002f, 0), 0.002f},
  };
  for (const Case& c : cases) {
    // The tolerance is 2 percent but at least 0.001 degrees. For the 0.002 case that floor
    // applies, so a reading of 0 still fails.
    EXPECT_NEAR(Quat::Angle(c.a, c.b), c.deg, std::max(1e-3f, c.deg * 0.02f)) << c.deg;
    EXPECT_NEAR(Quat::Angle(c.b, c.a), Quat::Angle(c.a, c.b), 1e-4f);
  }
  // A rotation is no angle from itself, to well under a scope's click.
  Sampler s;
  for (int i = 0; i < 200; ++i) {
    const Quat q = s.Rotation();
    // Rounding can leave the dot product of q with itself one float step below 1. Twice the arc
    // cosine of that is about 0.04 degrees, forty times this bound.
    EXPECT_LT(Quat::Angle(q, q), 1e-3f);
  }
}

TEST(MathTest, MoveTowardsStepsWithoutOvershooting) {
  struct Case {
    float from, to, step, want;
  };
  const Case cases[] = {
      {0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 3, 7},  {10, 0, 30, 0},           {5, 5, 1, 5},
      {0, 1, 1, 1},  {-1, -5, 2, -3}, {-1, 1, 0, -1}, {0.1f, 0.3f, 0.2f, 0.3f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(MoveTowards(c.from, c.to, c.step), c.want) << c.from << "->" << c.to;

  struct Walk {
    float target, step;
  };
  // The large target needs 34 steps of 3e4 and the other two need 4 each, so 40 rounds also cover
  // staying put after arrival.
  for (const Walk& w : {Walk{1, 0.3f}, Walk{-2.5f, 0.7f}, Walk{1e6f + 0.5f, 3e4f}}) {
    float v = 0;
    for (int i = 0; i < 40; ++i) {
      const float next = MoveTowards(v, w.target, w.step);
      EXPECT_LE(std::fabs(w.target - next), std::fabs(w.target - v));
      // The remaining distances before and after a step have opposite signs only if the step
      // jumped past the target.
      EXPECT_GE((w.target - next) * (w.target - v), 0) << "crossed the target at " << v;
      v = next;
    }
    // Equality is exact: the last step must return the target itself, not a sum that lands near
    // it.
    EXPECT_EQ(v, w.target);
  }
}

TEST(MathTest, HexColoursReadWithOrWithoutAlphaAndRejectTheRest) {
  using platform::Color;
  struct Case {
    const char* text;
    bool ok;
    Color want;
  };
  // Each pair of digits is a byte over 255, so 80 gives 128/255, and without a fourth pair alpha
  // is 1. The texts with a minus sign or 0x have the right length, and the C library's number
  // parsers would accept them, so each character has to be checked as a hex digit.
  const Case cases[] = {
      {"#ff8000", true, {1, 128 / 255.0f, 0, 1}},
      {"#FF800040", true, {1, 128 / 255.0f, 0, 64 / 255.0f}},
      {"#00000000", true, {0, 0, 0, 0}},
      {"ff8000", false, {}},
      {"#ff80", false, {}},
      {"#ff80001", false, {}},
      {"#ff800g", false, {}},
      {"#-f8000", false, {}},
      {"#0xff00", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // 0.5 is no whole number of 255ths, so no parsed text could produce it and any write on
    // failure shows.
    Color got{0.5f, 0.5f, 0.5f, 0.5f};
    ASSERT_EQ(platform::ParseHexColour(c.text, &got), c.ok);
    if (c.ok)
      EXPECT_EQ(got, c.want);
    else
      EXPECT_EQ(got, (Color{0.5f, 0.5f, 0.5f, 0.5f})) << "a bad text leaves the colour alone";
  }
}

}  // namespace
