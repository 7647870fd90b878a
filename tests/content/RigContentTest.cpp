// The player's rig of the two gameplay scenes and the bullet camera: the rig is wired, shots
// from it win the first hunts, and the bullet camera rides with a shot and gives the view
// back.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/ScenesFixture.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/kits/BulletTime.h"
#include "platform/render/Camera.h"
#include "support/RunFor.h"
#include "weapon/AP_BulletFollowPreset2_zelmar.h"
#include "weapon/AP_BulletFollowPreset_zelmar.h"
#include "weapon/AS_Bullet.h"
#include "weapon/FPSInputController.h"

namespace {

using namespace scenes;

// Checks the rig of the first scene in two steps: nearly everything is read from the scene as
// loaded, before any frame has run, and one frame at the end proves what is only joined up at run
// time. ASSERT guards each pointer or list that later lines read through, so a broken link ends
// the test there, while EXPECT lets the other findings be reported together.
TEST(GameplayScenesTest, PlayerRigIsWired) {
  LoadedScene loaded(kScenes[0].file, GameManager::LevelType::JungleMode);
  ASSERT_TRUE(loaded.loaded) << loaded.error;
  platform::Scene& scene = loaded.scene();
  ASSERT_NE(loaded.gm, nullptr);
  SceneObject* player = loaded.gm->player.get();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player, scene.Find("Player"));
  EXPECT_TRUE(player->CompareTag("Player"));
  EXPECT_NE(player->GetComponent<platform::CharacterController>(), nullptr);
  EXPECT_NE(player->GetComponent<FPSInputController>(), nullptr);

