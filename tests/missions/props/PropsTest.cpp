// The scene props: colour swings, spinners, the surviving sound object, the re-parenting prop,
// the editor marker, the surface marker and the start-up check.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "missions/props/MakeChildOf.h"
#include "missions/props/MaterialType.h"
#include "missions/props/animplay.h"
#include "missions/props/audiodnot.h"
#include "missions/props/colourchange.h"
#include "missions/props/disballebu.h"
#include "missions/props/drawgizmos.h"
#include "missions/props/planetRotate.h"
#include "missions/props/zindex.h"
#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/RunFor.h"

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec3;
using support::RunFor;

// Compares all four channels, alpha included, each within 0.001, because the expected values are
// round numbers while the swing computes its blend in floating point.
bool Near(const Color& a, const Color& b) {
  return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f &&
         std::fabs(a.b - b.b) < 1e-3f && std::fabs(a.a - b.a) < 1e-3f;
}

// Every test gets a fixture of its own, and so a new engine. What outlives a test is static state
// such as audiodnot::instance, which the sound test clears itself.
class PropsTest : public ::testing::Test {
 protected:
  // The second argument matters to the sound test, which opens a further scene with 1 there and
  // expects the sound objects to go.
  void SetUp() override { scene = &engine.NewScene("Props", 2); }
  SceneObject* Make(const std::string& name) { return scene->CreateObject(name); }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
};

TEST_F(PropsTest, TheColourSwingsBackAndForthOverTwiceItsDuration) {
  SceneObject* lamp = Make("Lamp");
  auto* look = lamp->AddComponent<platform::MeshRenderer>();
  // Neither the colours nor the duration are set here, so the table below also pins the defaults:
  // from red to green in one second.
  auto* swing = lamp->AddComponent<colourchange>();
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, mid{0.5f, 0.5f, 0, 1};
  // The blend is a triangle wave with a period of twice the duration. At 2.25 one full period of 2
  // has passed, leaving 0.25 of the way to green, hence 0.75 red and 0.25 green. The row at -1
  // shows that times before zero mirror those after it.
  const struct {
    double t;
    Color expected;
  } at[] = {{0, red},   {0.5, mid}, {1, green},
            {1.5, mid}, {2, red},   {3, green},
            {4, red},   {5, green}, {2.25, {0.75f, 0.25f, 0, 1}},
            {-1, green}};
  for (const auto& c : at) {
    SCOPED_TRACE(c.t);
    EXPECT_TRUE(Near(swing->ColourAt(c.t), c.expected));
  }
  // A swing of 3 s reaches the end colour at 3 and is back at 6.
  swing->duration = 3;
  EXPECT_TRUE(Near(swing->ColourAt(3), green));
  EXPECT_TRUE(Near(swing->ColourAt(6), red));
  // No swing at all without a duration.
  swing->duration = 0;
  // With a duration of 1 this time would give 0.3 red and 0.7 green. A zero duration must give the
  // start colour instead of dividing by zero.
  EXPECT_TRUE(Near(swing->ColourAt(0.7), red));

  // The renderer follows the game's clock.
  swing->duration = 1;
  RunFor(engine, 1);
  EXPECT_EQ(swing->rend.get(), look);
  // The expected colour is taken at the engine's own scaled time, so the check doesn't depend on
  // the run ending exactly on one second.
  EXPECT_TRUE(Near(look->color, swing->ColourAt(engine.time().ScaledTime())));
  // Guards against both sides of the comparison above staying red. On this first swing, green
  // exceeds 0.9 only between 0.9 and 1.1 seconds.
  EXPECT_GT(look->color.g, 0.9f);
}

// The step is per frame and not per second: 0.5 degrees over 30 frames gives 15, over 60 frames
// 30. Scaling the step by the frame time would make both results equal and fail this test.
TEST_F(PropsTest, ZindexTurnsByItsStepEveryFrameSoFasterAtHigherFrameRates) {
  double turned[2] = {};
  for (int k = 0; k < 2; ++k) {
    // Each frame rate gets an engine of its own, so clock and angle start afresh and the fixture's
    // engine plays no part.
    platform::Engine e;
    auto* clock = dynamic_cast<platform::ManualClock*>(&e.clock());
    ASSERT_NE(clock, nullptr);
    clock->SetStep(k == 0 ? 1.0 / 30 : 1.0 / 60);
    platform::Scene& s = e.NewScene("Props", 2);
    SceneObject* fan = s.CreateObject("Fan");
    fan->AddComponent<zindex>()->speed = 0.5f;
    RunFor(e, 1);
    turned[k] = fan->transform().eulerAngles().y;
  }
  // The tolerance of 0.6 leaves room for one frame more or less, which is worth 0.5 degrees.
  EXPECT_NEAR(turned[0], 15, 0.6);
  EXPECT_NEAR(turned[1], 30, 0.6);
}

