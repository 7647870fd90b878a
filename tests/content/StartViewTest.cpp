// Where a jungle or safari level starts: in both gameplay scenes, once the level is set up (and
// in safari, once the jeep has driven up to it), the hunter's view shows the level's first
// target on the screen, near enough for the scope and with nothing in the way (for the car
// chases, the tire to shoot).
// tools/content/make_gameplay_scenes.py writes the scenes; re-run it after changing it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/StartedLevel.h"
#include "level/GameManager.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "weapon/Hit_Body.h"

namespace {

using platform::SceneObject;
using platform::Transform;
using platform::Vec3;
using Mode = GameManager::LevelType;
using content::StartedLevel;

// The game's window, whose frame the start view fills.
constexpr float kScreenWidth = 1280, kScreenHeight = 720;
// The farthest sight line a level is built for: a long shot through the scope at its
// deepest zoom.
constexpr float kScopeReach = 400;
// The missions follow these; the vehicle missions that hide their target until the hunter is on
// foot, or hold none, are left to tests/content/VehicleMissionsContentTest.cpp.
constexpr int kRegularLevels = 22;

// The first target a level counts: an animal's root, or the target a count marker hangs from;
// in a level that counts none, the set piece that is shot (tagged "Camera" or "Knot").
SceneObject* FirstTarget(SceneObject& level) {
  std::function<SceneObject*(SceneObject&, bool)> find = [&](SceneObject& o,
                                                             bool setPiece) -> SceneObject* {
    for (Transform* child : o.transform().children()) {
      SceneObject& c = child->object();
      if (!setPiece && c.CompareTag("Animals")) return c.name() == "RadarArrow" ? &o : &c;
      if (setPiece && (c.CompareTag("Camera") || c.CompareTag("Knot"))) return &c;
      if (SceneObject* below = find(c, setPiece)) return below;
    }
    return nullptr;
  };
  SceneObject* target = find(level, false);
  return target ? target : find(level, true);
}

// Where a rifleman aims on a target: its body zone, a dinosaur's trunk or a guard's torso; a set
// piece itself.
SceneObject* BodyOf(SceneObject& target) {
  if (target.CompareTag("Camera") || target.CompareTag("Knot")) return &target;
  std::function<SceneObject*(SceneObject&)> find = [&](SceneObject& o) -> SceneObject* {
    const bool animal = o.CompareTag("Animal") &&
                        (o.name() == "Body" || o.name() == "Deathcollider" || o.name() == "Tires");
    if (animal || (o.name() == "Torso" && o.GetComponent<Hit_Body>())) return &o;
    for (Transform* child : o.transform().children())
      if (SceneObject* below = find(child->object())) return below;
    return nullptr;
  };
  return find(target);
}

bool IsBelow(const SceneObject& o, const SceneObject& root) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->object() == &root) return true;
  return false;
}

struct StartCase {
  const char* file;
  Mode mode;
};

class StartViewTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartViewTest, EveryLevelOpensFacingItsFirstTarget) {
  const StartCase c = GetParam();
  for (int level = 1;; ++level) {
    StartedLevel started(c.file, c.mode, level);
    ASSERT_TRUE(started.loaded) << started.error;
    ASSERT_NE(started.gm, nullptr);
    const GameManager& gm = *started.gm;
    if (level > static_cast<int>(gm.levelManager.size())) break;
    SCOPED_TRACE("level " + std::to_string(level));
    platform::Scene& scene = started.engine.scene();
    SceneObject* root = gm.levelManager[static_cast<size_t>(level - 1)].levelToOpen.get();
    ASSERT_NE(root, nullptr);
    SceneObject* target = FirstTarget(*root);
    if (level > kRegularLevels && !(target && target->activeInHierarchy())) continue;
    ASSERT_NE(target, nullptr) << "the level counts no target";
    SceneObject* body = BodyOf(*target);
    ASSERT_NE(body, nullptr) << target->Path();
    const platform::Camera* view = platform::Camera::main(scene);
    ASSERT_NE(view, nullptr);
    if (c.mode == Mode::SafariMode) {
      // The hunter rode up in the jeep's back and stands there still.
      ASSERT_TRUE(gm.jeep && gm.player);
      const Transform* spot = gm.jeep->transform().Find("Standing Spot");
      ASSERT_NE(spot, nullptr);
      EXPECT_EQ(gm.player->transform().parent(), &gm.jeep->transform());
      EXPECT_LT(Vec3::Distance(gm.player->transform().localPosition(), spot->localPosition()),
                0.2f);
    }

    const Vec3 eye = view->transform().position();
    const Vec3 aim = body->transform().position();
    const Vec3 onScreen = view->WorldToScreenPoint(aim, kScreenWidth, kScreenHeight);
    EXPECT_TRUE(onScreen.z > 0 && onScreen.x >= 0 && onScreen.x <= kScreenWidth &&
                onScreen.y >= 0 && onScreen.y <= kScreenHeight)
        << target->Path() << " is off the start view, at screen point (" << onScreen.x << ", "
        << onScreen.y << ") " << (onScreen.z > 0 ? "ahead" : "behind");
    EXPECT_LE(Vec3::Distance(eye, aim), kScopeReach) << target->Path();
    platform::RaycastHit hit;
    const bool struck = platform::Physics::Raycast(scene, eye, (aim - eye).Normalized(), &hit,
                                                   Vec3::Distance(eye, aim) + 5);
    ASSERT_TRUE(struck) << target->Path() << ": a shot from the start meets nothing";
    EXPECT_TRUE(IsBelow(hit.collider->object(), *target))
        << target->Path() << ": a shot from the start meets " << hit.collider->object().Path();
  }
}

// One case per scene and mode, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(BothScenes, StartViewTest,
                         ::testing::Values(StartCase{"scenes/valley.json", Mode::JungleMode},
                                           StartCase{"scenes/valley.json", Mode::SafariMode},
                                           StartCase{"scenes/canyon.json", Mode::JungleMode},
                                           StartCase{"scenes/canyon.json", Mode::SafariMode}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                           const std::string scene =
                               std::string(info.param.file).find("valley") != std::string::npos
                                   ? "PineValley"
                                   : "RedCanyon";
                           return scene +
                                  (info.param.mode == Mode::SafariMode ? "Safari" : "Jungle");
                         });

}  // namespace
