/*
 * Animates scene objects between two ends, in two separate ways. For the from/to components, Play
 * picks a direction, Start makes a tween over the remaining factor, and each step passes through
 * Sample, which applies the curve and hands the result to Apply. TweenElement records its rest
 * pose once, derives the closed pose from it and blends whole poses through Put. Both stop their
 * old tween before making another, so an earlier run cannot write over a later one.
 */
#include "platform/tween/TweenComponents.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

// Exact at both ends: a finished play leaves its target exactly at "from" or "to".
Vec3 Mix(const Vec3& a, const Vec3& b, float t) {
  if (t == 0) return a;
  if (t == 1) return b;
  // `t` is not clamped, so a curve that overshoots carries the value past its end: 0 to 10 at 1.1
  // gives 11.
  return a + (b - a) * t;
}

float Mix(float a, float b, float t) {
  if (t == 0) return a;
  if (t == 1) return b;
  return a + (b - a) * t;
}

}  // namespace

SNIPER_COMPONENT_TYPE(TweenComponent, Component) {
  SNIPER_FIELD(curve);
  SNIPER_FIELD(duration);
  SNIPER_FIELD(startDelay);
  SNIPER_FIELD(ignoreTimeScale);
  SNIPER_FIELD(onFinished);
  SNIPER_FIELD(playOnActivate);
  SNIPER_METHOD(PlayForward);
  SNIPER_METHOD(PlayReverse);
  SNIPER_METHOD(Play);
  SNIPER_METHOD(Toggle);
  SNIPER_METHOD(ResetToBeginning);
}

void TweenComponent::Play(bool forward) {
  forward_ = forward;
  // Set even while inactive, so that OnActivate starts the play later.
  wanted_ = true;
  tween_.Stop();
  if (IsActiveAndEnabled()) Start();
}

void TweenComponent::Start() {
  tween_.Stop();
  const float target = forward_ ? 1.0f : 0.0f;
  // A partial play takes its share of the time: forward from factor 0.25 with a duration of 2
  // lasts 1.5 seconds. The tween itself stays linear because Sample applies the curve.
  const float span = std::fabs(target - factor_);
  tween_ = Tweens::Float(*this, factor_, target, std::max(0.0f, duration) * span,
                         [this](float f) { Sample(f); })
               .Ease(Ease::kLinear)
               .Delay(startDelay)
               .RealTime(ignoreTimeScale)
               .OnComplete([this] {
                 // Cleared before the event, so a listener that calls Play keeps its new request.
                 wanted_ = false;
                 onFinished.Fire();
               });
}

void TweenComponent::Toggle() {
  Play(!forward_);
}

void TweenComponent::ResetToBeginning() {
  tween_.Stop();
  wanted_ = false;
  // Toggle inverts this, so the next one plays forward.
  forward_ = false;
  Sample(0);
}

void TweenComponent::Sample(float factor) {
  // Stored before the curve is applied, since Start measures the remaining way from it.
  factor_ = Clamp01(factor);
  Apply(Evaluate(curve, factor_));
}

void TweenComponent::OnActivate() {
  // A held play goes on in its own direction whatever `playOnActivate` says, and waits
  // `startDelay` again.
  if (wanted_) {
    Start();
    return;
  }
  if (!playOnActivate) return;
  // At factor 1 a forward play would have no way left to go.
  if (factor_ >= 1) ResetToBeginning();
  Play(true);
}

void TweenComponent::OnDeactivate() {
  // A held play keeps `wanted_` and goes on at the next activation.
  tween_.Stop();
}

SNIPER_COMPONENT_TYPE(TweenPosition, TweenComponent) {
  SNIPER_FIELD(from);
  SNIPER_FIELD(to);
  SNIPER_FIELD(worldSpace);
}

void TweenPosition::Apply(float t) {
  const Vec3 v = Mix(from, to, t);
  // World space wins even when the object has a RectTransform.
  if (worldSpace) {
    transform().SetPosition(v);
  } else if (RectTransform* rect = GetComponent<RectTransform>()) {
    rect->anchoredPosition = v;
  } else {
    transform().SetLocalPosition(v);
  }
}

SNIPER_COMPONENT_TYPE(TweenScale, TweenComponent) {
  SNIPER_FIELD(from);
  SNIPER_FIELD(to);
}

void TweenScale::Apply(float t) {
  transform().SetLocalScale(Mix(from, to, t));
}

