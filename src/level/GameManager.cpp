/*
 * Runs one level play from set-up to outcome. Creation publishes the instance and fixes the mode;
 * the first frame takes the level number from the HUD, places the player, opens the level's object
 * and only then counts the targets. During play the frame step runs down the challenge timer,
 * while bites go through PlayerIsHit to Die. Wins and losses are delayed sequences that meet in
 * Settle, which lets only the first one through to its panel and, for a win, to the coins and the
 * next level's unlock.
 */
#include "level/GameManager.h"

#include "ads/AdsManager.h"

#include "frontend/MainMenuController.h"
#include "level/PrefsKeys.h"
#include "level/ShotScore.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Analytics.h"
#include "platform/tween/TweenComponents.h"
#include "settings/GameSettings.h"
#include "targets/AnimationEventCaller.h"
#include "targets/guidance.h"

using platform::Log;
using platform::Ref;
using platform::SceneObject;

// Statics outlive a scene: OnCreate points instance at the newest GameManager, while the two gun
// values keep whatever was last stored in them.
platform::Ref<GameManager> GameManager::instance;
bool GameManager::unlockGunLevel = false;
int GameManager::unLockedGunNumber = 0;

SNIPER_RECORD_TYPE(GameManager::LevelManager, "LevelManager") {
  SNIPER_FIELD(levelToOpen);
  SNIPER_FIELD(playerPosition);
  SNIPER_FIELD(playerRotation);
  SNIPER_FIELD(Reverse_Time);
  SNIPER_FIELD(objective);
}

SNIPER_COMPONENT_TYPE(GameManager, platform::Component) {
  SNIPER_FIELD(levelModes);
  SNIPER_FIELD(EnemiesLeft);
  SNIPER_FIELD(EnemiesKilled);
  SNIPER_FIELD(freeModeKilled);
  SNIPER_FIELD(painFadeObj);
  SNIPER_FIELD(playerDie);
  SNIPER_FIELD(scopeZoom);
  SNIPER_FIELD(playerHit);
  SNIPER_FIELD(isEnemyAttacking);
  SNIPER_FIELD(player);
  SNIPER_FIELD(map1Part);
  SNIPER_FIELD(endingshaska);
  SNIPER_FIELD(prison);
  SNIPER_FIELD(sniper_ui);
  SNIPER_FIELD(slowBullet);
  SNIPER_FIELD(archer);
  SNIPER_FIELD(enemydefeat);
  SNIPER_FIELD(headshottext);
  SNIPER_FIELD(coins);
  SNIPER_FIELD(highlightarrow);
  SNIPER_FIELD(jeep);
  SNIPER_FIELD(playerPositionInJeep);
  SNIPER_FIELD(Helicopter);
  SNIPER_FIELD(playerPositionInHelicopter);
  SNIPER_FIELD(timerEnabled);
  SNIPER_FIELD(gameplayTimer);
  SNIPER_FIELD(Animals);
  SNIPER_FIELD(freeRoamAnimals);
  SNIPER_FIELD(freeRoamObjective);
  SNIPER_FIELD(levelManager);
  SNIPER_FIELD(levelManagerChallange);
  SNIPER_FIELD(levelManagerProMode);
  SNIPER_FIELD(useRain);
  SNIPER_FIELD(rainParticles);
  SNIPER_FIELD(rainAudioSource);
  SNIPER_FIELD(thunderLight);
  SNIPER_FIELD(thunderAudioSource);
  SNIPER_FIELD(thunderAudios);
  SNIPER_FIELD(weatherSky);
  SNIPER_FIELD(killedDistance);
  SNIPER_FIELD(totalHeadShot);
  SNIPER_FIELD(shotsFired);
  SNIPER_FIELD(levelManager_Challange);
  SNIPER_FIELD(animEventCaller);
  SNIPER_FIELD(hitFlashTween);
  SNIPER_FIELD(reverseAnimIsRunning);
  SNIPER_FIELD(victoryObj);
  SNIPER_FIELD(victoryStarObj);
  SNIPER_FIELD(uc);
  SNIPER_METHOD(Thunder);
  SNIPER_METHOD(FindAttacker);
  SNIPER_METHOD(LevelsDuplicate);
  SNIPER_METHOD(SetPlayerPos);
  SNIPER_METHOD(OpenLevel);
  SNIPER_METHOD(SetLevels_Challange);
  SNIPER_METHOD(delayCallChallange);
  SNIPER_METHOD(LevelComplete);
  SNIPER_METHOD(LevelFailed);
  SNIPER_METHOD(endingShaska);
  SNIPER_METHOD(Die);
  SNIPER_METHOD(PlayerIsHit);
  SNIPER_METHOD(ReverseAnimationTrigger);
  // ReverseAnimIsRunning is overloaded, so the cast is needed to pick the version taking a bool
  // rather than the const getter.
  t.Method("ReverseAnimIsRunning",
           static_cast<bool (GameManager::*)(bool)>(&GameManager::ReverseAnimIsRunning));
  SNIPER_METHOD(SetReverseAnimToFalse);
  SNIPER_METHOD(SetSlowBullet);
  SNIPER_METHOD(ApplyDammage);
  SNIPER_METHOD(Victory);
  SNIPER_METHOD(VictorStar);
  SNIPER_METHOD(VictoryFalse);
  SNIPER_METHOD(unfreez);
  SNIPER_METHOD(ScopeZoomPlay);
  SNIPER_METHOD(PlayerHitSound);
  SNIPER_METHOD(PlayerHitImage);
  SNIPER_METHOD(PlayerDieSound);
}

