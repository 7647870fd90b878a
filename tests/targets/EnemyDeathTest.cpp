// What a hit on an animal's zone means: kills by zone kind and play mode, attacking dinosaurs
// that need two hits, free-roam replacements, the carcass tidied away, "Usable" bodies that wear
// a zone down, and the attacker's bite through the player's hit volume.

#include "targets/EnemyDeath.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/CounterIncrement.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Text.h"
#include "support/RunFor.h"
#include "targets/AnimationEventCaller.h"
#include "targets/AttackerMove.h"
#include "targets/PlayAnimationScript.h"
#include "targets/animalMove.h"
#include "targets/carmove.h"
#include "weapon/Hit_Normal.h"

namespace {

using platform::Component;
using platform::SceneObject;
using platform::Vec3;
using support::RunFor;
using Mode = GameManager::LevelType;

// The defaults describe a body zone that counts as a kill. Rows fill the fields by position, so
// their order matters: {"Skull", true, true} is a counted head zone, and {"Body", true, false,
// true} is a counted body zone that fails the level.
struct ZoneSetup {
  std::string name = "Body";
  bool scoreadd = true;
  bool headshot = false;
  bool failedcall = false;
};

struct Rig {
  SceneObject* root = nullptr;
  // In the order of the set-ups passed to Animal(). The pointers dangle once a carcass has been
  // tidied away.
  std::vector<EnemyDeath*> zones;
  // Uses at(), so a wrong index throws instead of reading past the end.
  EnemyDeath& zone(size_t i = 0) const { return *zones.at(i); }
};

// There is no SetUp() here: a test first calls Begin() with its mode, and scene is null until
// then. It then adds the animals and calls Finish(), which starts the level. An animal or
// component meant to take part in the level's set-up has to be made between those two calls.
class EnemyDeathTest : public ::testing::Test {
 protected:
  void TearDown() override { MainMenuController::modeType = 0; }

  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }

  // The gameplay scene's level manager and HUD, as a loaded file would make them.
  void Begin(Mode mode) {
    // The mode goes in before any object is made, so whatever reads it while the level is being
    // set up sees the mode of this test.
    MainMenuController::modeType = static_cast<int>(mode);
    scene = &engine.NewScene("Gameplay", 1);
    scene->BeginLoading();
    SceneObject* hud = Make("HUD");
    ui = hud->AddComponent<UIController>();
    ui->headHitHint = headHint = Make("HeadShotHint", hud, false);
    ui->noScopeHint = noScopeHint = Make("NoScopeHint", hud, false);
    gm = Make("GameManager")->AddComponent<GameManager>();
    gm->enemydefeat = kills = Make("Kills", hud)->AddComponent<platform::Text>();
    gm->headshottext = Make("HeadShotText", hud, false)->AddComponent<platform::Text>();
  }

  // Objects switched on by the level set-up start in the frame after it.
  void Finish() {
    scene->FinishLoading();
    engine.RunFrames(2);
  }

