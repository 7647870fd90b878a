#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// How one kind of effect behaves: what a preset name stands for.
struct ParticlePreset {
  enum class Look { kSoft, kStreak };
  bool loop = false;
  /// Seconds a non-looping effect emits for.
  float duration = 0.1f;
  float rate = 0;  // particles a second while emitting
  int burst = 0;   // particles at once when it starts playing
  int maxParticles = 200;
  float lifeMin = 0.5f, lifeMax = 1;
  float speedMin = 1, speedMax = 2;
  /// Local direction of the start velocity, and how far (0 to 1) it scatters off it.
  Vec3 direction = Vec3::Up();
  float spread = 0.3f;
  /// Local box the particles start in, centred on `offset`.
  Vec3 area;
  Vec3 offset;
  /// World-space acceleration (gravity, wind) and how fast speed dies away (per second).
  Vec3 acceleration;
  float drag = 0;
  float sizeStart = 0.2f, sizeEnd = 0.4f;  // metres across
  Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
  /// Added light (flash, fire) rather than covering.
  bool additive = false;
  Look look = Look::kSoft;
  /// Streaks: how long a streak is, as seconds of the particle's own motion.
  float streakTime = 0.03f;
};

/// A particle effect by preset name: "rain", "muzzle flash", "hit puff", "blood", "dust",
/// "fire", "smoke", "sparks". Particles live in world space and move in scaled time, so the
/// effect freezes while the game is paused and slows with slow motion.
class ParticleSystem : public Component {
  SNIPER_COMPONENT(ParticleSystem)

 public:
  std::string preset = "hit puff";
  bool playOnAwake = true;
  /// Multiplies the preset's colours.
  Color color;
  /// Multiply the preset's emission rate and burst (0 to kMaxEmissionScale), and its particle
  /// size.
  float emissionScale = 1;
  static constexpr float kMaxEmissionScale = 100;
  float sizeScale = 1;
  /// The least share of the view's height a particle covers when drawn, so that an effect far
  /// off still shows in a narrow field of view; 0 keeps the particles at their size in metres.
  float minScreenSize = 0;

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float size = 0.2f;  // at birth; the preset grows or shrinks it
  };

  /// Starts emitting (again, from the start of its duration); a burst comes at once.
  void Play();
  /// Stops emitting; particles in the air finish their lives.
  void Stop();
  /// Stops and removes every particle.
  void Clear();
  /// Sends out `count` particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  /// Playing, or particles still in the air.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// The preset in use (a default one when the name is unknown, which is logged once).
  const ParticlePreset& Preset() const;

  /// Moves the particles on by `dt` seconds (the per-frame hook does this in scaled time).
  void Simulate(float dt);

  /// The preset called `name`, or null.
  static const ParticlePreset* FindPreset(std::string_view name);
  /// Adds or replaces a preset.
  static void DefinePreset(std::string name, const ParticlePreset& preset);
  static std::vector<std::string> PresetNames();

 protected:
  void OnActivate() override;
  std::optional<FieldFault> CheckFields() const;
  void OnDeactivate() override;
  void OnFrame() override;

 private:
  float Random01();
  void Spawn(const ParticlePreset& p);

  std::vector<Particle> particles_;
  bool playing_ = false;
  float playTime_ = 0;
  float emitDebt_ = 0;
  uint64_t rng_ = 0;
  mutable std::string resolvedName_;
  mutable const ParticlePreset* resolved_ = nullptr;
  mutable int resolvedGeneration_ = -1;
};

}  // namespace platform
