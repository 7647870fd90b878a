/*
 * Runs the settings screen on top of the preference store. Show reads the settings afresh and
 * writes them into the button captions and sliders; the toggles save a flipped value and call Show
 * again. Sliders have no handler here: every frame SaveSliders compares them with the values last
 * shown and saves those that moved. Remapping takes two steps, as a button press only notes which
 * action is waiting and OnFrame takes the next key that goes down.
 */
#include "settings/SettingsPanel.h"

#include <array>
#include <cmath>

#include "level/PrefsKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

using platform::Key;

SNIPER_COMPONENT_TYPE(SettingsPanel, platform::Component) {
  SNIPER_FIELD(lookSensitivity);
  SNIPER_FIELD(scopedSensitivity);
  SNIPER_FIELD(fieldOfView);
  SNIPER_FIELD(masterVolume);
  SNIPER_FIELD(effectsVolume);
  SNIPER_FIELD(musicVolume);
  SNIPER_METHOD(OpenSettings);
  SNIPER_METHOD(CloseSettings);
  SNIPER_METHOD(ToggleInvertLook);
  SNIPER_METHOD(CycleBulletCamera);
  SNIPER_METHOD(ToggleSubtitles);
  SNIPER_METHOD(ToggleColourBlindCrosshair);
  SNIPER_METHOD(ToggleFrameRate);
  SNIPER_METHOD(ToggleQuality);
  SNIPER_METHOD(ToggleMouseLook);
  SNIPER_METHOD(ToggleHeadShotBonus);
  SNIPER_METHOD(RemapFire);
  SNIPER_METHOD(RemapScope);
  SNIPER_METHOD(RemapReload);
  SNIPER_METHOD(RemapBreath);
  SNIPER_METHOD(RemapNextWeapon);
}

namespace {

const char* OnOff(bool on) {
  return on ? "On" : "Off";
}

// Ties together the name of a button's object under the panel, the preference key its binding is
// stored under, and the words shown to the player.
struct Remap {
  const char* button;
  const char* key;
  const char* action;
};

// A new row also needs its own test in BoundKey, which otherwise answers with the next-weapon key,
// and a method that passes the same button name to StartRemap.
constexpr std::array<Remap, 5> kRemaps{
    {{"RemapFire", PrefsKeys::KeyFire, "Fire"},
     {"RemapScope", PrefsKeys::KeyScope, "Scope"},
     {"RemapReload", PrefsKeys::KeyReload, "Reload"},
     {"RemapBreath", PrefsKeys::KeyBreath, "Hold breath"},
     {"RemapNextWeapon", PrefsKeys::KeyNextWeapon, "Next weapon"}}};

// Each name must be both a child of the panel and a case in Caption; a name Caption does not know
// gets an empty caption.
constexpr std::array<const char*, 8> kSwitches{
    "ToggleInvertLook", "CycleBulletCamera", "ToggleSubtitles", "ToggleColourBlindCrosshair",
    "ToggleFrameRate",  "ToggleQuality",     "ToggleMouseLook", "ToggleHeadShotBonus"};

}  // namespace

// Builds the text from the settings alone. Keep the colon after the action's name in the remap
// captions, because StartRemap cuts there.
std::string SettingsPanel::Caption(const std::string& button, const GameSettings& s) {
  if (button == "ToggleInvertLook") return std::string("Invert look: ") + OnOff(s.invertLook);
  if (button == "CycleBulletCamera") {
    switch (s.bulletCamera) {
      case GameSettings::BulletView::kShorter:
        return "Bullet camera: Shorter";
      case GameSettings::BulletView::kOff:
        return "Bullet camera: Off";
      default:
        return "Bullet camera: As the game decides";
    }
  }
  if (button == "ToggleSubtitles") return std::string("Subtitles: ") + OnOff(s.subtitles);
  if (button == "ToggleColourBlindCrosshair")
    return std::string("Colour-blind crosshair: ") + OnOff(s.colourBlindCrosshair);
  if (button == "ToggleFrameRate") return std::string("Show frame rate: ") + OnOff(s.showFrameRate);
  if (button == "ToggleQuality") return std::string("Quality: ") + (s.highQuality ? "High" : "Low");
  if (button == "ToggleMouseLook")
    return std::string("Look: ") + (s.mouseLook ? "Mouse (pointer captured)" : "Drag");
  if (button == "ToggleHeadShotBonus")
    return std::string("Head-shot bonus: ") + (s.headShotBonus ? "On (+50 each)" : "Off");
  for (const Remap& r : kRemaps)
    if (button == r.button)
      return std::string(r.action) + ": " + std::string(platform::KeyName(BoundKey(button, s)));
  return {};
}