  // An animal: a root tagged "Animals" with a death clip, a cry, and one child per zone.
  Rig Animal(const std::string& name, std::vector<ZoneSetup> zones, Vec3 at = {0, 0, 30},
             SceneObject* parent = nullptr) {
    Rig rig;
    rig.root = Make(name, parent);
    // The root's tag is the plural "Animals", which the level's goal counts, while each zone below
    // carries the singular "Animal". The two are not interchangeable: a test that takes the root's
    // tag away lowers the goal.
    rig.root->SetTag("Animals");
    rig.root->transform().SetPosition(at);
    auto* clips = rig.root->AddComponent<platform::Animation>();
    // Nothing plays by itself, so a clip found playing later was started by the hit.
    clips->playAutomatically = false;
    clips->clips = {
        std::make_shared<platform::AnimationClip>("die", 1.0f, platform::WrapMode::kOnce),
        std::make_shared<platform::AnimationClip>("getHit", 0.5f, platform::WrapMode::kOnce)};
    rig.root->AddComponent<platform::AudioSource>()->clip =
        platform::AssetLibrary::Get<platform::AudioClip>("deer cry");
    float y = 0;
    for (const ZoneSetup& setup : zones) {
      SceneObject* zone = Make(setup.name, rig.root);
      zone->SetTag("Animal");
      zone->transform().SetLocalPosition({0, y, 0});
      // Zones are stacked 1.5 units apart, the first at the root's own height, so that they do not
      // share one spot.
      y += 1.5f;
      auto* box = zone->AddComponent<platform::BoxCollider>();
      box->isTrigger = true;
      zone->AddComponent<Hit_Normal>();
      auto* death = zone->AddComponent<EnemyDeath>();
      death->parentobject = rig.root;
      death->deathanim = "die";
      death->scoreadd = setup.scoreadd;
      // A false here does not settle the matter. The set-up also goes by the zone's name, so
      // "Neck" or "Headcollider" ends up as a head zone with this flag left off.
      death->headshot = setup.headshot;
      death->failedcall = setup.failedcall;
      rig.zones.push_back(death);
    }
    return rig;
  }

  // Sets the enabled state explicitly, so a test can hand over a component that is switched off
  // and watch whether the code under test turns it on.
  template <class T>
  T* Give(SceneObject* object, bool enabled = true) {
    T* c = object->AddComponent<T>();
    c->SetEnabled(enabled);
    return c;
  }

  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;
  SceneObject* headHint = nullptr;
  SceneObject* noScopeHint = nullptr;
  platform::Text* kills = nullptr;
};

// ---- Kills by zone kind and mode ----

struct KillCase {
  // One hit on one zone. The mode, the root's name and the zone are the input, and the last four
  // fields are the expected outcome. killed is what the goal counts and not whether the animal
  // dies: each row ends with the zone dead, also where killed is 0.
  const char* label;
  Mode mode;
  const char* rootName;
  ZoneSetup zone;
  int killed;
  int headShots;
  bool failed;
  bool killSound;
};

void PrintTo(const KillCase& c, std::ostream* os) {
  *os << c.label;
}

class KillByZone : public EnemyDeathTest, public ::testing::WithParamInterface<KillCase> {};

// The bystander keeps the goal at two, so a single kill can never complete the level and the
// "LevelComplete" check holds for each row.
TEST_P(KillByZone, CountsReportsAndFails) {
  const KillCase& c = GetParam();
  Begin(c.mode);
  Rig target = Animal(c.rootName, {c.zone});
  Animal("Bystander", {ZoneSetup{}}, {20, 0, 30});
  Finish();
  ASSERT_EQ(gm->EnemiesLeft, 2);

  target.zone().death_enemy();

  EXPECT_EQ(gm->EnemiesKilled, c.killed);
  EXPECT_EQ(gm->totalHeadShot, c.headShots);
  EXPECT_EQ(headHint->activeSelf(), c.headShots > 0);
  // A body shot taken without the scope earns the no-scope hint and the radio's kill line.
  EXPECT_EQ(noScopeHint->activeSelf(), c.headShots == 0);
  EXPECT_EQ(ui->IsSequenceRunning("PlayKillSound"), c.killSound);
  EXPECT_EQ(gm->IsSequenceRunning("LevelFailed"), c.failed);
  EXPECT_EQ(gm->headshottext->object().activeSelf(), c.failed);
  // The reason is stored at the moment of the hit, well before the failed panel shows it.
  EXPECT_EQ(ui->failureReason, c.failed ? "That was a body shot: head shots only!" : "");
  EXPECT_EQ(kills->text, c.killed > 0 ? "1 / 2" : "0 / 2");
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));
  EXPECT_TRUE(target.zone().isdead);
}