  auto* view = player->GetComponent<platform::FPSController>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->viewCamera);
  SceneObject& eye = view->viewCamera->object();
  EXPECT_EQ(eye.name(), "Main Camera");
  EXPECT_TRUE(eye.CompareTag("MainCamera"));
  // The eye must hang directly from the player, not from some deeper node, so that it moves and
  // turns with the player.
  EXPECT_EQ(eye.transform().parent(), &player->transform());
  EXPECT_NE(eye.GetComponent<platform::AudioListener>(), nullptr);

  auto* holder = player->GetComponent<platform::WeaponHolder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->camera.get(), view->viewCamera.get());
  Gun* gun = scene.FindObjectOfType<Gun>();
  ASSERT_NE(gun, nullptr);
  // Exactly one weapon is expected, which also makes the read of index 0 on the next line valid.
  ASSERT_EQ(holder->weapons.size(), 1u);
  EXPECT_EQ(holder->weapons[0].get(), gun);
  EXPECT_TRUE(IsBelow(gun->object(), *player));

  // The weapon camera draws the rifle and nothing else; the view draws all but the rifle.
  ASSERT_TRUE(view->weaponCamera);
  EXPECT_NE(view->weaponCamera.get(), view->viewCamera.get());
  // Layer masks hold one bit per layer: a rifle on layer 8 gives 1 << 8 = 256. The weapon camera's
  // mask must equal that single bit and the view's mask must lack it, so the rifle is drawn once.
  const uint32_t rifleLayer = 1u << gun->object().layer();
  EXPECT_NE(gun->object().layer(), 0);
  EXPECT_EQ(view->weaponCamera->layerMask(), rifleLayer);
  EXPECT_EQ(view->viewCamera->layerMask() & rifleLayer, 0u);
  // The weapon camera comes after the view and does not clear the color, so the rifle is laid over
  // the finished picture of the scene.
  EXPECT_GT(view->weaponCamera->depth, view->viewCamera->depth);
  EXPECT_FALSE(view->weaponCamera->clearColor);
  // The visit takes in the rifle's root and everything under it. A part left on another layer
  // would drop out of the weapon camera's mask.
  ForEachBelow(gun->object(), [&](SceneObject& part) {
    EXPECT_EQ(part.layer(), gun->object().layer()) << part.Path();
  });

  // The rifle.
  EXPECT_EQ(gun->NormalCamera.get(), view->viewCamera.get());
  EXPECT_EQ(gun->rayCastOrigin.get(), &eye);
  ASSERT_GE(gun->ZoomFOVLists.size(), 2u);
  // Read from back to front the list must rise: steps of 40, 20, 10 are seen as 10, 20, 40 and
  // pass.
  EXPECT_TRUE(std::is_sorted(gun->ZoomFOVLists.rbegin(), gun->ZoomFOVLists.rend()))
      << "each zoom step narrows the view";
  // The first step is the widest, so if it is narrower than the unzoomed view, all later steps are
  // too.
  EXPECT_LT(gun->ZoomFOVLists.front(), view->viewCamera->fieldOfView);
  for (const auto* sound : {&gun->SoundGunFire, &gun->SoundBoltStart, &gun->SoundBoltEnd,
                            &gun->SoundReloadStart, &gun->SoundReloadEnd})
    EXPECT_TRUE(*sound);
  EXPECT_TRUE(gun->CrosshairImg && gun->CrosshairZoom);
  EXPECT_NE(gun->GetComponent<platform::AudioSource>(), nullptr);
  auto* poses = gun->GetComponent<platform::Animation>();
  ASSERT_NE(poses, nullptr);
  // The rifle stores its poses as names, so a renamed clip breaks the link without any load error;
  // the failing name is printed.
  for (const std::string* pose :
       {&gun->IdlePose, &gun->ShootPose, &gun->ReloadPose, &gun->BoltPose})
    EXPECT_TRUE(poses->GetClip(*pose)) << *pose;
  ASSERT_TRUE(loaded.ui && loaded.ui->ScopeZoomSlider);
  // The slider's value is an index into the zoom steps, counted from 0: three steps need a maximum
  // of 2.
  EXPECT_EQ(loaded.ui->ScopeZoomSlider->maxValue, static_cast<float>(gun->ZoomFOVLists.size() - 1))
      << "the zoom slider ends at the last zoom step";

  // The bullet: a body that flies straight, struck by nothing of its own kind or of the
  // player's, in a template that waits switched off.
  ASSERT_TRUE(gun->Bullets);
  EXPECT_FALSE(gun->Bullets->activeInHierarchy());
  auto* bullet = gun->Bullets->GetComponent<AS_Bullet>();
  ASSERT_NE(bullet, nullptr);
  auto* flight = gun->Bullets->GetComponent<platform::Rigidbody>();
  ASSERT_NE(flight, nullptr);
  EXPECT_FALSE(flight->useGravity);
  EXPECT_FALSE(gun->Bullets->CompareTag(SceneObject::kUntagged)) << "it would pass the ground";
  EXPECT_FALSE(gun->Bullets->CompareTag(kZoneTag));
  // The shot starts out from the player's own rig, so the player's tag has to be on the bullet's
  // ignore list.
  EXPECT_NE(std::find(bullet->IgnoreTag.begin(), bullet->IgnoreTag.end(), "Player"),
            bullet->IgnoreTag.end());

  ASSERT_TRUE(gun->Shell);
  EXPECT_FALSE(gun->Shell->activeInHierarchy());
  EXPECT_NE(gun->Shell->GetComponent<platform::Rigidbody>(), nullptr);
  auto* shellShape = gun->Shell->GetComponent<platform::BoxCollider>();
  ASSERT_NE(shellShape, nullptr);
  // Testing the largest side bounds all three at once.
  EXPECT_LT(std::max({shellShape->size.x, shellShape->size.y, shellShape->size.z}), 0.1f);
  // Despite its name, this mask holds the layers a bullet does strike: a clear bit means the
  // bullet passes through.
  EXPECT_EQ(AS_Bullet::ignoreWalkThru & (1u << gun->Shell->layer()), 0u)
      << "bullets would strike the cases";
  ASSERT_TRUE(gun->ShellSpawn);
  EXPECT_TRUE(IsBelow(*gun->ShellSpawn, gun->object()));

  // Bullets and the rifle's rays pass through the player's body and its bite volume.
  auto* body = player->GetComponent<platform::CharacterController>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(AS_Bullet::ignoreWalkThru & (1u << player->layer()), 0u);
  // The rifle's rays use a mask apart from the bullet's, so the player's layer has to be absent
  // from both.
  EXPECT_EQ(platform::kDefaultRaycastLayers & (1u << player->layer()), 0u);
  SceneObject* checker = nullptr;
  // The match is by part of the name, and if several objects match, the last one visited is kept.
  ForEachBelow(*player, [&](SceneObject& o) {
    if (o.name().find("PlayerHitChecker") != std::string::npos) checker = &o;
  });
  ASSERT_NE(checker, nullptr);
  auto* bite = checker->GetComponent<platform::Collider>();
  ASSERT_NE(bite, nullptr);
  EXPECT_TRUE(bite->isTrigger);
  EXPECT_TRUE(checker->CompareTag("Player"));
  EXPECT_EQ(AS_Bullet::ignoreWalkThru & (1u << checker->layer()), 0u);

  // The scope's open and close animation.
  SceneObject* gunView = scene.Find("GunView");
  ASSERT_NE(gunView, nullptr);
  auto* scope = gunView->GetComponent<platform::Animator>();
  ASSERT_NE(scope, nullptr);
  // States are looked up by name, so these spellings must match the scene file.
  EXPECT_TRUE(scope->HasState("ScopeOpen"));
  EXPECT_TRUE(scope->HasState("ScopeClose"));

  // After the first frame the HUD holds the rifle through the rig.
  loaded.engine.RunFrame();
  EXPECT_EQ(holder->current(), gun);
  EXPECT_TRUE(gun->Active);
  ASSERT_TRUE(loaded.ui->fpsinput);
  EXPECT_EQ(loaded.ui->fpsinput->gunHanddle.get(), holder);
}

