/*
 * Plays a panel's elements in and out by up to six kinds of move. OnActivate records the rest
 * values, then StartKinds launches one sequence for each enabled kind; _Disable launches the same
 * sequences with `close` set and schedules disableObject. The slides share one routine driven by a
 * table, while scale and fade have their own. Rest values must be read before an opening starts,
 * because the opening displaces the very elements they are read from.
 */
#include "ui/OnEnableUIAnimation.h"

#include <cstddef>

#include "platform/tween/Tween.h"

using platform::Ref;
using platform::Vec3;

SNIPER_COMPONENT_TYPE(OnEnableUIAnimation, platform::Component) {
  SNIPER_FIELD(_rect_left);
  SNIPER_FIELD(_rect_right);
  SNIPER_FIELD(_rect_Up);
  SNIPER_FIELD(_rect_down);
  SNIPER_FIELD(_transform_scale);
  SNIPER_FIELD(_left_delay);
  SNIPER_FIELD(_right_delay);
  SNIPER_FIELD(_up_delay);
  SNIPER_FIELD(_down_delay);
  SNIPER_FIELD(_fade_delay);
  SNIPER_FIELD(_scale_delay);
  SNIPER_FIELD(_ease_left);
  SNIPER_FIELD(_ease_right);
  SNIPER_FIELD(_ease_up);
  SNIPER_FIELD(_ease_Down);
  SNIPER_FIELD(_ease_Scale);
  SNIPER_FIELD(_img_fade);
  SNIPER_FIELD(_move_offset);
  SNIPER_FIELD(moveSpeedRight);
  SNIPER_FIELD(moveSpeedLeft);
  SNIPER_FIELD(moveSpeedUp);
  SNIPER_FIELD(moveSpeedDown);
  SNIPER_FIELD(fadeSpeed);
  SNIPER_FIELD(scaleSpeed);
  SNIPER_FIELD(_get_anchorpos_left);
  SNIPER_FIELD(_get_anchorpos_right);
  SNIPER_FIELD(_get_anchorpos_up);
  SNIPER_FIELD(_get_anchorpos_down);
  SNIPER_FIELD(_get_scale);
  SNIPER_FIELD(_get_color);
  SNIPER_FIELD(_is_left);
  SNIPER_FIELD(_is_right);
  SNIPER_FIELD(_is_up);
  SNIPER_FIELD(_is_down);
  SNIPER_FIELD(_is_scale);
  SNIPER_FIELD(_is_fade);
  SNIPER_FIELD(getvalue);
  SNIPER_FIELD(go);
  SNIPER_FIELD(popupDisableTime);
  SNIPER_METHOD(_Disable);
  // Invoke finds disableObject by this name, and StartSequence finds the six kinds below by the
  // strings in kKindNames, so a rename must be made in both places.
  SNIPER_METHOD(disableObject);
  SNIPER_METHOD(Left_anim);
  SNIPER_METHOD(Right_anim);
  SNIPER_METHOD(Up_anim);
  SNIPER_METHOD(Down_anim);
  SNIPER_METHOD(Scale_Anim);
  SNIPER_METHOD(Fade_Anim);
}

