/*
 * Runs a state machine over named animation states. Each frame OnFrame first lets FireTransitions
 * start at most one cross-fade, then advances the clock of the current state and, while a fade
 * runs, that of the incoming one; when the fade's time is used up the incoming state takes over.
 * An empty next_ means no fade is under way. Clocks are kept in clip seconds, and states are held
 * by name and looked up on each use, so no pointer into the state list is kept between calls.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
float LengthOf(const AnimatorState* s) {
  return s && s->clip ? s->clip->length() : 0.0f;
}
bool Loops(const AnimatorState* s) {
  return s && s->clip && s->clip->wrapMode() == WrapMode::kLoop;
}
float Normalized(const AnimatorState* s, float time) {
  const float len = LengthOf(s);
  // A state with no clip or no length counts as finished, so a transition without a trigger can
  // leave it at once; a missing state reads as 0.
  if (len <= 0) return s ? 1.0f : 0.0f;
  return time / len;
}

template <class V>
auto* FindParameter(std::vector<std::pair<std::string, V>>& list, std::string_view name) {
  // The pointer returned points into the vector and holds only until the list next grows.
  for (auto& [n, v] : list)
    if (n == name) return &v;
  return static_cast<V*>(nullptr);
}
template <class V>
V GetParameter(const std::vector<std::pair<std::string, V>>& list, std::string_view name) {
  for (const auto& [n, v] : list)
    if (n == name) return v;
  // A parameter that was never set reads as false or zero.
  return V{};
}
template <class V>
void SetParameter(std::vector<std::pair<std::string, V>>& list, std::string_view name, V value) {
  if (V* v = FindParameter(list, name)) {
    *v = value;
  } else {
    list.emplace_back(std::string(name), value);
  }
}
}  // namespace

SNIPER_RECORD_TYPE(AnimatorState, "AnimatorState") {
  SNIPER_FIELD(name);
  SNIPER_FIELD(clip);
  SNIPER_FIELD(speed);
}

SNIPER_RECORD_TYPE(Animator::Transition, "AnimatorTransition") {
  SNIPER_FIELD(from);
  SNIPER_FIELD(to);
  SNIPER_FIELD(trigger);
  SNIPER_FIELD(duration);
}

SNIPER_RECORD_TYPE(Animator::StateEvent, "AnimatorStateEvent") {
  SNIPER_FIELD(state);
  SNIPER_FIELD(onEnter);
}

SNIPER_COMPONENT_TYPE(Animator, Component) {
  SNIPER_FIELD(states);
  SNIPER_FIELD(transitions);
  SNIPER_FIELD(stateEvents);
  SNIPER_FIELD(defaultState);
  SNIPER_FIELD(speed);
  t.Method("Play", &Animator::PlayByName);
  t.Method("CrossFade", &Animator::CrossFadeByName);
  t.Method("SetTrigger", &Animator::SetTriggerByName);
}

const AnimatorState* Animator::Find(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::HasState(std::string_view name) const {
  return Find(name) != nullptr;
}

void Animator::Entered(const std::string& state) const {
  // Play and CrossFade call this last, once their fields are written, so a handler that asks the
  // animator sees the new state.
  for (const StateEvent& e : stateEvents)
    if (e.state == state) e.onEnter.Fire();
}

void Animator::Play(std::string_view state, float normalizedTime) {
  const AnimatorState* s = Find(state);
  if (!s) {
    Log::Line("Animator on " + object().Path() + " has no state \"" + std::string(state) + "\"");
    return;
  }
  current_ = s->name;
  // Starting at 0.5 in a 2 s clip sets the clock to 1 s.
  time_ = std::max(normalizedTime, 0.0f) * LengthOf(s);
  next_.clear();
  nextTime_ = 0;
  transitionLeft_ = 0;
  Entered(s->name);
}

void Animator::CrossFade(std::string_view state, float normalizedTransition) {
  const AnimatorState* s = Find(state);
  if (!s) {
    Log::Line("Animator on " + object().Path() + " has no state \"" + std::string(state) + "\"");
    return;
  }
  // The fade is given as a fraction of the target clip's length: 0.25 into a 2 s clip lasts 0.5 s.
  // A target without a clip gives 0 and is switched to at once.
  const float duration = normalizedTransition * LengthOf(s);
  if (duration <= 0 || current_.empty()) {
    Play(state, 0);
    return;
  }
  // A fade already running is replaced: its target is dropped and the new fade starts from
  // current_.
  next_ = s->name;
  nextTime_ = 0;
  transitionLeft_ = duration;
  Entered(s->name);
}

void Animator::SetTrigger(std::string_view name) {
  if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end())
    triggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
  std::erase_if(triggers_, [&](const std::string& t) { return t == name; });
}

void Animator::SetBool(std::string_view name, bool value) {
  SetParameter(bools_, name, value);
}
bool Animator::GetBool(std::string_view name) const {
  return GetParameter(bools_, name);
}
void Animator::SetFloat(std::string_view name, float value) {
  SetParameter(floats_, name, value);
}
float Animator::GetFloat(std::string_view name) const {
  return GetParameter(floats_, name);
}
void Animator::SetInteger(std::string_view name, int value) {
  SetParameter(ints_, name, value);
}
int Animator::GetInteger(std::string_view name) const {
  return GetParameter(ints_, name);
}

float Animator::normalizedTime() const {
  const AnimatorState* s = Find(current_);
  const float t = Normalized(s, time_);
  // A looping clip's clock is not wrapped, so 5 s into a 2 s loop gives 2.5, two full rounds and a
  // half.
  return Loops(s) ? t : std::min(t, 1.0f);
}

void Animator::PlayByName(std::string state) {
  Play(state, 0);
}

void Animator::CrossFadeByName(std::string state) {
  CrossFade(state, Transition{}.duration);
}

void Animator::SetTriggerByName(std::string name) {
  SetTrigger(name);
}

void Animator::OnActivate() {
  // Reactivation keeps the state and its clock, and does not fire the enter events again.
  if (!current_.empty() && Find(current_)) return;
  const std::string& start =
      defaultState.empty() && !states.empty() ? states[0].name : defaultState;
  if (!start.empty()) Play(start, 0);
}

void Animator::FireTransitions() {
  // The state the machine is heading for decides which transitions leave it.
  const std::string& from = next_.empty() ? current_ : next_;
  // List order is priority: the first transition that qualifies wins.
  for (const Transition& tr : transitions) {
    if (!tr.from.empty() && tr.from != from) continue;
    if (tr.trigger.empty()) {
      // A transition without a trigger leaves its state when a clip played once has ended.
      if (tr.from.empty() || !next_.empty()) continue;
      const AnimatorState* s = Find(current_);
      if (!s || Loops(s) || Normalized(s, time_) < 1) continue;
    } else {
      auto it = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
      if (it == triggers_.end()) continue;
      // Used up here, so one SetTrigger starts at most one transition; a trigger nothing matches
      // stays pending for a later state.
      triggers_.erase(it);
    }
    CrossFade(tr.to, tr.duration);
    // `from` refers to a member CrossFade may have rewritten, so the loop must not go on.
    return;
  }
}

void Animator::Advance(const AnimatorState* state, float* time, float dt) const {
  *time += dt * (state ? state->speed : 1.0f);
  if (*time < 0) *time = 0;
  const float len = LengthOf(state);
  if (!Loops(state) && *time > len) *time = len;
}

void Animator::OnFrame() {
  FireTransitions();
  // The animator's speed shortens fades too: at speed 2 a 0.5 s fade takes 0.25 s.
  const float dt = time().DeltaTime() * speed;
  Advance(Find(current_), &time_, dt);
  if (next_.empty()) return;
  Advance(Find(next_), &nextTime_, dt);
  // A negative speed runs the clips backwards but does not lengthen the fade.
  transitionLeft_ -= std::max(dt, 0.0f);
  if (transitionLeft_ > 0) return;
  current_ = next_;
  time_ = nextTime_;
  next_.clear();
  nextTime_ = 0;
  transitionLeft_ = 0;
}

}  // namespace platform
