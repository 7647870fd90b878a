#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

namespace platform {

class Component;

/// The keys the game reads, by the names scene files and input scripts use ("Space",
/// "LeftShift", "F11", "A", "7"...). `Jump` is a virtual key for on-screen controls; the
/// "Jump" button reads it together with Space.
enum class Key {
  kSpace,
  kReturn,
  kEscape,
  kTab,
  kBackspace,
  kLeftShift,
  kRightShift,
  kLeftControl,
  kRightControl,
  kLeftAlt,
  kRightAlt,
  kUpArrow,
  kDownArrow,
  kLeftArrow,
  kRightArrow,
  kA,
  kB,
  kC,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kR,
  kS,
  kT,
  kU,
  kV,
  kW,
  kX,
  kY,
  kZ,
  kDigit0,
  kDigit1,
  kDigit2,
  kDigit3,
  kDigit4,
  kDigit5,
  kDigit6,
  kDigit7,
  kDigit8,
  kDigit9,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kJump,
  kCount,  // not a key
};

/// The key called `name` ("Space", "DownArrow", "7"), if there is one.
std::optional<Key> KeyFromName(std::string_view name);
/// The name of `key` as files spell it.
std::string_view KeyName(Key key);

enum class MouseButton { kLeft, kRight, kMiddle, kCount };

/// A point or a movement on the screen in pixels, origin at the bottom-left corner.
struct ScreenPoint {
  float x = 0, y = 0;
  constexpr ScreenPoint operator+(const ScreenPoint& o) const { return {x + o.x, y + o.y}; }
  constexpr ScreenPoint operator-(const ScreenPoint& o) const { return {x - o.x, y - o.y}; }
  ScreenPoint& operator+=(const ScreenPoint& o) { return *this = *this + o; }
  constexpr bool operator==(const ScreenPoint& o) const = default;
};

/// One finger on the screen this frame.
struct Touch {
  enum Phase { Began, Moved, Stationary, Ended, Canceled };
  int fingerId = 0;
  Phase phase = Began;
  ScreenPoint position;
  /// Movement this frame.
  ScreenPoint deltaPosition;
};

/// A region of the screen that turns finger movement into a delta, such as the aiming pad.
/// Bounds are fractions of the screen size, so the pad follows the window.
struct VirtualTouchPad {
  std::string name;
  float xMin = 0, yMin = 0, xMax = 1, yMax = 1;
};

/// One input event as it took effect, for a recording of the run: its kind, the key, mouse
/// button or finger, and a position or wheel steps.
struct RecordedInput {
  int kind = 0;
  int code = 0;
  float x = 0, y = 0;
  bool operator==(const RecordedInput&) const = default;
};

/// The state of keys, mouse and fingers as the game reads it during one frame.
///
/// Backends (the window, an input script, a test) feed events; BeginFrame() at the start of
/// each frame's input step ends the previous frame's edges. Events fed between frames (after
/// EndFrame(), before the next BeginFrame()) wait and take effect in that BeginFrame(), so a
/// feeder never loses an edge whichever way round it and the input step run. Before the first
/// BeginFrame() every event waits.
class Input {
 public:
  /// The touch pad on the right half of the screen, used for aiming.
  static constexpr const char* kRightTouchPad = "RightTouchPad";
  /// A touch screen tracks a few dozen fingers at most; fingers past this many are ignored,
  /// which keeps every search over the fingers short.
  static constexpr size_t kMaxFingers = 20;

  Input();

  // Frame steps (InputSystem calls these).
  /// Went-down and went-up edges end, ended fingers go, moved ones become stationary; then the
  /// events fed since EndFrame() apply.
  void BeginFrame();
  /// Events from now until the next BeginFrame() belong to the next frame.
  void EndFrame();

  // Keys.
  bool GetKey(Key key) const { return keys_[Index(key)].held; }
  bool GetKeyDown(Key key) const { return keys_[Index(key)].down; }
  bool GetKeyUp(Key key) const { return keys_[Index(key)].up; }

  // Buttons: named groups of keys ("Jump": Space or the Jump key; "Submit"; "Cancel").
  bool GetButton(std::string_view button) const;
  bool GetButtonDown(std::string_view button) const;
  bool GetButtonUp(std::string_view button) const;
  /// Defines or redefines a button; any of its keys counts.
  void SetButton(std::string name, std::vector<Key> keys);

  /// -1, 0 or 1 from the keys for "Horizontal" (A/D, arrows) and "Vertical" (S/W, arrows);
  /// pixels moved this frame for "Mouse X" and "Mouse Y"; wheel steps for "Mouse ScrollWheel".
  /// An unknown axis reads 0 (logged once).
  float GetAxisRaw(std::string_view axis) const;

  // Mouse.
  bool GetMouseButton(MouseButton b) const { return mouse_[Index(b)].held; }
  bool GetMouseButtonDown(MouseButton b) const { return mouse_[Index(b)].down; }
  bool GetMouseButtonUp(MouseButton b) const { return mouse_[Index(b)].up; }
  ScreenPoint mousePosition() const { return mousePosition_; }
  /// Pixels moved this frame.
  ScreenPoint mouseDelta() const { return mouseDelta_; }
  /// Wheel steps this frame; positive away from the player.
  float mouseWheel() const { return mouseWheel_; }

