#pragma once

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

// What the sabotage set pieces share: a short look through a scene camera of their own, after
// which the player's view comes back through the bullet camera.
namespace cutaway {

constexpr float kDuration = 2;

// Shows `camera` and makes sure its own cameras draw (a bullet view may have switched them off).
void Show(platform::SceneObject* camera);
// Hides `camera` and hands the view back through the bullet camera, found by its name; its
// remembered states are restored even when no bullet view is running.
void GiveViewBack(platform::Scene& scene, platform::SceneObject* camera);

}  // namespace cutaway
