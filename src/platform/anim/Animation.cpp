/*
 * Plays named clips by keeping a time and a weight for each and moving them on once a frame. The
 * public calls only set up states and fades; the frame step then advances the times, stops clips
 * that have ended and blends the weights. States are matched to the clip list by name before they
 * are used, so the list may change between calls. Fades refer to states by name as well, because
 * the state list can move in memory.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// A state without a clip counts as not looping.
bool Loops(const AnimationState& s) {
  return s.clip && s.clip->wrapMode() == WrapMode::kLoop;
}
// A clip played once that ran to its end; playing it again starts it over.
bool Finished(const AnimationState& s) {
  // The length test keeps a clip of no length from ever counting as finished.
  return !Loops(s) && s.length() > 0 && s.time >= s.length();
}
}  // namespace

// A looping 2 s clip at 5 s gives 2.5, while one that does not loop stops at 1. Without a length
// there is nothing to divide by: a clip then counts as complete, a missing one as not begun.
float AnimationState::normalizedTime() const {
  const float len = length();
  if (len <= 0) return clip ? 1.0f : 0.0f;
  const float t = time / len;
  return Loops(*this) ? t : std::min(t, 1.0f);
}

void AnimationState::SetNormalizedTime(float t) {
  if (!Loops(*this)) t = std::min(t, 1.0f);
  // Negative input becomes the start of the clip.
  time = std::max(t, 0.0f) * length();
}

SNIPER_COMPONENT_TYPE(Animation, Component) {
  SNIPER_FIELD(clips);
  SNIPER_FIELD(clip);
  SNIPER_FIELD(playAutomatically);
  SNIPER_FIELD(animateWhenOffScreen);
  t.Method("Play", &Animation::PlayByName);
  t.Method("CrossFade", &Animation::CrossFadeByName);
  t.Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

// Adding or erasing states can move the others, so a state pointer taken earlier may be stale
// after this.
void Animation::EnsureStates() {
  // The clip list is a plain field that scene files and code fill in at any time; the states
  // follow it, keeping the time and weight of clips that stay.
  auto wanted = [this](const std::string& name) {
    if (clip && clip->name() == name) return true;
    for (const auto& c : clips)
      if (c && c->name() == name) return true;
    return false;
  };
  std::erase_if(states_, [&](const AnimationState& s) { return !wanted(s.name); });
  std::erase_if(fades_, [&](const Fade& f) { return !wanted(f.name); });
  auto add = [this](const std::shared_ptr<AnimationClip>& c) {
    if (!c) return;
    for (AnimationState& s : states_)
      if (s.name == c->name()) {
        // When clips share a name they share one state, and the last one added supplies the clip;
        // `clip` is added after the list, so it wins.
        s.clip = c;
        return;
      }
    AnimationState s;
    s.clip = c;
    s.name = c->name();
    states_.push_back(std::move(s));
  };
  for (const auto& c : clips) add(c);
  add(clip);
}

AnimationState* Animation::FindState(std::string_view name) {
  EnsureStates();
  for (AnimationState& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animation::Play() {
  return clip && Play(clip->name());
}

bool Animation::Play(std::string_view name) {
  AnimationState* target = FindState(name);
  if (!target) return false;
  for (AnimationState& s : states_) {
    if (&s == target) continue;
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
  }
  // A fade left running would overwrite the weights set here on the next frame.
  fades_.clear();
  // Only a stopped clip is rewound. A clamped clip resting at its end is still enabled, so playing
  // it again keeps its last pose.
  if (!target->enabled && Finished(*target)) target->time = 0;
  target->enabled = true;
  target->weight = 1;
  return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
  if (fadeLength <= 0) {
    Play(name);
    return;
  }
  AnimationState* target = FindState(name);
  if (!target) return;
  // The new fades start from the present weights, so interrupting a fade causes no jump: a clip at
  // 0.4 goes on from 0.4.
  fades_.clear();
  if (!target->enabled && Finished(*target)) target->time = 0;
  target->enabled = true;
  fades_.push_back({target->name, target->weight, 1, fadeLength, 0});
  // A clip that ran out is disabled but keeps its weight, so the weight is tested too; otherwise
  // it would never fade out.
  for (const AnimationState& s : states_)
    if (&s != target && (s.enabled || s.weight > 0))
      fades_.push_back({s.name, s.weight, 0, fadeLength, 0});
}

void Animation::Stop() {
  EnsureStates();
  for (AnimationState& s : states_) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
  }
  fades_.clear();
}

void Animation::Stop(std::string_view name) {
  AnimationState* s = FindState(name);
  if (!s) return;
  s->enabled = false;
  s->time = 0;
  s->weight = 0;
  std::erase_if(fades_, [&](const Fade& f) { return f.name == name; });
}

bool Animation::IsPlaying(std::string_view name) const {
  const AnimationState* s = GetState(name);
  return s && s->enabled;
}

bool Animation::isPlaying() const {
  const_cast<Animation*>(this)->EnsureStates();
  for (const AnimationState& s : states_)
    if (s.enabled) return true;
  return false;
}

AnimationState* Animation::operator[](std::string_view name) {
  return FindState(name);
}

const AnimationState* Animation::GetState(std::string_view name) const {
  // Components always live on the heap as non-const objects; bringing the states up to date
  // with the clip list is not a change anyone can see.
  return const_cast<Animation*>(this)->FindState(name);
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
  for (const auto& c : clips)
    if (c && c->name() == name) return c;
  if (clip && clip->name() == name) return clip;
  return nullptr;
}

// Changes only which clip is the default; whatever is playing goes on.
void Animation::SetDefault(std::string_view name) {
  for (const auto& c : clips)
    if (c && c->name() == name) {
      clip = c;
      return;
    }
  if (clip && clip->name() == name) return;
  Log::Line("Animation on " + object().Path() + " has no clip \"" + std::string(name) +
            "\" to make its default");
}

void Animation::PlayByName(std::string name) {
  if (name.empty() ? !Play() : !Play(name))
    Log::Line("Animation on " + object().Path() + " has no clip \"" +
              (name.empty() ? std::string("(default)") : name) + "\" to play");
}

void Animation::CrossFadeByName(std::string name) {
  // An empty name stands for the default clip, as it does when playing by name.
  if (name.empty() && clip) name = clip->name();
  if (!FindState(name)) {
    Log::Line("Animation on " + object().Path() + " has no clip \"" + name + "\" to fade to");
    return;
  }
  CrossFade(name);
}

void Animation::OnCreate() {
  EnsureStates();
}

void Animation::OnActivate() {
  EnsureStates();
  if (playAutomatically) Play();
}

void Animation::OnFrame() {
  EnsureStates();
  const float dt = time().DeltaTime();
  for (AnimationState& s : states_) {
    if (!s.enabled) continue;
    s.time += dt * s.speed;
    // With a negative speed the clip runs backwards and then rests at its start, still enabled.
    if (s.time < 0) s.time = 0;
    if (Loops(s)) continue;
    // Played once or clamped: hold the last pose. A clip played once stops playing there.
    if (s.time >= s.length()) {
      s.time = s.length();
      // A clamped clip stays enabled at its end and so still counts as playing.
      if (!s.clip || s.clip->wrapMode() == WrapMode::kOnce) s.enabled = false;
    }
  }
  for (Fade& f : fades_) {
    f.elapsed += dt;
    // Halfway through a 0.3 s fade from 0 to 1, at 0.15 s, k is 0.5 and so is the weight. The cap
    // keeps a long frame from overshooting the target.
    const float k = f.length > 0 ? std::min(f.elapsed / f.length, 1.0f) : 1.0f;
    for (AnimationState& s : states_)
      if (s.name == f.name) {
        s.weight = f.from + (f.to - f.from) * k;
        // A finished fade-out also stops and rewinds its clip, so its next play begins at the
        // start.
        if (k >= 1 && f.to <= 0) {
          s.enabled = false;
          s.time = 0;
          s.weight = 0;
        }
      }
  }
  // Fades are dropped only after the loop above has applied their last step, which sets the exact
  // end weight.
  std::erase_if(fades_, [](const Fade& f) { return f.elapsed >= f.length; });
}

}  // namespace platform