// Unlike zindex, this spin is per second: a speed of 0.2 times a factor of 100 gives 20 degrees
// after one second. The tolerance of 0.5 equals 25 ms of turning.
TEST_F(PropsTest, ThePlanetTurnsBySpeedTimesItsFactorsEverySecond) {
  SceneObject* planet = Make("Planet");
  auto* spin = planet->AddComponent<planetRotate>();
  spin->rotateFactorY = 100;
  spin->speed = 0.2f;
  RunFor(engine, 1);
  EXPECT_NEAR(planet->transform().eulerAngles().y, 20, 0.5);
  EXPECT_NEAR(planet->transform().eulerAngles().z, 0, 1e-3);
}

TEST_F(PropsTest, OneSoundObjectSurvivesTheMenusAndAllGoInTheFirstGameplayScene) {
  // The instance is static and outlasts any single test's engine, so it is cleared both here and
  // at the end. A leftover would make the first object look like a duplicate.
  audiodnot::instance.Reset();
  SceneObject* first = Make("Music");
  first->AddComponent<audiodnot>();
  engine.RunFrame();
  ASSERT_TRUE(audiodnot::instance);
  EXPECT_TRUE(first->surviveSceneLoad());
  // A Ref turns false once its object is destroyed, so the checks for removal go through Refs and
  // never touch the raw pointers of objects that may be gone.
  platform::Ref<SceneObject> firstRef(first);

  // A second one comes with the next menu scene and takes itself away.
  SceneObject* second = Make("Music again");
  second->AddComponent<audiodnot>();
  platform::Ref<SceneObject> secondRef(second);
  engine.RunFrames(2);
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(firstRef);
  EXPECT_EQ(&audiodnot::instance->object(), first);

  // From here objects are made through this reference, since Make() still uses the fixture's
  // pointer to the earlier scene. The first object is marked to survive scene loads, so its
  // removal has to come from the component.
  platform::Scene& gameplay = engine.NewScene("Gameplay", 1);
  SceneObject* third = gameplay.CreateObject("Music in gameplay");
  third->AddComponent<audiodnot>();
  platform::Ref<SceneObject> thirdRef(third);
  engine.RunFrames(2);
  EXPECT_FALSE(thirdRef);
  EXPECT_FALSE(firstRef);  // the one that came along goes too
  audiodnot::instance.Reset();
}

TEST_F(PropsTest, MakeChildOfMovesUnderItsParentAndGoesThreeSecondsLater) {
  SceneObject* cart = Make("Cart");
  SceneObject* crate = Make("Crate");
  crate->AddComponent<MakeChildOf>()->g = cart;
  SceneObject* loose = Make("Loose");
  SceneObject* under = Make("Under");
  // Loose starts under a parent and has no g set. Only then does the null parent checked below
  // show that an unset target moves the object to the top level.
  loose->transform().SetParent(&under->transform());
  loose->AddComponent<MakeChildOf>();
  platform::Ref<SceneObject> crateRef(crate);
  engine.RunFrame();
  EXPECT_EQ(crate->transform().parent(), &cart->transform());
  EXPECT_EQ(loose->transform().parent(), nullptr);
  // Together with the next run this brackets the three seconds: the crate is still there after
  // about 2.9 and gone after about 3.1.
  RunFor(engine, 2.9);
  EXPECT_TRUE(crateRef);
  RunFor(engine, 0.2);
  EXPECT_FALSE(crateRef);
}

TEST_F(PropsTest, AnimplayStartsItsStateAndDisballebuPutsItselfAway) {
  SceneObject* flag = Make("Flag");
  auto* states = flag->AddComponent<platform::Animator>();
  states->states = {{"Idle", nullptr, 1}, {"Wave", nullptr, 1}};
  // The default differs from the state asked for, so finding "Wave" after one frame can only be
  // the work of animplay.
  states->defaultState = "Idle";
  flag->AddComponent<animplay>()->animation_play = "Wave";
  auto* away = flag->AddComponent<disballebu>();
  engine.RunFrame();
  EXPECT_EQ(states->currentState(), "Wave");
  away->dis();
  EXPECT_FALSE(flag->activeSelf());
}

