/*
 * Turns a press on a level button into a stored choice, a call to the menu controller and a new
 * description on screen.
 */
#include "frontend/SetLevelImage.h"

#include "frontend/MainMenuController.h"
#include "level/PrefsKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Log.h"

SNIPER_COMPONENT_TYPE(SetLevelImage, platform::Component) {
  SNIPER_FIELD(levelsImage);
  SNIPER_FIELD(leveltext);
  SNIPER_FIELD(levelToLoad);
  SNIPER_METHOD(SetImage);
  SNIPER_METHOD(PlayAudio);
}

void SetLevelImage::SetImage(int level) {
  levelToLoad = level;
  // Stored before clickbut runs, so code reached from there can already read the new level from
  // the prefs.
  Prefs::SetInt(*this, PrefsKeys::CurrentSceneOne, level);
  platform::Log::Line(std::to_string(Prefs::GetInt(*this, PrefsKeys::CurrentSceneOne)));
  if (MainMenuController* menu = MainMenuController::instance.get()) menu->clickbut(level);
  // Levels count from 1 and descriptions from 0, so level 3 shows leveltext[2]; a level without an
  // entry leaves the text unchanged.
  if (levelsImage && level >= 1 && level <= static_cast<int>(leveltext.size()))
    levelsImage->SetText(leveltext[static_cast<size_t>(level - 1)]);
}

void SetLevelImage::PlayAudio(const std::string& clip) {
  auto* source = GetComponent<platform::AudioSource>();
  if (!source) return;
  source->clip = platform::AssetLibrary::Get<platform::AudioClip>(clip);
  source->Play();
}
