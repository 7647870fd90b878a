// The animals walking and running in the two gameplay scenes: their drawn feet keep pace with
// the ground they cover, and their drawn parts stand where their hit zones are.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "content/ScenesFixture.h"
#include "platform/anim/Animation.h"
#include "platform/physics/Physics.h"
#include "platform/render/AnimatedPose.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneFiles.h"
#include "targets/animalMove.h"
#include "targets/carmove.h"

namespace {

using namespace scenes;
using platform::AnimatedPose;

float TurnAboutRight(const AnimatedPose::LocalPose& p) {
  return 2 * std::atan2(p.rotation.x, p.rotation.w);
}

struct Walker {
  SceneObject* animal;
  float speed;
  std::string clip;
};

void CollectWalkers(SceneObject& o, std::vector<Walker>& out) {
  if (auto* w = o.GetComponent<animalMove>())
    out.push_back({&o, w->Speed, w->animation_name_walking});
  if (auto* r = o.GetComponent<carmove>()) out.push_back({&o, r->Speed, r->animation_name_walking});
  for (Transform* child : o.transform().children()) CollectWalkers(child->object(), out);
}

TEST(AnimalGaitContentTest, FeetOnTheGroundMoveBackAsFastAsTheAnimalGoesForward) {
  for (const SceneCase& c : kScenes) {
    SCOPED_TRACE(c.file);
    platform::Engine engine;
    const platform::SceneFiles files;
    std::string error;
    ASSERT_TRUE(files.LoadFile(files.contentDir() + "/" + c.file, engine.scene(), &error)) << error;
    std::vector<Walker> walkers;
    for (SceneObject* root : engine.scene().Roots()) CollectWalkers(*root, walkers);
    ASSERT_FALSE(walkers.empty());
    int checked = 0;
    for (const Walker& w : walkers) {
      Transform* leg = w.animal->transform().Find("Leg FL");
      if (!leg) leg = w.animal->transform().Find("Leg L");
      const auto* clips = w.animal->GetComponent<platform::Animation>();
      if (!leg || !clips) continue;  // guards and vehicles walk otherwise
      SCOPED_TRACE(w.animal->Path() + " " + w.clip);
      const auto clip = clips->GetClip(w.clip);
      ASSERT_TRUE(clip);
      const auto* drawn = leg->object().GetComponent<platform::MeshRenderer>();
      ASSERT_TRUE(drawn && drawn->mesh);
      // The leg swings from the top of what is drawn of it; the foot is on the ground.
      const float hip = leg->localPosition().y + drawn->mesh->boundsMax().y;
      const float stance = AnimatedPose::kStance;
      auto footZ = [&](float phase) {
        return -hip * std::sin(TurnAboutRight(AnimatedPose::PoseOf(w.clip, "Leg FL", phase)));
      };
      // Over the time on the ground the foot goes back by what the animal goes forward.
      const float back = std::fabs(footZ(0) - footZ(stance - 1e-4f));
      const float ground = w.speed * stance * clip->length();
      EXPECT_NEAR(back, ground, 0.05f * ground) << "the feet slide";
      // It goes back steadily, and its knee stays straight while it bears the weight.
      float last = footZ(0);
      for (float u = 0.05f; u < stance; u += 0.05f) {
        const float z = footZ(u);
        EXPECT_LT(std::fabs(z - last), 0.2f * back) << "at " << u;
        last = z;
        EXPECT_NEAR(TurnAboutRight(AnimatedPose::PoseOf(w.clip, "Shin FL", u)), 0, 1e-4f);
      }
      // Lifted on the way forward: the knee folds.
      EXPECT_GT(TurnAboutRight(AnimatedPose::PoseOf(w.clip, "Shin FL", (stance + 1) / 2)), 0.5f);
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

// Each drawn part lies inside its hit zone's box, give or take the rounding of its ends.
TEST(AnimalGaitContentTest, BodiesAreDrawnWhereTheyAreStruck) {
  platform::Engine engine;
  const platform::SceneFiles files;
  for (const char* prefab :
       {"Deer", "Elk", "Boar", "Wolf", "Bear", "walking/Deinonychus", "walking/Allosaurus"}) {
    SCOPED_TRACE(prefab);
    std::string error;
    SceneObject* animal = files.InstantiatePrefab(prefab, engine.scene(), nullptr, &error);
    ASSERT_TRUE(animal) << error;
    const char* body = animal->transform().Find("Body") ? "Body" : "Deathcollider";
    const Transform* zone = animal->transform().Find(body);
    ASSERT_TRUE(zone);
    const auto* box = zone->object().GetComponent<platform::BoxCollider>();
    const auto* drawn = zone->object().GetComponent<platform::MeshRenderer>();
    ASSERT_TRUE(box && drawn && drawn->mesh);
    // The smooth hide, not the bristles or spines standing from it.
    platform::Vec3 lows{1e9f, 1e9f, 1e9f}, highs{-1e9f, -1e9f, -1e9f};
    size_t smooth = 0;
    for (const platform::MeshVertex& v : drawn->mesh->vertices()) {
      platform::Vec3 n;
      if (!platform::UnpackNormal(v.normal, &n)) continue;
      ++smooth;
      for (int axis = 0; axis < 3; ++axis) {
        (&lows.x)[axis] = std::min((&lows.x)[axis], (&v.position.x)[axis]);
        (&highs.x)[axis] = std::max((&highs.x)[axis], (&v.position.x)[axis]);
      }
    }
    // Smooth-shaded: most corners carry the surface's normal.
    EXPECT_GT(smooth, drawn->mesh->vertices().size() / 2);
    for (int axis = 0; axis < 3; ++axis) {
      const float half = 0.5f * (&box->size.x)[axis];
      const float lo = (&lows.x)[axis];
      const float hi = (&highs.x)[axis];
      EXPECT_LE(hi, half * 1.15f) << "axis " << axis;
      EXPECT_GE(lo, -half * 1.15f) << "axis " << axis;
      // ... and fills most of it: the body is what the zone stands for.
      EXPECT_GT(hi - lo, 2 * half * 0.8f) << "axis " << axis;
    }
    // Low-poly, but not boxes: every drawn part together, near and far.
    int triangles = 0, far = 0;
    std::function<void(const Transform&)> count = [&](const Transform& t) {
      if (const auto* r = t.object().GetComponent<platform::MeshRenderer>(); r && r->mesh) {
        triangles += r->mesh->triangleCount();
        far += (r->mesh->lowDetail() ? *r->mesh->lowDetail() : *r->mesh).triangleCount();
      }
      for (const Transform* child : t.children()) count(*child);
    };
    count(animal->transform());
    EXPECT_GE(triangles, 400);
    EXPECT_LE(triangles, 2000);
    EXPECT_LT(far * 2, triangles);
    engine.scene().Destroy(animal);
  }
}

}  // namespace
