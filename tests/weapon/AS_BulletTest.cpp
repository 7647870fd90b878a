// The bullet's flight and what it strikes: point-blank strikes, the camera preset's hooks, zones
// crossed together, tags it ignores or stops at, the cone around the line of fire, one strike
// per collider, the slow-bullet ramp, mission receivers, and what the hit receivers do.

#include "weapon/AS_Bullet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/UIController.h"
#include "missions/props/MaterialType.h"
#include "missions/sabotage/KnotHit.h"
#include "missions/sabotage/hitpetrol.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/kits/BulletTime.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneFiles.h"
#include "support/RunFor.h"
#include "targets/DamageManager.h"
#include "targets/EnemyDeath.h"
#include "ui/AudioTurnOffGamePause.h"
#include "weapon/AS_BulletHiter.h"
#include "weapon/Gun.h"
#include "weapon/Hit_Body.h"
#include "weapon/Hit_Head.h"
#include "weapon/Hit_Normal.h"

namespace {

using platform::Component;
using platform::Quat;
using platform::Ref;
using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

// ---- Recorders the tests put in the bullet's way ----

// A camera preset that notes every hook the bullet calls, with what it was told.
class BulletTestPreset : public platform::BulletTimePreset {
  SNIPER_COMPONENT(BulletTestPreset)

 public:
  struct Call {
    std::string hook;
    platform::BulletTarget target;
    Vec3 point;
    SceneObject* bullet = nullptr;
  };
  std::vector<Call> calls;

  std::vector<std::string> Hooks() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.hook);
    return out;
  }
  void Shoot(SceneObject& b) override { calls.push_back({"Shoot", {}, {}, &b}); }
  void FirstDetected(SceneObject& b, const platform::BulletTarget& t, const Vec3& p) override {
    calls.push_back({"FirstDetected", t, p, &b});
  }
  void TargetDetected(SceneObject& b, const platform::BulletTarget& t, const Vec3& p) override {
    calls.push_back({"TargetDetected", t, p, &b});
  }
  void TargetHited(SceneObject& b, const platform::BulletTarget& t, const Vec3& p) override {
    calls.push_back({"TargetHited", t, p, &b});
  }
  void OnBulletDestroy(SceneObject& b) override {
    calls.push_back({"OnBulletDestroy", {}, {}, &b});
  }
};

SNIPER_COMPONENT_TYPE(BulletTestPreset, platform::BulletTimePreset) {}

// Notes the messages a strike sends: the damage message up the struck object, the strike
// message up the bullet.
class BulletTestHits : public Component {
  SNIPER_COMPONENT(BulletTestHits)

 public:
  std::vector<std::string>* log = nullptr;
  std::vector<float> damage;
  int doHits = 0;
  Vec3 doHitAt;
  void ApplyDamage(float d) {
    damage.push_back(d);
    if (log) log->push_back(object().name());
  }
  void DoHit() {
    ++doHits;
    doHitAt = transform().position();
  }
};

SNIPER_COMPONENT_TYPE(BulletTestHits, platform::Component) {
  SNIPER_METHOD(ApplyDamage);
  SNIPER_METHOD(DoHit);
}

// Reads the bullet's speed after the bullet's own physics tick, before the world steps.
class BulletTestSpeed : public Component {
  SNIPER_COMPONENT(BulletTestSpeed)

 public:
  std::vector<float> speeds;

 protected:
  void OnPhysicsStep() override {
    speeds.push_back(GetComponent<platform::Rigidbody>()->velocity().Length());
  }
};

SNIPER_COMPONENT_TYPE(BulletTestSpeed, platform::Component) {}

// ---- The range ----

