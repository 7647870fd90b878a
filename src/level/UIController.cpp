/*
 * Runs the level's screen: it shows and hides the HUD and the panels, passes button presses on to
 * the gun and the input controller, and stops and restarts game time around pauses and results.
 * Creation sets time running and reads the saved level part; the first frame finds the manager and
 * the player's input, and later frames copy gun, breath and timer state to the screen. A won level
 * may pass through the gun prize and its claim before the complete panel. Moving on saves the next
 * part number and reloads the same scene, whose creation reads it back.
 */
#include "level/UIController.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ads/AdsManager.h"
#include "frontend/MainMenuController.h"
#include "frontend/story/AutoType.h"
#include "level/GameManager.h"
#include "level/Lerptext.h"
#include "level/PrefsKeys.h"
#include "level/ShotScore.h"
#include "level/starFxController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenComponents.h"
#include "platform/ui/Gui.h"
#include "settings/GameSettings.h"
#include "settings/SettingsPanel.h"
#include "targets/animalMove.h"
#include "targets/carmove.h"
#include "ui/AudioTurnOffGamePause.h"
#include "ui/OnEnableUIAnimation.h"
#include "weapon/BulletViewSkip.h"
#include "weapon/FPSInputController.h"
#include "weapon/Gun.h"

using platform::SceneObject;

// These statics outlive the scene. OnCreate() points `instance` at the new HUD and clears
// `isPause`, which is still true when the player leaves by the pause panel or a result panel.
platform::Ref<UIController> UIController::instance;
bool UIController::isPause = false;
bool UIController::gamestart = false;

// Invoke() and StartSequence() are given method names as strings further down, such as "ScopDelay"
// and "RestartScene". A method started that way has to stay registered here under the same
// spelling; RadioLine() is awaited directly and needs no entry.
SNIPER_COMPONENT_TYPE(UIController, platform::Component) {
  SNIPER_FIELD(Canvas);
  SNIPER_FIELD(fade);
  SNIPER_FIELD(showCamUI);
  SNIPER_FIELD(OnFootUI);
  SNIPER_FIELD(DriveMobUI);
  SNIPER_FIELD(ScopeZoomSlider);
  SNIPER_FIELD(ScopeTexture);
  SNIPER_FIELD(achievmentHitText);
  SNIPER_FIELD(headHitHint);
  SNIPER_FIELD(noScopeHint);
  SNIPER_FIELD(enemyRadar);
  SNIPER_FIELD(InGameUI);
  SNIPER_FIELD(PauseUI);
  SNIPER_FIELD(LevelCompleteP);
  SNIPER_FIELD(LevelFailedP);
  SNIPER_FIELD(loadingPanel);
  SNIPER_FIELD(gunUnlockedPanel);
  SNIPER_FIELD(EnemyAlertedText);
  SNIPER_FIELD(currentScenePart);
  SNIPER_FIELD(MaxSceneOne);
  SNIPER_FIELD(gameui);
  SNIPER_FIELD(leveltoload);
  SNIPER_FIELD(gm);
  SNIPER_FIELD(mouseSenstivitylider);
  SNIPER_FIELD(buttonTapSound);
  SNIPER_FIELD(scopeToggleSound);
  SNIPER_FIELD(killSounds);
  SNIPER_FIELD(missedShotSound);
  SNIPER_FIELD(walkieSoundEfect);
  SNIPER_FIELD(gameplayTimerText);
  SNIPER_FIELD(timerBg);
  SNIPER_FIELD(BriefPanel);
  SNIPER_FIELD(BriefText);
  SNIPER_FIELD(fpsinput);
  SNIPER_FIELD(completeCameracoinEffect);
  SNIPER_FIELD(totalheadShotCount);
  SNIPER_FIELD(gunUnlockedCamera);
  SNIPER_FIELD(gunsUnlockedModel);
  SNIPER_FIELD(objectiveObject);
  SNIPER_FIELD(objectiveText);
  SNIPER_FIELD(failedReasonText);
  SNIPER_FIELD(failureReason);
  SNIPER_FIELD(audioToggle);
  SNIPER_FIELD(betweenScope);
  SNIPER_FIELD(scopeActive);
  SNIPER_FIELD(subtitleText);
  SNIPER_FIELD(missedText);
  SNIPER_FIELD(settingsPanel);
  SNIPER_FIELD(scopeZoomText);
  SNIPER_FIELD(scopeAmmoText);
  SNIPER_FIELD(breathGauge);
  SNIPER_FIELD(headShotBonusText);
  SNIPER_FIELD(hitMarker);
  SNIPER_FIELD(killMarker);
  SNIPER_METHOD(HowToPlayOn);
  SNIPER_METHOD(HowToPlayOff);
  SNIPER_METHOD(StartTimerForChallange);
  SNIPER_METHOD(EnableChallangeBrief);
  SNIPER_METHOD(EnableCProBrief);
  SNIPER_METHOD(StartGame);
  SNIPER_METHOD(ScopeToggle);
  SNIPER_METHOD(ScopDelay);
  SNIPER_METHOD(Fire);
  SNIPER_METHOD(PauseGame);
  SNIPER_METHOD(ResumeGame);
  SNIPER_METHOD(OpenSettings);
  SNIPER_METHOD(SkipBulletView);
  SNIPER_METHOD(HoldBreath);
  SNIPER_METHOD(Restart);
  SNIPER_METHOD(RestartScene);
  SNIPER_METHOD(BackToMM);
  SNIPER_METHOD(LoadNextLevel);
  SNIPER_METHOD(Brief);
  SNIPER_METHOD(showAchievementText);
  SNIPER_METHOD(randomKillSounds);
  SNIPER_METHOD(randomMissedSound);
  SNIPER_METHOD(PlayKillSound);
  SNIPER_METHOD(PlayMissedSound);
  SNIPER_METHOD(EnemyAlertedShow);
  SNIPER_METHOD(EnemyInvoke);
  SNIPER_METHOD(ShowLevelComplete);
  SNIPER_METHOD(ShowLevelFailed);
  SNIPER_METHOD(ShowUnlockedGun);
  SNIPER_METHOD(ClaimUnlockedGun);
}