// The first rows reach a head shot by name or by flag. In pro mode a failing body zone ends the
// level and is not counted. The pterosaur's wing has scoreadd off and failedcall on, yet in pro
// mode it counts as a head shot and does not fail. In jungle mode the same root gives no such
// credit and the wing stays an uncounted body shot.
INSTANTIATE_TEST_SUITE_P(
    Zones, KillByZone,
    ::testing::Values(
        KillCase{"BodyShot", Mode::JungleMode, "Deer", {"Body"}, 1, 0, false, true},
        KillCase{"NeckIsAHeadZone", Mode::JungleMode, "Deer", {"Neck"}, 1, 1, false, false},
        KillCase{"HeadByName", Mode::SafariMode, "Deer", {"DeerHead_L"}, 1, 1, false, false},
        KillCase{"HeadByFlag", Mode::JungleMode, "Deer", {"Skull", true, true}, 1, 1, false, false},
        KillCase{"ProModeBodyShotFails",
                 Mode::ProMode,
                 "Deer",
                 {"Body", true, false, true},
                 0,
                 0,
                 true,
                 true},
        KillCase{"PterosaurCountsAsHead",
                 Mode::ProMode,
                 "PteroAnims_2",
                 {"Wing", false, false, true},
                 1,
                 1,
                 false,
                 false},
        KillCase{"PterosaurRuleOnlyInProMode",
                 Mode::JungleMode,
                 "PteroAnims_2",
                 {"Wing", false},
                 0,
                 0,
                 false,
                 true}),
    [](const auto& info) { return std::string(info.param.label); });

// Of the three animals only two belong to the goal. The decoy dies first and must leave the
// counter alone, so the first real kill reads "1 / 2" and the second completes the level.
TEST_F(EnemyDeathTest, TheCountedKillThatReachesTheTargetCompletesTheLevel) {
  Begin(Mode::JungleMode);
  Rig first = Animal("Deer", {ZoneSetup{}});
  Rig second = Animal("Boar", {ZoneSetup{}}, {10, 0, 30});
  // A zone that does not count, on an animal the goal does not count either.
  Rig decoy = Animal("Bird", {ZoneSetup{"Body", false}}, {-10, 0, 30});
  // Has to happen before Finish(), because the goal is counted during the set-up. Afterwards the
  // expected count would be three.
  decoy.root->SetTag("Untagged");
  Finish();
  ASSERT_EQ(gm->EnemiesLeft, 2);

  decoy.zone().death_enemy();
  first.zone().death_enemy();
  EXPECT_EQ(kills->text, "1 / 2");
  EXPECT_FALSE(gm->IsSequenceRunning("LevelComplete"));

  second.zone().death_enemy();
  EXPECT_EQ(gm->EnemiesKilled, 2);
  EXPECT_EQ(kills->text, "2 / 2");
  EXPECT_TRUE(gm->IsSequenceRunning("LevelComplete"));
  // The victory banner goes up three seconds after the last kill.
  gm->victoryObj = Make("Victory", nullptr, false);
  RunFor(engine, 2.9);
  EXPECT_FALSE(gm->victoryObj->activeSelf());
  RunFor(engine, 0.2);
  EXPECT_TRUE(gm->victoryObj->activeSelf());
}

TEST_F(EnemyDeathTest, AKillThroughAFailingZoneShowsTheFailedPanelTwoSecondsLater) {
  Begin(Mode::ProMode);
  Rig deer = Animal("Deer", {ZoneSetup{"Body", true, false, true}});
  ui->LevelFailedP = Make("LevelFailedP", nullptr, false);
  // The reason's text is a child of the panel, so it comes into view together with it.
  ui->failedReasonText = Make("Reason", ui->LevelFailedP.get())->AddComponent<platform::Text>();
  Finish();

  deer.zone().death_enemy();
  // The waits bracket the panel: still hidden 1.9 seconds after the hit, shown by 2.1.
  RunFor(engine, 1.9);
  EXPECT_FALSE(ui->LevelFailedP->activeSelf());
  RunFor(engine, 0.2);
  EXPECT_TRUE(ui->LevelFailedP->activeSelf());
  EXPECT_EQ(ui->failedReasonText->text, "That was a body shot: head shots only!");
}

// ---- The death and the carcass ----

