#pragma once

#include <string>

#include "platform/input/Input.h"

namespace platform {
class Component;
class PrefsStore;
}  // namespace platform

// The player's settings as the store keeps them. Every value has a default that plays the game
// as it always was; reading a missing or unreadable key gives that default.
struct GameSettings {
  // How the bullet camera follows a shot.
  enum class BulletView { kAsTheGameDecides = 0, kShorter = 1, kOff = 2 };

  static constexpr float kDefaultFieldOfView = 60;
  static constexpr float kMinFieldOfView = 45, kMaxFieldOfView = 90;
  // The pause panel's look-speed slider spans the same range.
  static constexpr float kMinLookSensitivity = 0.1f, kMaxLookSensitivity = 3;
  static constexpr float kMinScopedFactor = 0.25f, kMaxScopedFactor = 2;

  float lookSensitivity = 1;
  // Whether the player picked a look speed; without, the rig keeps its own.
  bool lookSensitivitySet = false;
  // The scope's look speed as a share of the rifle's own scoped speed.
  float scopedSensitivity = 1;
  bool invertLook = false;
  float masterVolume = 1;
  float effectsVolume = 1;
  float musicVolume = 1;
  float fieldOfView = kDefaultFieldOfView;
  // Whether the player picked a field of view; without, every camera keeps the scene's own.
  bool fieldOfViewSet = false;
  BulletView bulletCamera = BulletView::kAsTheGameDecides;
  bool subtitles = false;
  bool colourBlindCrosshair = false;
  bool showFrameRate = false;
  bool highQuality = true;
  // Desktop mouse look: the pointer captured while playing, the right button raises the
  // scope. Off: look by dragging, as on a touch screen.
  bool mouseLook = false;
  // Coins for every head shot of a won level, paid beside the level's own.
  bool headShotBonus = false;
  platform::Key fireKey = platform::Key::kSpace;
  platform::Key scopeKey = platform::Key::kE;
  platform::Key reloadKey = platform::Key::kR;
  platform::Key breathKey = platform::Key::kLeftShift;
  platform::Key nextWeaponKey = platform::Key::kQ;

  /// The settings in the store of `from`'s engine (defaults without a store).
  static GameSettings Read(const platform::Component& from);
  static GameSettings Read(const platform::PrefsStore* store);

  /// Bumped by every change the settings panel saves, so what holds settings in force can see
  /// that it must read them again.
  static int revision;
  static void Changed() { ++revision; }

  // Writers for the panel's changes: each keeps the value (reals in hundredths) unless the
  // store holds it already.
  static void SaveReal(const platform::Component& from, const char* key, float value);
  static void SaveFlag(const platform::Component& from, const char* key, bool value);
  static void SaveChoice(const platform::Component& from, const char* key, int value);
  static void SaveKey(const platform::Component& from, const char* key, platform::Key value);

  /// A real kept in hundredths.
  static int Hundredths(float value);
};

// Keeps a copy of the settings and reads them again after the panel changed them.
class SettingsInForce {
 public:
  /// Reads them when they changed since the last call (and at the first); returns whether.
  bool Refresh(const platform::Component& from) {
    if (revision_ == GameSettings::revision) return false;
    revision_ = GameSettings::revision;
    settings_ = GameSettings::Read(from);
    return true;
  }
  const GameSettings& get() const { return settings_; }

 private:
  GameSettings settings_;
  int revision_ = -1;
};
