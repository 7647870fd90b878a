#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "platform/ui/Widgets.h"

class AudioTurnOffGamePause;
class FPSInputController;
class GameManager;
class Gun;
class Lerptext;

// The gameplay scene's heads-up display and button handler: the objective panel, the fire and
// scope buttons, the zoom slider, the challenge timer, pause, restart, next level, the result
// panels and the radio chatter after a shot. It reads the level number at creation, so the
// level manager can set the level up on the first frame.
class UIController : public platform::Component {
  SNIPER_COMPONENT(UIController)

 public:
  // The scope button stays locked this long after each toggle.
  static constexpr float kScopeLock = 0.5f;

  platform::Ref<platform::SceneObject> Canvas;
  platform::Ref<platform::SceneObject> fade;
  platform::Ref<platform::SceneObject> showCamUI;
  platform::Ref<platform::SceneObject> OnFootUI;
  platform::Ref<platform::SceneObject> DriveMobUI;
  platform::Ref<platform::Slider> ScopeZoomSlider;
  platform::Ref<platform::SceneObject> ScopeTexture;
  platform::Ref<Lerptext> achievmentHitText;
  platform::Ref<platform::SceneObject> headHitHint;
  platform::Ref<platform::SceneObject> noScopeHint;
  platform::Ref<platform::SceneObject> enemyRadar;
  platform::Ref<platform::SceneObject> InGameUI;
  platform::Ref<platform::SceneObject> PauseUI;
  platform::Ref<platform::SceneObject> LevelCompleteP;
  platform::Ref<platform::SceneObject> LevelFailedP;
  platform::Ref<platform::SceneObject> loadingPanel;
  platform::Ref<platform::SceneObject> gunUnlockedPanel;
  platform::Ref<platform::SceneObject> EnemyAlertedText;
  int currentScenePart = 1;
  int MaxSceneOne = 1;
  bool gameui = true;
  int leveltoload = 1;
  platform::Ref<GameManager> gm;
  platform::Ref<platform::Slider> mouseSenstivitylider;
  std::shared_ptr<platform::AudioClip> buttonTapSound;
  std::shared_ptr<platform::AudioClip> scopeToggleSound;
  std::vector<std::shared_ptr<platform::AudioClip>> killSounds;
  std::vector<std::shared_ptr<platform::AudioClip>> missedShotSound;
  std::shared_ptr<platform::AudioClip> walkieSoundEfect;
  platform::Ref<platform::Text> gameplayTimerText;
  platform::Ref<platform::SceneObject> timerBg;
  platform::Ref<platform::SceneObject> BriefPanel;
  platform::Ref<platform::Text> BriefText;
  platform::Ref<FPSInputController> fpsinput;
  platform::Ref<platform::SceneObject> completeCameracoinEffect;
  platform::Ref<platform::Text> totalheadShotCount;
  platform::Ref<platform::SceneObject> gunUnlockedCamera;
  std::vector<platform::Ref<platform::SceneObject>> gunsUnlockedModel;
  platform::Ref<platform::SceneObject> objectiveObject;
  // What the objective panel says the level asks, and where the failed panel says why the
  // level was lost.
  platform::Ref<platform::Text> objectiveText;
  platform::Ref<platform::Text> failedReasonText;
  /// Why this level play was lost: the first loss noted, shown on the failed panel.
  std::string failureReason;
  // The in-level sound switch on this object; its Toggle (sound on) gates the scope sound.
  platform::Ref<AudioTurnOffGamePause> audioToggle;
  bool betweenScope = false;
  bool scopeActive = false;
  // What is said and cried, written out while the subtitles setting is on.
  platform::Ref<platform::Text> subtitleText;
  // The line that tells a shot missed.
  platform::Ref<platform::SceneObject> missedText;
  // The settings panel the pause panel opens.
  platform::Ref<platform::SceneObject> settingsPanel;
  // Behind the scope: the zoom ("6×"), the rounds in the magazine and the breath's gauge.
  platform::Ref<platform::Text> scopeZoomText;
  platform::Ref<platform::Text> scopeAmmoText;
  platform::Ref<platform::Image> breathGauge;
  // The complete panel's head-shot bonus, beside the level's pay.
  platform::Ref<platform::Text> headShotBonusText;
  // The hit marker's pictures, on a hit and on a kill.
  std::shared_ptr<platform::Texture> hitMarker;
  std::shared_ptr<platform::Texture> killMarker;

