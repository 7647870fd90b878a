/*
 * Changes positions, scales, alphas and plain numbers over time. A maker in Tweens fills a
 * TweenState and hands it to the engine's TweenRunner, which keeps it in a list and returns a
 * Tween handle for further settings. UpdateViews adds the frame's time to each waiting or running
 * state, Step writes the new value, and finished states run their completion calls and are
 * dropped. The runner's list owns the states while handles hold weak references, so a handle may
 * outlast its tween and then does nothing.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {
// Frame deltas are rounded floats: a 0.5 s tween at 60 frames a second must end on its
// thirtieth frame, never the thirty-first.
constexpr double kTimeSlack = 1e-5;
}  // namespace

// Selects the path Read and Write take: anchored position and alpha go through the component,
// scale and the other positions through the transform, and kFloat through the set callback.
enum class TweenProperty {
  kAnchoredPosition,
  kLocalScale,
  kPosition,
  kLocalPosition,
  kAlpha,
  kFloat
};

// All that is known of one tween, shared by the runner and the handles. Ending a tween early only
// sets `done`; UpdateViews removes the state later.
struct TweenState {
  TweenProperty property = TweenProperty::kFloat;
  // Who the tween belongs to. A tween with an owner dies with it.
  bool owned = false;
  bool needsComponent = false;  // the owner or target is a component, not only an object
  Ref<SceneObject> object;
  Ref<Component> component;        // component targets and component owners
  // Compared by address and not dereferenced here. Makers store the address as a Component,
  // Transform or SceneObject, the same type the matching StopAll compares with.
  const void* target = nullptr;    // what StopAll and IsTweening match
  Transform* transform = nullptr;  // lives as long as `object`
  std::function<void(float)> set;

  // The start value, read from the property on the first step after the delay unless hasFrom is
  // set.
  Vec3 from;
  Vec3 to;
  bool hasFrom = false;
  bool begun = false;
  float duration = 0;
  float delay = 0;
  Ease ease = kDefaultEase;
  bool realTime = false;
  LoopType loopType = LoopType::kNone;
  // -1 for endless, otherwise at least 1; ignored while loopType is kNone.
  int loops = 1;
  std::vector<std::function<void()>> onComplete;

  int64_t madeInFrame = 0;
  // Seconds counted so far, with the delay included. It is a double so that adding many small
  // deltas loses little.
  double elapsed = 0;
  bool done = false;

  // A tween without an owner lives until it is done. With needsComponent set, losing the component
  // ends it even if the object remains.
  bool Alive() const {
    if (!owned) return true;
    if (!object) return false;
    return !needsComponent || component;
  }

  // The casts hold because MoveAnchored accepts only a RectTransform and Fade only an Image. Alpha
  // fills all three parts so that it can be mixed like a vector.
  Vec3 Read() const {
    switch (property) {
      case TweenProperty::kAnchoredPosition:
        return static_cast<RectTransform*>(component.get())->anchoredPosition;
      case TweenProperty::kLocalScale:
        return transform->localScale();
      case TweenProperty::kPosition:
        return transform->position();
      case TweenProperty::kLocalPosition:
        return transform->localPosition();
      case TweenProperty::kAlpha: {
        const float a = static_cast<Image*>(component.get())->color.a;
        return {a, a, a};
      }
      case TweenProperty::kFloat:
        break;
    }
    return from;
  }

  void Write(const Vec3& v) const {
    switch (property) {
      case TweenProperty::kAnchoredPosition:
        static_cast<RectTransform*>(component.get())->anchoredPosition = v;
        break;
      case TweenProperty::kLocalScale:
        transform->SetLocalScale(v);
        break;
      case TweenProperty::kPosition:
        transform->SetPosition(v);
        break;
      case TweenProperty::kLocalPosition:
        transform->SetLocalPosition(v);
        break;
      case TweenProperty::kAlpha:
        static_cast<Image*>(component.get())->color.a = v.x;
        break;
      case TweenProperty::kFloat:
        if (set) set(v.x);
        break;
    }
  }
};

namespace {

// Exact at both ends, so a finished tween leaves the property at its end value to the bit.
Vec3 Mix(const Vec3& a, const Vec3& b, float t) {
  // With back and elastic curves t can leave the 0 to 1 range, and the result then passes beyond a
  // or b.
  if (t == 0) return a;
  if (t == 1) return b;
  return a + (b - a) * t;
}

// Steps one tween to `s.elapsed`. Returns true when it reached its end this step.
bool Step(TweenState& s) {
  if (s.elapsed + kTimeSlack < s.delay) return false;
  if (!s.begun) {
    s.begun = true;
    // Reading this late means that changes made to the property during the delay count as the
    // start.
    if (!s.hasFrom) s.from = s.Read();
  }
  // The slack can let a step through just before the delay is over, which would make this
  // negative.
  const double t = std::max(0.0, s.elapsed - s.delay);
  const int cycles = s.loopType == LoopType::kNone ? 1 : s.loops;
  const double d = s.duration;
  // The end is tested before the easing, so a late frame lands on the end value and not past it.
  // Endless loops have cycles of -1 and skip this.
  if (cycles > 0 && (d <= 0 || t + kTimeSlack >= d * cycles)) {
    // An even number of ping-pong cycles finishes on the way back: with 2, the property goes to
    // `to` and returns to `from`.
    const bool endsAtStart = s.loopType == LoopType::kPingPong && cycles % 2 == 0;
    s.Write(endsAtStart ? s.from : s.to);
    return true;
  }
  // Also keeps the divisions below from dividing by zero.
  if (d <= 0) {  // endless loops of nothing
    s.Write(s.to);
    return false;
  }
  // Example: with d = 0.5 and t = 0.7, cycle is 1 and p is 0.4; ping-pong turns that into 0.6, so
  // the way back retraces the same curve.
  const double cycle = std::floor(t / d);
  float p = static_cast<float>((t - cycle * d) / d);
  if (s.loopType == LoopType::kPingPong && std::fmod(cycle, 2.0) == 1.0) p = 1 - p;
  s.Write(Mix(s.from, s.to, Evaluate(s.ease, p)));
  return false;
}

}  // namespace

// Tween handle.

std::shared_ptr<TweenState> Tween::Live() const {
  // Null once the tween is done or its state is gone, which turns the setters below into no-ops.
  // The returned pointer keeps the state alive while the caller uses it.
  std::shared_ptr<TweenState> s = state_.lock();
  return s && !s->done ? s : nullptr;
}

// Writes nothing to the property itself; during a delay the old value stays visible until the
// first step.
Tween& Tween::From(const Vec3& from) {
  if (auto s = Live()) {
    s->from = from;
    s->hasFrom = true;
  }
  return *this;
}

Tween& Tween::From(float from) {
  return From(Vec3{from, from, from});
}

Tween& Tween::Delay(float seconds) {
  if (auto s = Live()) s->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::Ease(platform::Ease ease) {
  if (auto s = Live()) s->ease = ease;
  return *this;
}

Tween& Tween::RealTime(bool real) {
  if (auto s = Live()) s->realTime = real;
  return *this;
}

Tween& Tween::Loops(int count, LoopType type) {
  if (auto s = Live()) {
    s->loopType = type;
    // Any negative count means endless, and 0 is raised to 1.
    s->loops = count < 0 ? -1 : std::max(1, count);
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  // Callbacks add up and run in the order given. Empty ones are dropped, since calling an empty
  // std::function throws.
  if (auto s = Live(); s && callback) s->onComplete.push_back(std::move(callback));
  return *this;
}

Tween& Tween::OnComplete(const SceneEvent& event) {
  if (auto s = Live()) s->onComplete.push_back([event] { event.Fire(); });
  return *this;
}

// Leaves the property where it is and does not run the completion calls.
void Tween::Stop() {
  if (auto s = Live()) s->done = true;
}

// True during the delay as well, and false as soon as the owner is gone.
bool Tween::IsPlaying() const {
  auto s = Live();
  return s && s->Alive();
}

// The length of one cycle, without delay or loops. It skips Live, so a done tween still answers
// until its state is released, then 0.
float Tween::duration() const {
  auto s = state_.lock();
  return s ? s->duration : 0;
}

// Runner.

TweenRunner::TweenRunner(Engine& engine) : engine_(engine) {
  // Paired with RemoveSystem in the destructor, so the runner does not stay registered after its
  // end.
  engine_.AddSystem(this);
}

TweenRunner::~TweenRunner() {
  engine_.RemoveSystem(this);
}

TweenRunner& TweenRunner::Of(Engine& engine) {
  return engine.Extension<TweenRunner>();
}

Tween TweenRunner::Add(std::shared_ptr<TweenState> state) {
  // UpdateViews passes over a tween in the frame it was made, so its time starts with the next
  // frame's delta.
  state->madeInFrame = engine_.time().FrameCount();
  tweens_.push_back(state);
  return Tween(state);
}

void TweenRunner::UpdateViews(Engine& engine) {
  const Time& time = engine.time();
  const int64_t frame = time.FrameCount();
  // Completion calls may start tweens (they wait for the next frame) or stop any of these.
  const size_t count = tweens_.size();
  // Goes by index up to the old size because a callback may append to tweens_ and move its
  // storage, which would break iterators.
  for (size_t i = 0; i < count; ++i) {
    // A copy of the pointer, not a reference into the vector, for the same reason.
    std::shared_ptr<TweenState> s = tweens_[i];
    if (s->done || s->madeInFrame >= frame) continue;
    if (!s->Alive()) {
      s->done = true;
      continue;
    }
    s->elapsed += s->realTime ? time.RealDeltaTime() : time.DeltaTime();
    if (!Step(*s)) continue;
    // Set before the calls, so inside them the handle already reports the tween as not playing and
    // ignores new settings.
    s->done = true;
    const std::vector<std::function<void()>> calls = std::move(s->onComplete);
    for (const auto& call : calls) call();
  }
  // Removal waits until the loop is over, so the indices above stay valid.
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->done; });
}

// Marks tweens and erases none, which lets a completion call use it while UpdateViews is walking
// the list.
template <class Match>
void TweenRunner::StopWhere(Match match) {
  for (const auto& s : tweens_)
    if (!s->done && s->Alive() && match(*s)) s->done = true;
}

template <class Match>
bool TweenRunner::AnyWhere(Match match) const {
  for (const auto& s : tweens_)
    if (!s->done && s->Alive() && match(*s)) return true;
  return false;
}

// Matches the owning object, so it covers tweens on its transform and its components too; the
// overloads below match one target only.
void TweenRunner::StopAll(const SceneObject& object) {
  StopWhere([&](const TweenState& s) { return s.object.get() == &object; });
}

void TweenRunner::StopAll(const Component& component) {
  StopWhere([&](const TweenState& s) { return s.target == &component; });
}

void TweenRunner::StopAll(const Transform& transform) {
  StopWhere([&](const TweenState& s) { return s.target == &transform; });
}

bool TweenRunner::IsTweening(const SceneObject& object) const {
  return AnyWhere([&](const TweenState& s) { return s.object.get() == &object; });
}

bool TweenRunner::IsTweening(const Component& component) const {
  return AnyWhere([&](const TweenState& s) { return s.target == &component; });
}

bool TweenRunner::IsTweening(const Transform& transform) const {
  return AnyWhere([&](const TweenState& s) { return s.target == &transform; });
}

// Counts tweens still in their delay, but not finished or orphaned ones awaiting removal.
size_t TweenRunner::ActiveCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                           [](const auto& s) { return !s->done && s->Alive(); }));
}

// Makers.

namespace {

std::shared_ptr<TweenState> Made(TweenProperty property, const Vec3& to, float duration) {
  auto s = std::make_shared<TweenState>();
  s->property = property;
  s->to = to;
  // A negative duration becomes 0, which makes a non-looping tween jump to its end value on the
  // first step after the delay.
  s->duration = std::max(0.0f, duration);
  return s;
}

// Needs no component reference: the transform lives as long as its object, which Alive checks.
Tween OnTransform(Transform& transform, TweenProperty property, const Vec3& to, float duration) {
  auto s = Made(property, to, duration);
  s->owned = true;
  s->object.Reset(&transform.object());
  s->transform = &transform;
  s->target = &transform;
  return TweenRunner::Of(transform.object().scene().engine()).Add(std::move(s));
}

Tween OnComponent(Component& component, TweenProperty property, const Vec3& to, float duration) {
  auto s = Made(property, to, duration);
  s->owned = true;
  s->needsComponent = true;
  s->object.Reset(&component.object());
  s->component.Reset(&component);
  s->target = &component;
  return TweenRunner::Of(component.scene().engine()).Add(std::move(s));
}

std::shared_ptr<TweenState> MadeFloat(float from, float to, float duration,
                                      std::function<void(float)> set) {
  auto s = Made(TweenProperty::kFloat, {to, to, to}, duration);
  s->from = {from, from, from};
  // Keeps Step from calling Read, which has no property to read for kFloat.
  s->hasFrom = true;
  s->set = std::move(set);
  return s;
}

}  // namespace

namespace Tweens {

Tween MoveAnchored(RectTransform& rect, const Vec3& to, float duration) {
  return OnComponent(rect, TweenProperty::kAnchoredPosition, to, duration);
}

Tween Move(Transform& transform, const Vec3& to, float duration) {
  return OnTransform(transform, TweenProperty::kPosition, to, duration);
}

Tween MoveLocal(Transform& transform, const Vec3& to, float duration) {
  return OnTransform(transform, TweenProperty::kLocalPosition, to, duration);
}

Tween Scale(Transform& transform, const Vec3& to, float duration) {
  return OnTransform(transform, TweenProperty::kLocalScale, to, duration);
}

Tween Scale(Transform& transform, float to, float duration) {
  return Scale(transform, Vec3{to, to, to}, duration);
}

Tween Fade(Image& image, float to, float duration) {
  return OnComponent(image, TweenProperty::kAlpha, {to, to, to}, duration);
}

// Has no owner, so StopAll cannot find it. It runs until it ends or its handle stops it, and
// whatever `set` captures must last that long.
Tween Float(Engine& engine, float from, float to, float duration, std::function<void(float)> set) {
  return TweenRunner::Of(engine).Add(MadeFloat(from, to, duration, std::move(set)));
}

// Ends quietly when the owner is destroyed, so `set` may use the owner without checking for it.
Tween Float(Component& owner, float from, float to, float duration,
            std::function<void(float)> set) {
  auto s = MadeFloat(from, to, duration, std::move(set));
  s->owned = true;
  s->needsComponent = true;
  s->object.Reset(&owner.object());
  s->component.Reset(&owner);
  s->target = &owner;
  return TweenRunner::Of(owner.scene().engine()).Add(std::move(s));
}

Tween Float(SceneObject& owner, float from, float to, float duration,
            std::function<void(float)> set) {
  auto s = MadeFloat(from, to, duration, std::move(set));
  s->owned = true;
  s->object.Reset(&owner);
  s->target = &owner;
  return TweenRunner::Of(owner.scene().engine()).Add(std::move(s));
}

// The runner is found through the object's scene and engine, so only tweens of that engine are
// affected.
void StopAll(SceneObject& object) {
  TweenRunner::Of(object.scene().engine()).StopAll(object);
}

void StopAll(Component& component) {
  TweenRunner::Of(component.scene().engine()).StopAll(component);
}

void StopAll(Transform& transform) {
  TweenRunner::Of(transform.object().scene().engine()).StopAll(transform);
}

bool IsTweening(const SceneObject& object) {
  return TweenRunner::Of(object.scene().engine()).IsTweening(object);
}

bool IsTweening(const Component& component) {
  return TweenRunner::Of(component.scene().engine()).IsTweening(component);
}

bool IsTweening(const Transform& transform) {
  return TweenRunner::Of(transform.object().scene().engine()).IsTweening(transform);
}

}  // namespace Tweens

}  // namespace platform
