/*
 * Turns the name and normalized time of the playing clip into made-up offsets and rotations for a
 * model's parts. Refresh records the clip, phase and amount; the first later call to movedObjects
 * matches the name against a word table and walks the object tree to fill moved_. The table and
 * the cache of matched names are static, so instances share them. Cached entries point into the
 * table, which is why changing it empties the cache.
 */
#include "platform/render/AnimatedPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/anim/Animation.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

SNIPER_COMPONENT_TYPE(AnimatedPose, Component) {
  SNIPER_FIELD(amount);
  SNIPER_FIELD(bendPoint);
}

namespace {

using LocalPose = AnimatedPose::LocalPose;

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because std::tolower is undefined for negative char
  // values. Length stays the same, so an index into the result also fits the original text.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool Has(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// Whether `word` begins a word of a clip's name: at its start, after a non-letter, or as a
// capital ("ScopeOpen", "Deer_Death"), so that "IdleAtk1" is not read as eating. `lower` is
// `name` in lower case.
bool StartsAWord(std::string_view name, std::string_view lower, std::string_view word) {
  // A rejected hit does not end the search: in "Repeat_Eat" the "eat" inside "Repeat" fails, and
  // the one after the underscore matches.
  for (size_t at = lower.find(word); at != std::string_view::npos; at = lower.find(word, at + 1)) {
    if (at == 0 || !std::isalpha(static_cast<unsigned char>(name[at - 1])) ||
        std::isupper(static_cast<unsigned char>(name[at])))
      return true;
  }
  return false;
}

// The words of a part's name, to tell "leg fl" from "leg br".
bool HasWord(std::string_view text, std::string_view word) {
  // Both ends must be a space, an underscore or the edge of the text: "fr" is found in "leg_fr"
  // but not in "front". The word must not be empty, or the search would not advance.
  size_t at = 0;
  while ((at = text.find(word, at)) != std::string_view::npos) {
    const bool startOk = at == 0 || text[at - 1] == ' ' || text[at - 1] == '_';
    const size_t end = at + word.size();
    const bool endOk = end == text.size() || text[end] == ' ' || text[end] == '_';
    if (startOk && endOk) return true;
    at = end;
  }
  return false;
}

float Once(float phase) {
  // Holds a one-shot motion at its last pose once the phase passes 1; looping motions wrap the
  // phase instead.
  return Clamp01(phase);
}

float Smooth(float t) {
  t = Clamp01(t);
  // Eases in and out with zero speed at both ends: 0.25 gives about 0.16 and 0.5 gives 0.5.
  return t * t * (3 - 2 * t);
}

// Rises over [a, b] and falls back over [c, d].
float Hump(float t, float a, float b, float c, float d) {
  // Expects a < b <= c < d. With 0, 0.15, 0.85, 1 the result is 0.5 at t = 0.075 and stays at 1
  // from 0.15 to 0.85.
  if (t <= a || t >= d) return 0;
  if (t < b) return Smooth((t - a) / (b - a));
  if (t <= c) return 1;
  return 1 - Smooth((t - c) / (d - c));
}

LocalPose Turn(float deg, const Vec3& axis, const Vec3& pivot = {}) {
  return {{}, Quat::AngleAxis(deg, axis), pivot};
}

// Also serves as a marker: Collect replaces exactly this pivot with the top of the part's mesh
// when it has one, so a motion cannot ask for this literal point on a drawn part.
constexpr Vec3 kTopOfPart{0, 0.5f, 0};

// Legs move in diagonal pairs; two-legged models alternate left and right.
float LegPhase(std::string_view part) {
  // Half a stride apart: "fl" and "br" get 0, "fr" and "bl" get 0.5. Whole words are compared
  // because a plain search for "r" would also hit "rear".
  if (HasWord(part, "fr") || HasWord(part, "bl") || HasWord(part, "r") || HasWord(part, "right"))
    return 0.5f;
  return 0;
}

// Where a leg is in its stride at `u` (stride fractions): -1 reaching forward, 1 pushed back. A
// foot is on the ground for the first kStance of the stride and sweeps back at an even pace, so
// the ground it stands on moves past at one speed; then it is lifted and swung forward again.
float StrideSwing(float u) {
  // Floor keeps only the fraction, for negative values too. With a stance of 0.6 the swing is -1
  // at 0, 0 at 0.3, 1 at 0.6 and 0 again at 0.8, and it meets -1 at the wrap without a jump.
  u -= std::floor(u);
  if (u < AnimatedPose::kStance) return -1 + 2 * u / AnimatedPose::kStance;
  return 1 - 2 * Smooth((u - AnimatedPose::kStance) / (1 - AnimatedPose::kStance));
}

// How far the foot is lifted at `u`: 0 on the ground, 1 half way through the swing.
float StrideLift(float u) {
  // Uses the same wrap and split as StrideSwing, so the lift begins just when the leg is farthest
  // back.
  u -= std::floor(u);
  if (u < AnimatedPose::kStance) return 0;
  return std::sin(kPi * (u - AnimatedPose::kStance) / (1 - AnimatedPose::kStance));
}

// The first matching name decides, so a part with both "leg" and "arm" in its name moves as a leg.
// Strength scales the swing, not the pace: 1.8 swings legs 45 degrees either way. Shins, tails and
// wheels ignore it, so wheels turn fully even at the 0.2 used for "drive".
LocalPose Gait(std::string_view part, float phase, float strength) {
  const float c = phase * 2 * kPi;
  const float u = phase + LegPhase(part);
  if (part.empty()) {
    // The body dips twice a stride, as each pair of legs takes its weight.
    LocalPose p = Turn(1.5f * strength * std::sin(c), Vec3::Forward());
    p.offset.y = 0.03f * strength * std::fabs(std::sin(c));
    return p;
  }
  if (Has(part, "leg"))
    return Turn(AnimatedPose::kStrideDegrees * strength * StrideSwing(u), Vec3::Right(),
                kTopOfPart);
  // Knees fold while the foot swings forward, so it clears the ground.
  if (HasWord(part.substr(0, 4), "shin")) return Turn(55 * StrideLift(u), Vec3::Right());
  // LegPhase adds another half cycle for the right arm, so the two arms swing against each other.
  if (Has(part, "arm"))
    return Turn(20 * strength * std::sin(c + kPi + LegPhase(part) * 2 * kPi), Vec3::Right(),
                kTopOfPart);
  if (Has(part, "head") || Has(part, "neck"))
    return Turn(4 * strength * std::sin(2 * c), Vec3::Right());
  if (Has(part, "tail")) return Turn(12 * std::sin(2 * c), Vec3::Up());
  if (Has(part, "wheel")) return Turn(std::fmod(phase, 1.0f) * 360, Vec3::Right());
  return {};
}

LocalPose Death(std::string_view part, float phase) {
  // Smooth clamps its input, so the fall is complete at phase 0.7 and the body then lies still.
  const float k = Smooth(Once(phase) / 0.7f);
  if (part.empty()) {
    LocalPose p = Turn(88 * k, Vec3::Forward());
    p.offset.y = 0.25f * k;
    return p;
  }
  if (Has(part, "head") || Has(part, "neck")) return Turn(20 * k, Vec3::Right());
  if (Has(part, "leg")) return Turn(-12 * k, Vec3::Right(), kTopOfPart);
  return {};
}

LocalPose Hit(std::string_view part, float phase) {
  // Half a sine wave: strongest at phase 0.5 and back at rest by the end, where Once holds it.
  const float k = std::sin(kPi * Once(phase));
  if (part.empty()) {
    LocalPose p = Turn(-6 * k, Vec3::Right());
    p.offset.z = -0.06f * k;
    return p;
  }
  if (Has(part, "head") || Has(part, "neck")) return Turn(-15 * k, Vec3::Right());
  return {};
}

LocalPose Bolt(std::string_view part, float phase, bool fullReload) {
  const float t = Once(phase);
  // The turn encloses the slide: the handle lifts until 0.15, slides back until 0.4, waits until
  // 0.6, is forward again at 0.85 and then turns down.
  if (Has(part, "bolt")) {
    const float lift = Hump(t, 0, 0.15f, 0.85f, 1);
    const float slide = Hump(t, 0.15f, 0.4f, 0.6f, 0.85f);
    LocalPose p = Turn(-70 * lift, Vec3::Forward());
    p.offset.z = -0.09f * slide;
    return p;
  }
  if (part.empty()) {
    // A full reload differs from a single bolt stroke only in how far the whole model tilts and
    // dips.
    const float k = std::sin(kPi * t) * (fullReload ? 1.0f : 0.4f);
    LocalPose p{{0, -0.03f * k, 0},
                Quat::AngleAxis(-12 * k, Vec3::Forward()) * Quat::AngleAxis(8 * k, Vec3::Right()),
                {}};
    return p;
  }
  return {};
}

LocalPose Scope(std::string_view clip, std::string_view part, float phase) {
  if (!part.empty()) return {};
  float k = Smooth(Once(phase));
  // A closing clip runs the curve backwards, starting from the raised pose where an opening clip
  // ends. These words count anywhere in the lower-case name.
  if (Has(clip, "close") || Has(clip, "out") || Has(clip, "down")) k = 1 - k;
  return {{-0.22f * k, 0.12f * k, -0.1f * k}, {}, {}};
}

LocalPose Recoil(std::string_view part, float phase) {
  if (!part.empty()) return {};
  const float t = Once(phase);
  // Both branches give 1 at 0.15, so the kick peaks without a jump, then decays to about 0.006 at
  // phase 1.
  const float k = t < 0.15f ? t / 0.15f : std::exp(-(t - 0.15f) * 6);
  LocalPose p = Turn(-8 * k, Vec3::Right());
  p.offset.z = -0.07f * k;
  return p;
}

LocalPose Graze(std::string_view part, float phase) {
  const float t = std::fmod(phase, 1.0f);
  // The head goes down in the first quarter, stays down until 0.75 and rises in the last: at 0.875
  // the factor is 0.5, a turn of 35 degrees.
  const float k = Smooth(t * 4) * (1 - Smooth(t * 4 - 3));
  // Head and neck go down together, bending at the neck's base (see AnimatedPose::bendPoint).
  if (Has(part, "head") || Has(part, "neck")) return Turn(70 * k, Vec3::Right());
  // An ear flicks now and then while the head is down.
  if (HasWord(part.substr(0, 3), "ear"))
    return Turn(35 * Hump(t, 0.45f, 0.48f, 0.5f, 0.55f), Vec3::Forward());
  return {};
}

LocalPose Jump(std::string_view part, float phase) {
  if (!part.empty()) return {};
  return {{0, 0.5f * std::sin(kPi * Once(phase)), 0}, {}, {}};
}

LocalPose Idle(std::string_view part, float phase) {
  const float c = phase * 2 * kPi;
  const float t = phase - std::floor(phase);
  if (part.empty()) return {{0, 0.01f * std::sin(c), 0}, {}, {}};
  // Runs at half speed on the unwrapped phase, so a look to both sides takes two loops. With the
  // wrapped t the sine would not go negative and the head would turn one way only.
  if (Has(part, "head")) return Turn(5 * std::sin(c * 0.5f), Vec3::Up());
  if (Has(part, "tail")) return Turn(8 * std::sin(c), Vec3::Up());
  // Ears flick one after the other, quickly, then rest.
  if (HasWord(part.substr(0, 3), "ear")) {
    // The right ear flicks at 0.55 and others at 0.25. Testing just the first three letters for
    // "ear" keeps "rear" out.
    const float at = LegPhase(part) > 0 ? 0.55f : 0.25f;
    return Turn(-30 * Hump(t, at, at + 0.02f, at + 0.04f, at + 0.08f), Vec3::Right());
  }
  return {};
}

LocalPose Attack(std::string_view part, float phase) {
  const float k = std::sin(kPi * Once(phase));
  if (part.empty()) {
    LocalPose p = Turn(8 * k, Vec3::Right());
    p.offset.z = 0.3f * k;
    return p;
  }
  if (Has(part, "jaw")) return Turn(25 * k, Vec3::Right());
  if (Has(part, "head")) return Turn(-10 * k, Vec3::Right());
  return {};
}

LocalPose Spin(std::string_view part, float phase) {
  // Four turns per unit of phase, wrapped to keep the angle below 360: phase 0.3125 gives 90
  // degrees.
  if (Has(part, "rotor")) return Turn(std::fmod(phase * 4, 1.0f) * 360, Vec3::Up());
  return {};
}

struct Motions {
  std::vector<std::pair<std::string, AnimatedPose::Motion>> list;  // newest first
};

// Built on first use, so DefineMotion finds the built-in words even when called during static
// initialization.
Motions& TheMotions() {
  static Motions m = [] {
    Motions out;
    // Later words win: the specific ones come last.
    std::vector<std::pair<std::string, AnimatedPose::Motion>> add = {
        {"idle", Idle},
        {"breathe", Idle},
        {"fly", Spin},
        {"spin", Spin},
        {"drive", [](std::string_view p, float t) { return Gait(p, t, 0.2f); }},
        {"move", [](std::string_view p, float t) { return Gait(p, t, 1); }},
        {"walk", [](std::string_view p, float t) { return Gait(p, t, 1); }},
        {"trot", [](std::string_view p, float t) { return Gait(p, t, 1.4f); }},
        {"run", [](std::string_view p, float t) { return Gait(p, t, 1.8f); }},
        {"gallop", [](std::string_view p, float t) { return Gait(p, t, 2); }},
        {"graze", Graze},
        {"eat", Graze},
        {"attack", Attack},
        {"jump", Jump},
        {"fire", Recoil},
        {"shoot", Recoil},
        {"recoil", Recoil},
        {"aim", nullptr},
        {"zoom", nullptr},
        {"scope", nullptr},
        {"bolt", [](std::string_view p, float t) { return Bolt(p, t, false); }},
        {"reload", [](std::string_view p, float t) { return Bolt(p, t, true); }},
        {"hurt", Hit},
        {"hit", Hit},
        {"dead", Death},
        {"die", Death},
        {"death", Death},
    };
    // Inserting at the front reverses the order above, so "Walk_Hit" is read as a hit. Words with
    // a null motion mark aiming clips, which Classify hands to Scope.
    for (auto& [word, motion] : add) out.list.insert(out.list.begin(), {word, motion});
    return out;
  }();
  return m;
}

}  // namespace

