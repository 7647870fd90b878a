#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

// A level button of a level map: choosing it writes the level to play, starts it and shows
// the level's description.
class SetLevelImage : public platform::Component {
  SNIPER_COMPONENT(SetLevelImage)

 public:
  platform::Ref<platform::Text> levelsImage;
  std::vector<std::string> leveltext;
  int levelToLoad = 0;

  /// Chooses level `level` (1-based) and starts play.
  void SetImage(int level);
  /// Plays `clip` on the button's own audio source.
  void PlayAudio(const std::string& clip);

 protected:
  void OnFirstFrame() override { levelToLoad = 1; }
};
