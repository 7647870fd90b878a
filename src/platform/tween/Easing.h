/*
 * Defines the set of easing curves, the function that applies one to a fraction of time, and the
 * text names that go with them. The numeric values tie these together: Evaluate works out the
 * formula from the number, and EaseName looks the number up through the enum's reflection data.
 * Adding or moving a curve therefore touches the enum, the name table at the end and the
 * arithmetic in Easing.cpp.
 */
#pragma once

#include <string>

#include "platform/core/Reflection.h"

namespace platform {

/// The standard easing curves. Scene files name them "Linear", "InQuad", "OutBack",
/// "InOutBounce" and so on.
enum class Ease {
  // Linear stays at 0 and the others follow in threes, In, Out, InOut, with the families in the
  // order of Family in Easing.cpp. A curve put in the middle of a group would make Evaluate choose
  // the wrong formula for those after it.
  kLinear,
  kInQuad,
  kOutQuad,
  kInOutQuad,
  kInCubic,
  kOutCubic,
  kInOutCubic,
  kInQuart,
  kOutQuart,
  kInOutQuart,
  kInQuint,
  kOutQuint,
  kInOutQuint,
  kInSine,
  kOutSine,
  kInOutSine,
  kInExpo,
  kOutExpo,
  kInOutExpo,
  kInCirc,
  kOutCirc,
  kInOutCirc,
  // In dips below 0 and Out passes 1: at 0.5 they give about -0.088 and 1.088.
  kInBack,
  kOutBack,
  kInOutBack,
  kInElastic,
  kOutElastic,
  kInOutElastic,
  kInBounce,
  kOutBounce,
  kInOutBounce,
};

/// The curve a tween uses when it is given none.
constexpr Ease kDefaultEase = Ease::kOutQuad;

/// The eased fraction of `t` (0 to 1; clamped outside). Exactly 0 at 0 and 1 at 1; the back and
/// elastic curves overshoot in between.
float Evaluate(Ease ease, float t);

/// The name scene files use ("InOutQuad").
std::string EaseName(Ease ease);

}  // namespace platform

// Pairs each text with its number. It stands outside the namespace, so the type is spelled in
// full. EaseName gives "Ease " and the number for a value that has no name.
SNIPER_ENUM(platform::Ease, {"Linear", static_cast<int>(platform::Ease::kLinear)},
            {"InQuad", static_cast<int>(platform::Ease::kInQuad)},
            {"OutQuad", static_cast<int>(platform::Ease::kOutQuad)},
            {"InOutQuad", static_cast<int>(platform::Ease::kInOutQuad)},
            {"InCubic", static_cast<int>(platform::Ease::kInCubic)},
            {"OutCubic", static_cast<int>(platform::Ease::kOutCubic)},
            {"InOutCubic", static_cast<int>(platform::Ease::kInOutCubic)},
            {"InQuart", static_cast<int>(platform::Ease::kInQuart)},
            {"OutQuart", static_cast<int>(platform::Ease::kOutQuart)},
            {"InOutQuart", static_cast<int>(platform::Ease::kInOutQuart)},
            {"InQuint", static_cast<int>(platform::Ease::kInQuint)},
            {"OutQuint", static_cast<int>(platform::Ease::kOutQuint)},
            {"InOutQuint", static_cast<int>(platform::Ease::kInOutQuint)},
            {"InSine", static_cast<int>(platform::Ease::kInSine)},
            {"OutSine", static_cast<int>(platform::Ease::kOutSine)},
            {"InOutSine", static_cast<int>(platform::Ease::kInOutSine)},
            {"InExpo", static_cast<int>(platform::Ease::kInExpo)},
            {"OutExpo", static_cast<int>(platform::Ease::kOutExpo)},
            {"InOutExpo", static_cast<int>(platform::Ease::kInOutExpo)},
            {"InCirc", static_cast<int>(platform::Ease::kInCirc)},
            {"OutCirc", static_cast<int>(platform::Ease::kOutCirc)},
            {"InOutCirc", static_cast<int>(platform::Ease::kInOutCirc)},
            {"InBack", static_cast<int>(platform::Ease::kInBack)},
            {"OutBack", static_cast<int>(platform::Ease::kOutBack)},
            {"InOutBack", static_cast<int>(platform::Ease::kInOutBack)},
            {"InElastic", static_cast<int>(platform::Ease::kInElastic)},
            {"OutElastic", static_cast<int>(platform::Ease::kOutElastic)},
            {"InOutElastic", static_cast<int>(platform::Ease::kInOutElastic)},
            {"InBounce", static_cast<int>(platform::Ease::kInBounce)},
            {"OutBounce", static_cast<int>(platform::Ease::kOutBounce)},
            {"InOutBounce", static_cast<int>(platform::Ease::kInOutBounce)})
