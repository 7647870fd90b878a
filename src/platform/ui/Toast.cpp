/*
 * Keeps one message and the real time it was shown. Opacity is worked out from the message's age
 * at every query, so nothing has to be updated per frame.
 */
#include "platform/ui/Toast.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

Toast& Toast::Of(Engine& engine) {
  return engine.Extension<Toast>();
}

void Toast::Show(std::string text) {
  Log::Line("Toast: " + text);
  text_ = std::move(text);
  shownAt_ = engine_.time().RealTime();
}

float Toast::Opacity() const {
  const double age = engine_.time().RealTime() - shownAt_;
  if (age < 0 || text_.empty()) return 0;
  if (age < kShowSeconds) return 1;
  // At age 2.25 this gives 1 - 0.25 / 0.5 = 0.5.
  return static_cast<float>(std::max(0.0, 1.0 - (age - kShowSeconds) / kFadeSeconds));
}

std::string_view Toast::Current() const {
  if (Opacity() <= 0) return {};
  return text_;
}

}  // namespace platform