// Plays a level of `mode` as a rifleman would: the objective closed, each target aimed at in
// turn through `zone` and shot with the fire button, waiting for the bolt between shots, until
// every target is down or `maxSeconds` of play have passed.
void HuntLevel(LoadedScene& loaded, const char* zone, float maxSeconds) {
  // An ASSERT that fails in this helper only returns from the helper; the caller goes on and its
  // own kill count check then fails as well.
  platform::Engine& engine = loaded.engine;
  loaded.Start();
  auto* view = loaded.gm->player->GetComponent<platform::FPSController>();
  ASSERT_NE(view, nullptr);
  Gun* gun = loaded.scene().FindObjectOfType<Gun>();
  ASSERT_NE(gun, nullptr);
  // At 60 turns a second, 30 seconds gives 1800 turns. A turn that fires runs a second frame but
  // still counts as one.
  const int frames = static_cast<int>(maxSeconds * 60);
  // EnemiesLeft serves as the level's total and does not fall with each kill, so the hunt is over
  // when EnemiesKilled reaches it.
  for (int f = 0; f < frames && loaded.gm->EnemiesKilled < loaded.gm->EnemiesLeft; ++f) {
    engine.RunFrame();
    if (gun->gunState != Gun::kReady || gun->AmmoIn < 1) continue;
    // The nearest live target: its zones still tagged.
    SceneObject* aim = nullptr;
    float best = 1e9f;
    for (SceneObject* a : loaded.scene().FindObjectsWithTag(kAnimalTag)) {
      Transform* t = a->transform().Find(zone);
      // The zone may sit directly under the target or one step down: "Head" is tried first, then
      // "Body/Head".
      if (!t) t = a->transform().Find(std::string("Body/") + zone);
      // A target without the zone, or whose zone has lost its tag, is passed over, so no shot goes
      // to one already down.
      if (!t || !t->object().CompareTag(kZoneTag)) continue;
      const float d = Vec3::Distance(t->position(), loaded.gm->player->transform().position());
      if (d < best) {
        best = d;
        aim = &t->object();
      }
    }
    if (!aim) continue;
    view->LookAt(aim->transform().position());
    // One frame runs with the new aim before the button is pressed, so the shot leaves along the
    // turned view.
    engine.RunFrame();
    platform::Button* fire = platform::Button::FindByName(loaded.scene(), "Fire");
    ASSERT_NE(fire, nullptr);
    ASSERT_TRUE(fire->Click());
  }
}

