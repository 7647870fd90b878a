// The menu's display rifle: each time it is shown it hides its flash, assembles after its delay
// and fires two seconds later, on the real clock, so a stopped game still shows it; the shot
// restarts the flash and plays the sound once.

#include "weapon/sniperAnimationsPlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/render/AnimatedPose.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;

std::shared_ptr<platform::AnimationClip> Clip(const std::string& name, float length,
                                              platform::WrapMode wrap = platform::WrapMode::kOnce) {
  return std::make_shared<platform::AnimationClip>(name, length, wrap);
}

class DisplayRifleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetAudio(&audio);
    platform::Scene& s = engine.NewScene("Menu");
    s.BeginLoading();
    rifle = s.CreateObject("Display Rifle");
    rifle->SetActive(false);
    animator = rifle->AddComponent<platform::Animator>();
    animator->states = {{"Idle", Clip("Idle", 1, platform::WrapMode::kLoop), 1},
                        {"assemble", Clip("assemble", 1.5f), 1},
                        {"Fire", Clip("Fire", 0.4f), 1}};
    rifle->AddComponent<platform::AudioSource>();
    show = rifle->AddComponent<sniperAnimationsPlay>();
    show->fireSound = std::make_shared<platform::AudioClip>("gunshot", 0.5f);
    muzzle = s.CreateObject("Muzzle Flash", &rifle->transform());
    show->muzzleObject = muzzle;
    // As the scene wires it: the "Fire" state calls the display's Fire as it begins.
    platform::Animator::StateEvent fire;
    fire.state = "Fire";
    fire.onEnter.AddTarget({rifle, "sniperAnimationsPlay", "Fire", {}});
    animator->stateEvents.push_back(std::move(fire));
    s.FinishLoading();
    // The menu's game clock may stand still; the display goes on.
    engine.time().SetTimeScale(0);
  }
  void TearDown() override { engine.time().SetTimeScale(1); }

  int Shots() const {
    int n = 0;
    for (const std::string& p : audio.Played()) n += p.find("gunshot") != std::string::npos;
    return n;
  }

  platform::NullAudioBackend audio;
  platform::Engine engine{std::make_unique<platform::ManualClock>(1.0 / 60)};
  SceneObject* rifle = nullptr;
  SceneObject* muzzle = nullptr;
  platform::Animator* animator = nullptr;
  sniperAnimationsPlay* show = nullptr;
};

TEST_F(DisplayRifleTest, ShownItAssemblesAfterItsDelayThenFiresOnce) {
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    audio.Clear();
    rifle->SetActive(true);
    EXPECT_FALSE(muzzle->activeSelf());
    EXPECT_NE(animator->currentState(), "assemble") << "not before its delay";
    support::RunFor(engine, show->delayPlay + 0.05);
    EXPECT_EQ(animator->currentState(), "assemble");
    support::RunFor(engine, 1.9);
    EXPECT_EQ(Shots(), 0);
    EXPECT_FALSE(muzzle->activeSelf());
    support::RunFor(engine, 0.1);
    EXPECT_EQ(animator->currentState(), "Fire");
    EXPECT_TRUE(muzzle->activeSelf());
    EXPECT_EQ(Shots(), 1);
    support::RunFor(engine, 3);
    EXPECT_EQ(Shots(), 1) << "one shot a showing";
    rifle->SetActive(false);
  }
}

TEST(DisplayRifleMotion, TheAssemblingClipBringsScopeAndBoltHome) {
  using P = platform::AnimatedPose;
  EXPECT_GT(P::PoseOf("assemble", "Gun 3 Scope", 0).offset.y, 0.3f);
  EXPECT_LT(P::PoseOf("assemble", "Bolt", 0.3f).offset.z, -0.25f) << "the bolt goes in later";
  for (const char* part : {"", "Gun 3 Scope", "Bolt"})
    EXPECT_TRUE(P::PoseOf("assemble", part, 1).IsRest()) << part;
}

}  // namespace
