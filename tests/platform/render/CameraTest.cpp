// Cameras: screen points to world points and back, the main camera by its tag, and the
// cameras that draw, by depth.

#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace {

using platform::Camera;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

// Both conversions take the screen size as arguments, so the tests need no window. At 16:9 the
// view is 1280 / 720 = 1.78 times as wide as it is high.
constexpr float kW = 1280, kH = 720;

class CameraTest : public ::testing::Test {
 protected:
  // A null `tag` leaves the object's tag as created, which is how the tests make cameras that must
  // not be picked as the main one.
  Camera* Make(const char* name, float depth = 0, const char* tag = nullptr) {
    SceneObject* o = scene.CreateObject(name);
    if (tag) o->SetTag(tag);
    auto* c = o->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
  platform::Engine engine;
  // Bound to a scene of `engine`, so it has to be declared after it: members are initialised in
  // the order they are declared.
  platform::Scene& scene = engine.NewScene("t");
};

// A camera away from the origin, turned and tipped, so that no axis lines up by chance.
class CameraProjectionTest : public CameraTest {
 protected:
  void SetUp() override {
    camera = Make("Eye");
    camera->fieldOfView = 50;
    camera->transform().SetPosition({3, 2, -5});
    camera->transform().SetRotation(Quat::Euler(-10, 35, 0));
  }
  Camera* camera = nullptr;
};

TEST_F(CameraProjectionTest, DepthZeroIsTheCamerasOwnPosition) {
  // Two opposite corners, near enough, and the centre: at depth 0 the view has no width, so where
  // the point lies on the screen must not matter.
  const std::pair<float, float> points[] = {{0, 0}, {kW / 2, kH / 2}, {kW, 100}};
  for (const auto& [x, y] : points)
    EXPECT_TRUE(platform::Approximately(camera->ScreenToWorldPoint(x, y, 0, kW, kH), {3, 2, -5}))
        << x << ", " << y;
}

TEST_F(CameraProjectionTest, TheScreenCentreLooksAlongForward) {
  const Vec3 p = camera->ScreenToWorldPoint(kW / 2, kH / 2, 40, kW, kH);
  const Vec3 expected = Vec3{3, 2, -5} + camera->transform().forward() * 40;
  EXPECT_TRUE(platform::Approximately(p, expected, 1e-3f));
}

TEST_F(CameraProjectionTest, TheFieldOfViewIsVerticalAndWiderScreensSeeMoreSideways) {
  // Half of the 50 degrees given in SetUp; the two must change together. tan 25° is about 0.466,
  // so at depth 10 the view reaches 4.66 up and 4.66 * 1.78 = 8.29 to the right.
  const float half = std::tan(25 * platform::kDegToRad);
  const platform::Transform& t = camera->transform();
  // The top edge of the screen's middle column, and the right edge of its middle row.
  const Vec3 top = t.TransformPoint({0, half * 10, 10});
  const Vec3 right = t.TransformPoint({half * kW / kH * 10, 0, 10});
  const Vec3 topScreen = camera->WorldToScreenPoint(top, kW, kH);
  const Vec3 rightScreen = camera->WorldToScreenPoint(right, kW, kH);
  EXPECT_NEAR(topScreen.x, kW / 2, 0.05f);
  // Screen y grows upwards: the top edge is kH, not 0. The z checked next is the distance along
  // forward, in world units.
  EXPECT_NEAR(topScreen.y, kH, 0.05f);
  EXPECT_NEAR(topScreen.z, 10, 1e-3f);
  EXPECT_NEAR(rightScreen.x, kW, 0.05f);
  EXPECT_NEAR(rightScreen.y, kH / 2, 0.05f);
}

TEST_F(CameraProjectionTest, WorldToScreenAndBackComesHome) {
  // The last point is only about two units from the camera.
  const Vec3 points[] = {{10, 4, 20}, {-2, 0, 8}, {30, -5, 60}, {3.5f, 2.2f, -3}};
  for (const Vec3& p : points) {
    const Vec3 s = camera->WorldToScreenPoint(p, kW, kH);
    // z goes back in as the depth, so the round trip is tried only for points in front.
    ASSERT_GT(s.z, 0) << "in front";
    const Vec3 back = camera->ScreenToWorldPoint(s.x, s.y, s.z, kW, kH);
    EXPECT_TRUE(platform::Approximately(back, p, 2e-3f))
        << p.x << " " << p.y << " " << p.z << " came back as " << back.x << " " << back.y << " "
        << back.z;
  }
  // The sign of z is what tells a point behind the camera from one in front.
  const Vec3 behind = camera->transform().TransformPoint({0, 0, -5});
  EXPECT_LT(camera->WorldToScreenPoint(behind, kW, kH).z, 0);
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneTaggedSo) {
  EXPECT_EQ(Camera::main(scene), nullptr);
  // A greater depth does not make an untagged camera the main one.
  Make("Weapon view", 1);
  Camera* off = Make("Old main", 0, "MainCamera");
  off->SetEnabled(false);
  EXPECT_EQ(Camera::main(scene), nullptr) << "a disabled camera is not the main one";
  Camera* hidden = Make("Hidden main", 0, "MainCamera");
  hidden->object().SetActive(false);
  EXPECT_EQ(Camera::main(scene), nullptr) << "nor one on an inactive object";
  // The two unusable tagged cameras are still in the scene, so the search has to go past them.
  Camera* main = Make("Main", 0, "MainCamera");
  EXPECT_EQ(Camera::main(scene), main);
}

TEST_F(CameraTest, DrawingCamerasComeByDepthWithoutTheDisabledOnes) {
  Camera* weapon = Make("Weapon view", 5);
  Camera* sky = Make("Sky", -1);
  Camera* main = Make("Main", 0, "MainCamera");
  Camera* bullet = Make("Bullet", 0);
  Make("Off", 2)->SetEnabled(false);
  Make("Hidden", 3)->object().SetActive(false);
  // `main` and `bullet` share depth 0 and come in the order they were made.
  EXPECT_EQ(Camera::AllDrawing(scene), (std::vector<Camera*>{sky, main, bullet, weapon}));
  // Depth and enabled state are read afresh on each call: -2 now puts `bullet` before `sky` at -1.
  bullet->depth = -2;
  weapon->SetEnabled(false);
  EXPECT_EQ(Camera::AllDrawing(scene), (std::vector<Camera*>{bullet, sky, main}));
}

}  // namespace