TEST_F(EnemyDeathTest, KillPlaysTheDeathStopsTheAnimalAndTidiesItAway) {
  Begin(Mode::JungleMode);
  Rig deer = Animal("Deer", {ZoneSetup{"Body"}, ZoneSetup{"Head", false}});
  // The doe has two roles: she is the partner the herd script warns, and as a second animal she
  // keeps the deer's death from completing the level.
  Rig doe = Animal("Doe", {ZoneSetup{}}, {20, 0, 30});
  SceneObject* arrow = Make("RadarArrow", deer.root);
  auto* runner = Give<carmove>(deer.root);
  auto* walker = Give<animalMove>(deer.root);
  auto* herd = Give<PlayAnimationScript>(deer.root);
  // The doe is warned when the deer falls.
  auto* doeClips = doe.root->GetComponent<platform::Animation>();
  doeClips->clips.push_back(
      std::make_shared<platform::AnimationClip>("alarm", 1.0f, platform::WrapMode::kLoop));
  herd->alertPartners = {{Give<PlayAnimationScript>(doe.root), "alarm"}};
  Finish();
  // Set directly, without going through the controls, so the later check shows that the kill
  // itself cleared it.
  ui->scopeActive = true;
  platform::Ref<SceneObject> root(deer.root);

  deer.zone(0).death_enemy();

  auto* clips = deer.root->GetComponent<platform::Animation>();
  EXPECT_TRUE(clips->IsPlaying("die"));
  EXPECT_TRUE(deer.root->GetComponent<platform::AudioSource>()->isPlaying());
  EXPECT_FALSE(runner->enabled());
  EXPECT_TRUE(runner->isdead);
  EXPECT_FALSE(walker->enabled());
  EXPECT_TRUE(herd->isDeath);
  EXPECT_TRUE(doeClips->IsPlaying("alarm"));
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_EQ(deer.zone(0).damage, 0);
  // The view leaves the scope after a kill.
  EXPECT_FALSE(ui->scopeActive);
  // Both zones stop being animals at once, so a later bullet through the carcass only misses.
  for (EnemyDeath* zone : deer.zones) EXPECT_EQ(zone->object().tag(), "Untagged");

  // The carcass goes in two stages. By 1.05 seconds the EnemyDeath and Hit_Normal components are
  // gone while the root still stands, and by 3.05 seconds the root is gone too. From the first
  // stage on, deer.zones must not be used, and the root is reached through its reference.
  RunFor(engine, 1.05f);
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->GetComponentsInChildren<EnemyDeath>().empty());
  EXPECT_TRUE(root->GetComponentsInChildren<Hit_Normal>().empty());
  RunFor(engine, 2.0f);
  EXPECT_FALSE(root);
}

// The carmove sits on the truck, above the animal's root, so the kill has to look up the hierarchy
// and not just at the animal itself.
TEST_F(EnemyDeathTest, AKillStopsARunnerTheAnimalRidesOn) {
  Begin(Mode::JungleMode);
  SceneObject* truck = Make("Truck");
  auto* runner = Give<carmove>(truck);
  Rig deer = Animal("Deer", {ZoneSetup{}}, {0, 0, 30}, truck);
  Animal("Bystander", {ZoneSetup{}}, {20, 0, 30});
  Finish();

  deer.zone().death_enemy();
  EXPECT_TRUE(runner->isdead);
  EXPECT_FALSE(runner->enabled());
}

TEST_F(EnemyDeathTest, RagdollDeathLetsPhysicsTakeOverNextFrame) {
  Begin(Mode::JungleMode);
  Rig deer = Animal("Deer", {ZoneSetup{}});
  Animal("Bystander", {ZoneSetup{}}, {20, 0, 30});
  deer.zone().deathType = AnimalType::RagDoll;
  // The animal now has both kinds of animation component. Either one left running would go on
  // posing the bones against the physics, so both must be switched off.
  auto* states = deer.root->AddComponent<platform::Animator>();
  Finish();
  auto* clips = deer.root->GetComponent<platform::Animation>();

  deer.zone().death_enemy();
  // Still enabled right after the hit, off within the next two frames. The check before the frames
  // pins down that the switch is delayed.
  EXPECT_TRUE(clips->enabled());
  EXPECT_TRUE(states->enabled());
  engine.RunFrames(2);
  EXPECT_FALSE(clips->enabled());
  EXPECT_FALSE(states->enabled());
  EXPECT_FALSE(clips->IsPlaying("die"));
  EXPECT_EQ(gm->EnemiesKilled, 1);
}