class AS_BulletTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(); }

  // A fresh range: the level manager and the HUD, loading until Open().
  void Build() {
    log.clear();
    MainMenuController::modeType = 0;
    engine.SetAudio(&audio);
    audio.Clear();
    scene = &engine.NewScene("Gameplay", 1);
    scene->BeginLoading();
    hud = Make("UIController");
    ui = hud->AddComponent<UIController>();
    ui->killSounds = {std::make_shared<platform::AudioClip>("kill line", 0.2f)};
    ui->missedShotSound = {std::make_shared<platform::AudioClip>("missed line", 0.2f)};
    gm = Make("GameManager")->AddComponent<GameManager>();
    gm->enemydefeat = Make("Kills", hud)->AddComponent<platform::Text>();
  }

  // Targets made before this count toward the level's goal.
  void Open() {
    scene->FinishLoading();
    engine.RunFrame();
  }

  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = scene->CreateObject(name, parent ? &parent->transform() : nullptr);
    o->SetActive(active);
    return o;
  }

  // A box target whose messages land in `log`.
  template <class Receiver = Hit_Normal>
  SceneObject* Target(const std::string& name, const std::string& tag, Vec3 at,
                      Vec3 size = {1, 1, 1}, SceneObject* parent = nullptr) {
    SceneObject* o = Make(name, parent);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    o->AddComponent<platform::BoxCollider>()->size = size;
    if constexpr (!std::is_same_v<Receiver, void>) o->AddComponent<Receiver>();
    o->AddComponent<BulletTestHits>()->log = &log;
    return o;
  }

  // An animal zone the bullet kills through.
  SceneObject* Zone(const std::string& name, SceneObject* root, Vec3 at) {
    SceneObject* zone = Target(name, "Animal", at, {1, 1, 1}, root);
    auto* death = zone->AddComponent<EnemyDeath>();
    death->parentobject = root;
    death->scoreadd = true;
    return zone;
  }

  SceneObject* AnimalRoot(const std::string& name) {
    SceneObject* root = Make(name);
    root->SetTag("Animals");
    return root;
  }

  // A bullet leaving the muzzle at `from` along `direction`; it takes its first frame in the
  // next frame.
  AS_Bullet* Fire(Vec3 from = {0, 0, 0}, Vec3 direction = {0, 0, 1}, bool gravity = false) {
    SceneObject* o = scene->CreateObject("Bullet");
    o->SetTag("Bullet");
    o->transform().SetPositionAndRotation(from, Quat::LookRotation(direction));
    o->AddComponent<platform::Rigidbody>()->SetUseGravity(gravity);
    o->AddComponent<platform::AudioSource>();
    bulletHits = o->AddComponent<BulletTestHits>();
    return o->AddComponent<AS_Bullet>();
  }

  BulletTestPreset* Preset(AS_Bullet* bullet) {
    auto* preset = Make("Follow preset")->AddComponent<BulletTestPreset>();
    bullet->actionPreset = preset;
    return preset;
  }

  static BulletTestHits& Hits(SceneObject* o) { return *o->GetComponent<BulletTestHits>(); }

  // The radio lines heard so far.
  std::vector<std::string> RadioLines() const {
    std::vector<std::string> out;
    for (const std::string& clip : audio.Played())
      if (clip == "kill line" || clip == "missed line") out.push_back(clip);
    return out;
  }

  platform::NullAudioBackend audio;
  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = nullptr;
  SceneObject* hud = nullptr;
  UIController* ui = nullptr;
  GameManager* gm = nullptr;
  BulletTestHits* bulletHits = nullptr;
  std::vector<std::string> log;
};

// ---- First frame and flight ----

TEST_F(AS_BulletTest, APointBlankTargetIsStruckOnTheFirstFrameWithoutTheCamera) {
  SceneObject* deer = AnimalRoot("Deer");
  SceneObject* body = Zone("Body", deer, {0, 0, 10});
  AnimalRoot("Bystander");
  Open();
  AS_Bullet* bullet = Fire();
  BulletTestPreset* preset = Preset(bullet);
  bullet->lineRenderer = Make("Trace", nullptr, false);
  bullet->lineRenderer->AddComponent<platform::LineRenderer>();
  Ref<SceneObject> shot(&bullet->object());

  engine.RunFrame();

  // The development trace of the muzzle cast.
  SceneObject* trace = scene->Find("laser 20 direction (0.0, 0.0, 1.0)");
  ASSERT_NE(trace, nullptr);
  EXPECT_EQ(trace->GetComponent<platform::LineRenderer>()->positions,
            (std::vector<Vec3>{{0, 0, 0}, {0, 0, 20}}));

  EXPECT_TRUE(bullet->firsthited);
  EXPECT_TRUE(bullet->destroyed);
  EXPECT_EQ(gm->EnemiesKilled, 1);
  EXPECT_EQ(preset->Hooks(), std::vector<std::string>{"OnBulletDestroy"});
  EXPECT_EQ(Hits(body).damage, std::vector<float>{10.0f});
  EXPECT_EQ(bulletHits->doHits, 1);
  // The bullet is put where it went in, and makes no more strikes.
  EXPECT_TRUE(platform::Approximately(bulletHits->doHitAt, Vec3{0, 0, 9.5f}));
  RunFor(engine, 0.5f);
  EXPECT_EQ(Hits(body).damage.size(), 1u);
  RunFor(engine, 2.6f);
  EXPECT_FALSE(shot);
}

