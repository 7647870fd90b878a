#pragma once

#include <string>

namespace platform {
class Component;
class PrefsStore;
}  // namespace platform

// Every key of the saved progress, spelled as the store holds it. Readers and writers use
// these names only.
namespace PrefsKeys {

inline constexpr char totalcoins[] = "totalcoins";
inline constexpr char CurrentSceneOne[] = "CurrentSceneOne";
inline constexpr char MaxSceneOne[] = "MaxSceneOne";
inline constexpr char LevelUnlockedSafari[] = "LevelUnlockedSafari";
inline constexpr char LevelUnlockedChallange[] = "LevelUnlockedChallange";
inline constexpr char LevelUnlockedProMode[] = "LevelUnlockedProMode";
inline constexpr char M_time[] = "M_time";
inline constexpr char ShowAds[] = "ShowAds";
inline constexpr char addstrue[] = "addstrue";
inline constexpr char showConsent[] = "showConsent";
inline constexpr char setConsent[] = "setConsent";
inline constexpr char Coming_From_OtherScene[] = "Coming_From_OtherScene";
inline constexpr char Sound[] = "Sound";
inline constexpr char Music[] = "Music";
inline constexpr char LoadJetSki[] = "LoadJetSki";
inline constexpr char LevelsUnlocked[] = "LevelsUnlocked";
inline constexpr char Screenshot[] = "Screenshot";

// The player's settings (the settings panel). Reals are kept in hundredths; a missing key
// reads as the setting's default, and no key is written until the player changes it.
inline constexpr char LookSensitivity[] = "LookSensitivity";
inline constexpr char ScopedSensitivity[] = "ScopedSensitivity";
inline constexpr char InvertLook[] = "InvertLook";
inline constexpr char MasterVolume[] = "MasterVolume";
inline constexpr char EffectsVolume[] = "EffectsVolume";
inline constexpr char MusicVolume[] = "MusicVolume";
inline constexpr char FieldOfView[] = "FieldOfView";
inline constexpr char BulletCamera[] = "BulletCamera";
inline constexpr char Subtitles[] = "Subtitles";
inline constexpr char ColourBlindCrosshair[] = "ColourBlindCrosshair";
inline constexpr char ShowFrameRate[] = "ShowFrameRate";
inline constexpr char Quality[] = "Quality";
inline constexpr char MouseLook[] = "MouseLook";
inline constexpr char HeadShotBonus[] = "HeadShotBonus";
// Key names as input scripts spell them ("Space", "R").
inline constexpr char KeyFire[] = "KeyFire";
inline constexpr char KeyScope[] = "KeyScope";
inline constexpr char KeyReload[] = "KeyReload";
inline constexpr char KeyBreath[] = "KeyBreath";
inline constexpr char KeyNextWeapon[] = "KeyNextWeapon";

/// "guns" + N: 1 when gun N (2, 3, ...) is owned. Gun 1 is always owned and has no key.
std::string guns(int gunNumber);

}  // namespace PrefsKeys

// The saved progress as the game's components see it: reads with the default each reader
// names, writes that are on disk when they return. Without a store (small tests) reads give
// the default and writes are dropped, said once in the log.
namespace Prefs {

int GetInt(const platform::Component& from, const std::string& key, int defaultValue = 0);
void SetInt(const platform::Component& from, const std::string& key, int value);
/// Adds `delta` (negative to spend) to the integer under `key` in one step of the store, the
/// sum held within the integer's limits; returns the new value. Every coin change goes here.
int AddInt(const platform::Component& from, const std::string& key, int delta);
std::string GetString(const platform::Component& from, const std::string& key,
                      const std::string& defaultValue);
void SetString(const platform::Component& from, const std::string& key, const std::string& value);
bool HasKey(const platform::Component& from, const std::string& key);

}  // namespace Prefs