namespace {

// The HUD's ads, through the run's ad manager when there is one.
void HideBanner() {
  // Without an ad manager this helper and the two below do nothing, so their callers need no check
  // of their own.
  if (AdsManager* ads = AdsManager::Instance.get()) ads->HIDE_BANNER();
}

void ShowInterstitial(AdPlacement placement) {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->SHOW_INTERTITIAL(placement);
}

void ShowBanner(AdPlacement placement) {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->SHOW_BANNER(placement);
}

// At least two digits, the sign in front: "05", "60", "-01", "123".
std::string TwoDigits(long value) {
  // The sign is taken off first so that the padding counts digits only: -1 gives "1", then "01",
  // then "-01".
  const std::string digits = std::to_string(std::labs(value));
  return (value < 0 ? "-" : "") + (digits.size() < 2 ? "0" + digits : digits);
}

}  // namespace

// ---- Shared helpers ----

std::string UIController::TimerText(float seconds) {
  // Minutes, seconds and hundredths all come from this one value: 75.25 gives 1 minute, 15 seconds
  // and "25", which reads "01:15:25".
  const double t = seconds;
  const long minutes = static_cast<long>(t / 60.0);
  // Rounded, not cut: 59.6 seconds reads as 60.
  const long wholeSeconds = static_cast<long>(std::nearbyint(std::fmod(t, 60.0)));
  // Room for any finite float: the largest has 39 digits before the point, and a sign, the point,
  // two decimals and the terminator bring that to 44.
  char twoDecimals[64];
  std::snprintf(twoDecimals, sizeof twoDecimals, "%.2f", t);
  const std::string decimals(twoDecimals);
  // The hundredths are cut from the printed text. Where no '.' is found, as in a locale with
  // another decimal mark, they read "00".
  const size_t point = decimals.find('.');
  const std::string hundredths = point == std::string::npos ? "00" : decimals.substr(point + 1);
  return TwoDigits(minutes) + ":" + TwoDigits(wholeSeconds) + ":" + hundredths;
}

void UIController::ToggleTween(SceneObject* element) {
  if (!element) return;
  // Switched on before the tween is toggled; an element without a tween simply stays on.
  element->SetActive(true);
  if (auto* tween = element->GetComponent<platform::TweenElement>()) tween->Toggle();
}

