/*
 * Runs a menu of three screens: the main one, the jet-ski chooser and the level strip. The methods
 * that change screens switch sets of objects on and off and call AlphaOpen, which raises an opaque
 * cover, fades it out and leaves AlphaClose to switch it off. The chosen jet ski and the sound and
 * music switches are written to the preferences, and levels load by build number. The order of
 * getSounds matters: entry 0 is the click, and entry 2 is the one the music switch mutes.
 */
#include "oldmenus/MainMenuController_CS.h"

#include <algorithm>
#include <string>

#include "frontend/StorePage.h"
#include "level/PrefsKeys.h"
#include "oldmenus/OldBuildNumbers.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerDrag.h"
#include "platform/ui/Widgets.h"

using platform::Ref;
using platform::SceneObject;

SNIPER_COMPONENT_TYPE(MainMenuController_CS, platform::Component) {
  SNIPER_FIELD(soundOn);
  SNIPER_FIELD(musicOn);
  SNIPER_FIELD(soundCheck);
  SNIPER_FIELD(musicCheck);
  SNIPER_FIELD(AllJetSki);
  SNIPER_FIELD(jetSkiPanel);
  SNIPER_FIELD(jetSkiSelectionPanel);
  SNIPER_FIELD(ParentlevelSelectionPanel);
  SNIPER_FIELD(childLevelSelection);
  SNIPER_FIELD(playButton);
  SNIPER_FIELD(getSounds);
  SNIPER_FIELD(soundOnOffButt);
  SNIPER_FIELD(MusicOnOffButt);
  SNIPER_FIELD(SoundSprite);
  SNIPER_FIELD(maxUnlockedLevels);
  SNIPER_FIELD(levelsButton);
  SNIPER_FIELD(JetSwipe);
  SNIPER_FIELD(LevelsSwipe);
  SNIPER_FIELD(StartButt);
  SNIPER_FIELD(loadingScreen);
  SNIPER_FIELD(MenuBackground);
  SNIPER_FIELD(fading);
  SNIPER_FIELD(developerPage);
  SNIPER_FIELD(otherGamePage);
  SNIPER_METHOD(PlayButton);
  SNIPER_METHOD(Back2MM);
  SNIPER_METHOD(SelectJetSki);
  SNIPER_METHOD(SelectLevelButton);
  SNIPER_METHOD(BackToJS);
  SNIPER_METHOD(StartLevel);
  SNIPER_METHOD(ParticularLevelButton);
  SNIPER_METHOD(SoundOnOff);
  SNIPER_METHOD(MusicOnOff);
  SNIPER_METHOD(DragLevels);
  SNIPER_METHOD(MoreButt);
  SNIPER_METHOD(MoreButton);
  SNIPER_METHOD(AlphaOpen);
  SNIPER_METHOD(AlphaClose);
}

namespace {

void SetActive(const Ref<SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}

// An index past the end, an empty slot and an object without an audio source all give null, so
// callers can use fixed indexes on a short list.
platform::AudioSource* SourceOf(const std::vector<Ref<SceneObject>>& sounds, size_t k) {
  return k < sounds.size() && sounds[k] ? sounds[k]->GetComponent<platform::AudioSource>()
                                        : nullptr;
}

void SetVolume(const std::vector<Ref<SceneObject>>& sounds, size_t k, float volume) {
  if (platform::AudioSource* source = SourceOf(sounds, k)) source->volume = volume;
}

void SetPicture(const Ref<SceneObject>& button,
                const std::vector<std::shared_ptr<platform::Texture>>& sprites, size_t k) {
  // A missing button or a sprite list that is too short leaves the picture as it was.
  if (!button || k >= sprites.size()) return;
  if (auto* image = button->GetComponent<platform::Image>()) image->sprite = sprites[k];
}

// The strip's place along x: the anchored position of an interface element, else the
// transform's local position.
float StripX(SceneObject& strip) {
  if (auto* rect = strip.GetComponent<platform::RectTransform>()) return rect->anchoredPosition.x;
  return strip.transform().localPosition().x;
}

// Writes the same coordinate that StripX reads, so a value read there can be adjusted and put
// back. The other two coordinates become 0, which keeps the strip on its x axis.
void PutStrip(SceneObject& strip, float x) {
  if (auto* rect = strip.GetComponent<platform::RectTransform>())
    rect->anchoredPosition = {x, 0, 0};
  else
    strip.transform().SetLocalPosition({x, 0, 0});
}

}  // namespace