const char* SettingsPanel::RemapKey(const std::string& button) {
  for (const Remap& r : kRemaps)
    if (button == r.button) return r.key;
  return nullptr;
}

Key SettingsPanel::BoundKey(const std::string& button, const GameSettings& s) {
  if (button == "RemapFire") return s.fireKey;
  if (button == "RemapScope") return s.scopeKey;
  if (button == "RemapReload") return s.reloadKey;
  if (button == "RemapBreath") return s.breathKey;
  // The last action needs no test, so any unknown name ends here as well.
  return s.nextWeaponKey;
}

void SettingsPanel::SetCaption(const std::string& button, const std::string& text) {
  platform::Transform* t = transform().Find(button);
  // A panel laid out without this button is simply left alone.
  if (!t) return;
  if (auto* caption = t->object().GetComponentInChildren<platform::Text>(true))
    caption->SetText(text);
}

void SettingsPanel::OnActivate() {
  Show();
}

// Replaces whatever the sliders hold with the stored values, so a drag has to be saved before this
// runs.
void SettingsPanel::Show() {
  const GameSettings s = GameSettings::Read(*this);
  for (const char* button : kSwitches) SetCaption(button, Caption(button, s));
  for (const Remap& r : kRemaps) SetCaption(r.button, Caption(r.button, s));
  const std::array<std::pair<platform::Slider*, float>, 6> sliders{{
      {lookSensitivity.get(), s.lookSensitivity},
      {scopedSensitivity.get(), s.scopedSensitivity},
      {fieldOfView.get(), s.fieldOfView},
      {masterVolume.get(), s.masterVolume},
      {effectsVolume.get(), s.effectsVolume},
      {musicVolume.get(), s.musicVolume},
  }};
  for (size_t i = 0; i < sliders.size(); ++i) {
    if (sliders[i].first) sliders[i].first->SetValue(sliders[i].second);
    // Remembers what the slider made of the value, not the setting itself. A field of view of 62.5
    // on a whole-number slider becomes 63; remembering 62.5 would make SaveSliders store a 63 the
    // player never picked.
    shown_[i] = sliders[i].first ? sliders[i].first->value : 0;
  }
}

void SettingsPanel::OpenSettings() {
  // Drops a remap left waiting, so the next key press is not taken for it.
  remapping_.clear();
  object().SetActive(true);
  // Called here as well as on activation, so a panel that was already open is refreshed too.
  Show();
}

void SettingsPanel::CloseSettings() {
  // Comes before hiding, so a drag made since the last frame's save is kept.
  SaveSliders();
  remapping_.clear();
  object().SetActive(false);
}

void SettingsPanel::ToggleInvertLook() {
  // Flips the stored value, not a copy held by the panel. Without a store nothing is saved and
  // Show puts the default caption back; the other toggles work the same way.
  GameSettings::SaveFlag(*this, PrefsKeys::InvertLook, !GameSettings::Read(*this).invertLook);
  Show();
}

void SettingsPanel::CycleBulletCamera() {
  const int now = static_cast<int>(GameSettings::Read(*this).bulletCamera);
  // Steps 0, 1, 2 and back to 0: as the game decides, shorter, off. The 3 must match the number of
  // BulletView values.
  GameSettings::SaveChoice(*this, PrefsKeys::BulletCamera, (now + 1) % 3);
  Show();
}

void SettingsPanel::ToggleSubtitles() {
  GameSettings::SaveFlag(*this, PrefsKeys::Subtitles, !GameSettings::Read(*this).subtitles);
  Show();
}