const char* GameManager::ProgressionEvent(LevelType mode) {
  switch (mode) {
    case LevelType::JungleMode:
      return "LevelProgression";
    case LevelType::SafariMode:
      return "LevelProgressionSafari";
    case LevelType::ChallangeMode:
      return "LevelProgressionChallange";
    case LevelType::FreeRoamMode:
      return "LevelProgressionFreeMode";
    case LevelType::ProMode:
      return "LevelProgressionProMode";
  }
  // Reached only if levelModes holds a number outside the enum; such a play is logged under the
  // jungle event.
  return "LevelProgression";
}

void GameManager::OnCreate() {
  instance = this;
  const int chosen = MainMenuController::modeType;
  // Menu values 0 to 3 match the enum directly. Anything else, such as -1 or 7, becomes 4, which
  // is ProMode, so the cast in mode() yields a declared mode.
  levelModes = (chosen >= 0 && chosen <= 3) ? chosen : 4;
}

// Free roam gets the shared list too, although OnFirstFrame opens no entry of it in that mode.
const std::vector<GameManager::LevelManager>& GameManager::ModeLevels() const {
  if (mode() == LevelType::ChallangeMode) return levelManagerChallange;
  if (mode() == LevelType::ProMode) return levelManagerProMode;
  return levelManager;
}

// Looks an entry up by zero-based index, while the log gives the one-based number: index 16 is
// reported as level 17. The pointer refers into the list itself, so it must not be kept across a
// resize like the one in SetLevels_Challange.
const GameManager::LevelManager* GameManager::Entry(const std::vector<LevelManager>& list,
                                                    int index, const char* listName) const {
  if (index >= 0 && index < static_cast<int>(list.size())) return &list[static_cast<size_t>(index)];
  // A level number beyond the scene's list: play nothing rather than read past it.
  Log::Line(std::string("GameManager: ") + listName + " has no level " + std::to_string(index + 1) +
            " (it holds " + std::to_string(list.size()) + ")");
  return nullptr;
}

void GameManager::SetPlayerPosition(const platform::Vec3& position,
                                    const platform::Quat& rotation) {
  if (!player) return;
  player->transform().SetRotation(rotation);
  // In safari RideToLookout may already have made the player a child of the jeep. Moving the
  // player here would take it off its seat, and hiding the jeep would hide the player with it.
  if (mode() == LevelType::SafariMode) return;
  player->transform().SetPosition(position);
  SetActive(jeep, false);
}

