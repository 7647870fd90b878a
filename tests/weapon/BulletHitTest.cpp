// A camera riding on a projectile lets go when the projectile reaches flesh: it stays where it
// is, stops orbiting and goes a second later. Anything else ahead, or flesh out of reach, keeps
// it riding.

#include "weapon/BulletHit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/kits/Utilities.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/RunFor.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

class BulletHitTest : public ::testing::Test {
 protected:
  // A projectile at the origin flying along +Z with its camera behind it, and a body `ahead`
  // metres in front tagged `tag`.
  void Fly(const std::string& tag, float ahead) {
    platform::Scene& s = engine.NewScene("Range");
    s.BeginLoading();
    SceneObject* body = s.CreateObject("Body");
    body->SetTag(tag);
    body->transform().SetPosition({0, 0, ahead + 0.5f});
    body->AddComponent<platform::BoxCollider>()->size = {1, 1, 1};
    SceneObject* arrow = s.CreateObject("Arrow");
    hit = arrow->AddComponent<BulletHit>();
    cam = s.CreateObject("Riding Camera", &arrow->transform());
    cam->transform().SetLocalPosition({0, 0.3f, -1});
    orbit = cam->AddComponent<platform::CameraOrbit>();
    hit->cam = cam;
    s.FinishLoading();
    engine.RunFrame();
  }

  platform::Engine engine{std::make_unique<platform::ManualClock>(1.0 / 60)};
  platform::PhysicsSystem physics{engine};
  BulletHit* hit = nullptr;
  platform::Ref<SceneObject> cam;
  platform::CameraOrbit* orbit = nullptr;
};

TEST_F(BulletHitTest, FleshWithinReachReleasesTheCameraWhereItIs) {
  Fly("Flesh", 2);
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->transform().parent(), nullptr);
  EXPECT_NEAR((cam->transform().position() - Vec3{0, 0.3f, -1}).SqrLength(), 0, 1e-6f);
  EXPECT_FALSE(orbit->enabled());
  support::RunFor(engine, 0.9);
  EXPECT_TRUE(cam) << "it watches for a second";
  support::RunFor(engine, 0.2);
  EXPECT_FALSE(cam);
}

TEST_F(BulletHitTest, OtherBodiesOrFleshOutOfReachKeepTheCameraRiding) {
  struct Case {
    const char* tag;
    float ahead;
  };
  for (const Case c : {Case{"Untagged", 1}, Case{"Animal", 1}, Case{"Flesh", 3}}) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.ahead));
    Fly(c.tag, c.ahead);
    support::RunFor(engine, 1.5);
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->transform().parent(), &hit->transform());
    EXPECT_TRUE(orbit->enabled());
  }
}

}  // namespace
