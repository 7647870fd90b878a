/*
 * Translates between the preference store and GameSettings. Read starts from the defaults and
 * replaces each field with what the store holds, clamping reals to their range. The writers end in
 * SaveChoice or SaveKey, which store a value only if it is new and then bump the shared revision.
 * SettingsInForce compares that number with its own to learn that it must read again.
 */
#include "settings/GameSettings.h"

#include <algorithm>
#include <cmath>

#include "level/PrefsKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PrefsStore.h"

// Starts at 0 while SettingsInForce starts at -1, so the first Refresh always reads.
int GameSettings::revision = 0;

namespace {

using platform::Key;

// Works in hundredths on both sides: a default of 1 is asked for as 100, and a stored 137 comes
// back as 1.37. A stored 950 for the look speed would be 9.5 and is clamped to 3.
float ReadReal(const platform::PrefsStore& store, const char* key, float defaultValue, float min,
               float max) {
  const int stored = store.GetInt(key, GameSettings::Hundredths(defaultValue));
  return std::clamp(static_cast<float>(stored) / 100.0f, min, max);
}

bool ReadFlag(const platform::PrefsStore& store, const char* key, bool defaultValue) {
  return store.GetInt(key, defaultValue ? 1 : 0) != 0;
}

Key ReadKey(const platform::PrefsStore& store, const char* key, Key defaultValue) {
  const std::string name = store.GetString(key, std::string(platform::KeyName(defaultValue)));
  // Key::kJump is refused although it may have a name; the settings panel likewise scans only the
  // keys below it.
  if (const std::optional<Key> k = platform::KeyFromName(name); k && *k != Key::kJump) return *k;
  platform::Log::Line("Settings: " + std::string(key) + " holds \"" + name +
                      "\", which is no key; " + std::string(platform::KeyName(defaultValue)) +
                      " is used");
  return defaultValue;
}

}  // namespace

int GameSettings::Hundredths(float value) {
  // Rounds to the nearest hundredth: 0.678 is kept as 68, where a bare cast would give 67.
  return static_cast<int>(std::lround(value * 100.0f));
}

GameSettings GameSettings::Read(const platform::Component& from) {
  // The engine may have no store; the pointer overload then returns the defaults.
  return Read(from.scene().engine().prefs());
}

GameSettings GameSettings::Read(const platform::PrefsStore* store) {
  GameSettings s;
  if (!store) return s;
  s.lookSensitivity = ReadReal(*store, PrefsKeys::LookSensitivity, s.lookSensitivity,
                               kMinLookSensitivity, kMaxLookSensitivity);
  // The value alone cannot tell a player who chose 1 from one who never chose, so the presence of
  // the key is kept separately.
  s.lookSensitivitySet = store->HasKey(PrefsKeys::LookSensitivity);
  s.scopedSensitivity = ReadReal(*store, PrefsKeys::ScopedSensitivity, s.scopedSensitivity,
                                 kMinScopedFactor, kMaxScopedFactor);
  s.invertLook = ReadFlag(*store, PrefsKeys::InvertLook, s.invertLook);
  s.masterVolume = ReadReal(*store, PrefsKeys::MasterVolume, s.masterVolume, 0, 1);
  s.effectsVolume = ReadReal(*store, PrefsKeys::EffectsVolume, s.effectsVolume, 0, 1);
  s.musicVolume = ReadReal(*store, PrefsKeys::MusicVolume, s.musicVolume, 0, 1);
  s.fieldOfView =
      ReadReal(*store, PrefsKeys::FieldOfView, s.fieldOfView, kMinFieldOfView, kMaxFieldOfView);
  s.fieldOfViewSet = store->HasKey(PrefsKeys::FieldOfView);
  // Only 1 and 2 are recognised; any other number falls back to the game's choice instead of
  // becoming an invalid enum value.
  const int view = store->GetInt(PrefsKeys::BulletCamera, 0);
  s.bulletCamera = view == 1   ? BulletView::kShorter
                   : view == 2 ? BulletView::kOff
                               : BulletView::kAsTheGameDecides;
  s.subtitles = ReadFlag(*store, PrefsKeys::Subtitles, s.subtitles);
  s.colourBlindCrosshair = ReadFlag(*store, PrefsKeys::ColourBlindCrosshair, false);
  s.showFrameRate = ReadFlag(*store, PrefsKeys::ShowFrameRate, s.showFrameRate);
  s.highQuality = ReadFlag(*store, PrefsKeys::Quality, s.highQuality);
  s.mouseLook = ReadFlag(*store, PrefsKeys::MouseLook, s.mouseLook);
  s.headShotBonus = ReadFlag(*store, PrefsKeys::HeadShotBonus, s.headShotBonus);
  s.fireKey = ReadKey(*store, PrefsKeys::KeyFire, s.fireKey);
  s.scopeKey = ReadKey(*store, PrefsKeys::KeyScope, s.scopeKey);
  s.reloadKey = ReadKey(*store, PrefsKeys::KeyReload, s.reloadKey);
  s.breathKey = ReadKey(*store, PrefsKeys::KeyBreath, s.breathKey);
  s.nextWeaponKey = ReadKey(*store, PrefsKeys::KeyNextWeapon, s.nextWeaponKey);
  return s;
}

void GameSettings::SaveReal(const platform::Component& from, const char* key, float value) {
  // No range is applied on the way in; Read clamps on the way out.
  SaveChoice(from, key, Hundredths(value));
}

void GameSettings::SaveFlag(const platform::Component& from, const char* key, bool value) {
  SaveChoice(from, key, value ? 1 : 0);
}

void GameSettings::SaveChoice(const platform::Component& from, const char* key, int value) {
  platform::PrefsStore* store = from.scene().engine().prefs();
  if (!store) return;
  // HasKey is needed because GetInt falls back to the very value being saved, so a missing key
  // would look already stored. With it, choosing the default look speed still writes 100 and Read
  // then reports it as set.
  if (store->HasKey(key) && store->GetInt(key, value) == value) return;
  store->SetInt(key, value);
  // Comes after the write, so whoever sees the new revision reads the new value.
  Changed();
}

void GameSettings::SaveKey(const platform::Component& from, const char* key, platform::Key value) {
  platform::PrefsStore* store = from.scene().engine().prefs();
  if (!store) return;
  // Stored by name, the form ReadKey parses, so the entry does not depend on the enum's numbering.
  const std::string name(platform::KeyName(value));
  if (store->HasKey(key) && store->GetString(key, "") == name) return;
  store->SetString(key, name);
  Changed();
}