void GameManager::RideToLookout(const SceneObject& level) {
  if (!jeep || !player) return;
  const platform::Transform* way = level.transform().Find("Jeep Drive");
  const platform::Transform* start = way ? way->Find("Start") : nullptr;
  const platform::Transform* stop = way ? way->Find("Stop") : nullptr;
  if (!start || !stop) {
    Log::Line("GameManager: " + level.Path() + " has no Jeep Drive/Start and Stop; the jeep stays");
    return;
  }
  // The hunter keeps its place in the jeep and rides with it.
  player->transform().SetParent(&jeep->transform(), true);
  // The player is attached before this jump, so it travels to Start with the jeep. The jeep takes
  // Stop's rotation from the outset, because the tween below is given positions only.
  platform::Transform& car = jeep->transform();
  car.SetPositionAndRotation(start->position(), stop->rotation());
  auto* drive = jeep->GetComponent<platform::TweenPosition>();
  if (!drive) {
    // Without a tween the jeep goes straight to Stop, so the level still begins at the lookout.
    car.SetPosition(stop->position());
    return;
  }
  drive->from = start->position();
  drive->to = stop->position();
  // The end points are set before the rewind, so the drive starts from this level's Start and not
  // from values the tween held before.
  drive->ResetToBeginning();
  drive->PlayForward();
}

void GameManager::OnFirstFrame() {
  // 1. The HUD registered itself at creation and knows the level number.
  uc = UIController::instance.get();
  // The HUD's level number is one-based, while map1Part indexes the level lists: level 3 gives 2.
  // Without a HUD, level 1 is assumed, which gives 0.
  map1Part = (uc ? uc->currentScenePart : 1) - 1;

  // 2. The attacking dinosaur, if this level has one, is looked for a little later.
  Invoke("FindAttacker", 0.5f);

  // 3. The level of the mode.
  switch (mode()) {
    case LevelType::ChallangeMode:
      if (const LevelManager* e = Entry(levelManagerChallange, map1Part, "levelManagerChallange")) {
        if (uc) uc->SetObjective(e->objective);
        // The time is only loaded here. The countdown in OnFrame waits for timerEnabled, which
        // this set-up leaves alone.
        gameplayTimer = e->Reverse_Time;
        SetPlayerPosition(e->playerPosition, e->playerRotation);
        SetActive(jeep, false);
        SetActive(e->levelToOpen, true);
      }
      if (uc) uc->EnableChallangeBrief();
      break;
    case LevelType::FreeRoamMode: {
      if (uc) uc->SetObjective(freeRoamObjective);
      // No level entry supplies a facing in free roam, hence the fixed rotation. The call also
      // hides the jeep, as it does in every mode but safari.
      SetPlayerPosition(playerPositionInJeep, platform::Quat::Euler(0, 90, 0));
      SetActive(freeRoamAnimals, true);
      // The jeep's drive along its path stays still in free roam.
      if (jeep)
        if (auto* drive = jeep->GetComponent<platform::TweenPosition>()) drive->SetEnabled(false);
      if (enemydefeat) enemydefeat->SetText("0");
      break;
    }
    case LevelType::ProMode:
      if (const LevelManager* e = Entry(levelManagerProMode, map1Part, "levelManagerProMode")) {
        if (uc) uc->SetObjective(e->objective);
        // Each pro level starts from the one helicopter position. The entry gives only the facing,
        // so its playerPosition has no effect here.
        SetPlayerPosition(playerPositionInHelicopter, e->playerRotation);
        SetActive(jeep, false);
        SetActive(Helicopter, true);
        SetActive(e->levelToOpen, true);
      }
      break;
    case LevelType::JungleMode:
    case LevelType::SafariMode:
      if (map1Part == 0) SetActive(highlightarrow, true);
      if (const LevelManager* e = Entry(levelManager, map1Part, "levelManager")) {
        if (uc) uc->SetObjective(e->objective);
        // The ride comes first because it seats the player; in safari the SetPlayerPosition call
        // after it only turns the player.
        if (mode() == LevelType::SafariMode && e->levelToOpen) RideToLookout(*e->levelToOpen);
        SetPlayerPosition(e->playerPosition, e->playerRotation);
        SetActive(e->levelToOpen, true);
      }
      break;
  }

  // 4. Play may begin.
  UIController::gamestart = true;
  SetActive(sniper_ui, true);

  // 5. Only the targets of the opened level are active, so only they count.
  EnemiesLeft = static_cast<int>(scene().FindObjectsWithTag("Animals").size());

  // 6.
  if (coins) coins->SetText(std::to_string(Prefs::GetInt(*this, PrefsKeys::totalcoins)));

  // 7.
  if (mode() != LevelType::FreeRoamMode) ShowKillCount();
  LogProgression("Started");

  // 8.
  SetUpWeather();

  // 9.
  Log::Line("TotalAnimals" + std::to_string(scene().FindObjectsWithTag("Animals").size()));

  // 10.
  if (AdsManager* ads = AdsManager::Instance.get()) ads->SHOW_BANNER(AdPlacement::Gameplay);
}