// Plays four hunts, two scenes in two modes, each in a freshly loaded engine so no kills or
// ammunition carry over. The pro hunt aims at heads because every kill there must also count as a
// head shot.
TEST(GameplayScenesTest, ShotsFromTheRigWinTheFirstHunts) {
  struct Case {
    GameManager::LevelType mode;
    const char* zone;
  };
  for (const SceneCase& c : kScenes) {
    for (const Case& k : {Case{GameManager::LevelType::JungleMode, "Body"},
                          Case{GameManager::LevelType::ProMode, "Head"}}) {
      SCOPED_TRACE(std::string(c.file) + (k.mode == GameManager::LevelType::ProMode ? " pro" : ""));
      LoadedScene loaded(c.file, k.mode);
      ASSERT_TRUE(loaded.loaded) << loaded.error;
      ASSERT_NE(loaded.gm, nullptr);
      HuntLevel(loaded, k.zone, 30);
      // Without this, a level with no targets would pass the next check as 0 == 0.
      EXPECT_GT(loaded.gm->EnemiesLeft, 0);
      EXPECT_EQ(loaded.gm->EnemiesKilled, loaded.gm->EnemiesLeft);
      if (k.mode == GameManager::LevelType::ProMode) {
        EXPECT_EQ(loaded.gm->totalHeadShot, loaded.gm->EnemiesLeft);
      }
      // The outcome runs its course to the panel: the won rifle of level 1 first.
      support::RunFor(loaded.engine, 11);
      EXPECT_TRUE(loaded.ui->gunUnlockedPanel->activeInHierarchy());
      EXPECT_FALSE(loaded.ui->LevelFailedP->activeInHierarchy());
    }
  }
}

