/*
 * Drives a two-panel menu from button calls. The first frame resets the time scale, reads the
 * unlocked count and opens that many level buttons. After that each button plays a click and then
 * starts a fade, starts a delayed load or opens a store page. Both directions of the fade share
 * one sequence, which swaps the panels while the cover is opaque.
 */
#include "oldmenus/MainMenu.h"

#include <algorithm>
#include <string>

#include "frontend/StorePage.h"
#include "level/PrefsKeys.h"
#include "oldmenus/OldBuildNumbers.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Widgets.h"

using platform::Ref;
using platform::SceneObject;

SNIPER_COMPONENT_TYPE(MainMenu, platform::Component) {
  SNIPER_FIELD(MaxLevelsUnlocked);
  SNIPER_FIELD(LevelsButton);
  SNIPER_FIELD(MainPanel);
  SNIPER_FIELD(LevelsPanel);
  SNIPER_FIELD(AlphaPanel);
  SNIPER_FIELD(loading);
  SNIPER_FIELD(getReady);
  SNIPER_FIELD(developerPage);
  SNIPER_FIELD(gamePage);
  SNIPER_METHOD(PlayButton);
  SNIPER_METHOD(BackToMM);
  SNIPER_METHOD(LoadLevel);
  SNIPER_METHOD(More);
  SNIPER_METHOD(Rate);
  SNIPER_METHOD(FadeToLS);
  SNIPER_METHOD(FadeToMM);
  SNIPER_METHOD(LoadLevelDelay);
}

namespace {

void SetActive(const Ref<SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}

platform::Image* ImageOf(const Ref<SceneObject>& o) {
  return o ? o->GetComponent<platform::Image>() : nullptr;
}

}  // namespace

void MainMenu::OnFirstFrame() {
  // The waits in Fade and LoadLevelDelay run on game time, so a scale left at 0 by a paused level
  // would keep them from ending.
  scene().engine().time().SetTimeScale(1);
  MaxLevelsUnlocked = static_cast<float>(Prefs::GetInt(*this, PrefsKeys::LevelsUnlocked, 0));
  platform::Log::Line(std::to_string(static_cast<int>(MaxLevelsUnlocked)));
  // A count past the last button opens them all; the buttons above the count keep the state
  // the scene gives them.
  const int open =
      std::min(static_cast<int>(MaxLevelsUnlocked), static_cast<int>(LevelsButton.size()));
  // A count of 3 with ten buttons opens indexes 0 to 2; a count of zero or less opens none.
  for (int k = 0; k < open; ++k)
    if (SceneObject* o = LevelsButton[static_cast<size_t>(k)].get())
      if (auto* button = o->GetComponent<platform::Button>()) button->interactable = true;
  SetCoverAlpha(0);
}

void MainMenu::PlayClick() {
  if (auto* source = GetComponent<platform::AudioSource>()) source->Play();
}

void MainMenu::SetCoverAlpha(float alpha) {
  if (platform::Image* cover = ImageOf(AlphaPanel)) cover->color.a = alpha;
}

void MainMenu::PlayButton() {
  PlayClick();
  StartSequence("FadeToLS");
}

void MainMenu::BackToMM() {
  PlayClick();
  StartSequence("FadeToMM");
}

void MainMenu::FadeCover(float to) {
  platform::Image* cover = ImageOf(AlphaPanel);
  if (!cover) return;
  // A fade the other way still running gives way.
  platform::Tweens::StopAll(*cover);
  platform::Tweens::Fade(*cover, to, kFadeSeconds).RealTime();
}

// Not a coroutine itself: it hands on the sequence made by Fade, giving StartSequence a name
// without an argument for each direction.
platform::Sequence MainMenu::FadeToLS() {
  return Fade(true);
}

platform::Sequence MainMenu::FadeToMM() {
  return Fade(false);
}

platform::Sequence MainMenu::Fade(bool toLevels) {
  SetActive(AlphaPanel, true);
  // The cover's fades run on the real clock; the waits between them on the game's.
  FadeCover(1);
  // The wait equals the length of the fade, so the panels change when the cover has just become
  // opaque; a shorter one would let the swap be seen. The whole change takes two seconds, one on
  // each side of the swap.
  co_await platform::Wait(kFadeSeconds);
  SetActive(LevelsPanel, toLevels);
  SetActive(MainPanel, !toLevels);
  FadeCover(0);
  co_await platform::Wait(kFadeSeconds);
  SetActive(AlphaPanel, false);
  // Leaves the cover fully clear, so the next fade starts from 0 even if the tween had not quite
  // finished.
  SetCoverAlpha(0);
}

void MainMenu::LoadLevel(int no) {
  PlayClick();
  StartSequence("LoadLevelDelay", no);
}

platform::Sequence MainMenu::LoadLevelDelay(int no) {
  co_await platform::Wait(kLoadDelay);
  // The loading screen goes up after the one-second wait and before the load is requested.
  SetActive(loading, true);
  OldBuildNumbers::Load(*this, no);
}

void MainMenu::More() {
  PlayClick();
  OpenStorePage(*this, developerPage);
}

void MainMenu::Rate() {
  PlayClick();
  OpenStorePage(*this, gamePage);
}