void GameManager::ShowKillCount() {
  if (!enemydefeat) return;
  // Human targets are added to both sides because HumanTargetDown takes each of them off
  // EnemiesLeft; adding them back keeps the total steady. With 3 targets and one human down,
  // EnemiesLeft is 2 and the text reads "1 / 3".
  enemydefeat->SetText(std::to_string(EnemiesKilled + humanTargetsDown) + " / " +
                       std::to_string(EnemiesLeft + humanTargetsDown));
}

void GameManager::HumanTargetDown() {
  // Both counters must move before the redraw; drawn in between, the total would be one short.
  --EnemiesLeft;
  ++humanTargetsDown;
  ShowKillCount();
}

void GameManager::LogProgression(const std::string& parameter) {
  platform::Analytics* analytics = scene().engine().analytics();
  if (!analytics) return;
  // The fallback adds one because map1Part is zero-based, so the event names the same level number
  // with or without a HUD.
  const int level = uc ? uc->currentScenePart : map1Part + 1;
  analytics->LogEvent(ProgressionEvent(mode()), parameter, "Level" + std::to_string(level));
}

void GameManager::SetUpWeather() {
  // The integer Range leaves out its upper bound, as the list picks in Thunder and AnimalInstant
  // rely on. This draws 0, 1 or 2, so it rains in about one play out of three.
  useRain = scene().engine().random().Range(0, 3) == 0;
  for (const Ref<SceneObject>& r : rainParticles) SetActive(r, useRain);
  if (rainAudioSource) rainAudioSource->object().SetActive(useRain);
  if (thunderAudioSource) thunderAudioSource->object().SetActive(useRain);
  // The light starts dark even in rain; Thunder switches it on for its flashes.
  if (thunderLight) thunderLight->object().SetActive(false);
  if (useRain) {
    if (weatherSky)
      if (platform::RenderSettings* sky = platform::RenderSettings::Of(scene()))
        sky->SetSkybox(weatherSky);
    StartSequence("Thunder");
  } else {
    StopSequence("Thunder");
  }
}

platform::Sequence GameManager::Thunder() {
  // The loop has no exit of its own and ends only when the sequence is stopped. The wait at the
  // top of each pass hands control back, so it does not block the frame.
  for (;;) {
    platform::Random& random = scene().engine().random();
    co_await platform::Wait(random.Range(6.0f, 15.0f));
    if (thunderAudioSource && !thunderAudios.empty()) {
      const int pick = random.Range(0, static_cast<int>(thunderAudios.size()));
      thunderAudioSource->PlayOneShot(thunderAudios[static_cast<size_t>(pick)], 1.0f);
    }
    // Steps 0 and 2 switch the light on, steps 1 and 3 switch it off, 0.1 seconds apart: two
    // flashes, ending dark. The last step needs no wait, since the outer loop waits next.
    for (int flash = 0; flash < 4; ++flash) {
      if (thunderLight) thunderLight->object().SetActive(flash % 2 == 0);
      if (flash < 3) co_await platform::Wait(0.1f);
    }
  }
}

// The position is taken by value because the sequence lives on after the call that started it; a
// reference could dangle by the time the wait is over.
platform::Sequence GameManager::AnimalInstant(platform::Vec3 position) {
  co_await platform::Wait(1.0f);
  // Checked after the wait, so the test applies to the moment the animal appears. An empty list
  // would also leave no valid index to draw below.
  if (Animals.empty() || !freeRoamAnimals) co_return;
  const int pick = scene().engine().random().Range(0, static_cast<int>(Animals.size()));
  SceneObject* templ = Animals[static_cast<size_t>(pick)].get();
  if (!templ) co_return;
  SceneObject* animal = scene().Instantiate(*templ, &freeRoamAnimals->transform());
  // Activated explicitly, so that an inactive template still gives an active animal.
  animal->SetActive(true);
  animal->transform().SetPosition(position);
}