void UIController::ShowPanel(const platform::Ref<SceneObject>& panel) {
  if (!panel) return;
  // A panel that is already up would not play its entry animation again on SetActive(true), so it
  // is switched off first. One without the animation is left up, which spares it a needless off
  // and on.
  if (panel->activeSelf() && panel->GetComponent<OnEnableUIAnimation>()) panel->SetActive(false);
  panel->SetActive(true);
}

void UIController::ClosePanel(const platform::Ref<SceneObject>& panel) {
  if (!panel) return;
  auto* exit = panel->GetComponent<OnEnableUIAnimation>();
  // The exit animation gets the panel only while it is really showing. A panel that is off, or
  // under a parent that is off, is switched off directly.
  if (exit && panel->activeInHierarchy())
    exit->_Disable(panel.get());
  else
    panel->SetActive(false);
}

Gun* UIController::CurrentGun() const {
  // The result is null until the player's input is found, while nothing is in hand, and when the
  // thing in hand is not a Gun, which the dynamic_cast turns into null. Callers have to test it
  // before use.
  if (!fpsinput || !fpsinput->gunHanddle) return nullptr;
  return dynamic_cast<Gun*>(fpsinput->gunHanddle->current());
}

void UIController::SetHideCursor(bool hide) {
  if (Gun* gun = CurrentGun()) gun->hideCursor = hide;
}

bool UIController::ChallengeMode() const {
  // False while `gm` is null, so code that asks this first can use `gm` without a second check.
  return gm && gm->mode() == GameManager::LevelType::ChallangeMode;
}

bool UIController::SoundOn() const {
  return AudioTurnOffGamePause::SoundOn(audioToggle.get());
}

void UIController::PlayOnce(const std::shared_ptr<platform::AudioClip>& clip) {
  if (!clip) return;
  // A source is added at most once, since later calls find the one made by the first.
  auto* source = GetComponent<platform::AudioSource>();
  // The HUD's sounds need a source on its object; a scene without one still hears them.
  if (!source) source = object().AddComponent<platform::AudioSource>();
  source->PlayOneShot(clip);
}

// ---- Engine-driven steps ----

void UIController::OnCreate() {
  instance = this;
  ToggleTween(fade.get());
  // Restart(), LoadNextLevel() and BackToMM() leave without lifting the pause or the zero time
  // scale, so the new level's HUD sets everything running again here.
  isPause = false;
  scene().engine().time().SetPaused(false);
  scene().engine().time().SetTimeScale(1);
  // Both values default to 1 because parts are counted from 1 and a first run has nothing saved.
  MaxSceneOne = Prefs::GetInt(*this, PrefsKeys::MaxSceneOne, 1);
  currentScenePart = Prefs::GetInt(*this, PrefsKeys::CurrentSceneOne, 1);
  platform::Log::Line("Level 1 Part :" + std::to_string(currentScenePart));
  platform::Log::Line("Max Parts Unlocked " + std::to_string(MaxSceneOne));
}

void UIController::OnActivate() {
  HowToPlayOn();
}

void UIController::OnFirstFrame() {
  gm = GameManager::instance;
  // The manager's own player is preferred; the search by name is for a scene without a manager, or
  // a manager without a player.
  SceneObject* player = gm && gm->player ? gm->player.get() : scene().Find("Player");
  fpsinput = player ? player->GetComponentInChildren<FPSInputController>() : nullptr;
  // The slider starts from the sensitivity in use, so that a ResumeGame() with the slider
  // untouched finds no change to save.
  if (fpsinput && mouseSenstivitylider) mouseSenstivitylider->SetValue(fpsinput->sensitivityX);
  audioToggle.Reset();
  audioToggle = GetComponent<AudioTurnOffGamePause>();
}

void UIController::OnFrame() {
  if (ChallengeMode() && gameplayTimerText)
    gameplayTimerText->SetText(TimerText(gm->gameplayTimer));
  if (ScopeZoomSlider)
    if (Gun* gun = CurrentGun()) FollowZoomSlider(*gun);
  if (const Gun* gun = CurrentGun()) FollowScopeReadout(*gun);
  // Repeated each frame because ResumeGame() and HowToPlayOff() switch the HUD on without looking
  // at `gameui`. Once a result panel has cleared that flag, the HUD is hidden again on the next
  // frame.
  if (!gameui) SetActive(InGameUI, false);
}

