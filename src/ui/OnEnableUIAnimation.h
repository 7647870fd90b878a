#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/Easing.h"
#include "platform/ui/Widgets.h"

// Brings a panel's elements in one after another each time the panel is shown (slides from the
// four sides, growth from zero scale, fade from transparent) and sends them out again when a
// close button asks, hiding the popup a moment later. The moves run in real time, so they play
// on a paused screen; only the closing fade and the hiding wait for the game clock.
class OnEnableUIAnimation : public platform::Component {
  SNIPER_COMPONENT(OnEnableUIAnimation)

 public:
  std::vector<platform::Ref<platform::RectTransform>> _rect_left;
  std::vector<platform::Ref<platform::RectTransform>> _rect_right;
  std::vector<platform::Ref<platform::RectTransform>> _rect_Up;
  std::vector<platform::Ref<platform::RectTransform>> _rect_down;
  // Objects whose transforms grow from zero.
  std::vector<platform::Ref<platform::SceneObject>> _transform_scale;
  float _left_delay = 0;
  float _right_delay = 0;
  float _up_delay = 0;
  float _down_delay = 0;
  float _fade_delay = 0;
  float _scale_delay = 0;
  platform::Ease _ease_left = platform::Ease::kLinear;
  platform::Ease _ease_right = platform::Ease::kLinear;
  platform::Ease _ease_up = platform::Ease::kLinear;
  platform::Ease _ease_Down = platform::Ease::kLinear;
  platform::Ease _ease_Scale = platform::Ease::kLinear;
  std::vector<platform::Ref<platform::Image>> _img_fade;
  float _move_offset = 50;
  // Durations of one element's move, in seconds.
  float moveSpeedRight = 0;
  float moveSpeedLeft = 0;
  float moveSpeedUp = 0;
  float moveSpeedDown = 0;
  float fadeSpeed = 0;
  float scaleSpeed = 0;
  // Where each element rests, taken at the first showing, one entry per element.
  std::vector<platform::Vec3> _get_anchorpos_left;
  std::vector<platform::Vec3> _get_anchorpos_right;
  std::vector<platform::Vec3> _get_anchorpos_up;
  std::vector<platform::Vec3> _get_anchorpos_down;
  std::vector<platform::Vec3> _get_scale;
  std::vector<platform::Color> _get_color;
  bool _is_left = false;
  bool _is_right = false;
  bool _is_up = false;
  bool _is_down = false;
  bool _is_scale = false;
  bool _is_fade = false;
  bool getvalue = false;
  platform::Ref<platform::SceneObject> go;
  float popupDisableTime = 0.5f;

  // Close button: plays every enabled kind out and hides `toHide` after popupDisableTime;
  // meanwhile `toHide` lets presses through.
  void _Disable(platform::SceneObject* toHide);
  void disableObject();

  // The six kinds; `close` false brings the elements in, true sends them out.
  platform::Sequence Left_anim(bool close);
  platform::Sequence Right_anim(bool close);
  platform::Sequence Up_anim(bool close);
  platform::Sequence Down_anim(bool close);
  platform::Sequence Scale_Anim(bool close);
  platform::Sequence Fade_Anim(bool close);

 protected:
  void OnActivate() override;

 private:
  void CaptureRest();
  // Starts every enabled kind, each replacing its own running sequence.
  void StartKinds(bool close);
  // One of the four slides (left, right, up, down).
  platform::Sequence Slide(int kind, bool close);

  // The running sequence of each kind: left, right, up, down, scale, fade (0: none).
  std::array<uint64_t, 6> running_{};
};
