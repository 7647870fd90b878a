// Matrices of the renderer agree with the transforms the game moves things with, and the view
// and projection put the camera's forward into the screen.

#include "platform/render/RenderMath.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/core/Engine.h"

namespace platform {
namespace {

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
  if (Approximately(a, b, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x
                                       << "," << b.y << "," << b.z << ")";
}

// Clip space to normalized device coordinates.
Vec3 Project(const Mat4& m, const Vec3& p) {
  // At takes the row first and then the column, and the point stands as a column with a fourth
  // value of 1, so column 3 is the translation.
  const float x = m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3);
  const float y = m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3);
  const float z = m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3);
  const float w = m.At(3, 0) * p.x + m.At(3, 1) * p.y + m.At(3, 2) * p.z + m.At(3, 3);
  // With a perspective matrix w grows with the depth in front of the eye, and this division makes
  // far things small. The points passed in lie ahead of the camera, so w is not 0.
  return {x / w, y / w, z / w};
}

TEST(RenderMathTest, WorldMatricesPlacePointsAsTransformsDo) {
  Engine engine;
  Scene& scene = engine.NewScene("t");
  // A fixed seed repeats the same twenty trees in every run, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> any(-3, 3), angle(0, 360), stretch(0.3f, 2.5f);
  for (int trial = 0; trial < 20; ++trial) {
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* mid = scene.CreateObject("Mid", &root->transform());
    SceneObject* leaf = scene.CreateObject("Leaf", &mid->transform());
    for (SceneObject* o : {root, mid, leaf}) {
      o->transform().SetLocalPosition({any(rng), any(rng), any(rng)});
      o->transform().SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
      // Unequal scales above turned children can skew the leaf, which puts more to the test than
      // moves and turns would. Starting at 0.3 keeps each scale away from 0.
      o->transform().SetLocalScale({stretch(rng), stretch(rng), stretch(rng)});
    }
    const Mat4 world = WorldMatrix(leaf->transform());
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0.3f, -2, 1.5f}})
      EXPECT_TRUE(Near(world.TransformPoint(p), leaf->transform().TransformPoint(p)));
    scene.Destroy(root);
  }
}

TEST(RenderMathTest, ViewAndPerspectivePutForwardIntoTheScreen) {
  const Quat look = Quat::Euler(20, 130, 0);
  const Vec3 eye{4, 2, -7};
  const Mat4 view = Mat4::View(eye, look);
  const Mat4 proj = Mat4::Perspective(60, 16.0f / 9, 0.5f, 200);
  const Mat4 vp = proj * view;
  const Vec3 forward = look * Vec3::Forward(), right = look * Vec3::Right(), up = look * Vec3::Up();
  EXPECT_TRUE(Near(view.TransformPoint(eye + forward * 3), {0, 0, 3}));
  // Near and far planes land on -1 and 1; the right and the top edges of the view on 1.
  EXPECT_NEAR(Project(vp, eye + forward * 0.5f).z, -1, 1e-4f);
  EXPECT_NEAR(Project(vp, eye + forward * 200).z, 1, 1e-3f);
  // Half of the 60 degree view is 30, so 10 ahead it reaches 10 * tan(30) = 5.77 up and 5.77 * 16
  // / 9 = 10.26 to the right.
  const float halfHeight = 10 * std::tan(30 * kDegToRad);
  const Vec3 topRight = eye + forward * 10 + up * halfHeight + right * (halfHeight * 16 / 9);
  // The depth is compared with itself, so only x and y are tested here.
  EXPECT_TRUE(Near(Project(vp, topRight), {1, 1, Project(vp, topRight).z}));

  const Frustum f = Frustum::FromViewProjection(vp);
  EXPECT_TRUE(f.IntersectsSphere(eye + forward * 50, 1));
  EXPECT_FALSE(f.IntersectsSphere(eye - forward * 5, 1));
  // The sphere's nearest point is 250 - 10 = 240 ahead, still past the far plane at 200.
  EXPECT_FALSE(f.IntersectsSphere(eye + forward * 250, 10));
  // The edge is at 10.26 here, so the centre is 19.7 too far right. The side plane leans by about
  // 46 degrees, which leaves 13.8 straight to it, far more than the radius of 2.
  EXPECT_FALSE(f.IntersectsSphere(eye + forward * 10 + right * 30, 2));
  // A sphere just outside the edge still counts while it reaches in.
  EXPECT_TRUE(f.IntersectsSphere(eye + forward * 10 + right * (halfHeight * 16 / 9 + 1), 1.5f));
}

TEST(RenderMathTest, ScreenPixelsFromTheTopLeft) {
  const Mat4 m = Mat4::ScreenPixels(200, 100);
  // Pixel rows count downwards while the screen's y points up, so the matrix turns Y over; the
  // middle, pixel (100, 50), falls on (0, 0).
  EXPECT_TRUE(Near(m.TransformPoint({0, 0, 0}), {-1, 1, 0}));
  EXPECT_TRUE(Near(m.TransformPoint({200, 100, 0}), {1, -1, 0}));
  // The largest of the three axis scales counts, here the 3 on Y.
  EXPECT_NEAR(Mat4::TRS({}, Quat::Identity(), {1, 3, 2}).MaxScale(), 3, 1e-6f);
}

}  // namespace
}  // namespace platform
