#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Sequence.h"

// A display rifle of the menu: each time it comes into view it puts itself together, then
// fires once with a muzzle flash and a shot. Its animator's assembling clip (a name with
// "assemble" in it) drops the "Scope" onto the rifle and slides the "Bolt" home.
class sniperAnimationsPlay : public platform::Component {
  SNIPER_COMPONENT(sniperAnimationsPlay)

 public:
  float delayPlay = 0.1f;
  std::string assembleAnimations = "assemble";
  platform::Ref<platform::SceneObject> muzzleObject;
  std::shared_ptr<platform::AudioClip> fireSound;

  // The shot of the display: the flash starts again and the sound plays. The "Fire" state of
  // the rifle's animator calls it as it begins.
  void Fire();

 protected:
  void OnActivate() override;

 private:
  platform::Sequence assemble();
};