void GameManager::FindAttacker() {
  // The tag may sit below the object that carries the AnimationEventCaller, so the search goes up
  // through the parents. If no active attacker is found, animEventCaller keeps its value, and
  // PlayerIsHit does nothing while that is empty.
  SceneObject* dino = scene().FindWithTag("AttackDino");
  if (dino && dino->activeInHierarchy())
    animEventCaller = dino->GetComponentInParent<AnimationEventCaller>();
}

// Copies entry by entry up to the length of the shorter list. Reverse_Time and objective of the
// pro entries stay as they were.
void GameManager::LevelsDuplicate() {
  for (size_t i = 0; i < levelManager.size() && i < levelManagerProMode.size(); ++i) {
    levelManagerProMode[i].playerPosition = levelManager[i].playerPosition;
    levelManagerProMode[i].playerRotation = levelManager[i].playerRotation;
    levelManagerProMode[i].levelToOpen = levelManager[i].levelToOpen;
  }
}

// Records where the player now stands as the start of level leveltoload. That number is one-based
// here: 3 writes entry 2, and 0 or a number past the list writes nothing.
void GameManager::SetPlayerPos() {
  if (!player || !UIController::instance) return;
  const int index = UIController::instance->leveltoload - 1;
  if (index < 0 || index >= static_cast<int>(levelManager.size())) return;
  levelManager[static_cast<size_t>(index)].playerPosition = player->transform().position();
  levelManager[static_cast<size_t>(index)].playerRotation = player->transform().rotation();
}

void GameManager::OpenLevel() {
  if (!UIController::instance) return;
  const int target = UIController::instance->leveltoload;
  const LevelManager* at = Entry(levelManager, target, "levelManager");
  const LevelManager* facing = Entry(levelManager, map1Part, "levelManager");
  // Both entries must exist before anything is changed; otherwise the player and the open level
  // stay as they are.
  if (!at || !facing) return;
  if (player) {
    player->transform().SetPosition(at->playerPosition);
    player->transform().SetRotation(facing->playerRotation);
  }
  // Every level is closed before the chosen one is opened. The other order would close the chosen
  // level again.
  for (const LevelManager& e : levelManager) SetActive(e.levelToOpen, false);
  SetActive(at->levelToOpen, true);
}

// Sizes the challenge list to one entry per child of the root: surviving entries keep their data
// and surplus ones are cut. Naming and linking follow 0.1 seconds later in delayCallChallange.
void GameManager::SetLevels_Challange() {
  if (!levelManager_Challange) return;
  levelManagerChallange.resize(
      static_cast<size_t>(levelManager_Challange->transform().childCount()));
  Invoke("delayCallChallange", 0.1f);
}

void GameManager::delayCallChallange() {
  if (!levelManager_Challange) return;
  platform::Transform& root = levelManager_Challange->transform();
  for (size_t i = 0; i < levelManagerChallange.size(); ++i) {
    platform::Transform* child = root.GetChild(static_cast<int>(i));
    // Children may have been removed since the list was sized, so the first missing one ends the
    // walk and leaves the remaining entries untouched.
    if (!child) break;
    child->object().SetName("Level " + std::to_string(i + 1));
    levelManagerChallange[i].levelToOpen = &child->object();
  }
}

// ---- The end of a level play ----

const char* GameManager::UnlockKey(LevelType mode) {
  switch (mode) {
    case LevelType::JungleMode:
      return PrefsKeys::MaxSceneOne;
    case LevelType::SafariMode:
      return PrefsKeys::LevelUnlockedSafari;
    case LevelType::ChallangeMode:
      return PrefsKeys::LevelUnlockedChallange;
    case LevelType::ProMode:
      return PrefsKeys::LevelUnlockedProMode;
    // LevelComplete tests for this null and then stores no unlock.
    case LevelType::FreeRoamMode:
      return nullptr;
  }
  return nullptr;
}

int GameManager::PrizeGun(int levelNumber) {
  // Level 1 gives gun 2 and level 5 gun 4. The won-gun panel checks the very key its claim
  // writes, so the panel stops coming back once the gun is owned (gun 2 may also have come
  // from the daily offer or the coin store; then the panel is skipped as well).
  if (levelNumber == 1) return 2;
  if (levelNumber == 5) return 4;
  return 0;
}

