/*
 * Runs particle effects from named presets held in one table that the systems share. Play resets
 * the clock and sends the burst through Emit to Spawn, which places particles in world space; each
 * OnFrame has Simulate age, move and remove them, then emit more by the preset's rate. These steps
 * get their numbers from Preset(), which caches a pointer into the table and looks again when the
 * name or the table's generation changes.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

SNIPER_COMPONENT_TYPE(ParticleSystem, Component) {
  SNIPER_FIELD(preset);
  SNIPER_FIELD(playOnAwake);
  SNIPER_FIELD(color);
  SNIPER_FIELD(emissionScale);
  SNIPER_FIELD(sizeScale);
  SNIPER_FIELD(minScreenSize);
  SNIPER_METHOD(Play);
  SNIPER_METHOD(Stop);
  SNIPER_METHOD(Clear);
  SNIPER_METHOD(Emit);
  t.Check(&ParticleSystem::CheckFields);
}

std::optional<FieldFault> ParticleSystem::CheckFields() const {
  // Written as a negated range test so that NaN, which fails both comparisons, is reported too.
  if (!(emissionScale >= 0 && emissionScale <= kMaxEmissionScale))
    return FieldFault{"emissionScale",
                      "expected from 0 to " + std::to_string(int(kMaxEmissionScale)) +
                          " times the preset's, got " + std::to_string(emissionScale)};
  return std::nullopt;
}

namespace {

using Look = ParticlePreset::Look;

std::map<std::string, ParticlePreset, std::less<>> MakePresets() {
  std::map<std::string, ParticlePreset, std::less<>> m;
  ParticlePreset p;

  p = {};
  p.loop = true;
  p.rate = 2500;
  p.maxParticles = 4000;
  p.lifeMin = 0.9f;
  p.lifeMax = 1.1f;
  p.speedMin = 16;
  p.speedMax = 19;
  p.direction = {0, -1, 0};
  p.spread = 0.02f;
  p.area = {36, 0, 36};
  // From 14 m up, the slowest, shortest-lived drop falls about 16 * 0.9 = 14.4 m, so on an
  // unturned, unscaled object the rain gets down to the object's own height.
  p.offset = {0, 14, 0};
  p.acceleration = {0.6f, 0, 0.3f};
  p.sizeStart = p.sizeEnd = 0.025f;
  p.colorStart = {0.75f, 0.8f, 0.9f, 0.45f};
  p.colorEnd = {0.75f, 0.8f, 0.9f, 0.35f};
  p.look = Look::kStreak;
  p.streakTime = 0.035f;
  m["rain"] = p;

  p = {};
  p.duration = 0.05f;
  p.burst = 14;
  p.maxParticles = 40;
  p.lifeMin = 0.05f;
  p.lifeMax = 0.09f;
  p.speedMin = 2;
  p.speedMax = 7;
  p.direction = Vec3::Forward();
  p.spread = 0.25f;
  p.sizeStart = 0.25f;
  p.sizeEnd = 0.05f;
  p.colorStart = {1, 0.85f, 0.4f, 1};
  p.colorEnd = {1, 0.4f, 0.1f, 0};
  p.additive = true;
  m["muzzle flash"] = p;

  p = {};
  p.duration = 0.05f;
  p.burst = 16;
  p.maxParticles = 60;
  p.lifeMin = 0.4f;
  p.lifeMax = 0.8f;
  p.speedMin = 0.8f;
  p.speedMax = 2.5f;
  p.spread = 0.8f;
  p.acceleration = {0, -2, 0};
  p.drag = 2;
  p.sizeStart = 0.15f;
  p.sizeEnd = 0.6f;
  p.colorStart = {0.6f, 0.55f, 0.48f, 0.8f};
  p.colorEnd = {0.6f, 0.55f, 0.5f, 0};
  m["hit puff"] = p;

  // Earth thrown up by a round: it hangs on a while, so a rifle settling after its kick still
  // finds it.
  p.lifeMin = 0.9f;
  p.lifeMax = 1.6f;
  p.sizeStart = 0.3f;
  p.sizeEnd = 1.2f;
  p.colorStart = {0.8f, 0.72f, 0.56f, 0.9f};
  p.colorEnd = {0.8f, 0.72f, 0.56f, 0};
  // `p` was not reset after "hit puff", so dust shares its burst, cap, speeds, spread, fall and
  // drag; a change to those above changes both.
  m["dust"] = p;

  p = {};
  p.duration = 0.05f;
  p.burst = 20;
  p.maxParticles = 60;
  p.lifeMin = 0.3f;
  p.lifeMax = 0.6f;
  p.speedMin = 1.5f;
  p.speedMax = 4;
  p.spread = 0.6f;
  p.acceleration = {0, -9.8f, 0};
  p.sizeStart = 0.08f;
  p.sizeEnd = 0.04f;
  p.colorStart = {0.55f, 0.02f, 0.02f, 1};
  p.colorEnd = {0.4f, 0, 0, 0.2f};
  m["blood"] = p;

  p = {};
  p.loop = true;
  p.rate = 60;
  p.maxParticles = 150;
  p.lifeMin = 0.6f;
  p.lifeMax = 1.1f;
  p.speedMin = 0.8f;
  p.speedMax = 1.6f;
  p.spread = 0.2f;
  p.area = {0.6f, 0, 0.6f};
  p.acceleration = {0, 1.2f, 0};
  p.sizeStart = 0.5f;
  p.sizeEnd = 0.15f;
  p.colorStart = {1, 0.62f, 0.12f, 0.85f};
  p.colorEnd = {0.6f, 0.1f, 0.02f, 0};
  m["fire"] = p;

  p = {};
  p.loop = true;
  p.rate = 12;
  p.maxParticles = 60;
  p.lifeMin = 2;
  p.lifeMax = 3.5f;
  p.speedMin = 0.5f;
  p.speedMax = 1;
  p.spread = 0.25f;
  p.area = {0.5f, 0, 0.5f};
  p.acceleration = {0.3f, 0.3f, 0};
  p.sizeStart = 0.5f;
  p.sizeEnd = 2.2f;
  p.colorStart = {0.3f, 0.3f, 0.3f, 0.5f};
  p.colorEnd = {0.4f, 0.4f, 0.4f, 0};
  m["smoke"] = p;

  p = {};
  p.duration = 0.05f;
  p.burst = 25;
  p.maxParticles = 60;
  p.lifeMin = 0.2f;
  p.lifeMax = 0.5f;
  p.speedMin = 3;
  p.speedMax = 8;
  p.spread = 1;
  p.acceleration = {0, -9.8f, 0};
  p.sizeStart = p.sizeEnd = 0.03f;
  p.colorStart = {1, 0.9f, 0.5f, 1};
  p.colorEnd = {1, 0.5f, 0.1f, 0};
  p.additive = true;
  p.look = Look::kStreak;
  p.streakTime = 0.02f;
  m["sparks"] = p;
  return m;
}

// Built on first use, so a call during static initialisation still finds the built-in presets. Map
// nodes stay where they are when others are added, which keeps the pointers cached in `resolved_`
// valid; erasing a preset would break that.
std::map<std::string, ParticlePreset, std::less<>>& Presets() {
  static auto presets = MakePresets();
  return presets;
}

// A copy taken on the first call: redefining "hit puff" after that leaves the fallback as it was.
const ParticlePreset& Fallback() {
  static const ParticlePreset fallback = Presets().at("hit puff");
  return fallback;
}

uint64_t seedCounter = 0x9E3779B97F4A7C15ull;
// Bumped by every new preset, so effects look their preset up again.
int presetGeneration = 0;

}  // namespace

const ParticlePreset* ParticleSystem::FindPreset(std::string_view name) {
  auto it = Presets().find(name);
  return it == Presets().end() ? nullptr : &it->second;
}

void ParticleSystem::DefinePreset(std::string name, const ParticlePreset& p) {
  Presets()[std::move(name)] = p;
  ++presetGeneration;
}

std::vector<std::string> ParticleSystem::PresetNames() {
  std::vector<std::string> out;
  for (const auto& [name, p] : Presets()) out.push_back(name);
  return out;
}

const ParticlePreset& ParticleSystem::Preset() const {
  if (resolved_ && resolvedName_ == preset && resolvedGeneration_ == presetGeneration)
    return *resolved_;
  // True when only the generation moved on. A system with the unknown name "mist" logs once; a
  // later DefinePreset of another name makes it search again but stay quiet, and defining "mist"
  // itself is picked up on the next call.
  const bool toldAlready = resolved_ && resolvedName_ == preset;
  resolvedName_ = preset;
  resolvedGeneration_ = presetGeneration;
  resolved_ = FindPreset(preset);
  if (!resolved_ && toldAlready) {
    resolved_ = &Fallback();
  } else if (!resolved_) {
    std::string known;
    for (const std::string& n : PresetNames()) known += (known.empty() ? "" : ", ") + n;
    Log::Line("ParticleSystem " + object().Path() + ": no preset \"" + preset + "\" (" + known +
              "); showing a puff");
    resolved_ = &Fallback();
  }
  return *resolved_;
}

// An xorshift generator, whose state must not be zero or it would give zero for ever. That frees 0
// to mean "not seeded yet", and a seed that happens to come out as 0 becomes 1.
float ParticleSystem::Random01() {
  if (rng_ == 0) {
    // Each effect draws from its own stream, so effects never change the game's random draws.
    seedCounter += 0x9E3779B97F4A7C15ull;
    rng_ = seedCounter ^ std::hash<std::string>()(object().name());
    if (rng_ == 0) rng_ = 1;
  }
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The shift leaves the top 24 bits, which a float holds exactly; divided by 2^24 they give 0 up
  // to 16777215/16777216, never 1.
  return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / 16777216.0f;
}

void ParticleSystem::Spawn(const ParticlePreset& p) {
  if (static_cast<int>(particles_.size()) >= p.maxParticles) return;
  const Transform& t = transform();
  Particle q;
  const Vec3 local = p.offset + Vec3{(Random01() - 0.5f) * p.area.x, (Random01() - 0.5f) * p.area.y,
                                     (Random01() - 0.5f) * p.area.z};
  q.position = t.TransformPoint(local);
  Vec3 scatter;
  // Draws again until the point lies inside the unit ball, so directions don't crowd towards the
  // cube's corners, and not so near the centre that normalising it would be unreliable.
  do {
    scatter = {Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
  } while (scatter.SqrLength() > 1 || scatter.SqrLength() < 1e-4f);
  // Spread 0 keeps the preset's direction, 1 ignores it for a fully random one, and values between
  // blend the two.
  const Vec3 dir =
      (p.direction.Normalized() * (1 - p.spread) + scatter.Normalized() * p.spread).Normalized();
  q.velocity = t.TransformDirection(dir) * Lerp(p.speedMin, p.speedMax, Random01());
  q.life = std::max(1e-3f, Lerp(p.lifeMin, p.lifeMax, Random01()));
  // Holds the system's multiplier, not metres: the preset's sizeStart and sizeEnd are not applied
  // here. A later change of `sizeScale` reaches only particles born after it.
  q.size = sizeScale;
  particles_.push_back(q);
}

void ParticleSystem::Play() {
  playing_ = true;
  playTime_ = 0;
  emitDebt_ = 0;
  const ParticlePreset& p = Preset();
  // Rounded to the nearest whole particle: a burst of 14 at scale 1.5 gives 21. Particles from an
  // earlier Play still count towards the cap, so three quick muzzle flashes with a cap of 40 send
  // out 14, 14 and 12.
  const int burst = static_cast<int>(std::lround(static_cast<float>(p.burst) * emissionScale));
  Emit(burst);
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Clear() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  const ParticlePreset& p = Preset();
  // Past the cap nothing more is born, however many an event asks for.
  count = std::min(count, p.maxParticles - particleCount());
  // `count` may be zero or negative here, for instance when the preset was replaced by one with a
  // lower cap; then nothing is born.
  for (int i = 0; i < count; ++i) Spawn(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  const ParticlePreset& p = Preset();
  // With drag 2 and a step of 0.016 s, 0.968 of the speed is kept. The floor at 0 matters for
  // steps over 0.5 s, where the factor would turn negative and send particles backwards.
  const float keep = std::max(0.0f, 1 - p.drag * dt);
  for (Particle& q : particles_) {
    q.age += dt;
    q.velocity = (q.velocity + p.acceleration * dt) * keep;
    q.position += q.velocity * dt;
  }
  // Dead particles go before new ones are born, which frees room under the cap. Newborns miss this
  // step's move and start at age 0.
  std::erase_if(particles_, [](const Particle& q) { return q.age >= q.life; });
  if (!playing_) return;
  playTime_ += dt;
  if (p.loop || playTime_ <= p.duration) {
    // The fraction carries over between frames: smoke at 12 a second and 60 frames a second adds
    // 0.2 a frame, so a particle comes about every fifth frame.
    emitDebt_ += p.rate * emissionScale * dt;
    // A long hitch must not pour out a whole second of rain at once beyond the cap.
    emitDebt_ = std::min(emitDebt_, static_cast<float>(p.maxParticles));
    while (emitDebt_ >= 1) {
      // Paid off even when Spawn refuses at the cap, so the loop ends and no backlog builds up.
      emitDebt_ -= 1;
      Spawn(p);
    }
  }
  if (!p.loop && playTime_ > p.duration) playing_ = false;
}

void ParticleSystem::OnActivate() {
  RenderRegistry::Add(scene().Extension<RenderRegistry>().particles, this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDeactivate() {
  RenderRegistry::Remove(scene().Extension<RenderRegistry>().particles, this);
  // Reactivation thus starts with an empty effect, which stays idle until Play is called if
  // `playOnAwake` is off.
  Clear();
}

void ParticleSystem::OnFrame() {
  Simulate(time().DeltaTime());
}

}  // namespace platform