  // Fingers.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// Finger `i` of this frame (0 <= i < touchCount()), in the order they touched down.
  const Touch& GetTouch(int i) const {
    SNIPER_ASSERT(i >= 0 && i < touchCount(), "no such finger this frame");
    return touches_[static_cast<size_t>(i)].touch;
  }

  // Touch pads.
  /// Summed movement this frame of the fingers that began on pad `name`; zero for an unknown
  /// pad.
  ScreenPoint TouchPadDelta(std::string_view name) const;
  /// Adds a pad or moves an existing one. Fingers keep the pad they began on.
  void SetTouchPad(VirtualTouchPad pad);
  const std::vector<VirtualTouchPad>& touchPads() const { return pads_; }

  // Screen.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height);

  // Feeding (backends, scripts, tests). Positions are pixels from the bottom-left corner;
  // a window backend flips its y. Pressing a held key or releasing a free one does nothing.
  void PressKey(Key key);
  void ReleaseKey(Key key);
  void PressMouseButton(MouseButton b);
  void ReleaseMouseButton(MouseButton b);
  void MoveMouse(float x, float y);
  void ScrollMouse(float steps);
  /// A finger touches down. A finger id already down is lifted first.
  void TouchBegin(int fingerId, float x, float y);
  void TouchMove(int fingerId, float x, float y);
  void TouchEnd(int fingerId, float x, float y);
  void TouchCancel(int fingerId);
  /// Lets go of every key, mouse button and finger (the window lost focus).
  void ReleaseAll();

  // Recording and playing back.
  /// Called with every event as it takes effect (null: none).
  void SetRecorder(std::function<void(const RecordedInput&)> recorder) {
    recorder_ = std::move(recorder);
  }
  /// Feeds an event of a recording, as it took effect then.
  void FeedRecorded(const RecordedInput& e);
  /// While set, only recorded events are fed: a window's own keys and pointer are dropped,
  /// so a recording plays back alike in a window.
  void SetOnlyRecorded(bool only) { onlyRecorded_ = only; }
  /// Whether an event read from a file is one Input knows.
  static bool IsRecordable(const RecordedInput& e);

  // Scripted aiming. A headless run aims straight at things instead of dragging the pad
  // there; the game's aiming code installs the handler (and its owner, so the handler is
  // dropped when the owner dies) and scripts reach it through the engine's input.
  using AimHandler = std::function<void(const Vec3& target)>;
  void SetAimHandler(AimHandler handler, Component* owner = nullptr);
  /// Where "nearest" is measured from when a script aims at a tag; by default the handler
  /// owner's position, else the world origin.
  void SetAimOrigin(std::function<Vec3()> origin) { aimOrigin_ = std::move(origin); }
  /// Calls the aim handler; false when none is set or its owner is gone.
  bool Aim(const Vec3& target) const;
  bool hasAimHandler() const;
  Vec3 AimOrigin() const;

 private:
  struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct Finger {
    Touch touch;
    int pad = -1;  // index into pads_, -1 when it began outside every pad
  };
  struct Event {
    enum Kind {
      kKeyDown,
      kKeyUp,
      kMouseDown,
      kMouseUp,
      kMouseMove,
      kScroll,
      kTouchBegin,
      kTouchMove,
      kTouchEnd,
      kTouchCancel,
      kReleaseAll
    };
    Kind kind;
    int code = 0;  // key, mouse button or finger id
    float x = 0, y = 0;
  };
  struct Button {
    std::string name;
    std::vector<Key> keys;
  };

  static size_t Index(Key key) {
    SNIPER_ASSERT(static_cast<size_t>(key) < static_cast<size_t>(Key::kCount), "no such key");
    return static_cast<size_t>(key);
  }
  static size_t Index(MouseButton b) {
    SNIPER_ASSERT(static_cast<size_t>(b) < static_cast<size_t>(MouseButton::kCount),
                  "no such mouse button");
    return static_cast<size_t>(b);
  }
  static void Press(Switch& s);
  static void Release(Switch& s);
  void Feed(const Event& e);
  void Apply(const Event& e);
  Finger* FindFinger(int fingerId);
  int PadAt(float x, float y) const;
  const Button* FindButton(std::string_view name) const;

  std::array<Switch, static_cast<size_t>(Key::kCount)> keys_{};
  std::array<Switch, static_cast<size_t>(MouseButton::kCount)> mouse_{};
  ScreenPoint mousePosition_;
  ScreenPoint mouseDelta_;
  float mouseWheel_ = 0;
  std::vector<Finger> touches_;
  bool toldTooManyFingers_ = false;
  std::vector<VirtualTouchPad> pads_;
  std::vector<Button> buttons_;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
  bool inFrame_ = false;
  std::vector<Event> waiting_;
  std::function<void(const RecordedInput&)> recorder_;
  bool onlyRecorded_ = false;
  bool feedingRecorded_ = false;
  mutable std::set<std::string, std::less<>> warnedAxes_;
  AimHandler aimHandler_;
  Ref<Component> aimOwner_;
  bool aimOwned_ = false;
  std::function<Vec3()> aimOrigin_;
};

}  // namespace platform

/// Scene files spell keys by name.
template <>
struct platform::EnumReflection<platform::Key> {
  static const ::platform::EnumInfo& Info();
};