namespace {
// Seconds of real time the hit marker stays.
constexpr double kHitMarkerSeconds = 0.45;
// Its size on the screen, in points, and its colours on a hit and a kill.
constexpr float kHitMarkerSize = 56;
constexpr platform::Color kHitColour{1, 1, 1, 0.95f};
constexpr platform::Color kKillColour{1, 0.2f, 0.15f, 1};
}  // namespace

std::string UIController::ZoomText(float magnification) {
  char text[32];
  // Values close to a whole number print without a decimal, which avoids "4.0": 3.97 gives 4,
  // while 2.5 stays 2.5. From 10 up the decimal is always dropped, so 12.4 gives 12.
  if (magnification >= 10 || std::fabs(magnification - std::round(magnification)) < 0.05f)
    std::snprintf(text, sizeof text, "%d\u00d7", static_cast<int>(std::lround(magnification)));
  else
    std::snprintf(text, sizeof text, "%.1f\u00d7", static_cast<double>(magnification));
  return text;
}

// Drawn only while the scope is up: its overlay holds them.
void UIController::FollowScopeReadout(const Gun& gun) {
  if (!gun.Zooming) return;
  if (scopeZoomText) scopeZoomText->SetText(ZoomText(gun.Magnification()));
  if (scopeAmmoText)
    scopeAmmoText->SetText("Rounds " + std::to_string(std::max(gun.Clip, 0)) + " / " +
                           std::to_string(gun.ClipSize));
  if (breathGauge && fpsinput) {
    const BreathHold& breath = fpsinput->breath();
    breathGauge->fillAmount = breath.air();
    // Spent is tested first and so wins over holding: red when spent, pale blue while held,
    // near-white otherwise.
    breathGauge->color = breath.spent()     ? platform::Color{0.95f, 0.3f, 0.2f, 1}
                         : breath.holding() ? platform::Color{0.55f, 0.85f, 1, 1}
                                            : platform::Color{1, 1, 1, 0.85f};
  }
}

void UIController::ShowHitMarker(bool kill) {
  // Measured in real time, so slowed or stopped game time does not stretch the marker: a hit at
  // 10.0 seconds shows until 10.45. A new hit overwrites both the deadline and the kind, so the
  // latest one decides what is drawn.
  markerUntil_ = scene().engine().time().RealTime() + kHitMarkerSeconds;
  markerKill_ = kill;
}

bool UIController::hitMarkerShown() const {
  return scene().engine().time().RealTime() < markerUntil_;
}

void UIController::OnGui() {
  if (!hitMarkerShown()) return;
  // A kill without a picture of its own uses the hit picture, still in the kill colour.
  const std::shared_ptr<platform::Texture>& picture =
      markerKill_ && killMarker ? killMarker : hitMarker;
  if (!picture) return;
  platform::Gui& gui = platform::Gui::Of(scene().engine());
  gui.SetColor(markerKill_ ? kKillColour : kHitColour);
  const float s = kHitMarkerSize;
  // Centred by taking half the size off the middle of the screen: at 1920 by 1080 the corner lies
  // at 932, 512.
  gui.DrawTexture({gui.screenWidth() * 0.5f - s * 0.5f, gui.screenHeight() * 0.5f - s * 0.5f, s, s},
                  picture);
  // The Gui belongs to the engine, not to this HUD, so the default colour is put back to keep the
  // marker's tint off later drawing.
  gui.SetColor({});
}

// The slider and the zoom step are one: a move of the slider sets the step (cut to a whole
// one), and otherwise the slider shows the step, which the mouse wheel changes too. It shows
// only while the scope is up.
void UIController::FollowZoomSlider(Gun& gun) {
  const int wanted = static_cast<int>(ScopeZoomSlider->value);
  // Only a change since the last frame counts as the player's move. When the wheel goes from step
  // 2 to 3, `wanted` and `sliderStep_` are both still 2, so nothing is sent to the gun and the
  // next line moves the slider to 3.
  if (wanted != sliderStep_) gun.ZoomDelta(wanted);
  if (wanted != gun.IndexZoom) ScopeZoomSlider->SetValue(static_cast<float>(gun.IndexZoom));
  // Read back after the write above, so that the HUD's own change is not taken for a move by the
  // player on the next frame.
  sliderStep_ = static_cast<int>(ScopeZoomSlider->value);
  // The rifle drops its scope on its own for a reload: the slider goes with it. While the
  // button is locked the scope may still be on its way up.
  if (scopeActive && !betweenScope && !gun.Zooming) ScopeZoomSlider->object().SetActive(false);
}