namespace {

using Rects = std::vector<Ref<platform::RectTransform>>;

// What tells the four slides apart.
struct SlideKind {
  // Pointers to members let one routine serve all four slides; the component is supplied at use
  // with this->*.
  Rects OnEnableUIAnimation::*rects;
  std::vector<Vec3> OnEnableUIAnimation::*rest;
  Vec3 away;  // direction of the start place from rest, scaled by _move_offset
  float OnEnableUIAnimation::*duration;
  platform::Ease OnEnableUIAnimation::*ease;
  float OnEnableUIAnimation::*delay;
  // The vertical slides let an opening move still running play alongside the closing one.
  bool stopsBeforeClosing;
};

using C = OnEnableUIAnimation;
// Slide indexes this table with 0 to 3, so the rows must stay in the order left, right, up, down.
const SlideKind kSlides[] = {
    {&C::_rect_left,
     &C::_get_anchorpos_left,
     {-1, 0, 0},
     &C::moveSpeedLeft,
     &C::_ease_left,
     &C::_left_delay,
     true},
    {&C::_rect_right,
     &C::_get_anchorpos_right,
     {1, 0, 0},
     &C::moveSpeedRight,
     &C::_ease_right,
     &C::_right_delay,
     true},
    {&C::_rect_Up,
     &C::_get_anchorpos_up,
     {0, 1, 0},
     &C::moveSpeedUp,
     &C::_ease_up,
     &C::_up_delay,
     false},
    {&C::_rect_down,
     &C::_get_anchorpos_down,
     {0, -1, 0},
     &C::moveSpeedDown,
     &C::_ease_Down,
     &C::_down_delay,
     false},
};

// In the order the kinds start: left, right, up, down, scale, fade.
constexpr const char* kKindNames[] = {"Left_anim", "Right_anim", "Up_anim",
                                      "Down_anim", "Scale_Anim", "Fade_Anim"};
// Position k must mean the same kind here, in kKindNames and in running_, since StartKinds uses
// one index for all three.
constexpr bool OnEnableUIAnimation::*kKindFlags[] = {&C::_is_left, &C::_is_right, &C::_is_up,
                                                     &C::_is_down, &C::_is_scale, &C::_is_fade};

// Rest values are taken for elements not yet seen; a missing element keeps its slot with a
// placeholder so the lists stay aligned.
template <class Element, class Rest, class Read>
void TopUp(const std::vector<Element>& elements, std::vector<Rest>& rest, Read read) {
  // With three elements and one stored value, slots 1 and 2 are read; a list already long enough
  // is left as it is, so later showings keep the first values.
  while (rest.size() < elements.size()) {
    const auto& e = elements[rest.size()];
    rest.push_back(e ? read(*e) : Rest{});
  }
}

}  // namespace

void OnEnableUIAnimation::OnActivate() {
  CaptureRest();
  StartKinds(false);
}

void OnEnableUIAnimation::CaptureRest() {
  // Clearing getvalue forces a fresh reading of everything; while it is set, only elements added
  // to the end since then are read.
  if (!getvalue) {
    _get_anchorpos_left.clear();
    _get_anchorpos_right.clear();
    _get_anchorpos_up.clear();
    _get_anchorpos_down.clear();
    _get_scale.clear();
    _get_color.clear();
  }
  TopUp(_transform_scale, _get_scale,
        [](const platform::SceneObject& o) { return o.transform().localScale(); });
  for (const SlideKind& k : kSlides)
    TopUp(this->*k.rects, this->*k.rest,
          [](const platform::RectTransform& r) { return r.anchoredPosition; });
  TopUp(_img_fade, _get_color, [](const platform::Image& i) { return i.color; });
  getvalue = true;
}

void OnEnableUIAnimation::StartKinds(bool close) {
  for (size_t k = 0; k < running_.size(); ++k) {
    if (!(this->*kKindFlags[k])) continue;
    // Without this stop, an opening still stepping through its elements would go on starting moves
    // among those of the closing.
    if (running_[k]) StopSequence(running_[k]);
    running_[k] = StartSequence(kKindNames[k], close);
  }
}

void OnEnableUIAnimation::_Disable(platform::SceneObject* toHide) {
  StartKinds(true);
  // Once closed the popup only shows itself leaving: presses go to what lies beneath.
  if (toHide)
    if (auto* rect = toHide->GetComponent<platform::RectTransform>()) rect->passesPointers = true;
  // Invoke is given only a name, so the object to hide travels in this field; a null one still
  // plays the exit and then hides nothing.
  go = toHide;
  // The hiding is timed apart from the moves, so popupDisableTime has to cover the longest exit if
  // that exit is to be seen whole.
  Invoke("disableObject", popupDisableTime);
}

void OnEnableUIAnimation::disableObject() {
  if (go) go->SetActive(false);
}

platform::Sequence OnEnableUIAnimation::Left_anim(bool close) {
  co_await Slide(0, close);
}

platform::Sequence OnEnableUIAnimation::Right_anim(bool close) {
  co_await Slide(1, close);
}

platform::Sequence OnEnableUIAnimation::Up_anim(bool close) {
  co_await Slide(2, close);
}

platform::Sequence OnEnableUIAnimation::Down_anim(bool close) {
  co_await Slide(3, close);
}

