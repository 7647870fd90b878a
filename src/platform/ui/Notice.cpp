/*
 * Keeps one message with a real-time deadline; the text is not erased then, Current just returns
 * empty from that moment on.
 */
#include "platform/ui/Notice.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

Notice& Notice::Of(Engine& engine) {
  return engine.Extension<Notice>();
}

void Notice::Show(std::string text, double seconds) {
  // Logged first, as `text` is moved from below.
  Log::Line("Notice: " + text);
  text_ = std::move(text);
  until_ = engine_.time().RealTime() + seconds;
}

std::string_view Notice::Current() const {
  if (engine_.time().RealTime() >= until_) return {};
  return text_;
}

}  // namespace platform