// ---- The objective panel ----

void UIController::HowToPlayOn() {
  ShowPanel(objectiveObject);
  SetActive(InGameUI, false);
}

void UIController::HowToPlayOff() {
  // In challenge mode, closing the objective starts the clock, so the time spent reading it is not
  // counted.
  if (ChallengeMode()) StartTimerForChallange();
  ClosePanel(objectiveObject);
  SetActive(InGameUI, true);
}

void UIController::SetObjective(const std::string& objective) {
  // An empty objective leaves the words already on the panel.
  if (objectiveText && !objective.empty()) objectiveText->SetText(objective);
}

void UIController::FailedBecause(const std::string& reason) {
  // The first reason is kept: when one failure sets off another, the panel names the earlier one.
  // ShowLevelFailed() prints it, so it has to be given before that call.
  if (failureReason.empty()) failureReason = reason;
}

void UIController::StartTimerForChallange() {
  // Only the clock depends on the mode; the brief panel is closed in any case.
  if (ChallengeMode()) gm->timerEnabled = true;
  SetActive(BriefPanel, false);
}

void UIController::EnableChallangeBrief() {
  SetActive(timerBg, true);
}

void UIController::EnableCProBrief() {
  static const std::string kProBrief = "Hunt The Animals\nWith Only HeadShot";
  if (BriefText) {
    // The typer writes its story itself; without one the text is set at once.
    if (auto* typer = BriefText->object().GetComponent<AutoType>())
      typer->story = kProBrief;
    else
      BriefText->SetText(kProBrief);
  }
  // Shown after the words are set, so the panel does not open with old ones.
  SetActive(BriefPanel, true);
}

// ---- Buttons of the level ----

void UIController::StartGame() {
  SetActive(showCamUI, false);
  SetActive(InGameUI, true);
  gamestart = true;
  SetHideCursor(false);
  if (SceneObject* levelCam = scene().Find("LevelCam")) levelCam->SetActive(false);
}

void UIController::ScopeToggle() {
  // Presses during the lock are dropped, not queued. ScopDelay() lifts the lock once kScopeLock
  // has passed since the accepted press.
  if (betweenScope) return;
  betweenScope = true;
  Invoke("ScopDelay", kScopeLock);
  Gun* gun = CurrentGun();
  // The rifle's scope says which way it goes: a reload drops it without telling the HUD.
  const bool raising = gun ? !gun->Zooming : !scopeActive;
  // The scope opens at the step it was left on, and the slider says so.
  if (ScopeZoomSlider && gun) ScopeZoomSlider->SetValue(static_cast<float>(gun->IndexZoom));
  // Has to come after `raising` is worked out, because that is read from the gun's state before
  // the toggle.
  if (gun) gun->Zoom();
  // The slider shows while the scope is up.
  if (ScopeZoomSlider) ScopeZoomSlider->object().SetActive(raising);
  // The HUD's own record: it gives the direction of the next press when there is no gun, and lets
  // FollowZoomSlider() notice a scope the rifle dropped by itself.
  scopeActive = raising;
  if (SoundOn()) PlayOnce(scopeToggleSound);
}

void UIController::ScopDelay() {
  betweenScope = false;
}

void UIController::Fire() {
  if (Gun* gun = CurrentGun()) gun->Shoot();
}

// Play is stopped both by the engine's pause flag and by a zero time scale. ResumeGame() has to
// undo both, together with `isPause` and the hidden cursor.
void UIController::PauseGame() {
  HideBanner();
  isPause = true;
  scene().engine().time().SetPaused(true);
  SetActive(InGameUI, false);
  ShowPanel(PauseUI);
  PlayOnce(buttonTapSound);
  SetHideCursor(true);
  ShowInterstitial(AdPlacement::OnPause);
  ShowBanner(AdPlacement::OnPause);
  scene().engine().time().SetTimeScale(0);
}

