#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

namespace platform {

/// What the position, scale and alpha tween components share: a play between their "from"
/// (factor 0) and "to" (factor 1) values, forward or in reverse, with a curve, a duration and a
/// start delay. Disabling the component or deactivating its object holds the play where it
/// is; the next activation goes on with it.
class TweenComponent : public Component {
  SNIPER_COMPONENT(TweenComponent)

 public:
  Ease curve = Ease::kLinear;
  /// Seconds from "from" to "to".
  float duration = 1;
  /// Seconds before each play begins.
  float startDelay = 0;
  bool ignoreTimeScale = true;
  /// Fired when a play reaches its end (either end).
  SceneEvent onFinished;
  /// Every activation plays forward (from the start again when the last play had ended there).
  bool playOnActivate = true;

  /// Plays toward "to" from where the tween stands.
  void PlayForward() { Play(true); }
  /// Plays toward "from" from where the tween stands.
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  /// Plays the other way from the last play (forward at first).
  void Toggle();
  /// Stops and puts the target at "from"; the next toggle plays forward.
  void ResetToBeginning();
  /// Puts the target where the tween is at `factor` (0 at "from", 1 at "to").
  void Sample(float factor);

  float factor() const { return factor_; }
  bool IsPlaying() const { return tween_.IsPlaying(); }

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  /// Writes the target's value at the curved fraction `t`.
  virtual void Apply(float t) = 0;

 private:
  void Start();

  Tween tween_;
  float factor_ = 0;
  bool forward_ = false;  // direction of the last play
  bool wanted_ = false;   // a play is due or was held by a deactivation
};

/// Moves its object: the anchored position of its interface rectangle, or its transform's
/// local position, or with `worldSpace` its world position.
class TweenPosition : public TweenComponent {
  SNIPER_COMPONENT(TweenPosition)

 public:
  Vec3 from;
  Vec3 to;
  bool worldSpace = false;

 protected:
  void Apply(float t) override;
};

/// Scales its object's transform.
class TweenScale : public TweenComponent {
  SNIPER_COMPONENT(TweenScale)

 public:
  Vec3 from = Vec3::One();
  Vec3 to = Vec3::One();

 protected:
  void Apply(float t) override;
};

/// Fades the image on its object; red, green and blue stay.
class TweenAlpha : public TweenComponent {
  SNIPER_COMPONENT(TweenAlpha)

 public:
  float from = 0;
  float to = 1;

 protected:
  void Apply(float t) override;
};

/// An interface element that opens (arrives) and closes (leaves) by the animations set on it:
/// a slide from `moveOffset` away from its rest place, a growth from zero scale, a fade from
/// transparent, alone or together. Its rest pose is the one it has when first created or used.
class TweenElement : public Component {
  SNIPER_COMPONENT(TweenElement)

 public:
  /// Slides from rest + `moveOffset` (anchored position, or local position without a
  /// rectangle).
  bool move = false;
  Vec3 moveOffset = {0, -800, 0};
  /// Grows from zero scale.
  bool scale = false;
  /// Fades the image on its object from transparent.
  bool fade = false;
  Ease openEase = Ease::kOutCubic;
  Ease closeEase = Ease::kInCubic;
  /// Seconds each opening or closing takes.
  float duration = 0.5f;
  /// Seconds before each opening or closing begins.
  float delay = 0;
  bool ignoreTimeScale = true;
  /// Open or opening. An element that starts closed is put in its closed pose when created.
  bool isOpen = false;
  /// Deactivates the object when a closing ends.
  bool deactivateWhenClosed = false;
  SceneEvent onOpened;
  SceneEvent onClosed;

  /// Activates the object, then closes the element if it is open, otherwise opens it.
  void Toggle();
  /// Activates the object and plays the opening, from the closed pose when the element is at
  /// rest, from where it stands while it is moving.
  void Open();
  /// Plays the closing from where the element stands.
  void Close();
  bool IsAnimating() const { return tween_.IsPlaying(); }

 protected:
  void OnCreate() override;

 private:
  struct Pose {
    Vec3 position;
    Vec3 scale;
    float alpha = 1;
  };
  void CaptureRest();
  Pose Current() const;
  Pose Closed() const;
  void Put(const Pose& pose);
  void Animate(bool open);

  bool captured_ = false;
  Pose rest_;
  Pose start_;
  Pose end_;
  Tween tween_;
};

}  // namespace platform
