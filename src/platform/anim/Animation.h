#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

/// One clip's playing state inside an Animation.
struct AnimationState {
  std::shared_ptr<AnimationClip> clip;
  std::string name;
  bool enabled = false;  // playing
  float time = 0;        // seconds into the clip; grows past the length while looping
  float speed = 1;
  float weight = 0;
  float length() const { return clip ? clip->length() : 0; }
  /// time / length: a looping clip's value keeps growing past 1; a clip played once holds
  /// at its end (1) and stops playing there.
  float normalizedTime() const;
  void SetNormalizedTime(float t);
};

/// The legacy clip player: named clips, one default, play and cross-fade, in scaled time.
class Animation : public Component {
  SNIPER_COMPONENT(Animation)

 public:
  /// Every clip it can play; `clip` is the default one.
  std::vector<std::shared_ptr<AnimationClip>> clips;
  std::shared_ptr<AnimationClip> clip;
  bool playAutomatically = true;
  /// Keep animating when the model is off screen.
  bool animateWhenOffScreen = false;
  static constexpr float kDefaultFade = 0.3f;

  /// Plays the default clip; false when there is none.
  bool Play();
  /// Plays `name` at full weight, stopping (and rewinding) every other clip. A clip that
  /// plays already goes on from where it is; a clip played once that reached its end starts
  /// over. False when there is no such clip.
  bool Play(std::string_view name);
  /// Fades `name` in over `fadeLength` seconds and every other clip out; those stop when
  /// their fade ends. A length of 0 or less is Play.
  void CrossFade(std::string_view name, float fadeLength = kDefaultFade);
  /// Stops and rewinds every clip, or one.
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  /// The state of `name`, or null when there is no such clip.
  AnimationState* operator[](std::string_view name);
  const AnimationState* GetState(std::string_view name) const;
  std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
  /// Makes `name` the default clip (it must be one of `clips`).
  void SetDefault(std::string_view name);
  const std::vector<AnimationState>& states() const { return states_; }

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnFrame() override;

 private:
  void EnsureStates();
  AnimationState* FindState(std::string_view name);
  // Scene files and events call these by name with one text.
  void PlayByName(std::string name);
  void CrossFadeByName(std::string name);
  std::vector<AnimationState> states_;
  struct Fade {
    std::string name;
    float from, to, length, elapsed;
  };
  std::vector<Fade> fades_;
};

/// One state of an Animator: a clip played at the state's speed, looping or once.
struct AnimatorState {
  SNIPER_RECORD(AnimatorState)
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1;
};

/// A state machine of clips with parameters and triggers. Transitions are driven by code
/// (Play, CrossFade) and by triggers bound in `transitions`.
class Animator : public Component {
  SNIPER_COMPONENT(Animator)

 public:
  struct Transition {
    SNIPER_RECORD(Transition)
    std::string from;  // empty: from any state
    std::string to;
    std::string trigger;    // fires when this trigger is set
    float duration = 0.1f;  // normalized by the target state's length
  };
  /// Calls made as a state begins to play (at once for Play, as the blend starts for
  /// CrossFade): the scene's hook for what goes with a clip, such as a muzzle flash and its
  /// sound.
  struct StateEvent {
    SNIPER_RECORD(StateEvent)
    std::string state;
    SceneEvent onEnter;
  };
  std::vector<AnimatorState> states;
  std::vector<Transition> transitions;
  std::vector<StateEvent> stateEvents;
  std::string defaultState;
  float speed = 1;

  void Play(std::string_view state, float normalizedTime = 0);
  /// Blends into `state` over `normalizedTransition` of its length; the current state stays
  /// current until the blend ends.
  void CrossFade(std::string_view state, float normalizedTransition);
  /// Triggers stay set until a transition uses them. A transition with no trigger leaves its
  /// `from` state when that state's clip, played once, has reached its end.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  const std::string& currentState() const { return current_; }
  /// The state being blended in, or empty outside a transition.
  const std::string& nextState() const { return next_; }
  /// Of the current state: time / its length (grows past 1 for looping clips).
  float normalizedTime() const;
  bool IsInTransition() const { return transitionLeft_ > 0; }
  bool HasState(std::string_view name) const;

 protected:
  void OnActivate() override;
  void OnFrame() override;

 private:
  const AnimatorState* Find(std::string_view name) const;
  void Entered(const std::string& state) const;
  void FireTransitions();
  void Advance(const AnimatorState* state, float* time, float dt) const;
  // Scene files and events call these by name with one text.
  void PlayByName(std::string state);
  void CrossFadeByName(std::string state);
  void SetTriggerByName(std::string name);
  std::string current_;
  float time_ = 0;
  std::string next_;
  float nextTime_ = 0;
  float transitionLeft_ = 0;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, int>> ints_;
  std::vector<std::pair<std::string, bool>> bools_;
  std::vector<std::string> triggers_;
};

}  // namespace platform
