#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"

class AnimationEventCaller;
class UIController;

// The level manager of a gameplay scene: sets the chosen level of the chosen mode up on the
// first frame, owns the counters and the timer of the level play, and brings new animals in
// free roam.
class GameManager : public platform::Component {
  SNIPER_COMPONENT(GameManager)

 public:
  enum class LevelType {
    JungleMode = 0,
    SafariMode = 1,
    ChallangeMode = 2,
    FreeRoamMode = 3,
    ProMode = 4
  };

  // One level of a mode.
  struct LevelManager {
    SNIPER_RECORD(LevelManager)
    platform::Ref<platform::SceneObject> levelToOpen;
    platform::Vec3 playerPosition;
    platform::Quat playerRotation;
    float Reverse_Time = 0;
    // What the level asks of the player, for the objective panel.
    std::string objective;
  };

  int levelModes = 0;
  int EnemiesLeft = 0;
  int EnemiesKilled = 0;
  int freeModeKilled = 0;
  platform::Ref<platform::SceneObject> painFadeObj;
  platform::Ref<platform::AudioSource> playerDie;
  platform::Ref<platform::AudioSource> scopeZoom;
  platform::Ref<platform::AudioSource> playerHit;
  bool isEnemyAttacking = false;
  platform::Ref<platform::SceneObject> player;
  int map1Part = 0;
  platform::Ref<platform::SceneObject> endingshaska;
  platform::Ref<platform::SceneObject> prison;
  platform::Ref<platform::SceneObject> sniper_ui;
  bool slowBullet = false;
  platform::Ref<platform::SceneObject> archer;
  platform::Ref<platform::Text> enemydefeat;
  platform::Ref<platform::Text> headshottext;
  platform::Ref<platform::Text> coins;
  platform::Ref<platform::SceneObject> highlightarrow;
  platform::Ref<platform::SceneObject> jeep;
  platform::Vec3 playerPositionInJeep;
  platform::Ref<platform::SceneObject> Helicopter;
  platform::Vec3 playerPositionInHelicopter;
  bool timerEnabled = false;
  float gameplayTimer = 0;
  std::vector<platform::Ref<platform::SceneObject>> Animals;
  platform::Ref<platform::SceneObject> freeRoamAnimals;
  // The objective panel's words in free roam, which opens no level.
  std::string freeRoamObjective;
  std::vector<LevelManager> levelManager;
  std::vector<LevelManager> levelManagerChallange;
  std::vector<LevelManager> levelManagerProMode;
  bool useRain = true;
  std::vector<platform::Ref<platform::SceneObject>> rainParticles;
  platform::Ref<platform::AudioSource> rainAudioSource;
  platform::Ref<platform::Light> thunderLight;
  platform::Ref<platform::AudioSource> thunderAudioSource;
  std::vector<std::shared_ptr<platform::AudioClip>> thunderAudios;
  std::shared_ptr<platform::Material> weatherSky;
  float killedDistance = 0;
  int totalHeadShot = 0;
  // Shots the player fired in this level play.
  int shotsFired = 0;
  platform::Ref<platform::SceneObject> levelManager_Challange;
  platform::Ref<AnimationEventCaller> animEventCaller;
  // The red hit-flash image's tween element.
  platform::Ref<platform::Component> hitFlashTween;
  bool reverseAnimIsRunning = false;
  platform::Ref<platform::SceneObject> victoryObj;
  platform::Ref<platform::SceneObject> victoryStarObj;
  platform::Ref<UIController> uc;
  // Human targets fallen: they count the level down through EnemiesLeft, not up.
  int humanTargetsDown = 0;

  static platform::Ref<GameManager> instance;
  static bool unlockGunLevel;
  static int unLockedGunNumber;

  // Why a level is lost, as the failed panel says it.
  static constexpr const char* kTimeUp = "Time is up!";
  static constexpr const char* kBitten = "You were bitten!";

  LevelType mode() const { return static_cast<LevelType>(levelModes); }
  // The level list of the mode being played (jungle and safari share one).
  const std::vector<LevelManager>& ModeLevels() const;

  /// Turns the player to `rotation`; outside safari also moves it to `position` and parks the
  /// jeep.
  void SetPlayerPosition(const platform::Vec3& position, const platform::Quat& rotation);
  /// The HUD's kill counter: targets down out of the level's targets ("1 / 2").
  void ShowKillCount();
  /// A guard or policeman is down: one target fewer to go, and one more on the counter.
  void HumanTargetDown();
  /// Lightning: flashes and thunder at random moments, until stopped.
  platform::Sequence Thunder();
  /// A new free-roam animal at `position`, one second after a kill.
  platform::Sequence AnimalInstant(platform::Vec3 position);

  // The end of a level play, each after `delay` seconds; targets and mission scripts start
  // them by name.
  platform::Sequence LevelComplete(float delay);
  platform::Sequence LevelFailed(float delay);
  // The ending of level index 15: the prisoner walks off, then the level is complete.
  platform::Sequence endingShaska();
  // The player's death after the second bite.
  void Die();
  // An attacking dinosaur reached the player: the first bite hurts, the second kills.
  void PlayerIsHit();
  // The attacker backs off after a bite.
  platform::Sequence ReverseAnimationTrigger();
  // Animation events about the attacker's retreat.
  bool ReverseAnimIsRunning(bool flag);
  bool SetReverseAnimToFalse(bool flag);
  bool ReverseAnimIsRunning() const { return reverseAnimIsRunning; }
  // Bullets creep and accelerate for three seconds after one finds a target.
  platform::Sequence SetSlowBullet();
  // A vehicle reached the player.
  void ApplyDammage();
  void Victory();
  void VictorStar();
  platform::Sequence VictoryFalse();
  void unfreez();
  void ScopeZoomPlay();
  void PlayerHitSound();
  void PlayerHitImage();

  /// The store key holding the highest playable level of a mode; null for free roam.
  static const char* UnlockKey(LevelType mode);
  /// The gun won by completing level `levelNumber` (any mode), or 0 when it wins none.
  static int PrizeGun(int levelNumber);

  // Used while levels are laid out.
  void LevelsDuplicate();
  void SetPlayerPos();
  void OpenLevel();
  void SetLevels_Challange();
  void delayCallChallange();

  /// The analytics event name of a mode.
  static const char* ProgressionEvent(LevelType mode);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  // Settles the level once: the first outcome to reach its panel wins; returns false when
  // the level was already settled.
  bool Settle();
  int LevelNumber() const;
  UIController* Hud() const;
  void PlayerDieSound();

  // Safari: the jeep, the hunter in its back, drives the level's own way ("Jeep Drive", from
  // its "Start" to its "Stop") up to the lookout.
  void RideToLookout(const platform::SceneObject& level);
  void FindAttacker();
  void SetUpWeather();
  const LevelManager* Entry(const std::vector<LevelManager>& list, int index,
                            const char* listName) const;
  void LogProgression(const std::string& parameter);
  static void SetActive(const platform::Ref<platform::SceneObject>& o, bool active) {
    if (o) o->SetActive(active);
  }

  bool settled_ = false;
};

SNIPER_ENUM(GameManager::LevelType, {"JungleMode", 0}, {"SafariMode", 1}, {"ChallangeMode", 2},
            {"FreeRoamMode", 3}, {"ProMode", 4})