TEST_F(AS_BulletTest, AFarTargetIsReportedAheadThenOnceInFlightThenAtTheStrike) {
  SceneObject* deer = AnimalRoot("Deer");
  SceneObject* body = Zone("Body", deer, {0, 0, 300});
  AnimalRoot("Bystander");
  Open();
  AS_Bullet* bullet = Fire();
  BulletTestPreset* preset = Preset(bullet);

  engine.RunFrame();
  ASSERT_EQ(preset->Hooks(), std::vector<std::string>{"FirstDetected"});
  // The camera hears of the zone and of the whole animal it belongs to.
  EXPECT_EQ(preset->calls[0].target.object, body);
  EXPECT_EQ(preset->calls[0].target.root, deer);
  EXPECT_TRUE(platform::Approximately(preset->calls[0].point, Vec3{0, 0, 299.5f}, 1e-3f));
  EXPECT_EQ(preset->calls[0].bullet, &bullet->object());

  RunFor(engine, 0.5f);
  EXPECT_EQ(preset->Hooks(), (std::vector<std::string>{"FirstDetected", "TargetDetected",
                                                       "TargetHited", "OnBulletDestroy"}));
  EXPECT_EQ(preset->calls[2].target.object, body);
  EXPECT_EQ(preset->calls[2].target.root, deer);
  EXPECT_NEAR(preset->calls[2].point.z, 299.5f, 1e-3f);
  EXPECT_TRUE(bullet->hited);
  EXPECT_EQ(gm->EnemiesKilled, 1);
  EXPECT_EQ(Hits(body).damage.size(), 1u);
}

TEST_F(AS_BulletTest, TheArcOfAFallingBulletIsFollowedToFindTheTarget) {
  // At 100 units a second a bullet drops about 1.2 units over 50.
  for (bool gravity : {true, false}) {
    SCOPED_TRACE(gravity ? "falling bullet" : "straight bullet");
    Build();
    Target("Plate", "Untagged", {0, -1.23f, 50}, {1, 0.4f, 0.2f});
    Open();
    AS_Bullet* bullet = Fire({0, 0, 0}, {0, 0, 1}, gravity);
    bullet->MuzzleVelocityMax = 100;
    BulletTestPreset* preset = Preset(bullet);
    engine.RunFrame();
    if (!gravity) {
      EXPECT_TRUE(preset->calls.empty());
      continue;
    }
    ASSERT_EQ(preset->Hooks(), std::vector<std::string>{"FirstDetected"});
    EXPECT_NEAR(preset->calls[0].point.y, -1.2f, 0.15f);
    EXPECT_NEAR(preset->calls[0].point.z, 49.9f, 0.15f);
  }
}

// ---- What one cast strikes ----

TEST_F(AS_BulletTest, ZonesCrossedByOneCastAreAllStruckNearestFirst) {
  // The nearer zone is made last, so the cast's own order is no help.
  SceneObject* deer = AnimalRoot("Deer");
  SceneObject* body = Zone("Body", deer, {0, 0, 14});
  SceneObject* head = Zone("Head", deer, {0, 0, 12});
  SceneObject* boar = AnimalRoot("Boar");
  SceneObject* behind = Zone("Flank", boar, {0, 0, 17});
  Open();
  ASSERT_EQ(gm->EnemiesLeft, 2);
  AS_Bullet* bullet = Fire();

  engine.RunFrame();

  EXPECT_EQ(log, (std::vector<std::string>{"Head", "Body", "Flank"}));
  EXPECT_EQ(bullet->hitcount, 3);
  EXPECT_TRUE(bullet->destroyed);
  // The deer dies through its head; its body is carcass by the time the strike reaches it.
  EXPECT_EQ(gm->totalHeadShot, 1);
  EXPECT_EQ(gm->EnemiesKilled, 2);
  EXPECT_FALSE(ui->IsSequenceRunning("PlayMissedSound"));
  EXPECT_EQ(Hits(body).damage.size(), 1u);
  EXPECT_EQ(Hits(head).damage.size(), 1u);
  EXPECT_EQ(Hits(behind).damage.size(), 1u);
  EXPECT_TRUE(gm->IsSequenceRunning("LevelComplete"));
}

TEST_F(AS_BulletTest, EachKillReportsHowFarItsRoundFlew) {
  Zone("Body", AnimalRoot("Deer"), {0, 0, 40});
  Zone("Body", AnimalRoot("Boar"), {6, 0, 150});
  AnimalRoot("Bystander");
  Open();
  // The camera's look-ahead saw something farther off for the first round.
  gm->killedDistance = 300;
  Fire();
  RunFor(engine, 0.2f);
  EXPECT_NEAR(gm->killedDistance, 39.5f, 0.01f);
  Fire({6, 0, 0});
  RunFor(engine, 0.3f);
  EXPECT_EQ(gm->EnemiesKilled, 2);
  EXPECT_NEAR(gm->killedDistance, 149.5f, 0.01f);
}