// ---- Zone rules worked out at set-up ----

struct HeadBoneCase {
  const char* label;
  const char* rootName;
  const char* zoneName;
  bool followsBone;
};

void PrintTo(const HeadBoneCase& c, std::ostream* os) {
  *os << c.label;
}

class HeadBone : public EnemyDeathTest, public ::testing::WithParamInterface<HeadBoneCase> {};

// The set-up moves the zone under the head bone and keeps its world position. From then on the
// zone follows the animated head instead of the root.
TEST_P(HeadBone, HeadColliderRidesTheAnimatedHeadOfCertainSpecies) {
  const HeadBoneCase& c = GetParam();
  Begin(Mode::JungleMode);
  Rig dino = Animal(c.rootName, {ZoneSetup{c.zoneName}});
  // The head lies three levels below the root, so a search among the direct children would not
  // find it.
  SceneObject* spine = Make("spine", Make("Armature", dino.root));
  SceneObject* head = Make("head", spine);
  head->transform().SetLocalPosition({0, 2, 1});
  // Read before Finish(), because the change of parent happens during the set-up.
  const Vec3 before = dino.zone().transform().position();
  Finish();

  SceneObject& zone = dino.zone().object();
  EXPECT_EQ(zone.transform().parent() == &head->transform(), c.followsBone);
  EXPECT_TRUE(platform::Approximately(zone.transform().position(), before));
  // Raising the bone from 2 to 3 must carry an attached zone up by exactly one unit, from {0, 0,
  // 30} to {0, 1, 30}.
  head->transform().SetLocalPosition({0, 3, 1});
  if (c.followsBone) {
    EXPECT_TRUE(platform::Approximately(zone.transform().position(), before + Vec3{0, 1, 0}));
  }
}