bool AnimatedPose::LocalPose::IsRest() const {
  // A quaternion and its negative are the same rotation, hence the absolute value. The tolerances
  // also absorb rounding, such as a sine of pi that is not quite zero.
  return offset.SqrLength() < 1e-12f && std::fabs(rotation.w) > 1 - 1e-7f;
}

// The motion pointer refers to an entry of the shared table and is valid only until the table
// changes. Null means no word matched, which gives the rest pose.
struct AnimatedPose::Classified {
  std::string lower;  // the clip's name in lower case
  const Motion* motion = nullptr;
  bool scope = false;
  LocalPose Pose(std::string_view part, float phase) const {
    if (scope) return Scope(lower, part, phase);
    return motion && *motion ? (*motion)(part, phase) : LocalPose{};
  }
};

std::unordered_map<std::string, std::unique_ptr<AnimatedPose::Classified>>&
AnimatedPose::ClassifiedClips() {
  static std::unordered_map<std::string, std::unique_ptr<Classified>> clips;
  return clips;
}

const AnimatedPose::Classified& AnimatedPose::Classify(std::string_view clipName) {
  auto& clips = ClassifiedClips();
  // The key keeps its capitals because they affect matching: "DeerDeath" matches "death", while
  // "deerdeath" does not. Names without a match are cached too.
  const std::string key(clipName);
  auto it = clips.find(key);
  if (it != clips.end()) return *it->second;
  auto c = std::make_unique<Classified>();
  c->lower = Lower(clipName);
  for (const auto& [word, f] : TheMotions().list)
    if (StartsAWord(clipName, c->lower, word)) {
      // Aiming clips read "open" or "close" from the clip's name as well.
      c->scope = !f;
      c->motion = &f;
      break;
    }
  return *clips.emplace(key, std::move(c)).first->second;
}