void UIController::ResumeGame() {
  HideBanner();
  SetHideCursor(false);
  PlayOnce(buttonTapSound);
  isPause = false;
  scene().engine().time().SetPaused(false);
  SetActive(InGameUI, true);
  ClosePanel(PauseUI);
  scene().engine().time().SetTimeScale(1);
  // The comparison is in hundredths, the precision in which real settings are stored, so a
  // difference too small to store writes no key. It must come before the assignments below, which
  // overwrite the old sensitivity.
  if (fpsinput && mouseSenstivitylider) {
    // Remembered for the next level and the next start, once the player moved it.
    if (GameSettings::Hundredths(mouseSenstivitylider->value) !=
        GameSettings::Hundredths(fpsinput->sensitivityX))
      GameSettings::SaveReal(*this, PrefsKeys::LookSensitivity, mouseSenstivitylider->value);
    fpsinput->sensitivityX = mouseSenstivitylider->value;
    fpsinput->sensitivityY = mouseSenstivitylider->value;
  }
}

void UIController::OpenSettings() {
  PlayOnce(buttonTapSound);
  if (!settingsPanel) return;
  if (auto* panel = settingsPanel->GetComponent<SettingsPanel>()) panel->OpenSettings();
}

void UIController::HoldBreath() {
  if (fpsinput) fpsinput->ToggleBreathButton();
}

void UIController::SkipBulletView() {
  if (auto* skip = GetComponent<BulletViewSkip>()) skip->Skip();
}

void UIController::Restart() {
  HideBanner();
  PlayOnce(buttonTapSound);
  // The loading panel covers the two seconds that RestartScene() waits before it asks for the
  // load.
  SetActive(loadingPanel, true);
  StartSequence("RestartScene");
}

platform::Sequence UIController::RestartScene() {
  // Real time: the panels that lead here have stopped game time.
  co_await platform::WaitRealtime(2.0f);
  // Asks for the scene that is already running. Restart() and LoadNextLevel() both end here; the
  // difference lies in the saved part number, which OnCreate() reads again.
  scene().engine().RequestLoadScene(scene().buildIndex());
}

void UIController::BackToMM() {
  HideBanner();
  PlayOnce(buttonTapSound);
  scene().engine().RequestLoadScene(0);
}

void UIController::LoadNextLevel() {
  PlayOnce(buttonTapSound);
  SetActive(loadingPanel, true);
  StartSequence("Brief");
  // The last of the mode's own list: the jungle list runs on with missions the others lack.
  const int levels = gm ? static_cast<int>(gm->ModeLevels().size()) : 0;
  // Parts count from 1: in a list of 10, part 9 goes on to part 10, and part 10 leaves for the
  // menu. Without a manager `levels` is 0, so even part 1 leaves for the menu.
  if (currentScenePart > levels - 1) {
    // The last level of the list: back to the menu, straight onto the modes.
    MainMenuController::showModeSelection = true;
    BackToMM();
    // The finished list starts over from its first part.
    Prefs::SetInt(*this, PrefsKeys::CurrentSceneOne, 1);
  } else {
    // Only the saved value moves on; `currentScenePart` keeps this level's number until the
    // reloaded scene reads the new one.
    Prefs::SetInt(*this, PrefsKeys::CurrentSceneOne, currentScenePart + 1);
    StartSequence("RestartScene");
  }
  ShowInterstitial(AdPlacement::OnSuccess);
  HideBanner();
}

platform::Sequence UIController::Brief() {
  co_await platform::Wait(3.0f);
  HowToPlayOn();
}

// ---- What targets and mission scripts show ----

void UIController::showAchievementText() {
  if (!achievmentHitText) return;
  // Set before the banner is switched on again, since the count that starts there runs to this
  // distance.
  if (gm) achievmentHitText->numberLerp = gm->killedDistance;
  // Shown afresh for every kill, still up or not: the count starts over at this kill's
  // distance, and the banner's time to hide starts again.
  SceneObject& banner = achievmentHitText->object();
  banner.SetActive(false);
  banner.SetActive(true);
}