// OnFirstFrame fills uc in; while it is empty, the globally registered HUD is used, which may
// itself be null, so callers must check.
UIController* GameManager::Hud() const {
  return uc ? uc.get() : UIController::instance.get();
}

int GameManager::LevelNumber() const {
  const UIController* hud = Hud();
  return hud ? hud->currentScenePart : map1Part + 1;
}

bool GameManager::Settle() {
  // Two last targets, or a win and a loss, can each start an outcome; the level is paid for
  // and shown once, by whichever gets to its panel first.
  if (settled_) {
    Log::Line("GameManager: the level has already ended; this outcome is dropped");
    return false;
  }
  // Nothing sets this back, so one GameManager settles one level play.
  settled_ = true;
  return true;
}

// The delay is waited out twice. With 2 seconds, as endingShaska passes, the victory object shows
// at 2, the star at 3.5 and the outcome is settled at 6.6. A loss that settles before then wins,
// and this sequence ends without paying or unlocking anything.
platform::Sequence GameManager::LevelComplete(float delay) {
  co_await platform::Wait(delay);
  Victory();
  co_await platform::Wait(1.5f);
  VictorStar();
  co_await platform::Wait(1.1f);
  // Runs alongside this sequence and hides both victory objects 2 seconds later, whatever the
  // delay is.
  StartSequence("VictoryFalse");
  // Stops the challenge countdown, so the time cannot run out during the wait that follows.
  timerEnabled = false;
  co_await platform::Wait(delay);
  if (!Settle()) co_return;

  int coinsNow = Prefs::AddInt(*this, PrefsKeys::totalcoins, 200);
  Log::Line("LevelComplete: 200 coins paid, totalcoins " + std::to_string(coinsNow));
  // Paid apart, so the level's own pay reads the same in the log and on the panel.
  const bool bonusOn = GameSettings::Read(*this).headShotBonus;
  if (const int bonus = ShotScore::HeadShotBonus(totalHeadShot); bonusOn && bonus > 0) {
    coinsNow = Prefs::AddInt(*this, PrefsKeys::totalcoins, bonus);
    Log::Line("LevelComplete: head-shot bonus " + std::to_string(bonus) +
              " coins paid, totalcoins " + std::to_string(coinsNow));
  }

  const int n = LevelNumber();
  if (UIController* hud = Hud()) {
    const int prize = PrizeGun(n);
    if (prize != 0 && Prefs::GetInt(*this, PrefsKeys::guns(prize), 0) == 0)
      hud->ShowUnlockedGun();
    else
      hud->ShowLevelComplete();
  }

  // The jungle and safari list bounds every mode: its last level unlocks nothing.
  if (n <= static_cast<int>(levelManager.size()) - 1) {
    Log::Line("levelIncre");
    // The stored number only ever rises: completing level 5 while 5 is stored writes 6, and
    // replaying level 3 afterwards leaves the 6 in place.
    if (const char* key = UnlockKey(mode()))
      if (n >= Prefs::GetInt(*this, key, 1)) Prefs::SetInt(*this, key, n + 1);
  }

  if (coins) coins->SetText(std::to_string(coinsNow));
  if (mode() != LevelType::FreeRoamMode) LogProgression("Completed");
}

// OnFrame and Die hand the HUD the reason before they start this, so it is there when the panel
// opens.
platform::Sequence GameManager::LevelFailed(float delay) {
  co_await platform::Wait(delay);
  if (!Settle()) co_return;
  if (UIController* hud = Hud()) hud->ShowLevelFailed();
  if (mode() != LevelType::FreeRoamMode) LogProgression("Failed");
}

void GameManager::OnFrame() {
  if (!timerEnabled || mode() != LevelType::ChallangeMode) return;
  // Scaled time once more by the scale: the clock crawls under the bullet camera's slow motion.
  gameplayTimer -= time().DeltaTime() * time().TimeScale();
  if (gameplayTimer < 0.01f) {
    // Cleared before the loss is started, so the frames that follow do not start it again.
    timerEnabled = false;
    if (UIController* hud = Hud()) hud->FailedBecause(kTimeUp);
    StartSequence("LevelFailed", 1.0f);
  }
}