void SettingsPanel::ToggleColourBlindCrosshair() {
  GameSettings::SaveFlag(*this, PrefsKeys::ColourBlindCrosshair,
                         !GameSettings::Read(*this).colourBlindCrosshair);
  Show();
}

void SettingsPanel::ToggleFrameRate() {
  GameSettings::SaveFlag(*this, PrefsKeys::ShowFrameRate, !GameSettings::Read(*this).showFrameRate);
  Show();
}

void SettingsPanel::ToggleQuality() {
  GameSettings::SaveFlag(*this, PrefsKeys::Quality, !GameSettings::Read(*this).highQuality);
  Show();
}

void SettingsPanel::ToggleMouseLook() {
  GameSettings::SaveFlag(*this, PrefsKeys::MouseLook, !GameSettings::Read(*this).mouseLook);
  Show();
}

void SettingsPanel::ToggleHeadShotBonus() {
  GameSettings::SaveFlag(*this, PrefsKeys::HeadShotBonus, !GameSettings::Read(*this).headShotBonus);
  Show();
}

// Only one action waits at a time; starting another replaces it. The caption keeps its part before
// the colon, so the fire button reads "Fire: press a key" until the next Show.
void SettingsPanel::StartRemap(const char* button) {
  remapping_ = button;
  const std::string caption = Caption(button, GameSettings::Read(*this));
  SetCaption(button, caption.substr(0, caption.find(':')) + ": press a key");
}

void SettingsPanel::RemapFire() {
  StartRemap("RemapFire");
}
void SettingsPanel::RemapScope() {
  StartRemap("RemapScope");
}
void SettingsPanel::RemapReload() {
  StartRemap("RemapReload");
}
void SettingsPanel::RemapBreath() {
  StartRemap("RemapBreath");
}
void SettingsPanel::RemapNextWeapon() {
  StartRemap("RemapNextWeapon");
}

void SettingsPanel::SaveSliders() {
  // Must list the sliders in the same order as Show, because shown_ is matched by position.
  const std::array<std::pair<platform::Slider*, const char*>, 6> sliders{{
      {lookSensitivity.get(), PrefsKeys::LookSensitivity},
      {scopedSensitivity.get(), PrefsKeys::ScopedSensitivity},
      {fieldOfView.get(), PrefsKeys::FieldOfView},
      {masterVolume.get(), PrefsKeys::MasterVolume},
      {effectsVolume.get(), PrefsKeys::EffectsVolume},
      {musicVolume.get(), PrefsKeys::MusicVolume},
  }};
  for (size_t i = 0; i < sliders.size(); ++i) {
    const platform::Slider* slider = sliders[i].first;
    // An untouched slider is never written, which keeps the look speed and field of view unset
    // until the player moves them.
    if (!slider || slider->value == shown_[i]) continue;
    shown_[i] = slider->value;
    // SaveReal drops steps below its precision: a drag from 1.371 to 1.374 is 137 both times and
    // does not bump the revision.
    GameSettings::SaveReal(*this, sliders[i].second, slider->value);
  }
}

void SettingsPanel::OnFrame() {
  SaveSliders();
  if (remapping_.empty()) return;
  const platform::Input* in = scene().engine().input();
  if (!in) return;
  // Takes the first key in enum order that went down this frame and ignores the rest. Stopping
  // before Key::kJump keeps out the one key that ReadKey would refuse.
  for (int k = 0; k < static_cast<int>(Key::kJump); ++k) {
    const Key key = static_cast<Key>(k);
    if (!in->GetKeyDown(key)) continue;
    // Escape leaves the key as it was.
    if (key != Key::kEscape)
      if (const char* store = RemapKey(remapping_)) GameSettings::SaveKey(*this, store, key);
    platform::Log::Line("Settings: " + remapping_ + " " + std::string(platform::KeyName(key)));
    // Cleared only after the save and the log line, which both use the name. Show then replaces
    // the "press a key" caption, also when Escape left the binding unchanged.
    remapping_.clear();
    Show();
    return;
  }
}