void MainMenuController_CS::OnFirstFrame() {
  soundOn = musicOn = true;
  soundCheck = Prefs::GetInt(*this, PrefsKeys::Sound, 0);
  musicCheck = Prefs::GetInt(*this, PrefsKeys::Music, 0);
  // AlphaClose waits as long as the fade below lasts, so the cover is switched off about when it
  // has become clear.
  StartSequence("AlphaClose");
  FadeCoverOut();
  maxUnlockedLevels = Prefs::GetInt(*this, PrefsKeys::LevelsUnlocked, 0);
  platform::Log::Line(std::to_string(maxUnlockedLevels));
  // A count past the last button opens them all.
  const int open = std::min(maxUnlockedLevels, static_cast<int>(levelsButton.size()));
  // With 2 levels unlocked and five buttons, indexes 0 and 1 become interactable and the others
  // keep the state the scene gave them. A count of 0 opens none.
  for (int k = 0; k < open; ++k)
    if (SceneObject* o = levelsButton[static_cast<size_t>(k)].get())
      if (auto* button = o->GetComponent<platform::Button>()) button->interactable = true;
}

void MainMenuController_CS::OnFrame() {
  SceneObject* strip = childLevelSelection.get();
  if (!strip) return;
  // The limits are applied every frame because DragLevels adds movement without checking them. A
  // strip pulled past either end is put back exactly on that end.
  const float x = StripX(*strip);
  if (x >= kStripRight)
    PutStrip(*strip, kStripRight);
  else if (x <= kStripLeft)
    PutStrip(*strip, kStripLeft);
}

void MainMenuController_CS::Click() {
  if (platform::AudioSource* click = SourceOf(getSounds, 0)) click->Play();
}

void MainMenuController_CS::FadeCoverOut() {
  auto* cover = fading ? fading->GetComponent<platform::Image>() : nullptr;
  if (!cover) return;
  // Drops a fade that is still running, so that two tweens do not drive the same alpha.
  platform::Tweens::StopAll(*cover);
  platform::Tweens::Fade(*cover, 0, kFadeSeconds);
}

// There is no fade-in here: the cover jumps to opaque and only its clearing is animated. Callers
// therefore switch their panels in the same call, before or after this one, and need no wait
// between the two.
void MainMenuController_CS::AlphaOpen() {
  SetActive(fading, true);
  // The cover comes in as the scene draws it and clears.
  if (auto* cover = fading ? fading->GetComponent<platform::Image>() : nullptr) cover->color.a = 1;
  FadeCoverOut();
  StartSequence("AlphaClose");
}

platform::Sequence MainMenuController_CS::AlphaClose() {
  co_await platform::Wait(kFadeSeconds);
  SetActive(fading, false);
}

// ---- The main screen and the chooser ----

void MainMenuController_CS::PlayButton() {
  AlphaOpen();
  SetActive(JetSwipe, true);
  SetActive(jetSkiPanel, true);
  SetActive(jetSkiSelectionPanel, true);
  SetActive(playButton, false);
  SetActive(MenuBackground, false);
  Click();
}

void MainMenuController_CS::Back2MM() {
  SetActive(playButton, true);
  SetActive(jetSkiSelectionPanel, false);
  SetActive(JetSwipe, false);
  SetActive(MenuBackground, true);
  SetActive(ParentlevelSelectionPanel, false);
  AlphaOpen();
  Click();
}

// Jet-ski numbers start at 1 and list indexes at 0: jetNo 2 saves 2 and shows AllJetSki[1]. A
// number outside 1 to 3 is logged and changes neither the preference nor the models.
void MainMenuController_CS::SelectJetSki(int jetNo) {
  if (jetNo < 1 || jetNo > 3) {
    platform::Log::Line("There is no jet ski " + std::to_string(jetNo) + " (1 to 3)");
    return;
  }
  Prefs::SetInt(*this, PrefsKeys::LoadJetSki, jetNo);
  // All three models go off first, so the earlier choice need not be known. The size checks allow
  // for a list shorter than three.
  for (size_t k = 0; k < 3 && k < AllJetSki.size(); ++k) SetActive(AllJetSki[k], false);
  if (static_cast<size_t>(jetNo - 1) < AllJetSki.size())
    SetActive(AllJetSki[static_cast<size_t>(jetNo - 1)], true);
}