  static platform::Ref<UIController> instance;
  /// A pause or result panel is up.
  static bool isPause;
  /// Set when the level is set up and by the start button; aiming waits for it.
  static bool gamestart;

  // The objective panel.
  void HowToPlayOn();
  void HowToPlayOff();
  void StartTimerForChallange();
  void EnableChallangeBrief();
  void EnableCProBrief();
  // Buttons of the level.
  void StartGame();
  void ScopeToggle();
  void ScopDelay();
  void Fire();
  void PauseGame();
  void ResumeGame();
  void OpenSettings();
  // Hands the view back from the bullet camera at once.
  void SkipBulletView();
  // The breath button: a tap holds the breath behind the scope, the next lets it go.
  void HoldBreath();
  void Restart();
  platform::Sequence RestartScene();
  void BackToMM();
  void LoadNextLevel();
  platform::Sequence Brief();
  // What targets and mission scripts show on the HUD.
  void showAchievementText();
  void randomKillSounds();
  void randomMissedSound();
  platform::Sequence PlayKillSound();
  platform::Sequence PlayMissedSound();
  void EnemyAlertedShow();
  /// Writes `text` into the alert and shows it `delay` seconds later.
  void AlertAfter(const std::string& text, float delay);
  void EnemyInvoke();
  /// A round struck a target: the hit marker shows a moment, heavier and red on a kill.
  void ShowHitMarker(bool kill);
  /// Whether the hit marker is up now, and whether it marks a kill.
  bool hitMarkerShown() const;
  bool hitMarkerKill() const { return markerKill_; }
  /// The zoom as the scope's readout writes it ("6×", "2.5×").
  static std::string ZoomText(float magnification);
  /// Writes out what a sound says (a radio line, a cry) when the subtitles setting is on.
  void ShowSubtitle(const std::string& clipName);
  /// The words of a sound for its subtitle; empty for a sound that says nothing.
  static std::string SubtitleOf(const std::string& clipName);
  /// Puts what the level asks on the objective panel (an empty text leaves the panel's own).
  void SetObjective(const std::string& objective);
  /// Notes why the level is being lost, for the failed panel; a later loss keeps the first
  /// reason, since the first loss is the one the panel shows.
  void FailedBecause(const std::string& reason);
  // The result panels the outcome sequences ask for.
  void ShowLevelComplete();
  void ShowLevelFailed();
  void ShowUnlockedGun();
  void ClaimUnlockedGun();

  // The challenge clock as the HUD writes it: minutes, seconds, hundredths ("01:15:46").
  static std::string TimerText(float seconds);
  // Opens or closes a tween element; without one the element is simply shown.
  static void ToggleTween(platform::SceneObject* element);

 protected:
  void OnCreate() override;
  void OnActivate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnGui() override;

 private:
  void FollowScopeReadout(const Gun& gun);
  // The rifle the player holds now, or null.
  Gun* CurrentGun() const;
  void SetHideCursor(bool hide);
  void FollowZoomSlider(Gun& gun);
  bool ChallengeMode() const;
  bool SoundOn() const;
  void PlayOnce(const std::shared_ptr<platform::AudioClip>& clip);
  platform::Sequence RadioLine(bool missed);
  // The banner and hints of the last shot leave when a result panel comes up.
  void HideShotTexts();
  static void SetActive(const platform::Ref<platform::SceneObject>& o, bool active) {
    if (o) o->SetActive(active);
  }
  // A panel with an entry animation arrives afresh each time it is shown, even while it is
  // still on its way out, and leaves through its exit animation before it goes; other panels
  // simply show and hide.
  static void ShowPanel(const platform::Ref<platform::SceneObject>& panel);
  static void ClosePanel(const platform::Ref<platform::SceneObject>& panel);

  // The zoom step the slider showed at the end of the last frame.
  int sliderStep_ = -1;
  // Real time until which the hit marker shows.
  double markerUntil_ = -1;
  bool markerKill_ = false;
};