// Called first by the three methods that open a result or prize panel, so that no text about the
// last shot stays up with it.
void UIController::HideShotTexts() {
  if (achievmentHitText) achievmentHitText->object().SetActive(false);
  SetActive(headHitHint, false);
  SetActive(noScopeHint, false);
}

void UIController::randomKillSounds() {
  // Returns at once; the radio line follows in a sequence of its own over the next three seconds.
  StartSequence("PlayKillSound");
}

void UIController::randomMissedSound() {
  StartSequence("PlayMissedSound");
  // Shown afresh for every miss.
  if (missedText) {
    missedText->SetActive(false);
    missedText->SetActive(true);
  }
}

std::string UIController::SubtitleOf(const std::string& clipName) {
  static const std::pair<const char*, const char*> kWords[] = {
      {"radio chatter 1", "Radio: Target down. Good shot."},
      {"radio chatter 2", "Radio: That's a hit. Stay on the glass."},
      {"radio chatter 3", "Radio: Clean kill. Keep going."},
      {"radio chatter 4", "Radio: You missed. It's still out there."},
      {"missed shot", "Radio: Miss. Check your aim."},
      {"deer cry", "[a deer cries out]"},
      {"boar cry", "[a boar squeals]"},
      {"bear roar", "[a roar]"},
      {"dino roar", "[a dinosaur roars]"},
  };
  // The whole clip name has to match, capitals included. A name not in the table gives an empty
  // text, which ShowSubtitle() takes as nothing to show, so a renamed clip loses its subtitle
  // without a message.
  for (const auto& [clip, words] : kWords)
    if (clipName == clip) return words;
  return {};
}

void UIController::ShowSubtitle(const std::string& clipName) {
  // The setting is asked for at each line; the HUD keeps no copy of it that could go stale.
  if (!subtitleText || !GameSettings::Read(*this).subtitles) return;
  const std::string words = SubtitleOf(clipName);
  if (words.empty()) return;
  subtitleText->SetText(words);
  SceneObject& line = subtitleText->object();
  line.SetActive(false);
  line.SetActive(true);
}

platform::Sequence UIController::PlayKillSound() {
  co_await RadioLine(false);
}

platform::Sequence UIController::PlayMissedSound() {
  co_await RadioLine(true);
}

platform::Sequence UIController::RadioLine(bool missed) {
  const std::vector<std::shared_ptr<platform::AudioClip>>& lines =
      missed ? missedShotSound : killSounds;
  // The waits add up in game seconds: walkie sound at 1.0, spoken line at 2.5, walkie sound again
  // at 3.0. With an empty list the two walkie sounds still play.
  co_await platform::Wait(1.0f);
  PlayOnce(walkieSoundEfect);
  co_await platform::Wait(1.5f);
  if (!lines.empty()) {
    // The pick is used directly as an index, so this relies on Range() leaving out its upper
    // bound: four lines give 0 to 3.
    const int pick = scene().engine().random().Range(0, static_cast<int>(lines.size()));
    PlayOnce(lines[static_cast<size_t>(pick)]);
    // An empty slot can be picked like any other. PlayOnce() ignores it, and this test keeps
    // name() from being called on null.
    if (lines[static_cast<size_t>(pick)]) ShowSubtitle(lines[static_cast<size_t>(pick)]->name());
  }
  co_await platform::Wait(0.5f);
  PlayOnce(walkieSoundEfect);
}

void UIController::EnemyAlertedShow() {
  SetActive(EnemyAlertedText, true);
  if (!EnemyAlertedText) return;
  if (const auto* text = EnemyAlertedText->GetComponentInChildren<platform::Text>(true))
    platform::Log::Line("Alert shown: " + text->text);
}

void UIController::AlertAfter(const std::string& text, float delay) {
  // Only the showing waits for `delay`; the words are changed at once. A second call before the
  // alert appears therefore replaces the words of the first.
  Invoke("EnemyAlertedShow", delay);
  if (!EnemyAlertedText) return;
  if (auto* alert = EnemyAlertedText->GetComponentInChildren<platform::Text>(true))
    alert->SetText(text);
}

