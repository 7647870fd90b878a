// Effects by preset name, moving in scaled time: bursts, endless rain, the end of a flash, and
// effects that never disturb the game's own random draws.

#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// Plays effects by preset name in a running engine and looks at their particles after a number of
// frames. Make sets an effect's fields while its object is inactive and then activates it, so the
// component wakes with its preset and playOnAwake already chosen. The tests then steer it directly
// or by method name, and change the engine's time scale to slow or freeze it. One test sets the
// fixture's engine aside and compares two engines of its own.
class ParticleSystemTest : public ::testing::Test {
 protected:
  ParticleSystem* Make(const std::string& preset, bool playOnAwake = true) {
    SceneObject* o = engine_.scene().CreateObject("Effect");
    // Fields are set before the object wakes, as a scene file would.
    o->SetActive(false);
    ParticleSystem* p = o->AddComponent<ParticleSystem>();
    p->preset = preset;
    p->playOnAwake = playOnAwake;
    o->SetActive(true);
    return p;
  }
  Engine engine_;
};

TEST_F(ParticleSystemTest, AMuzzleFlashBurstsForwardAndIsGoneInAFewFrames) {
  ParticleSystem* flash = Make("muzzle flash");
  flash->transform().SetEulerAngles({0, 90, 0});  // the muzzle points along +X
  // The flash already went off on waking, before it was turned. Those particles are dropped and a
  // new burst is fired along +X, so the count below is exactly one burst.
  flash->Clear();
  flash->Play();
  ASSERT_EQ(flash->particleCount(), ParticleSystem::FindPreset("muzzle flash")->burst);
  engine_.RunFrame();
  float along = 0;
  // Single particles may stray, so only the sum of their positions along X has to point forward.
  for (const auto& p : flash->particles()) along += p.position.x;
  EXPECT_GT(along, 0);
  engine_.RunFrames(10);
  EXPECT_EQ(flash->particleCount(), 0);
  EXPECT_FALSE(flash->isPlaying());
  EXPECT_FALSE(flash->IsAlive());
}

TEST_F(ParticleSystemTest, RainKeepsFallingWithinItsCap) {
  ParticleSystem* rain = Make("rain");
  rain->transform().SetPosition({100, 0, 50});
  const ParticlePreset& preset = *ParticleSystem::FindPreset("rain");
  EXPECT_TRUE(preset.loop);
  engine_.RunFrames(180);
  EXPECT_TRUE(rain->isPlaying());
  EXPECT_GT(rain->particleCount(), preset.maxParticles / 4);
  EXPECT_LE(rain->particleCount(), preset.maxParticles);
  for (const auto& p : rain->particles()) {
    EXPECT_LT(p.velocity.y, -10);
    // Particle positions are in world space: the drops lie around the emitter's x of 100, not
    // around 0.
    EXPECT_NEAR(p.position.x, 100, preset.area.x);
  }
  // Stopping ends the supply, and the drops in the air live out their time. Switching the object
  // off, as with the fire below, removes them at once.
  rain->Stop();
  engine_.RunFrames(90);
  EXPECT_EQ(rain->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PausedTimeFreezesEffectsAndSlowMotionSlowsThem) {
  ParticleSystem* puff = Make("hit puff");
  engine_.RunFrame();
  // Taken as a copy, because the frames that follow move the particle.
  const Vec3 before = puff->particles()[0].position;
  engine_.time().SetTimeScale(0);
  engine_.RunFrames(30);
  EXPECT_EQ(puff->particles()[0].position, before);
  EXPECT_EQ(puff->particleCount(), ParticleSystem::FindPreset("hit puff")->burst);
  engine_.time().SetTimeScale(0.1f);
  // Three frames at a tenth of the speed add up to 0.3 of a normal frame: some movement, but
  // little.
  engine_.RunFrames(3);
  EXPECT_LT((puff->particles()[0].position - before).Length(), 0.05f);
  EXPECT_GT((puff->particles()[0].position - before).Length(), 0.0f);
}

TEST_F(ParticleSystemTest, EmitStopClearAndDeactivation) {
  ParticleSystem* fire = Make("fire", false);
  EXPECT_FALSE(fire->isPlaying());
  EXPECT_EQ(fire->particleCount(), 0);
  fire->Emit(5);
  EXPECT_EQ(fire->particleCount(), 5);
  EXPECT_TRUE(fire->CallMethod("Play"));
  engine_.RunFrames(30);
  EXPECT_GT(fire->particleCount(), 5);
  fire->object().SetActive(false);
  EXPECT_EQ(fire->particleCount(), 0);
  EXPECT_FALSE(fire->isPlaying());
  // Emit by hand works on an inactive object too, and the count of exactly 3 shows that nothing
  // from before came back.
  EXPECT_TRUE(fire->CallMethod("Emit", 3));
  EXPECT_EQ(fire->particleCount(), 3);
}

TEST_F(ParticleSystemTest, EffectsDrawFromTheirOwnRandomStream) {
  Engine a, b;
  a.SetSeed(42);
  b.SetSeed(42);
  SceneObject* o = b.scene().CreateObject("Sparks");
  o->AddComponent<ParticleSystem>()->preset = "sparks";
  o->GetComponent<ParticleSystem>()->Play();
  b.RunFrames(5);
  a.RunFrames(5);
  // Both engines have the same seed and ran the same number of frames, but only b had sparks. If
  // the effect took numbers from the engine's generator, b would be some draws ahead and the next
  // values would differ.
  EXPECT_EQ(a.random().Range(0, 1000000), b.random().Range(0, 1000000));
}

TEST_F(ParticleSystemTest, AnUnknownPresetIsReportedOnceAndShowsAPuff) {
  LogCapture log;
  ParticleSystem* p = Make("confetti");
  engine_.RunFrames(3);
  // Once over three frames: the report is not repeated while the effect keeps running.
  EXPECT_EQ(log.Count("no preset \"confetti\""), 1);
  EXPECT_GT(p->particleCount(), 0);
  ParticlePreset custom;
  custom.burst = 7;
  ParticleSystem::DefinePreset("confetti", custom);
  p->Clear();
  // The effect was made before this preset was defined, so Play has to pick up the new definition;
  // the burst of 7 shows that it does.
  p->Play();
  EXPECT_EQ(p->particleCount(), 7);
}

}  // namespace
}  // namespace platform