TEST_F(PropsTest, TheStartUpCheckLogsOneFrameAfterItsFirst) {
  // The check is reached by its registered name alone, and the component is added below through
  // its TypeInfo, so this test also fails if the type is no longer registered.
  const platform::TypeInfo* check = platform::TypeRegistry::Find("testing");
  ASSERT_NE(check, nullptr);
  ASSERT_NE(platform::TypeRegistry::Find("AbstractClass"), nullptr);
  EXPECT_TRUE(check->IsA(*platform::TypeRegistry::Find("AbstractClass")));
  // The base is registered for IsA queries but has no create function, so it can't be instantiated
  // by name.
  EXPECT_FALSE(platform::TypeRegistry::Find("AbstractClass")->create);
  // The capture has to exist before the frames run. The counts then go 0 after the first frame, 1
  // after the second and still 1 three frames later, so the line is not repeated.
  platform::LogCapture lines;
  Make("Check")->AddComponent(*check);
  engine.RunFrame();
  EXPECT_EQ(lines.Count("checking"), 0);
  engine.RunFrame();
  EXPECT_EQ(lines.Count("checking"), 1);
  engine.RunFrames(3);
  EXPECT_EQ(lines.Count("checking"), 1);
}

TEST_F(PropsTest, TheDesignersMarkerShowsOnlyUnderTheDebugDrawSwitch) {
  // Each pass makes its own marker and goal after setting the switch, so nothing drawn in one pass
  // can be found under the marker of the other.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    platform::DebugDraw::SetEnabled(engine, on);
    SceneObject* marker = Make("Marker");
    marker->transform().SetPosition({1, 2, 3});
    SceneObject* goal = Make("Goal");
    goal->transform().SetPosition({5, 2, 3});
    marker->AddComponent<drawgizmos>()->target = goal;
    engine.RunFrame();
    const platform::Transform* ball = marker->transform().Find("Gizmo");
    ASSERT_EQ(ball != nullptr, on);
    // With the switch off there is no "Gizmo" child, and the checks below would dereference null.
    if (!on) continue;
    EXPECT_NEAR(ball->object().GetComponent<platform::MeshRenderer>()->mesh->radius(), 0.5f, 0.05f);
    // Moving the goal between two frames shows that the line's end is read again each frame and
    // not fixed when the gizmo is made.
    goal->transform().SetPosition({5, 4, 3});
    engine.RunFrame();
    auto* line = ball->object().GetComponent<platform::LineRenderer>();
    EXPECT_EQ(line->positions, (std::vector<Vec3>{{1, 2, 3}, {5, 4, 3}}));
  }
  // The last pass leaves the switch on, so it is put back here.
  platform::DebugDraw::SetEnabled(engine, false);
}

TEST_F(PropsTest, EachSurfaceThrowsUpItsOwnStrikeEffect) {
  using M = MaterialType::MaterialTypeEnum;
  const struct {
    M material;
    const char* effect;
  } cases[] = {{M::Metall, "sparks"}, {M::Wood, "wood chips"}, {M::Water, "splash"},
               {M::Rock, "dust"},     {M::Dirt, "dust"},       {M::Folliage, "hit puff"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    SceneObject* prop = Make("Prop");
    // The material is set on the parent only, while SpawnImpact below receives the child, so the
    // lookup has to climb the hierarchy to find it.
    prop->AddComponent<MaterialType>()->TypeOfMaterial = c.material;
    // The marker sits on the prop; the strike lands on a part below it.
    SceneObject* part = scene->CreateObject("Part", &prop->transform());
    SceneObject* effect = MaterialType::SpawnImpact(*part, {0, 1, 0}, {0, 0, -1});
    ASSERT_NE(effect, nullptr);
    auto* particles = effect->GetComponent<platform::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->preset, c.effect);
    // The effect name must also exist as a preset, or a misspelt name could match on both sides
    // and still name no effect.
    EXPECT_NE(platform::ParticleSystem::FindPreset(c.effect), nullptr);
    // The last argument of SpawnImpact is the direction the effect faces, so its forward axis has
    // to equal it.
    EXPECT_TRUE(platform::Approximately(effect->transform().forward(), Vec3{0, 0, -1}));
  }
  // An unmarked surface throws up nothing of its own.
  EXPECT_EQ(MaterialType::SpawnImpact(*Make("Bare"), {0, 0, 0}, {0, 1, 0}), nullptr);
}

}  // namespace
