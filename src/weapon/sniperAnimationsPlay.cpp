/*
 * Plays the display rifle's show on each activation: the flash is hidden, the assembling clip
 * starts after delayPlay, and the "Fire" state follows two seconds later. The assembling motion is
 * computed by Assemble from a part's name and the clip's phase, and is registered under the name
 * "assemble" during static initialisation. The waits run on real time, so a slowed or stopped game
 * clock does not hold them up.
 */
#include "weapon/sniperAnimationsPlay.h"

#include <algorithm>
#include <string_view>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/AnimatedPose.h"

SNIPER_COMPONENT_TYPE(sniperAnimationsPlay, platform::Component) {
  SNIPER_FIELD(delayPlay);
  SNIPER_FIELD(assembleAnimations);
  SNIPER_FIELD(muzzleObject);
  SNIPER_FIELD(fireSound);
  SNIPER_METHOD(Fire);
  SNIPER_METHOD(assemble);
}

namespace {

constexpr float kFireAfterAssemble = 2;

bool Has(std::string_view part, std::string_view word) {
  return part.find(word) != std::string_view::npos;
}

// The scope drops onto its rings, then the bolt slides home, while the rifle swings round to
// show its side.
platform::AnimatedPose::LocalPose Assemble(std::string_view part, float phase) {
  const float t = std::clamp(phase, 0.0f, 1.0f);
  // How far a part still is from its place: 1 up to `from`, 0 after `to`, eased at both ends. For
  // the scope at t = 0.3, k is 0.5 and the result 0.5, which lifts it by 0.175.
  auto apart = [t](float from, float to) {
    const float k = std::clamp((t - from) / (to - from), 0.0f, 1.0f);
    return 1 - k * k * (3 - 2 * k);
  };
  platform::AnimatedPose::LocalPose pose;
  // The empty name stands for the whole rifle, which starts 40 degrees off and turns through the
  // entire clip. The bolt starts at 0.45, just before the scope settles at 0.5.
  if (part.empty())
    pose.rotation = platform::Quat::AngleAxis(-40 * apart(0, 1), platform::Vec3::Up());
  else if (Has(part, "scope"))
    pose.offset.y = 0.35f * apart(0.1f, 0.5f);
  else if (Has(part, "bolt"))
    pose.offset.z = -0.3f * apart(0.45f, 0.85f);
  return pose;
}

// The constant exists for its side effect: the comma expression registers the motion, then yields
// true.
[[maybe_unused]] const bool kAssembleDrawn =
    (platform::AnimatedPose::DefineMotion("assemble", Assemble), true);

}  // namespace

void sniperAnimationsPlay::OnActivate() {
  if (muzzleObject) muzzleObject->SetActive(false);
  StartSequence(assemble(), "assemble");
}

platform::Sequence sniperAnimationsPlay::assemble() {
  co_await platform::WaitRealtime(delayPlay);
  if (auto* animator = GetComponent<platform::Animator>()) animator->Play(assembleAnimations);
  co_await platform::WaitRealtime(kFireAfterAssemble);
  if (auto* animator = GetComponent<platform::Animator>()) animator->Play("Fire");
}

void sniperAnimationsPlay::Fire() {
  if (muzzleObject) {
    // Switching off first makes the object activate anew even when the last shot left it on.
    muzzleObject->SetActive(false);
    muzzleObject->SetActive(true);
  }
  if (auto* source = GetComponent<platform::AudioSource>())
    if (fireSound) source->PlayOneShot(fireSound);
}
