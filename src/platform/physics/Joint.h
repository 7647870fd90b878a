#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics.h"

namespace platform {

class PhysicsWorld;

/// Holds the Rigidbody of its object (a limb) to `connectedBody` (the parent limb) at `anchor`,
/// a point in the limb's local space. Around the anchor the limb swings up to `swingLimit`
/// degrees away from its rest direction and twists up to `twistLimit` degrees about it. The
/// rest direction points from the anchor to the middle of the limb's colliders; the rest pose
/// is the two objects' relative pose when the joint joins the world.
///
/// The joint holds while both bodies are in the world and at least one of them is simulated;
/// it lets go when either leaves and takes hold again when both are back. The two bodies it
/// links do not collide with each other. Without a `connectedBody` it holds nothing.
class Joint : public Component {
  SNIPER_COMPONENT(Joint)

 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor;
  float swingLimit = 45;  // degrees
  float twistLimit = 30;  // degrees

  /// Whether the joint holds its two bodies together now.
  bool IsHolding() const;
  /// A changed `connectedBody`, `anchor` or limit reaches the simulation through this; the
  /// rest pose is taken again from where the objects are now.
  void ApplySettings();

 protected:
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;
  int handle_ = -1;  // the world's slot, -1 when not in the world
  PhysicsWorld* world_ = nullptr;
};

}  // namespace platform