void UIController::EnemyInvoke() {
  for (SceneObject* enemy : scene().FindObjectsWithTag("Enemy")) {
    auto* runner = enemy->GetComponent<carmove>();
    // For a living runner, one mover is switched on and the other off, so that the two do not move
    // the same object at once. Dead ones are left as they are.
    if (!runner || runner->isdead) continue;
    runner->SetEnabled(true);
    if (auto* walker = enemy->GetComponent<animalMove>()) walker->SetEnabled(false);
  }
}

// ---- Result panels ----

void UIController::ShowLevelComplete() {
  HideShotTexts();
  SetActive(Canvas, true);
  HideBanner();
  gameui = false;
  SetHideCursor(true);
  platform::Log::Line("UIDisable");
  SetActive(LevelCompleteP, true);
  isPause = true;
  scene().engine().time().SetPaused(true);
  scene().engine().time().SetTimeScale(0);
  if (totalheadShotCount && gm) totalheadShotCount->SetText(std::to_string(gm->totalHeadShot));
  // `EnemiesKilled` and `humanTargetsDown` together make the kills. With 3 and 1 of them, 2 head
  // shots and 6 shots fired, all three stars are earned: twice 2 reaches 4, and 6 is within 1.5
  // times 4.
  if (gm) {
    // The stars tell how the level was played.
    if (auto* stars = LevelCompleteP ? LevelCompleteP->GetComponent<starFxController>() : nullptr)
      stars->ea = ShotScore::Stars(gm->EnemiesKilled + gm->humanTargetsDown, gm->totalHeadShot,
                                   gm->shotsFired);
    // This is for display, and no coins are added here. Three head shots read "+150"; with the
    // setting off the bonus is 0 and its line is hidden.
    const int bonus =
        GameSettings::Read(*this).headShotBonus ? ShotScore::HeadShotBonus(gm->totalHeadShot) : 0;
    if (headShotBonusText) {
      headShotBonusText->SetText("Head-shot bonus +" + std::to_string(bonus));
      headShotBonusText->object().SetActive(bonus > 0);
    }
  }
  ScopeToggle();
  SetActive(completeCameracoinEffect, true);
  // Every third level goes without an ad here.
  if (currentScenePart % 3 != 0) ShowBanner(AdPlacement::OnSuccess);
}

void UIController::ShowLevelFailed() {
  HideShotTexts();
  SetActive(Canvas, true);
  HideBanner();
  gameui = false;
  ScopeToggle();
  SetHideCursor(true);
  // With no reason given this writes an empty text, which clears whatever the label held before.
  if (failedReasonText) failedReasonText->SetText(failureReason);
  if (!failureReason.empty()) platform::Log::Line("Level failed: " + failureReason);
  SetActive(LevelFailedP, true);
  isPause = true;
  scene().engine().time().SetPaused(true);
  ShowInterstitial(AdPlacement::OnFailure);
  ShowBanner(AdPlacement::OnFailure);
  scene().engine().time().SetTimeScale(0);
}

void UIController::ShowUnlockedGun() {
  HideShotTexts();
  SetActive(gunUnlockedCamera, true);
  SetActive(gunUnlockedPanel, true);
  // Part 1 shows the first model and part 5 the second. Other parts give -1, which opens the panel
  // without a model, as does a list too short for the index.
  const int model = currentScenePart == 1 ? 0 : (currentScenePart == 5 ? 1 : -1);
  if (model >= 0 && model < static_cast<int>(gunsUnlockedModel.size()))
    SetActive(gunsUnlockedModel[static_cast<size_t>(model)], true);
}

void UIController::ClaimUnlockedGun() {
  const int gun = GameManager::PrizeGun(currentScenePart);
  // A 0 means that this part has no prize: nothing is saved, but the panel still closes and the
  // complete panel still follows.
  if (gun != 0) {
    GameManager::unLockedGunNumber = gun;
    // Ownership is one key per gun, so winning gun 2 sets "guns2" to 1.
    Prefs::SetInt(*this, PrefsKeys::guns(gun), 1);
    // The won gun is the one in hand when the rifle is next set up.
    GameManager::unlockGunLevel = true;
  }
  SetActive(gunUnlockedCamera, false);
  SetActive(gunUnlockedPanel, false);
  // Claiming is what leads on to the complete panel, where the pause, the stars and the bonus line
  // are set.
  ShowLevelComplete();
}