// Trades the chooser's objects for those of the level strip: JetSwipe goes off as LevelsSwipe
// comes on, and BackToJS reverses the pair. A swipe area added to either screen needs switching in
// both methods.
void MainMenuController_CS::SelectLevelButton() {
  SetActive(MenuBackground, true);
  SetActive(ParentlevelSelectionPanel, true);
  SetActive(childLevelSelection, true);
  SetActive(jetSkiPanel, false);
  SetActive(jetSkiSelectionPanel, false);
  SetActive(JetSwipe, false);
  SetActive(LevelsSwipe, true);
  SetActive(StartButt, false);
  Click();
  AlphaOpen();
}

void MainMenuController_CS::BackToJS() {
  SetActive(childLevelSelection, false);
  SetActive(jetSkiPanel, true);
  SetActive(StartButt, true);
  SetActive(jetSkiSelectionPanel, true);
  Click();
  SetActive(ParentlevelSelectionPanel, false);
  SetActive(JetSwipe, true);
  SetActive(LevelsSwipe, false);
  AlphaOpen();
}

// ---- Levels ----

void MainMenuController_CS::StartLevel() {
  Click();
  // This button loads build number 1 whatever is unlocked; ParticularLevelButton passes on the
  // number it is given.
  OldBuildNumbers::Load(*this, 1);
}

void MainMenuController_CS::ParticularLevelButton(int levelnumber) {
  // The loading screen is put up before the load is requested, with no wait between them.
  SetActive(loadingScreen, true);
  Click();
  OldBuildNumbers::Load(*this, levelnumber);
}

void MainMenuController_CS::DragLevels(SceneObject* levelspanel) {
  if (!levelspanel) return;
  const platform::Input* input = scene().engine().input();
  // The mouse axis comes first, and the drag event is consulted only when the axis reads exactly
  // 0, so one movement is not added twice. With neither source the strip stays where it is.
  float moved = input ? input->GetAxisRaw("Mouse X") : 0;
  // A finger moves no mouse: the strip's drag event tells how far it went.
  if (moved == 0)
    if (const auto* drag = levelspanel->GetComponent<platform::PointerDrag>())
      moved = drag->movement().x;
  // The movement is added to the current place: a strip at -100 moved by 15 goes to -85. For
  // childLevelSelection, OnFrame applies the limits afterwards.
  PutStrip(*levelspanel, StripX(*levelspanel) + moved);
  platform::Log::Line("Dragging");
}

// ---- The switches and the store pages ----

void MainMenuController_CS::SoundOnOff() {
  Click();
  soundOn = !soundOn;
  Prefs::SetInt(*this, PrefsKeys::Sound, soundOn ? 1 : 0);
  // SoundSprite holds pairs of on and off pictures: 0 and 1 for sound, 2 and 3 for music. Turning
  // the sound off saves 0 and shows picture 1.
  SetPicture(soundOnOffButt, SoundSprite, soundOn ? 0 : 1);
  for (size_t k = 0; k < 3; ++k) SetVolume(getSounds, k, soundOn ? 1 : 0);
  platform::Log::Line(soundOn ? "Sound On" : "Sound Off");
}

void MainMenuController_CS::MusicOnOff() {
  musicOn = !musicOn;
  Prefs::SetInt(*this, PrefsKeys::Music, musicOn ? 1 : 0);
  SetPicture(MusicOnOffButt, SoundSprite, musicOn ? 2 : 3);
  // Only entry 2 changes here, so the click in entry 0 keeps its volume.
  SetVolume(getSounds, 2, musicOn ? 1 : 0);
  platform::Log::Line(musicOn ? "Music On" : "Music Off");
}

// Differs from MoreButton only in the page it opens: developerPage here, otherGamePage there.
void MainMenuController_CS::MoreButt() {
  OpenStorePage(*this, developerPage);
}

void MainMenuController_CS::MoreButton() {
  OpenStorePage(*this, otherGamePage);
}