// The word is lowered because names are matched in lower case, and any older entry for it is
// removed. An empty motion turns the word into an aiming word. The cache must be cleared last,
// since erasing and inserting move the entries it points to.
void AnimatedPose::DefineMotion(std::string word, Motion motion) {
  Motions& m = TheMotions();
  word = Lower(word);
  std::erase_if(m.list, [&](const auto& e) { return e.first == word; });
  m.list.insert(m.list.begin(), {std::move(word), std::move(motion)});
  ClassifiedClips().clear();
}

AnimatedPose::LocalPose AnimatedPose::PoseOf(std::string_view clipName, std::string_view part,
                                             float phase) {
  // Gives the motion's raw pose: amount, bendPoint and the mesh's top are applied only in Collect.
  return Classify(clipName).Pose(Lower(part), phase);
}

void AnimatedPose::OnActivate() {
  RenderRegistry::Add(scene().Extension<RenderRegistry>().poses, this);
}

void AnimatedPose::OnDeactivate() {
  RenderRegistry::Remove(scene().Extension<RenderRegistry>().poses, this);
  moved_.clear();
  // Without this, a later movedObjects call would rebuild the list for an inactive component.
  movedStale_ = false;
}

void AnimatedPose::Refresh() {
  phaseShown_ = 0;
  amountShown_ = amount;
  moved_.clear();
  movedStale_ = false;
  std::string_view clip;
  // An Animation takes precedence even when it plays nothing; the Animator is read only if there
  // is none.
  if (const Animation* animation = GetComponent<Animation>()) {
    // The heaviest state that is enabled or still has weight wins, and the first one on a tie.
    const AnimationState* best = nullptr;
    for (const AnimationState& s : animation->states())
      if ((s.enabled || s.weight > 0) && (!best || s.weight > best->weight)) best = &s;
    if (best) {
      clip = best->clip ? best->clip->name() : best->name;
      phaseShown_ = best->normalizedTime();
    }
  } else if (const Animator* animator = GetComponent<Animator>()) {
    const std::string& state = animator->currentState();
    if (!state.empty()) {
      clip = state;
      for (const AnimatorState& s : animator->states)
        if (s.name == state && s.clip) clip = s.clip->name();
      phaseShown_ = animator->normalizedTime();
    }
  }
  // The view's text is copied because movedObjects reads the name after this call has ended.
  if (clip != clipShown_) clipShown_ = clip;
  // With no clip or an amount of zero or less, the list stays empty and the tree is not walked.
  movedStale_ = !clipShown_.empty() && amountShown_ > 0;
}

