/*
 * Gives physics tests an engine on a manual clock, a scene to fill and a component that records
 * contact hooks. A test places objects with the helpers, moves time on with Frames, then compares
 * ray hits or log entries with what it expects. The helpers read the `scene` pointer on each call,
 * so a test that opens another scene must assign it here before it uses them again.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

namespace physics_test {

// Writes the trigger and collision hooks it receives as "Enter:Other", "Stay:Other",
// "Exit:Other" and "Hit:Other", and keeps the last collision.
class ContactLog : public platform::Component {
  SNIPER_COMPONENT(ContactLog)

 public:
  std::vector<std::string> entries;
  std::vector<platform::Collision> collisions;

  int Count(const std::string& entry) const {
    int n = 0;
    for (const std::string& e : entries) n += e == entry ? 1 : 0;
    return n;
  }

 protected:
  void OnTriggerEnter(platform::Collider& other) override { Note("Enter", other); }
  void OnTriggerStay(platform::Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(platform::Collider& other) override { Note("Exit", other); }
  void OnCollisionEnter(const platform::Collision& c) override {
    collisions.push_back(c);
    Note("Hit", *c.collider);
  }

 private:
  void Note(const char* what, const platform::Collider& other) {
    entries.push_back(std::string(what) + ":" + other.object().name());
  }
};

constexpr float kStep = platform::Time::kDefaultFixedStep;

// A scene whose frames last exactly one physics step.
class PhysicsScene : public ::testing::Test {
 protected:
  // The order of these members matters: the physics system takes the engine and exists before the
  // scene is made, and on teardown it goes before the engine does.
  platform::Engine engine{std::make_unique<platform::ManualClock>(kStep)};
  platform::PhysicsSystem physics{engine};
  platform::Scene* scene = &engine.NewScene("Physics");

  // `position` is in world space even under a parent: a child made at x = -4 under a parent at x =
  // -4 ends up with a local offset of zero.
  platform::SceneObject* Make(const std::string& name, const platform::Vec3& position,
                              platform::Transform* parent = nullptr) {
    platform::SceneObject* o = scene->CreateObject(name, parent);
    o->transform().SetPosition(position);
    return o;
  }

  platform::BoxCollider* Box(const std::string& name, const platform::Vec3& position,
                             const platform::Vec3& size, platform::Transform* parent = nullptr) {
    auto* box = Make(name, position, parent)->AddComponent<platform::BoxCollider>();
    box->size = size;
    return box;
  }

  platform::SphereCollider* Sphere(const std::string& name, const platform::Vec3& position,
                                   float radius, platform::Transform* parent = nullptr) {
    auto* sphere = Make(name, position, parent)->AddComponent<platform::SphereCollider>();
    sphere->radius = radius;
    return sphere;
  }

  // A ground slab whose top is at y = 0.
  platform::BoxCollider* Ground(float half = 50) {
    // `half` is half the side, so the default slab is 100 by 100 and 1 thick.
    return Box("Ground", {0, -0.5f, 0}, {2 * half, 1, 2 * half});
  }

  platform::RaycastHit Cast(const platform::Vec3& from, const platform::Vec3& dir,
                            uint32_t mask = platform::kDefaultRaycastLayers,
                            float maxDistance = 1e30f) {
    platform::RaycastHit hit;
    // A miss clears the hit, so callers need to test just `collider` for null.
    if (!platform::Physics::Raycast(*scene, from, dir, &hit, maxDistance, mask)) hit = {};
    return hit;
  }

  std::string CastName(const platform::Vec3& from, const platform::Vec3& dir,
                       uint32_t mask = platform::kDefaultRaycastLayers) {
    const platform::RaycastHit hit = Cast(from, dir, mask);
    return hit.collider ? hit.collider->object().name() : "-";
  }

  void Frames(int n) { engine.RunFrames(n); }
};

}  // namespace physics_test