TEST_F(AS_BulletTest, AShotThroughACarcassOnlyMisses) {
  SceneObject* deer = AnimalRoot("Deer");
  SceneObject* body = Zone("Body", deer, {0, 0, 10});
  AnimalRoot("Bystander");
  Open();
  body->GetComponent<EnemyDeath>()->death_enemy();
  ASSERT_EQ(gm->EnemiesKilled, 1);
  RunFor(engine, 0.2f);
  ASSERT_FALSE(ui->IsSequenceRunning("PlayMissedSound"));

  Fire();
  engine.RunFrame();
  EXPECT_EQ(gm->EnemiesKilled, 1);
  EXPECT_EQ(Hits(body).damage.size(), 1u);
  EXPECT_TRUE(ui->IsSequenceRunning("PlayMissedSound"));
}

// What the radio says after a round: a kill or a wound is no miss, whatever else the round
// passed through; a round that found no target is called a miss, once.
TEST_F(AS_BulletTest, TheRadioCallsAMissOnlyForARoundThatHurtNoTarget) {
  struct Case {
    const char* label;
    int guardHp;  // a guard in the line of fire with these points; 0 for none
    int damage;
    bool animal;  // a deer in the line of fire, its body before its head
    bool ground;  // the ground behind
    std::vector<std::string> heard;
  };
  const std::vector<std::string> kill{"kill line"}, miss{"missed line"}, none;
  const Case cases[] = {
      {"ACleanKillThroughTwoZones", 0, 10, true, false, kill},
      {"AKillThenTheGroundBehind", 0, 10, true, true, kill},
      {"AGuardKilled", 100, 100, false, false, none},
      {"AGuardWounded", 100, 35, false, false, none},
      {"ADeadGuardsBody", -20, 100, false, true, miss},
      {"TheGroundAlone", 0, 10, false, true, miss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Build();
    if (c.animal) {
      SceneObject* deer = AnimalRoot("Deer");
      Zone("Body", deer, {0, 0, 12});
      Zone("Head", deer, {0, 0, 14});
      AnimalRoot("Bystander");
    }
    if (c.guardHp != 0) {
      SceneObject* guard = Make("Guard");
      auto* points = guard->AddComponent<DamageManager>();
      points->hp = c.guardHp;
      SceneObject* chest = Target<Hit_Body>("Chest", "Enemy", {0, 0, 12}, {1, 1, 1}, guard);
      chest->GetComponent<Hit_Body>()->damageManage = points;
    }
    // A round that flies on through what it strikes meets the ground in a later tick.
    if (c.ground) Target<void>("Ground", "scene", {0, 0, 40}, {20, 20, 1});
    Open();
    AS_Bullet* bullet = Fire();
    bullet->Damage = c.damage;
    bullet->DestroyWhenHit = false;
    RunFor(engine, 3.5f);
    EXPECT_EQ(RadioLines(), c.heard);
  }
}

struct TagCase {
  const char* label;
  const char* tag;
  bool destroyWhenHit;
  bool struck;
  bool ends;
};

void PrintTo(const TagCase& c, std::ostream* os) {
  *os << c.label;
}

class StrikeTags : public AS_BulletTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(StrikeTags, DecideWhatIsStruckAndWhatEndsTheBullet) {
  const TagCase& c = GetParam();
  SceneObject* target = Target("Thing", c.tag, {0, 0, 10});
  Open();
  AS_Bullet* bullet = Fire();
  bullet->DestroyWhenHit = c.destroyWhenHit;
  BulletTestPreset* preset = Preset(bullet);

  engine.RunFrames(3);

  EXPECT_EQ(Hits(target).damage.size(), c.struck ? 1u : 0u);
  EXPECT_EQ(bullet->hitcount, c.struck ? 1 : 0);
  EXPECT_EQ(bullet->destroyed, c.ends);
  EXPECT_EQ(ui->IsSequenceRunning("PlayMissedSound"), c.struck);
  // What the bullet passes through is never reported to the camera either.
  if (!c.struck) {
    EXPECT_TRUE(preset->calls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tags, StrikeTags,
    ::testing::Values(TagCase{"PlayerIsIgnored", "Player", true, false, false},
                      TagCase{"OwnTagIsIgnored", "Bullet", true, false, false},
                      TagCase{"SceneEndsTheBullet", "scene", false, true, true},
                      TagCase{"OtherTagsFlyOn", "Untagged", false, true, false},
                      TagCase{"OtherTagsEndWhenAsked", "Untagged", true, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

struct ConeCase {
  float degrees;
  bool struck;
};

void PrintTo(const ConeCase& c, std::ostream* os) {
  *os << c.degrees << " degrees";
}

class StrikeCone : public AS_BulletTest, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(StrikeCone, ADeflectedBulletOnlyStrikesWithinSixtyDegreesOfTheLineOfFire) {
  Open();
  AS_Bullet* bullet = Fire();
  engine.RunFrame();
  // A rock seen at that angle from the muzzle, and the bullet knocked onto a line through it.
  const float a = GetParam().degrees * platform::kDegToRad;
  const Vec3 rock = Vec3{std::sin(a), 0, std::cos(a)} * 80.0f;
  SceneObject* target = Target("Rock", "Untagged", rock, {3, 3, 3});
  const Vec3 line = (rock - bullet->transform().position()).Normalized();
  bullet->GetComponent<platform::Rigidbody>()->SetVelocity(line * 1000.0f);

  RunFor(engine, 0.3f);

  EXPECT_EQ(Hits(target).damage.size(), GetParam().struck ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Angles, StrikeCone,
                         ::testing::Values(ConeCase{50, true}, ConeCase{70, false}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.degrees)) + "Degrees";
                         });

TEST_F(AS_BulletTest, ACollidersIsStruckOnceThoughCastsOverlapIt) {
  // At 50 units a second the bullet moves 1 unit a tick while each cast reaches 2 back.
  SceneObject* plate = Target("Plate", "Untagged", {0, 0, 30}, {4, 4, 0.3f});
  Open();
  AS_Bullet* bullet = Fire();
  bullet->MuzzleVelocityMax = 50;
  bullet->DestroyWhenHit = false;

  RunFor(engine, 1.0f);

  ASSERT_GT(bullet->transform().position().z, 31);
  EXPECT_EQ(Hits(plate).damage.size(), 1u);
  EXPECT_EQ(bullet->hitcount, 1);
  EXPECT_FALSE(bullet->destroyed);
}

TEST_F(AS_BulletTest, HitCountMaxStopsTheStrikesOfOneCast) {
  for (int i = 0; i < 4; ++i) Target("Plank", "Untagged", {0, 0, 5.0f + 3.0f * i});
  Open();
  AS_Bullet* bullet = Fire();
  bullet->HitCountMax = 2;
  bullet->DestroyWhenHit = false;
  engine.RunFrames(3);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(bullet->destroyed);
}

// ---- The slow bullet ----

TEST_F(AS_BulletTest, TheSlowBulletCreepsThenReachesFullSpeedInSixtyTicks) {
  Open();
  AS_Bullet* bullet = Fire();
  bullet->MuzzleVelocityMin = 100;
  auto* probe = bullet->object().AddComponent<BulletTestSpeed>();
  gm->slowBullet = true;

  while (probe->speeds.size() < 70) engine.RunFrame();

  const std::vector<float>& v = probe->speeds;
  EXPECT_FLOAT_EQ(v[0], 100);
  // 49 creeping steps, 4 faster ones and 7 large ones, the last cut at full speed.
  for (size_t i = 0; i < 49; ++i) EXPECT_NEAR(v[i + 1] - v[i], 2.25f, 0.01f) << i;
  for (size_t i = 49; i < 53; ++i) EXPECT_NEAR(v[i + 1] - v[i], 45, 0.01f) << i;
  for (size_t i = 53; i < 59; ++i) EXPECT_NEAR(v[i + 1] - v[i], 90, 0.01f) << i;
  EXPECT_LT(v[59], 1000);
  for (size_t i = 60; i < v.size(); ++i) EXPECT_FLOAT_EQ(v[i], 1000) << i;

  // When the flag drops the bullet flies on as it is; the ramp never starts over.
  const float ramp = bullet->bulletLerpT;
  gm->slowBullet = false;
  bullet->GetComponent<platform::Rigidbody>()->SetVelocity({0, 0, 700});
  engine.RunFrames(6);
  EXPECT_FLOAT_EQ(probe->speeds.back(), 700);
  EXPECT_FLOAT_EQ(bullet->bulletLerpT, ramp);
}

// ---- Receivers ----

TEST_F(AS_BulletTest, CameraAndKnotStrikesReachTheMissionScriptsAndStillMiss) {
  for (const char* tag : {"Camera", "Knot"}) {
    SCOPED_TRACE(tag);
    Build();
    const bool camera = std::string(tag) == "Camera";
    SceneObject* target = Target<void>(tag, tag, {0, 0, 10});
    // Each receiver shows what it did on an object of its own: the tank's fire, the load.
    SceneObject* fire = Make("Fire", nullptr, false);
    SceneObject* load = Make("Load");
    auto* hanging = load->AddComponent<platform::Rigidbody>();
    hanging->SetKinematic(true);
    // Both receivers on the one target: only the one its tag names may answer.
    target->AddComponent<hitpetrol>()->fire_part = {fire};
    target->AddComponent<KnotHit>()->fall = load;
    Open();
    platform::LogCapture lines;
    Fire();
    engine.RunFrame();
    EXPECT_EQ(fire->activeSelf(), camera);
    EXPECT_EQ(hanging->isKinematic, camera);
    EXPECT_EQ(std::count(lines.Lines().begin(), lines.Lines().end(), "Camera"), camera ? 1 : 0);
    EXPECT_TRUE(ui->IsSequenceRunning("PlayMissedSound"));
  }
}

TEST_F(AS_BulletTest, AStrikeThrowsUpWhatTheSurfaceIsMadeOf) {
  SceneObject* tank = Target<void>("Tank", "scene", {0, 0, 10});
  tank->AddComponent<MaterialType>()->TypeOfMaterial = MaterialType::MaterialTypeEnum::Metall;
  Open();
  Fire();
  engine.RunFrame();
  SceneObject* effect = scene->Find("Strike Effect");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetComponent<platform::ParticleSystem>()->preset, "sparks");
  EXPECT_NEAR(effect->transform().position().z, 9.5f, 1e-3f);
}

template <class Zone>
void Configure(SceneObject* zoneObject, DamageManager* body) {
  auto* zone = zoneObject->GetComponent<Zone>();
  zone->Suffix = 2;
  zone->DamageMult = 0.5f;
  zone->damageManage = body;
}

TEST_F(AS_BulletTest, BodyAndHeadZonesPassScaledDamageWithTheCastToTheBody) {
  for (int head = 0; head < 2; ++head) {
    SCOPED_TRACE(head ? "Hit_Head" : "Hit_Body");
    Build();
    SceneObject* guard = Make("Guard");
    auto* body = guard->AddComponent<DamageManager>();
    auto* messages = guard->AddComponent<BulletTestHits>();
    SceneObject* zone = head ? Target<Hit_Head>("Head", "Untagged", {0, 0, 10}, {1, 1, 1}, guard)
                             : Target<Hit_Body>("Chest", "Untagged", {0, 0, 10}, {1, 1, 1}, guard);
    if (head)
      Configure<Hit_Head>(zone, body);
    else
      Configure<Hit_Body>(zone, body);
    Open();
    AS_Bullet* bullet = Fire({0, 0, -10});
    bullet->Damage = 35;
    engine.RunFrame();
    EXPECT_EQ(body->hp, 100 - 17);  // 0.5 x 35, cut toward zero
    EXPECT_NEAR(body->distancedamage, 19.5f, 1e-3f);
    // The bullet's plain damage message climbs past the zone to the body as well.
    EXPECT_EQ(messages->damage, std::vector<float>{35.0f});
  }
}

TEST_F(AS_BulletTest, AStrikeOnAReceiverLeavesItsEffectsAndASoundThatSlowsWithTime) {
  SceneObject* guard = Target("Guard", "Enemy", {0, 0, 10}, {2, 2, 1});
  guard->transform().SetRotation(Quat::Euler(0, 30, 0));
  auto* receiver = guard->GetComponent<Hit_Normal>();
  receiver->ParticleHit = Make("Blood", nullptr, false);
  receiver->DecayFX = Make("Hole", nullptr, false);
  receiver->DecayDuration = 2;
  receiver->Sounds = {platform::AssetLibrary::Get<platform::AudioClip>("strike body")};
  Open();
  AS_Bullet* bullet = Fire();
  bullet->ParticleHitWound = Make("Wound", nullptr, false);

  engine.RunFrame();

  platform::Transform* blood = guard->transform().Find("Blood(Clone)");
  platform::Transform* wound = guard->transform().Find("Wound(Clone)");
  ASSERT_NE(blood, nullptr);
  ASSERT_NE(wound, nullptr);
  EXPECT_TRUE(platform::Approximately(blood->position(), bulletHits->doHitAt));
  EXPECT_LT(platform::Quat::Angle(blood->rotation(), guard->transform().rotation()), 0.1f);
  // The effect made last turns to face out of the surface it struck.
  const Vec3 face = guard->transform().rotation() * Vec3{0, 0, -1};
  EXPECT_GT(Vec3::Dot(wound->forward(), face), 0.99f);
  SceneObject* hole = scene->Find("Hole(Clone)");
  ASSERT_NE(hole, nullptr);
  EXPECT_GT(Vec3::Dot(hole->transform().forward(), Vec3{0, -0.2f, 1}.Normalized()), 0.999f);

  SceneObject* sound = scene->Find("SoundHit");
  ASSERT_NE(sound, nullptr);
  auto* source = sound->GetComponent<platform::AudioSource>();
  engine.time().SetTimeScale(0.04f);
  engine.RunFrame();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->pitch, 0.5f);
  engine.time().SetTimeScale(0.8f);
  engine.RunFrame();
  EXPECT_FLOAT_EQ(source->pitch, 0.8f);

  engine.time().SetTimeScale(1);
  Ref<SceneObject> holeRef(hole), soundRef(sound), woundRef(&wound->object());
  RunFor(engine, 2.1f);
  EXPECT_FALSE(holeRef);
  EXPECT_TRUE(soundRef);
  RunFor(engine, 1.0f);
  EXPECT_FALSE(soundRef);
  // The strike's effect stays its seven seconds, and not longer.
  RunFor(engine, 3.75f);
  EXPECT_TRUE(woundRef);
  RunFor(engine, 0.25f);
  EXPECT_FALSE(woundRef);
}

TEST_F(AS_BulletTest, AStrikeWithoutAReceiverLeavesTheBulletsEffectAndEndsTheBulletView) {
  for (bool sticky : {false, true}) {
    SCOPED_TRACE(sticky ? "sticky" : "loose");
    Build();
    SceneObject* wall = Target<void>("Wall", "scene", {0, 0, 10}, {10, 10, 1});
    Open();
    AS_Bullet* bullet = Fire();
    bullet->ParticleHit = Make("Dust", nullptr, false);
    bullet->ParticleSticky = sticky;
    BulletTestPreset* preset = Preset(bullet);
    engine.RunFrame();

    SceneObject* dust = scene->Find("Dust(Clone)");
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->transform().parent() == &wall->transform(), sticky);
    EXPECT_TRUE(platform::Approximately(dust->transform().position(), Vec3{0, 0, 9.5f}));
    EXPECT_GT(Vec3::Dot(dust->transform().forward(), Vec3{0, 0, -1}), 0.99f);
    EXPECT_EQ(preset->Hooks(), std::vector<std::string>{"OnBulletDestroy"});
    EXPECT_TRUE(Hits(wall).damage.empty());
    Ref<SceneObject> dustRef(dust);
    RunFor(engine, 6.9f);
    EXPECT_TRUE(dustRef);
    RunFor(engine, 0.2f);
    EXPECT_FALSE(dustRef);
  }
}

// ---- The camera and the cartridge case ----

TEST_F(AS_BulletTest, TheBulletTakesItsPresetFromTheActiveCamera) {
  enum Switch { kOn, kObjectOff, kComponentOff };
  for (Switch cameraSwitch : {kOn, kObjectOff, kComponentOff}) {
    SCOPED_TRACE(cameraSwitch);
    Build();
    SceneObject* cameraObject = Make("BulletTimeCamera");
    auto* camera = cameraObject->AddComponent<platform::BulletTimeCamera>();
    auto* preset = Make("Preset Zoom")->AddComponent<BulletTestPreset>();
    auto* ending = Make("Preset Ending")->AddComponent<BulletTestPreset>();
    camera->presets = {preset};
    camera->endOfLevelPreset = ending;
    cameraObject->SetActive(cameraSwitch != kObjectOff);
    camera->SetEnabled(cameraSwitch != kComponentOff);
    AnimalRoot("Deer");
    AnimalRoot("Boar");
    Open();
    ASSERT_EQ(gm->EnemiesLeft, 2);
    platform::LogCapture lines;

    AS_Bullet* bullet = Fire();

    if (cameraSwitch != kOn) {
      EXPECT_FALSE(bullet->actionPreset);
      EXPECT_TRUE(preset->calls.empty());
      EXPECT_FALSE(camera->currentPreset);
      continue;
    }
    EXPECT_EQ(bullet->actionPreset.get(), preset);
    EXPECT_EQ(camera->currentPreset.get(), preset);
    EXPECT_TRUE(lines.Contains("Preset Zoom"));
    ASSERT_EQ(preset->Hooks(), std::vector<std::string>{"Shoot"});
    EXPECT_EQ(preset->calls[0].bullet, &bullet->object());

    // The shot that would make the last kill gets the end-of-level preset.
    gm->EnemiesKilled = 1;
    EXPECT_EQ(Fire()->actionPreset.get(), ending);
    gm->EnemiesKilled = 2;
    EXPECT_EQ(Fire()->actionPreset.get(), preset);
  }
}

TEST_F(AS_BulletTest, TheCaseLeavesTheRifleInRealTimeAfterTheDelay) {
  struct Case {
    float killedDistance;
    bool soundOn;
    const char* state;
  };
  for (const Case& c : {Case{100, true, "bulletShell"}, Case{30, false, "bulletShellSpeed"}}) {
    SCOPED_TRACE(c.state);
    Build();
    auto* soundSwitch = hud->AddComponent<AudioTurnOffGamePause>();
    Open();
    soundSwitch->Toggle = c.soundOn;
    gm->killedDistance = c.killedDistance;
    AS_Bullet* bullet = Fire();
    SceneObject* model = Make("Model", &bullet->object());
    bullet->bulletMove = model->AddComponent<BulletTestHits>();
    auto* shell = model->AddComponent<platform::Animator>();
    for (const char* name : {"bulletShell", "bulletShellSpeed"}) {
      platform::AnimatorState s;
      s.name = name;
      s.clip = std::make_shared<platform::AnimationClip>(name, 0.5f, platform::WrapMode::kOnce);
      shell->states.push_back(s);
    }
    bullet->bulletShell = shell;
    bullet->audioSource->clip = platform::AssetLibrary::Get<platform::AudioClip>("gunshot");
    bullet->shellEjectSound = platform::AssetLibrary::Get<platform::AudioClip>("bolt");
    engine.RunFrame();
    // Slow motion does not hold the case back.
    engine.time().SetTimeScale(0.04f);

    bullet->StartSequence("EjectBullet", 1.0f);
    RunFor(engine, 0.9f);
    EXPECT_TRUE(bullet->bulletMove->enabled());
    RunFor(engine, 0.2f);
    EXPECT_FALSE(bullet->bulletMove->enabled());
    EXPECT_TRUE(
        platform::Approximately(model->transform().localEulerAngles(), Vec3{0, 270, 0}, 1e-2f));
    EXPECT_EQ(shell->currentState(), c.state);
    EXPECT_EQ(bullet->audioSource->enabled(), c.soundOn);
    RunFor(engine, 1.0f);
    EXPECT_EQ(bullet->audioSource->isPlaying(), c.soundOn);
  }
}

// ---- What a miss shows ----

// The player's own round, fired into the ground far off: the dust it raises is big enough on
// the screen to be seen through the scope at its widest and without it.
TEST(AS_BulletMiss, TheGroundStruckFarOffShowsAPuffTheScopeSees) {
  platform::Engine engine;
  platform::PhysicsSystem physics{engine};
  platform::Scene& scene = engine.NewScene("Range", 1);
  const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
  std::string error;
  SceneObject* rig = files.InstantiatePrefab("PlayerRig", scene, nullptr, &error);
  ASSERT_NE(rig, nullptr) << error;
  const platform::Transform* round = rig->transform().Find("Templates/Bullet");
  const Gun* gun = rig->GetComponentInChildren<Gun>(true);
  ASSERT_TRUE(round && gun && !gun->ZoomFOVLists.empty());
  // Clear of the player's own colliders.
  const Vec3 muzzle{100, 0, 0};
  auto* view = scene.CreateObject("Eye")->AddComponent<platform::Camera>();
  view->transform().SetPosition(muzzle);
  view->farClip = 2000;

  for (const float distance : {350.0f, 800.0f}) {
    SCOPED_TRACE(distance);
    SceneObject* ground = scene.CreateObject("Ground");
    ground->SetTag("scene");
    ground->transform().SetPosition(muzzle + Vec3{0, 0, distance});
    ground->AddComponent<platform::BoxCollider>()->size = {80, 80, 1};
    scene.Instantiate(round->object(), muzzle, Quat::LookRotation({0, 0, 1}))->SetActive(true);
    RunFor(engine, distance / 1000 + 0.15f);

    for (const float fov : {gun->ZoomFOVLists.front(), 60.0f}) {
      SCOPED_TRACE(fov);
      view->fieldOfView = fov;
      platform::RenderSystem render;
      platform::ViewDrawList drawn;
      render.GatherView(scene, *view, 1280, 720, drawn);
      float tallest = 0;
      const auto& quads = drawn.blendedEffects;
      for (size_t q = 0; q + 3 < quads.size(); q += 4)
        tallest = std::max(tallest, (quads[q + 3].position - quads[q].position).Length());
      const float viewHeight = 2 * distance * std::tan(fov / 2 * platform::kDegToRad);
      EXPECT_GE(tallest / viewHeight, 0.015f) << "a puff " << tallest << " m across";
    }
    scene.Destroy(ground);
    RunFor(engine, 8);
  }
}

}  // namespace
