/*
 * Turns a fraction of elapsed time into an eased fraction. Evaluate settles the two ends and the
 * linear curve itself, then splits the enum's number into a family and a shape. The Out and in-out
 * forms are mirrored from the family's In formula, except that back and elastic have in-out
 * formulas of their own.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kPiD = 3.14159265358979323846;
// Overshoot of the back curves (about 10 %), and the larger one their in-out form uses so that
// each half overshoots as far as the plain curves do.
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
// Multiplies the sine's argument, so it acts as an angular frequency: applied to t * 10, one wave
// takes 0.3 of t.
constexpr double kElasticPeriod = 2 * kPiD / 3;
constexpr double kElasticInOutPeriod = 2 * kPiD / 4.5;

// Must keep the order of the families in Ease, because Evaluate casts a computed number to this
// type.
enum class Family {
  kLinear,
  kQuad,
  kCubic,
  kQuart,
  kQuint,
  kSine,
  kExpo,
  kCirc,
  kBack,
  kElastic,
  kBounce
};
enum class Shape { kIn, kOut, kInOut };

double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// The "in" form of each family on [0, 1]; the "out" and "in-out" forms mirror it.
double In(Family f, double t) {
  switch (f) {
    case Family::kLinear:
      return t;
    case Family::kQuad:
      return t * t;
    case Family::kCubic:
      return t * t * t;
    case Family::kQuart:
      return t * t * t * t;
    case Family::kQuint:
      return t * t * t * t * t;
    case Family::kSine:
      return 1 - std::cos(t * kPiD / 2);
    case Family::kExpo:
      // Without the test the curve would start at 2^-10, about 0.001, instead of 0.
      return t <= 0 ? 0 : std::pow(2.0, 10 * t - 10);
    case Family::kCirc:
      return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case Family::kBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Family::kElastic:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return -std::pow(2.0, 10 * t - 10) * std::sin((t * 10 - 10.75) * kElasticPeriod);
    case Family::kBounce:
      return 1 - OutBounce(1 - t);
  }
  return t;
}

double InOut(Family f, double t) {
  if (f == Family::kBack) {
    constexpr double c = kBackInOut;
    if (t < 0.5) return (4 * t * t * ((c + 1) * 2 * t - c)) / 2;
    const double u = 2 * t - 2;
    return (u * u * ((c + 1) * u + c) + 2) / 2;
  }
  if (f == Family::kElastic) {
    // At t = 0.5 the sine is -1, so both halves give 0.5 and join without a jump.
    const double s = std::sin((20 * t - 11.125) * kElasticInOutPeriod);
    if (t < 0.5) return -(std::pow(2.0, 20 * t - 10) * s) / 2;
    return std::pow(2.0, -20 * t + 10) * s / 2 + 1;
  }
  return t < 0.5 ? In(f, 2 * t) / 2 : 1 - In(f, 2 - 2 * t) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  if (!(t > 0)) return 0;  // NaN counts as the start
  if (t >= 1) return 1;
  if (ease == Ease::kLinear) return t;
  // Example: kOutBack is 23, so index is 22; 22 / 3 + 1 = 8 is Family::kBack and 22 % 3 = 1 is
  // Shape::kOut. Linear has to return earlier, as its index of -1 fits no shape.
  const int index = static_cast<int>(ease) - 1;
  const auto family = static_cast<Family>(index / 3 + 1);
  const auto shape = static_cast<Shape>(index % 3);
  const double x = t;
  double y = 0;
  switch (shape) {
    case Shape::kIn:
      y = In(family, x);
      break;
    case Shape::kOut:
      y = 1 - In(family, 1 - x);
      break;
    case Shape::kInOut:
      y = InOut(family, x);
      break;
  }
  return static_cast<float>(y);
}

std::string EaseName(Ease ease) {
  const std::string* name = EnumReflection<Ease>::Info().NameOf(static_cast<int>(ease));
  return name ? *name : "Ease " + std::to_string(static_cast<int>(ease));
}

}  // namespace platform