const std::vector<AnimatedPose::MovedObject>& AnimatedPose::movedObjects() const {
  if (movedStale_) {
    // Refresh has already emptied moved_ when it sets this flag, so Collect can simply append.
    movedStale_ = false;
    size_t visited = 0;
    Collect(object(), 0, Classify(clipShown_), visited);
    // Drops names left over from a larger tree.
    partNames_.resize(visited);
  }
  return moved_;
}

void AnimatedPose::Collect(SceneObject& part, int depth, const Classified& motion,
                           size_t& visited) const {
  if (visited == partNames_.size()) partNames_.emplace_back();
  // Slots follow the order of the walk, so an unchanged tree reuses its lower-case names. This
  // reference must not be used after the recursive calls below, which may grow the vector and move
  // its contents.
  PartName& name = partNames_[visited++];
  if (name.part != &part || name.name != part.name()) {
    name.part = &part;
    name.name = part.name();
    name.lower = Lower(name.name);
  }
  LocalPose pose = motion.Pose(depth == 0 ? std::string_view() : name.lower, phaseShown_);
  // A limb swinging from its top swings from the top of what is drawn of it.
  if (pose.pivot == kTopOfPart)
    if (const MeshRenderer* drawn = part.GetComponent<MeshRenderer>(); drawn && drawn->mesh)
      pose.pivot = {0, drawn->mesh->boundsMax().y, 0};
  // The bend point is in the model's space, which is the parent space of direct children only,
  // hence depth 1.
  if (depth == 1 && bendPoint != Vec3{} && !pose.IsRest() &&
      (Has(name.lower, "head") || Has(name.lower, "neck"))) {
    // The bend point in the part's own unscaled space.
    const Transform& t = part.transform();
    const Vec3 s = t.localScale();
    // Undoes position, then rotation, then scale. For an unrotated part at y 1.0 with scale 0.5, a
    // bend point at y 1.2 becomes 0.4. A zero scale gives 0 instead of a division by zero.
    const Vec3 local = t.localRotation().Inverse() * (bendPoint - t.localPosition());
    pose.pivot = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
                  s.z != 0 ? local.z / s.z : 0};
  }
  // Offsets keep growing above 1 but rotations stop at the full turn: an amount of 2 doubles the
  // offset and leaves the angle as it is.
  if (amountShown_ != 1) {
    pose.offset = pose.offset * amountShown_;
    pose.rotation = Quat::Slerp(Quat::Identity(), pose.rotation, Clamp01(amountShown_));
  }
  if (!pose.IsRest()) moved_.push_back({Ref<SceneObject>(&part), pose});
  // The model is depth 0, so parts six levels below it are the last to be posed.
  if (depth >= 6) return;
  for (Transform* child : part.transform().children())
    Collect(child->object(), depth + 1, motion, visited);
}

}  // namespace platform
