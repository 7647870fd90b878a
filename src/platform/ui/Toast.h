#pragma once

#include <string>
#include <string_view>

namespace platform {

class Engine;

/// A short line of text near the bottom of the screen that tells and asks nothing (the system
/// toast of a phone): it shows for kShowSeconds of real time, so a paused screen shows it too,
/// then fades out over kFadeSeconds. A new one replaces the one showing; each is a log line.
class Toast {
 public:
  static constexpr double kShowSeconds = 2;
  static constexpr double kFadeSeconds = 0.5;

  explicit Toast(Engine& engine) : engine_(engine) {}
  /// The toasts of `engine` (one per engine).
  static Toast& Of(Engine& engine);

  void Show(std::string text);
  /// The text showing now, fading or not; empty when none is.
  std::string_view Current() const;
  /// 1 while it shows, falling to 0 as it fades.
  float Opacity() const;

 private:
  Engine& engine_;
  std::string text_;
  double shownAt_ = -1e9;
};

}  // namespace platform