// Checks the bullet camera at rest first, then fires one real shot and follows the handover: view
// on, animal killed, view off, time back to normal. Each wait has a limit, so a stage that never
// comes fails instead of hanging.
TEST(GameplayScenesTest, TheBulletCameraRidesWithAShotAndGivesTheViewBack) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    LoadedScene loaded(c.file, GameManager::LevelType::JungleMode);
    ASSERT_TRUE(loaded.loaded) << loaded.error;
    platform::Scene& scene = loaded.scene();
    UIController* ui = loaded.ui;
    GameManager* gm = loaded.gm;
    ASSERT_TRUE(ui && gm);

    SceneObject* rig = scene.Find("BulletTimeCamera");
    ASSERT_NE(rig, nullptr);
    // The object stays active while its camera and listener are switched off, so the rig is
    // present in the scene without taking over picture or sound.
    EXPECT_TRUE(rig->activeSelf());
    auto* cam = rig->GetComponent<platform::BulletTimeCamera>();
    ASSERT_NE(cam, nullptr);
    auto* view = rig->GetComponent<platform::Camera>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->enabled());
    EXPECT_GT(view->nearClip, 0.0f);
    EXPECT_LE(view->nearClip, 0.1f);
    auto* listener = rig->GetComponent<platform::AudioListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_FALSE(listener->enabled());
    auto* eyes = gm->player->GetComponent<platform::FPSController>();
    ASSERT_NE(eyes, nullptr);
    // Its depth must exceed that of every camera under the player, the weapon camera included, or
    // one of them could cover the bullet view.
    for (auto* other : gm->player->GetComponentsInChildren<platform::Camera>(true))
      EXPECT_GT(view->depth, other->depth) << other->object().Path();
    Gun* gun = scene.FindObjectOfType<Gun>();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(view->layerMask() & (1u << gun->object().layer()), 0u)
        << "the bullet view would draw the rifle at the hunter's eye";

    EXPECT_EQ(cam->presetIndex, -1);
    EXPECT_GT(cam->trailingDistance, 0.0f);
    EXPECT_GT(cam->damping, 0.0f);
    EXPECT_LE(cam->damping, 1.0f);
    EXPECT_TRUE(cam->avoidCollisions);
    std::set<std::string> kinds;
    for (const auto& p : cam->presets) {
      ASSERT_TRUE(p);
      // Each preset has to point back at the very camera that lists it.
      EXPECT_EQ(p->bulletTimeCamera.get(), cam);
      kinds.insert(p->Type().name);
    }
    // A set drops repeats, so several presets of one type are fine, but both types must occur and
    // no third may.
    EXPECT_EQ(kinds, (std::set<std::string>{"AP_BulletFollowPreset_zelmar",
                                            "AP_BulletFollowPreset2_zelmar"}));
    ASSERT_TRUE(cam->endOfLevelPreset);
    EXPECT_EQ(cam->endOfLevelPreset->bulletTimeCamera.get(), cam);
    // The end of level preset is kept out of the ordinary list.
    for (const auto& p : cam->presets) EXPECT_NE(p.get(), cam->endOfLevelPreset.get());
    for (auto* tunable : rig->GetComponentsInChildren<AP_BulletFollowPreset_zelmar>(true)) {
      for (const auto* v : {&tunable->firstDetectedValues, &tunable->targetDetectedValues}) {
        // The scale lies strictly between 0 and 1: time slows but never stops, which would keep
        // the shot from arriving.
        EXPECT_GT(v->timeScale, 0.0f);
        EXPECT_LT(v->timeScale, 1.0f);
        EXPECT_GT(v->duration, 0.0f);
        EXPECT_GT(v->fov, 5.0f);
        EXPECT_LT(v->fov, 90.0f);
      }
    }
    std::set<const SceneObject*> hidden;
    for (const auto& h : cam->hideDuringView) hidden.insert(h.get());
    // Comparing sets of pointers ignores order, yet fails on a missing, extra or empty entry.
    EXPECT_EQ(hidden, (std::set<const SceneObject*>{ui->OnFootUI.get(), ui->InGameUI.get(),
                                                    ui->enemyRadar.get()}));

    // The rifle finds it, and a shot at the first hunt's animal brings it on in slow motion.
    loaded.Start();
    EXPECT_EQ(gun->cam.get(), rig);
    // at(0) throws when the level has no targets, so the test fails there instead of reading past
    // the end.
    SceneObject* animal = TargetsUnder(*gm->levelManager.front().levelToOpen).at(0);
    ASSERT_TRUE(ShootAt(loaded, *BodyZone(*animal)));
    ASSERT_TRUE(loaded.RunUntil([&] { return view->enabled(); }, 1)) << "no bullet view";
    EXPECT_LT(loaded.engine.time().TimeScale(), 0.5f);
    // The hunter's own camera goes off while the bullet view is on; the same pair is checked in
    // reverse after the flight.
    EXPECT_FALSE(eyes->viewCamera->enabled());
    EXPECT_FALSE(ui->InGameUI->activeSelf());
    EXPECT_TRUE(listener->enabled());
    // RunUntil counts frames, not scaled time, so 10 seconds is about 600 frames however slow the
    // motion is.
    ASSERT_TRUE(loaded.RunUntil([&] { return gm->EnemiesKilled == 1; }, 10));
    ASSERT_TRUE(loaded.RunUntil([&] { return !view->enabled(); }, 10))
        << "the view is not given back";
    EXPECT_TRUE(eyes->viewCamera->enabled());
    EXPECT_TRUE(ui->InGameUI->activeSelf());
    EXPECT_FALSE(listener->enabled());
    // Normal speed gets its own wait, since it need not return in the same frame as the view. It
    // must be exactly 1, the value ShootAt also requires before it fires again.
    EXPECT_TRUE(loaded.RunUntil([&] { return loaded.engine.time().TimeScale() == 1.0f; }, 5));
  }
}

}  // namespace