void GameManager::PlayerIsHit() {
  AnimationEventCaller* attacker = animEventCaller.get();
  if (!attacker) return;
  // If the count starts at 0 and each increment adds one, the first bite takes it to 1 and only
  // hurts. The second passes this test as well, takes it to 2 and goes on to Die below, because
  // the count is read again there.
  if (attacker->hitCount <= 1) {
    PlayerHitSound();
    PlayerHitImage();
    attacker->HitcountIncrement();
    StartSequence(ReverseAnimationTrigger(), "ReverseAnimationTrigger");
  }
  if (attacker->hitCount > 1) Die();
}

// The HUD gets the reason at once, while the sound and the settling of the loss both follow a
// second later.
void GameManager::Die() {
  if (UIController* hud = Hud()) hud->FailedBecause(kBitten);
  Invoke("PlayerDieSound", 1.0f);
  StartSequence("LevelFailed", 1.0f);
}

void GameManager::PlayerDieSound() {
  if (playerDie) playerDie->Play();
}

platform::Sequence GameManager::ReverseAnimationTrigger() {
  co_await platform::Wait(0.02f);
  reverseAnimIsRunning = true;
  // Looked up after the wait, since the attacker may have gone in the meantime. The running flag
  // is set even when there is no animator to play the retreat.
  platform::Animator* animator = animEventCaller ? animEventCaller->animator.get() : nullptr;
  if (!animator) co_return;
  animator->speed = 0.3f;
  animator->Play("R_AttackMidAir");
  animator->SetTrigger("ReverseTrigger");
}

// The argument is ignored: this handler sets the flag and SetReverseAnimToFalse clears it, each
// returning the value it stored.
bool GameManager::ReverseAnimIsRunning(bool /*flag*/) {
  reverseAnimIsRunning = true;
  return true;
}

bool GameManager::SetReverseAnimToFalse(bool /*flag*/) {
  reverseAnimIsRunning = false;
  return false;
}

platform::Sequence GameManager::endingShaska() {
  co_await platform::Wait(3.0f);
  SetActive(endingshaska, true);
  // Started as a sequence of its own, so its waits run while the prisoner walks instead of holding
  // up the steps below.
  StartSequence("LevelComplete", 2.0f);
  if (prison) {
    if (auto* animator = prison->GetComponent<platform::Animator>()) animator->Play("Walk");
    if (auto* walker = prison->GetComponent<guidance>()) walker->SetEnabled(true);
  }
  // The HUD and the player leave the stage while the ending plays.
  if (SceneObject* hud = scene().Find("InGameUI")) hud->SetActive(false);
  if (SceneObject* body = scene().Find("Player")) body->SetActive(false);
}

platform::Sequence GameManager::SetSlowBullet() {
  slowBullet = true;
  co_await platform::Wait(3.0f);
  slowBullet = false;
}

void GameManager::ApplyDammage() {
  if (!painFadeObj) return;
  SceneObject* pain = scene().Instantiate(*painFadeObj);
  // The template waits inactive in the scene; its copy is the one that shows.
  pain->SetActive(true);
  if (auto* source = pain->GetComponent<platform::AudioSource>()) source->Play();
}

void GameManager::Victory() {
  SetActive(victoryObj, true);
}

// The sound source sits on the victory object but is played with the star, which LevelComplete
// shows 1.5 seconds after that object.
void GameManager::VictorStar() {
  SetActive(victoryStarObj, true);
  if (victoryObj)
    if (auto* source = victoryObj->GetComponent<platform::AudioSource>()) source->Play();
}

platform::Sequence GameManager::VictoryFalse() {
  co_await platform::Wait(2.0f);
  SetActive(victoryObj, false);
  SetActive(victoryStarObj, false);
}

void GameManager::unfreez() {
  if (!archer) return;
  if (auto* body = archer->GetComponent<platform::Rigidbody>()) {
    // The assignment replaces the whole mask, so the Y position is the only thing left frozen.
    // ApplySettings comes after it in order to work from the new value.
    body->constraints = platform::kFreezePositionY;
    body->ApplySettings();
  }
}

void GameManager::ScopeZoomPlay() {
  if (scopeZoom) scopeZoom->Play();
}

void GameManager::PlayerHitSound() {
  if (playerHit) playerHit->Play();
}

void GameManager::PlayerHitImage() {
  // ToggleTween is called on the class, so the flash depends on its own tween element and not on a
  // HUD instance.
  if (hitFlashTween) UIController::ToggleTween(&hitFlashTween->object());
}
