/*
 * Turns a stream of input events into the state the game reads during one frame. The public
 * feeding calls pack their arguments into an Event and pass it to Feed, which applies it at once
 * inside a frame or queues it until BeginFrame. Apply is where events change keys, mouse and
 * fingers, and where the recorder hears of them, so live and played-back input take the same path.
 * BeginFrame must clear the last frame's edges and movement before it applies the queue, or the
 * new edges would be lost. Buttons, axes and pad deltas are worked out from that state when asked
 * for. Scripted aiming stands apart and goes straight to an installed handler.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace platform {
namespace {

struct KeyNameEntry {
  Key key;
  const char* name;
};

constexpr KeyNameEntry kKeyNames[] = {
    {Key::kSpace, "Space"},
    {Key::kReturn, "Return"},
    {Key::kEscape, "Escape"},
    {Key::kTab, "Tab"},
    {Key::kBackspace, "Backspace"},
    {Key::kLeftShift, "LeftShift"},
    {Key::kRightShift, "RightShift"},
    {Key::kLeftControl, "LeftControl"},
    {Key::kRightControl, "RightControl"},
    {Key::kLeftAlt, "LeftAlt"},
    {Key::kRightAlt, "RightAlt"},
    {Key::kUpArrow, "UpArrow"},
    {Key::kDownArrow, "DownArrow"},
    {Key::kLeftArrow, "LeftArrow"},
    {Key::kRightArrow, "RightArrow"},
    {Key::kA, "A"},
    {Key::kB, "B"},
    {Key::kC, "C"},
    {Key::kD, "D"},
    {Key::kE, "E"},
    {Key::kF, "F"},
    {Key::kG, "G"},
    {Key::kH, "H"},
    {Key::kI, "I"},
    {Key::kJ, "J"},
    {Key::kK, "K"},
    {Key::kL, "L"},
    {Key::kM, "M"},
    {Key::kN, "N"},
    {Key::kO, "O"},
    {Key::kP, "P"},
    {Key::kQ, "Q"},
    {Key::kR, "R"},
    {Key::kS, "S"},
    {Key::kT, "T"},
    {Key::kU, "U"},
    {Key::kV, "V"},
    {Key::kW, "W"},
    {Key::kX, "X"},
    {Key::kY, "Y"},
    {Key::kZ, "Z"},
    {Key::kDigit0, "0"},
    {Key::kDigit1, "1"},
    {Key::kDigit2, "2"},
    {Key::kDigit3, "3"},
    {Key::kDigit4, "4"},
    {Key::kDigit5, "5"},
    {Key::kDigit6, "6"},
    {Key::kDigit7, "7"},
    {Key::kDigit8, "8"},
    {Key::kDigit9, "9"},
    {Key::kF1, "F1"},
    {Key::kF2, "F2"},
    {Key::kF3, "F3"},
    {Key::kF4, "F4"},
    {Key::kF5, "F5"},
    {Key::kF6, "F6"},
    {Key::kF7, "F7"},
    {Key::kF8, "F8"},
    {Key::kF9, "F9"},
    {Key::kF10, "F10"},
    {Key::kF11, "F11"},
    {Key::kF12, "F12"},
    {Key::kJump, "Jump"},
};
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::kCount), "every key needs a name");
// KeyName uses the key's value as an index into the table, so a key added to the enum without its
// name in the same place stops the build here instead of shifting the names.
static_assert(
    [] {
      for (size_t i = 0; i < std::size(kKeyNames); ++i)
        if (static_cast<size_t>(kKeyNames[i].key) != i) return false;
      return true;
    }(),
    "the names are in the order of the keys");

// Keys held on both sides of an axis cancel out.
float AxisFrom(bool negative, bool positive) {
  return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

}  // namespace

// The match is exact, including case. "None", which KeyName gives for a value outside the table,
// is not found.
std::optional<Key> KeyFromName(std::string_view name) {
  for (const KeyNameEntry& e : kKeyNames)
    if (name == e.name) return e.key;
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  const size_t i = static_cast<size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i].name : "None";
}

Input::Input() {
  // Covers the right half of the screen. As the first pad in the list, it gives way to pads added
  // later that overlap it.
  pads_.push_back({kRightTouchPad, 0.5f, 0.0f, 1.0f, 1.0f});
  buttons_.push_back({"Jump", {Key::kSpace, Key::kJump}});
  buttons_.push_back({"Submit", {Key::kReturn}});
  buttons_.push_back({"Cancel", {Key::kEscape}});
}

void Input::BeginFrame() {
  for (Switch& s : keys_) s.down = s.up = false;
  for (Switch& s : mouse_) s.down = s.up = false;
  mouseDelta_ = {};
  mouseWheel_ = 0;
  // Finished fingers are removed here and not when they lift, so the game can read their last
  // phase and movement for the rest of that frame.
  std::erase_if(touches_, [](const Finger& f) {
    return f.touch.phase == Touch::Ended || f.touch.phase == Touch::Canceled;
  });
  for (Finger& f : touches_) {
    f.touch.phase = Touch::Stationary;
    f.touch.deltaPosition = {};
  }
  // Set before the queue is applied, so an event fed by the recorder meanwhile applies at once
  // instead of waiting a frame.
  inFrame_ = true;
  std::vector<Event> waiting;
  // Swapping empties the queue, so its events apply once, in the order they were fed.
  waiting.swap(waiting_);
  for (const Event& e : waiting) Apply(e);
}

void Input::EndFrame() {
  inFrame_ = false;
}

void Input::Press(Switch& s) {
  // A repeated press of a held key makes no second down edge. A press and release within one frame
  // leave held false with both down and up set, so a quick tap is still seen.
  if (s.held) return;
  s.held = true;
  s.down = true;
}

void Input::Release(Switch& s) {
  if (!s.held) return;
  s.held = false;
  s.up = true;
}

void Input::Feed(const Event& e) {
  // The test is made when an event is fed, not when it applies, so a recorded event that has to
  // wait is not dropped later.
  if (onlyRecorded_ && !feedingRecorded_) return;
  if (inFrame_)
    Apply(e);
  else
    waiting_.push_back(e);
}

bool Input::IsRecordable(const RecordedInput& e) {
  // The range is checked on the plain number before it is cast to the enum.
  if (e.kind < 0 || e.kind > Event::kReleaseAll) return false;
  switch (static_cast<Event::Kind>(e.kind)) {
    case Event::kKeyDown:
    case Event::kKeyUp:
      // Apply uses this code as an array index, so it must name an existing key; mouse buttons
      // below follow the same rule. For other kinds the code is a finger id or unused, and every
      // value passes.
      return e.code >= 0 && e.code < static_cast<int>(Key::kCount);
    case Event::kMouseDown:
    case Event::kMouseUp:
      return e.code >= 0 && e.code < static_cast<int>(MouseButton::kCount);
    default:
      return true;
  }
}

void Input::FeedRecorded(const RecordedInput& e) {
  if (!IsRecordable(e)) return;
  // Lets this one event past the filter in Feed; live events are held back again as soon as it
  // returns.
  feedingRecorded_ = true;
  Feed({static_cast<Event::Kind>(e.kind), e.code, e.x, e.y});
  feedingRecorded_ = false;
}

void Input::Apply(const Event& e) {
  // The recorder is called before the state changes, and also for events that change nothing, such
  // as a press of a held key.
  if (recorder_) recorder_({static_cast<int>(e.kind), e.code, e.x, e.y});
  switch (e.kind) {
    case Event::kKeyDown:
      Press(keys_[Index(static_cast<Key>(e.code))]);
      break;
    case Event::kKeyUp:
      Release(keys_[Index(static_cast<Key>(e.code))]);
      break;
    case Event::kMouseDown:
      Press(mouse_[Index(static_cast<MouseButton>(e.code))]);
      break;
    case Event::kMouseUp:
      Release(mouse_[Index(static_cast<MouseButton>(e.code))]);
      break;
    case Event::kMouseMove: {
      const ScreenPoint to{e.x, e.y};
      // Moves add up over the frame: from (100, 100) to (110, 100) and then (115, 98) gives a
      // delta of (15, -2).
      mouseDelta_ += to - mousePosition_;
      mousePosition_ = to;
      break;
    }
    case Event::kScroll:
      mouseWheel_ += e.x;
      break;
    case Event::kTouchBegin: {
      // The old finger stays in the list as ended until the next BeginFrame, beside the new one
      // with the same id.
      if (Finger* old = FindFinger(e.code)) old->touch.phase = Touch::Ended;
      // Fingers that ended this frame still count towards the limit until BeginFrame removes them.
      if (touches_.size() >= kMaxFingers) {
        // The exchange returns the old flag and sets it, so the message is logged once in the life
        // of this Input.
        if (!std::exchange(toldTooManyFingers_, true))
          Log::Line("Input: more than " + std::to_string(kMaxFingers) +
                    " fingers at once; the others are ignored until some lift");
        break;
      }
      Finger f;
      f.touch.fingerId = e.code;
      f.touch.phase = Touch::Began;
      f.touch.position = {e.x, e.y};
      // The pad is chosen once, at touch-down, so a drag that leaves the pad still counts for it.
      f.pad = PadAt(e.x, e.y);
      touches_.push_back(f);
      break;
    }
    case Event::kTouchMove:
    case Event::kTouchEnd:
      // Ids that are not down, such as fingers turned away by the limit, are ignored. A lift
      // carries a position too, so its last stretch of movement joins the delta.
      if (Finger* f = FindFinger(e.code)) {
        const ScreenPoint to{e.x, e.y};
        f->touch.deltaPosition += to - f->touch.position;
        f->touch.position = to;
        // A finger that lands and moves in one frame stays Began, so its start is not hidden:
        // landing at (10, 10) and moving to (14, 10) reads as Began with a delta of (4, 0).
        if (e.kind == Event::kTouchEnd)
          f->touch.phase = Touch::Ended;
        else if (f->touch.phase != Touch::Began)
          f->touch.phase = Touch::Moved;
      }
      break;
    case Event::kTouchCancel:
      if (Finger* f = FindFinger(e.code)) f->touch.phase = Touch::Canceled;
      break;
    case Event::kReleaseAll:
      // Going through Release gives an up edge only to the switches that were held.
      for (Switch& s : keys_) Release(s);
      for (Switch& s : mouse_) Release(s);
      for (Finger& f : touches_)
        if (f.touch.phase != Touch::Ended) f.touch.phase = Touch::Canceled;
      break;
  }
}

// Skips finished fingers, so an id used again within the same frame leads to the new touch.
Input::Finger* Input::FindFinger(int fingerId) {
  for (Finger& f : touches_)
    if (f.touch.fingerId == fingerId && f.touch.phase != Touch::Ended &&
        f.touch.phase != Touch::Canceled)
      return &f;
  return nullptr;
}

int Input::PadAt(float x, float y) const {
  // SetScreenSize keeps both sizes at 1 or more, so these divisions are never by zero.
  const float fx = x / static_cast<float>(screenWidth_);
  const float fy = y / static_cast<float>(screenHeight_);
  // The last pad added wins where pads overlap: the game lays special pads over the default.
  for (size_t i = pads_.size(); i-- > 0;) {
    const VirtualTouchPad& p = pads_[i];
    // Bounds are inclusive. On a 1280 pixel wide screen, x = 640 gives 0.5 and lies on the default
    // pad, while x = 639 lies outside it.
    if (fx >= p.xMin && fx <= p.xMax && fy >= p.yMin && fy <= p.yMax) return static_cast<int>(i);
  }
  return -1;
}

void Input::PressKey(Key key) {
  // kCount is not a key and is dropped here, before it could reach Index.
  if (key < Key::kCount) Feed({Event::kKeyDown, static_cast<int>(key)});
}
void Input::ReleaseKey(Key key) {
  if (key < Key::kCount) Feed({Event::kKeyUp, static_cast<int>(key)});
}
void Input::PressMouseButton(MouseButton b) {
  if (b < MouseButton::kCount) Feed({Event::kMouseDown, static_cast<int>(b)});
}
void Input::ReleaseMouseButton(MouseButton b) {
  if (b < MouseButton::kCount) Feed({Event::kMouseUp, static_cast<int>(b)});
}
void Input::MoveMouse(float x, float y) {
  Feed({Event::kMouseMove, 0, x, y});
}
void Input::ScrollMouse(float steps) {
  // Wheel steps travel in the event's x, where Apply and recordings look for them.
  Feed({Event::kScroll, 0, steps});
}
void Input::TouchBegin(int fingerId, float x, float y) {
  Feed({Event::kTouchBegin, fingerId, x, y});
}
void Input::TouchMove(int fingerId, float x, float y) {
  Feed({Event::kTouchMove, fingerId, x, y});
}
void Input::TouchEnd(int fingerId, float x, float y) {
  Feed({Event::kTouchEnd, fingerId, x, y});
}
void Input::TouchCancel(int fingerId) {
  Feed({Event::kTouchCancel, fingerId});
}
void Input::ReleaseAll() {
  Feed({Event::kReleaseAll});
}

ScreenPoint Input::TouchPadDelta(std::string_view name) const {
  ScreenPoint sum;
  // Includes fingers that ended this frame, so the last movement before a lift is not lost.
  for (const Finger& f : touches_)
    if (f.pad >= 0 && pads_[static_cast<size_t>(f.pad)].name == name) sum += f.touch.deltaPosition;
  return sum;
}

void Input::SetTouchPad(VirtualTouchPad pad) {
  for (VirtualTouchPad& p : pads_)
    if (p.name == pad.name) {
      // Replacing in place keeps the pad's index, which fingers already down refer to, and its
      // rank where pads overlap.
      p = std::move(pad);
      return;
    }
  pads_.push_back(std::move(pad));
}

void Input::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

const Input::Button* Input::FindButton(std::string_view name) const {
  for (const Button& b : buttons_)
    if (b.name == name) return &b;
  return nullptr;
}

void Input::SetButton(std::string name, std::vector<Key> keys) {
  for (Button& b : buttons_)
    if (b.name == name) {
      // The new keys replace the old list; they are not added to it.
      b.keys = std::move(keys);
      return;
    }
  buttons_.push_back({std::move(name), std::move(keys)});
}

bool Input::GetButton(std::string_view button) const {
  if (const Button* b = FindButton(button))
    for (Key k : b->keys)
      if (GetKey(k)) return true;
  return false;
}

bool Input::GetButtonDown(std::string_view button) const {
  // Down only when none of its keys was already held.
  const Button* b = FindButton(button);
  if (!b) return false;
  bool down = false;
  for (Key k : b->keys) {
    // With Space held since an earlier frame, pressing Jump returns false here, because the button
    // as a whole was already down.
    if (GetKey(k) && !GetKeyDown(k)) return false;
    down = down || GetKeyDown(k);
  }
  return down;
}

bool Input::GetButtonUp(std::string_view button) const {
  // Up only once the last of its keys lets go.
  const Button* b = FindButton(button);
  // With Space and Jump both held, lifting Space returns false while Jump still holds the button;
  // lifting Jump later returns true.
  if (!b || GetButton(button)) return false;
  for (Key k : b->keys)
    if (GetKeyUp(k)) return true;
  return false;
}

float Input::GetAxisRaw(std::string_view axis) const {
  if (axis == "Horizontal")
    return AxisFrom(GetKey(Key::kA) || GetKey(Key::kLeftArrow),
                    GetKey(Key::kD) || GetKey(Key::kRightArrow));
  if (axis == "Vertical")
    return AxisFrom(GetKey(Key::kS) || GetKey(Key::kDownArrow),
                    GetKey(Key::kW) || GetKey(Key::kUpArrow));
  if (axis == "Mouse X") return mouseDelta_.x;
  if (axis == "Mouse Y") return mouseDelta_.y;
  if (axis == "Mouse ScrollWheel") return mouseWheel_;
  // The insert succeeds only the first time a name is seen, which limits the log to one line per
  // unknown axis. The set is mutable because reading an axis is const.
  if (warnedAxes_.insert(std::string(axis)).second)
    Log::Line("Input: there is no axis \"" + std::string(axis) + "\"");
  return 0;
}

void Input::SetAimHandler(AimHandler handler, Component* owner) {
  aimHandler_ = std::move(handler);
  aimOwner_.Reset(owner);
  // Remembers that an owner was given. An empty reference alone could not tell a handler without
  // an owner, which stays usable, from one whose owner has died.
  aimOwned_ = owner != nullptr;
}

bool Input::hasAimHandler() const {
  return aimHandler_ && (!aimOwned_ || aimOwner_);
}

bool Input::Aim(const Vec3& target) const {
  if (!hasAimHandler()) return false;
  // A copy: the handler may install another.
  AimHandler handler = aimHandler_;
  handler(target);
  return true;
}

Vec3 Input::AimOrigin() const {
  // An origin set by the game wins over the owner's position, whether or not the owner is still
  // alive.
  if (aimOrigin_) return aimOrigin_();
  if (Component* owner = aimOwner_.get()) return owner->transform().position();
  return Vec3::Zero();
}

const EnumInfo& EnumReflection<Key>::Info() {
  // Built on the first call and kept. It draws on the same table as KeyFromName, so both spell the
  // keys alike.
  static const EnumInfo info = [] {
    EnumInfo i{"Key", {}};
    for (const KeyNameEntry& e : kKeyNames) i.values.emplace_back(e.name, static_cast<int>(e.key));
    return i;
  }();
  return info;
}

}  // namespace platform