// The last two rows set the limits. Another species keeps its zone where it was, and on the same
// Steg_Rig root "Headcollider2" stays too, so a zone name that merely begins with the right word
// does not qualify.
INSTANTIATE_TEST_SUITE_P(
    Species, HeadBone,
    ::testing::Values(HeadBoneCase{"Stegosaur", "Steg_Rig", "Headcollider", true},
                      HeadBoneCase{"Deinonychus", "Deinonychus (1)", "Headcollider", true},
                      HeadBoneCase{"OtherSpecies", "TRex", "Headcollider", false},
                      HeadBoneCase{"OtherZone", "Steg_Rig", "Headcollider2", false}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Attacking dinosaurs ----

class AttackerTest : public EnemyDeathTest {
 protected:
  // A dinosaur on a path that charges once hit: its mover waits switched off, and so does the
  // collider that comes alive with the charge.
  Rig Dinosaur(Mode mode, bool sceneCounter = false) {
    // Opens the level and finishes it, so tests call it alone and may call it again in a loop.
    // Each call also replaces charge, runner and point.
    Begin(mode);
    // The counter has to be in the scene before the level starts. Its presence alone makes the
    // zones share their hits.
    if (sceneCounter) Make("HitCounter")->AddComponent<CounterIncrement>();
    Rig dino = Animal("Raptor", {ZoneSetup{"Body"}, ZoneSetup{"Headcollider"}});
    Animal("Bystander", {ZoneSetup{}}, {20, 0, 30});
    // Handed over enabled. That it is off once Finish() has run is the work of the set-up, which
    // the first test below relies on.
    charge = Give<AttackerMove>(dino.root);
    runner = Give<carmove>(dino.root);
    point = Make("Point1", dino.root)->AddComponent<platform::SphereCollider>();
    // Both zones point at the same collider, so a hit on either one can bring it to life.
    for (EnemyDeath* zone : dino.zones) zone->Point1 = point;
    Finish();
    return dino;
  }

  AttackerMove* charge = nullptr;
  carmove* runner = nullptr;
  platform::SphereCollider* point = nullptr;
};

// The first hit is stored in the zone's counter: no kill, and the tag stays "Animal" so that the
// next hit still registers. The charge starts between 0.25 and 0.35 seconds later, together with
// the Point1 collider. The second hit sets the counter back to 0 and kills, which also stops the
// charge.
TEST_F(AttackerTest, FirstHitStartsTheChargeAndTheSecondKills) {
  Rig dino = Dinosaur(Mode::JungleMode);
  EnemyDeath& body = dino.zone(0);
  EXPECT_EQ(body.AttackPlayer().get(), charge);
  EXPECT_FALSE(charge->enabled());
  EXPECT_FALSE(point->enabled());

  body.death_enemy();
  EXPECT_EQ(body.counter, 1);
  EXPECT_EQ(gm->EnemiesKilled, 0);
  EXPECT_FALSE(body.isdead);
  EXPECT_EQ(body.object().tag(), "Animal");
  EXPECT_FALSE(runner->enabled());
  RunFor(engine, 0.25f);
  EXPECT_FALSE(charge->enabled());
  RunFor(engine, 0.1f);
  EXPECT_TRUE(charge->enabled());
  EXPECT_TRUE(point->enabled());

  body.death_enemy();
  EXPECT_EQ(body.counter, 0);
  EXPECT_TRUE(body.featureUpdate);
  EXPECT_TRUE(body.isdead);
  EXPECT_EQ(gm->EnemiesKilled, 1);
  EXPECT_FALSE(charge->enabled());
}

// The same dinosaur as above, but safari mode skips the warning hit, so the charge never starts.
TEST_F(AttackerTest, SafariKillsOnTheFirstHit) {
  Rig dino = Dinosaur(Mode::SafariMode);
  dino.zone(0).death_enemy();
  EXPECT_TRUE(dino.zone(0).isdead);
  EXPECT_EQ(gm->EnemiesKilled, 1);
  EXPECT_FALSE(charge->enabled());
}

// One hit goes to each of two zones. With counters of their own both stand at 1 and the animal
// lives. With the scene-wide counter the hit on the second zone is the second hit overall, so it
// kills and that zone's own counter stays at 0.
TEST_F(AttackerTest, ZonesCountTheirOwnHitsUnlessTheSceneCountsThem) {
  for (bool sceneCounter : {false, true}) {
    SCOPED_TRACE(sceneCounter ? "scene-wide counter" : "per-zone counters");
    Rig dino = Dinosaur(Mode::JungleMode, sceneCounter);
    dino.zone(0).death_enemy();
    dino.zone(1).death_enemy();
    EXPECT_EQ(dino.zone(0).counter, 1);
    EXPECT_EQ(dino.zone(1).counter, sceneCounter ? 0 : 1);
    EXPECT_EQ(gm->EnemiesKilled, sceneCounter ? 1 : 0);
    EXPECT_EQ(dino.zone(1).isdead, sceneCounter);
  }
}

// ---- Free roam ----

TEST_F(EnemyDeathTest, FreeRoamKillCountsAndAsksForANewAnimalWhereTheOldOneFell) {
  for (bool scoreadd : {false, true}) {
    SCOPED_TRACE(scoreadd ? "counted zone" : "uncounted zone");
    Begin(Mode::FreeRoamMode);
    gm->freeRoamAnimals = Make("FreeRoamAnimals", nullptr, false);
    // The templates' parent is switched off, so the boar under it is no living animal of the level
    // and serves just to be copied.
    SceneObject* templates = Make("Templates", nullptr, false);
    gm->Animals = {Make("Boar", templates)};
    Rig deer = Animal("Deer", {ZoneSetup{"Body", scoreadd}}, {5, 0, 40}, gm->freeRoamAnimals.get());
    Finish();
    // Read from the manager instead of written as a number, since the size of the herd is up to
    // the free-roam set-up.
    const int herd = gm->EnemiesLeft;
    ASSERT_EQ(kills->text, "0");

    deer.zone().death_enemy();
    EXPECT_EQ(gm->freeModeKilled, 1);
    // freeModeKilled rises for both kinds of zone, but the text differs: a counted zone shows the
    // kill against the herd, an uncounted one just "1".
    EXPECT_EQ(kills->text, scoreadd ? "1 / " + std::to_string(herd) : "1");
    RunFor(engine, 1.1f);
    // Boar is the one template on offer, so the newcomer's name is known in advance. It must
    // appear at {5, 0, 40}, where the deer was placed.
    platform::Transform* newcomer = gm->freeRoamAnimals->transform().Find("Boar(Clone)");
    ASSERT_NE(newcomer, nullptr);
    EXPECT_TRUE(platform::Approximately(newcomer->position(), Vec3{5, 0, 40}));
  }
}

// ---- Contacts through the zone's trigger ----

class ContactTest : public EnemyDeathTest {
 protected:
  // A kinematic body that is moved into a zone by hand.
  SceneObject* Body(const std::string& name, const std::string& tag, Vec3 at) {
    SceneObject* o = Make(name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    o->AddComponent<platform::SphereCollider>()->radius = 0.2f;
    // The zones have trigger colliders but no rigid body, so the moving object brings one.
    // Kinematic and without gravity, it stays exactly where the test puts it.
    auto* body = o->AddComponent<platform::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return o;
  }

  void MoveInto(SceneObject* body, const Component& zone) {
    body->transform().SetPosition(zone.transform().position());
    // Several frames, so that physics gets to step and report the overlap after the jump.
    engine.RunFrames(4);
  }

  int CountNamed(const std::string& name) const {
    int n = 0;
    // The comparison adds 1 or 0. Spawned effects carry the suffix "(Clone)", so the templates
    // they were copied from are not counted.
    for (SceneObject* o : scene->Objects()) n += o->name() == name;
    return n;
  }
};

// Each counted body takes two from the zone: 3 is left after the first, 1 after the second, and
// the third finds too little left and kills. Up to then the animal merely flinches.
TEST_F(ContactTest, UsableBodiesFlinchTheAnimalTwiceAndKillItTheThirdTime) {
  Begin(Mode::JungleMode);
  Rig deer = Animal("Deer", {ZoneSetup{}});
  Animal("Bystander", {ZoneSetup{}}, {20, 0, 30});
  auto* zoneFx = deer.zone().GetComponent<Hit_Normal>();
  zoneFx->ParticleHit = Make("Spark", nullptr, false);
  zoneFx->DecayFX = Make("Hole", nullptr, false);
  // Handed over switched off. It is still off right after the first hit and on 1.1 seconds later,
  // so the flinch ends with the animal running.
  auto* runner = Give<carmove>(deer.root, false);
  std::vector<SceneObject*> spears;
  for (int i = 0; i < 3; ++i)
    spears.push_back(Body("Spear", "Usable", {static_cast<float>(i) * 2 - 2, 0, 10}));
  Finish();
  EnemyDeath& zone = deer.zone();
  auto* clips = deer.root->GetComponent<platform::Animation>();

  MoveInto(spears[0], zone);
  EXPECT_EQ(zone.damage, 3);
  // Losing the tag is what makes a body count once. The same spear is brought back below and the
  // damage must stay at 3.
  EXPECT_EQ(spears[0]->tag(), "Untagged");
  EXPECT_TRUE(clips->IsPlaying("getHit"));
  EXPECT_EQ(CountNamed("Spark(Clone)"), 1);
  EXPECT_EQ(CountNamed("Hole(Clone)"), 1);
  EXPECT_FALSE(runner->enabled());
  RunFor(engine, 1.1f);
  EXPECT_TRUE(runner->enabled());

  // A body counts once, however often it comes back.
  spears[0]->transform().SetPosition({0, 0, 10});
  engine.RunFrames(3);
  MoveInto(spears[0], zone);
  EXPECT_EQ(zone.damage, 3);

  MoveInto(spears[1], zone);
  EXPECT_EQ(zone.damage, 1);
  EXPECT_EQ(gm->EnemiesKilled, 0);

  MoveInto(spears[2], zone);
  EXPECT_EQ(gm->EnemiesKilled, 1);
  EXPECT_TRUE(zone.isdead);
  // The spear that kills stays stuck: it becomes a child of the zone it entered.
  EXPECT_EQ(spears[2]->transform().parent(), &zone.transform());
  // Three sparks for three counted hits, the fatal one included. The spear that came back added
  // none.
  EXPECT_EQ(CountNamed("Spark(Clone)"), 3);
}

class BiteTest : public ContactTest {
 protected:
  void SetUp() override {
    Begin(Mode::JungleMode);
    Rig dino = Animal("Raptor", {ZoneSetup{"Headcollider"}});
    Animal("Bystander", {ZoneSetup{}}, {20, 0, 30});
    // The mover is off, so nothing but Bite() moves the head.
    Give<AttackerMove>(dino.root, false);
    biter = dino.root->AddComponent<AnimationEventCaller>();
    head = dino.zones[0];
    player = Body("PlayerHitChecker", "Player", {0, 0, 0});
    player->GetComponent<platform::SphereCollider>()->isTrigger = true;
    Finish();
    // Written after Finish(), so nothing the set-up stores there can replace it. The tests read
    // their hits from this very component.
    gm->animEventCaller = biter;
  }

  // The head reaches the player and pulls back out.
  void Bite() {
    head->object().transform().SetPosition(player->transform().position());
    engine.RunFrames(1);
    // Back to the place where the animal was made. Leaving the player's volume is what makes the
    // next Bite() a fresh touch and not a continued one.
    head->object().transform().SetPosition({0, 0, 30});
    engine.RunFrames(1);
  }

  AnimationEventCaller* biter = nullptr;
  EnemyDeath* head = nullptr;
  SceneObject* player = nullptr;
};

TEST_F(BiteTest, FirstTouchHurtsThePlayer) {
  Bite();
  EXPECT_EQ(biter->hitCount, 1);
  EXPECT_TRUE(head->calledOnce);
  EXPECT_FALSE(gm->IsSequenceRunning("LevelFailed"));
}

// calledOnce is set by hand to stand for a hurt that has just happened. While hitCount is 0 such a
// touch is dropped. The flag clears itself within a tenth of a second, and after that the same
// touch counts.
TEST_F(BiteTest, ATouchRightAfterAHurtIsIgnoredWhileNoBiteHasCounted) {
  head->calledOnce = true;
  Bite();
  EXPECT_EQ(biter->hitCount, 0);
  RunFor(engine, 0.1f);
  EXPECT_FALSE(head->calledOnce);
  Bite();
  EXPECT_EQ(biter->hitCount, 1);
}

// The second bite follows without a pause, so calledOnce gets no time to clear as in the test
// above. It counts all the same, because hitCount is no longer 0.
TEST_F(BiteTest, OnceABiteHasCountedEveryTouchHurts) {
  Bite();
  ASSERT_EQ(biter->hitCount, 1);
  Bite();
  EXPECT_EQ(biter->hitCount, 2);
  // The second bite kills the player.
  EXPECT_TRUE(gm->IsSequenceRunning("LevelFailed"));
}

TEST_F(BiteTest, OnlyHeadZonesBite) {
  // Changed after the set-up, which had made this a head zone because of its name. The touch
  // itself is the same as in the other tests, so the flag alone decides whether it hurts.
  head->headshot = false;
  Bite();
  EXPECT_EQ(biter->hitCount, 0);
}

}  // namespace