// Each kind stops only the tweens of the property it drives, so kinds sharing an element (a
// slide with a fade) do not cut each other short.
platform::Sequence OnEnableUIAnimation::Slide(int kind, bool close) {
  const SlideKind& k = kSlides[kind];
  const Rects& rects = this->*k.rects;
  const std::vector<Vec3>& rest = this->*k.rest;
  // For the left slide with _move_offset at 50 this is (-50, 0, 0): an element resting at x 120
  // comes in from 70 and goes out to 70.
  const Vec3 offset = k.away * _move_offset;
  // An index counts only while it has both an element and a rest value. This is checked again at
  // each use because the sequence is suspended between elements.
  auto at = [&](size_t i) -> platform::RectTransform* {
    return i < rects.size() && i < rest.size() ? rects[i].get() : nullptr;
  };

  // Only an opening sets start places. A closing gives the elements a destination and lets them
  // leave from where they stand, even halfway in.
  if (!close) {
    for (size_t i = 0; i < rects.size(); ++i) {
      if (platform::RectTransform* r = at(i)) {
        // An old tween left running would overwrite the start place set on the next line.
        platform::Tweens::StopAll(*r);
        r->anchoredPosition = rest[i] + offset;
      }
    }
    // The start places are drawn once before anything moves.
    co_await platform::EndOfFrame();
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    if (platform::RectTransform* r = at(i)) {
      if (close && k.stopsBeforeClosing) platform::Tweens::StopAll(*r);
      platform::Tweens::MoveAnchored(*r, close ? rest[i] + offset : rest[i], this->*k.duration)
          .Ease(this->*k.ease)
          .RealTime();
    }
    // The wait follows a missing element too, so a gap keeps its turn. Moves may overlap: with a
    // delay of 0.1 and a duration of 0.3, the third element starts at about 0.2 and ends at about
    // 0.5.
    co_await platform::WaitRealtime(this->*k.delay);
  }
}

platform::Sequence OnEnableUIAnimation::Scale_Anim(bool close) {
  auto at = [this](size_t i) -> platform::SceneObject* {
    return i < _transform_scale.size() && i < _get_scale.size() ? _transform_scale[i].get()
                                                                : nullptr;
  };
  if (!close) {
    for (size_t i = 0; i < _transform_scale.size(); ++i) {
      if (platform::SceneObject* o = at(i)) {
        platform::Tweens::StopAll(o->transform());
        // All objects are shrunk before the wait below, so none shows at full size while it awaits
        // its turn.
        o->transform().SetLocalScale(Vec3::Zero());
      }
    }
    co_await platform::EndOfFrame();
  }
  for (size_t i = 0; i < _transform_scale.size(); ++i) {
    if (platform::SceneObject* o = at(i)) {
      // The growth is cancelled first, so that two tweens do not drive the same scale in opposite
      // directions.
      if (close) platform::Tweens::StopAll(o->transform());
      // The growth ends at the recorded scale, not at one: an object that rests at 0.8 returns to
      // 0.8.
      platform::Tweens::Scale(o->transform(), close ? Vec3::Zero() : _get_scale[i], scaleSpeed)
          .Ease(_ease_Scale)
          .RealTime();
    }
    co_await platform::WaitRealtime(_scale_delay);
  }
}

platform::Sequence OnEnableUIAnimation::Fade_Anim(bool close) {
  auto at = [this](size_t i) -> platform::Image* {
    return i < _img_fade.size() && i < _get_color.size() ? _img_fade[i].get() : nullptr;
  };
  if (!close) {
    for (size_t i = 0; i < _img_fade.size(); ++i) {
      if (platform::Image* image = at(i)) {
        platform::Tweens::StopAll(*image);
        // Only the alpha is cleared, so the tint stays; the fade below returns to the recorded
        // alpha, for example 0.6 and not full.
        image->color.a = 0;
      }
    }
  }
  for (size_t i = 0; i < _img_fade.size(); ++i) {
    if (platform::Image* image = at(i)) {
      if (close) {
        // The one move that waits for the game clock: a fade-out on a paused screen holds.
        platform::Tweens::StopAll(*image);
        platform::Tweens::Fade(*image, 0, fadeSpeed);
      } else {
        platform::Tweens::Fade(*image, _get_color[i].a, fadeSpeed).RealTime();
      }
    }
    // The pacing is in real time even when closing, so on a paused screen the loop still reaches
    // the last picture while the fades it started hold.
    co_await platform::WaitRealtime(_fade_delay);
  }
}