SNIPER_COMPONENT_TYPE(TweenAlpha, TweenComponent) {
  SNIPER_FIELD(from);
  SNIPER_FIELD(to);
}

void TweenAlpha::Apply(float t) {
  if (Image* image = GetComponent<Image>()) image->color.a = Mix(from, to, t);
}

SNIPER_COMPONENT_TYPE(TweenElement, Component) {
  SNIPER_FIELD(move);
  SNIPER_FIELD(moveOffset);
  SNIPER_FIELD(scale);
  SNIPER_FIELD(fade);
  SNIPER_FIELD(openEase);
  SNIPER_FIELD(closeEase);
  SNIPER_FIELD(duration);
  SNIPER_FIELD(delay);
  SNIPER_FIELD(ignoreTimeScale);
  SNIPER_FIELD(isOpen);
  SNIPER_FIELD(deactivateWhenClosed);
  SNIPER_FIELD(onOpened);
  SNIPER_FIELD(onClosed);
  SNIPER_METHOD(Toggle);
  SNIPER_METHOD(Open);
  SNIPER_METHOD(Close);
}

void TweenElement::OnCreate() {
  // Another component may have toggled this element before its own creation ran (creation
  // follows file order); that toggle already decided the pose.
  if (captured_) return;
  // The rest pose must be taken before Put moves the element, or the closed pose would become the
  // rest.
  CaptureRest();
  if (!isOpen) Put(Closed());
}

void TweenElement::Toggle() {
  object().SetActive(true);
  if (isOpen) {
    Close();
  } else {
    Open();
  }
}

void TweenElement::Open() {
  object().SetActive(true);
  CaptureRest();
  if (isOpen) return;
  Animate(true);
}

void TweenElement::Close() {
  CaptureRest();
  if (!isOpen) return;
  Animate(false);
}

void TweenElement::CaptureRest() {
  if (captured_) return;
  captured_ = true;
  rest_ = Current();
}

TweenElement::Pose TweenElement::Current() const {
  Pose p;
  const RectTransform* rect = GetComponent<RectTransform>();
  p.position = rect ? rect->anchoredPosition : transform().localPosition();
  p.scale = transform().localScale();
  const Image* image = GetComponent<Image>();
  p.alpha = image ? image->color.a : 1;
  return p;
}

TweenElement::Pose TweenElement::Closed() const {
  // Built from the rest pose, not the current one, so repeated closings do not drift: rest y 100
  // with an offset of -800 gives -700 each time.
  Pose p = rest_;
  if (move) p.position += moveOffset;
  if (scale) p.scale = Vec3::Zero();
  if (fade) p.alpha = 0;
  return p;
}

// Writes just the enabled channels; the others stay free for other code to change.
void TweenElement::Put(const Pose& pose) {
  if (move) {
    if (RectTransform* rect = GetComponent<RectTransform>()) {
      rect->anchoredPosition = pose.position;
    } else {
      transform().SetLocalPosition(pose.position);
    }
  }
  if (scale) transform().SetLocalScale(pose.scale);
  // Alpha is clamped because an overshooting ease can carry it outside 0 to 1.
  if (fade)
    if (Image* image = GetComponent<Image>()) image->color.a = Clamp01(pose.alpha);
}

void TweenElement::Animate(bool open) {
  // Read before Stop, after which the handle reads as not playing.
  const bool wasMoving = tween_.IsPlaying();
  tween_.Stop();
  isOpen = open;
  // From rest an opening starts at the closed pose; a turn mid-way starts where it stands.
  if (open && !wasMoving) Put(Closed());
  // Taken after Put, so an opening from rest starts at the closed pose. A turn mid-way still takes
  // the full `duration`.
  start_ = Current();
  end_ = open ? rest_ : Closed();
  tween_ =
      Tweens::Float(*this, 0, 1, duration,
                    [this](float t) {
                      Put({Mix(start_.position, end_.position, t), Mix(start_.scale, end_.scale, t),
                           Mix(start_.alpha, end_.alpha, t)});
                    })
          .Ease(open ? openEase : closeEase)
          .Delay(delay)
          .RealTime(ignoreTimeScale)
          .OnComplete([this, open] {
            // Deactivation comes first, so onClosed listeners run after it.
            if (!open && deactivateWhenClosed) object().SetActive(false);
            (open ? onOpened : onClosed).Fire();
          });
}

}  // namespace platform
