#pragma once

#include <string>
#include <string_view>

namespace platform {

class Engine;

/// A short message over everything on the screen that asks for nothing (a toast): it shows for
/// some seconds of real time, so it keeps going on a paused screen, and goes by itself. A new
/// one replaces the one showing. Every notice is also a line in the log.
class Notice {
 public:
  static constexpr double kShowSeconds = 6;

  explicit Notice(Engine& engine) : engine_(engine) {}
  /// The notices of `engine` (one per engine).
  static Notice& Of(Engine& engine);

  void Show(std::string text, double seconds = kShowSeconds);
  /// The text showing now; empty when none is.
  std::string_view Current() const;

 private:
  Engine& engine_;
  std::string text_;
  double until_ = 0;
};

}  // namespace platform
