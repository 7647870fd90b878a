// Object poses through the hierarchy: world and local pose, points both ways, aiming, turning,
// moving, reparenting and finding children.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/core/Engine.h"

namespace {

using platform::Approximately;
using platform::Engine;
using platform::Quat;
using platform::Scene;
using platform::SceneObject;
using platform::Space;
using platform::Transform;
using platform::Vec3;

// Default tolerance for the comparisons below. Checks that go through the skewed chain, several
// scale divisions or Euler read-back pass 1e-3f instead, because float rounding piles up there.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol = kTol) {
  // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both vectors on failure,
  // not just "false".
  if (Approximately(a, b, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x
                                       << "," << b.y << "," << b.z << ")";
}

::testing::AssertionResult SameRotation(const Quat& a, const Quat& b, float tol = kTol) {
  // Compares what the rotations do to the three axes instead of their components: q and -q are the
  // same turn with opposite signs, so a component check could reject equal rotations.
  for (const Vec3& axis : {Vec3::Right(), Vec3::Up(), Vec3::Forward()}) {
    ::testing::AssertionResult r = Near(a * axis, b * axis, tol);
    if (!r) return r << " for axis (" << axis.x << "," << axis.y << "," << axis.z << ")";
  }
  return ::testing::AssertionSuccess();
}

// isfinite rejects infinities as well as NaN, so both 5/0 and 0/0 from a division by a zero scale
// are caught.
bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A snapshot held by value, so it still has the old numbers after the transform it was read from
// has been reparented.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

Pose WorldPose(const Transform& t) {
  return {t.position(), t.rotation(), t.lossyScale()};
}

// googletest builds a fresh fixture for each test, so objects with the same name in different
// tests never meet. Within one test names do repeat, which is why tests keep the returned
// references instead of looking objects up by name.
class TransformTest : public ::testing::Test {
 protected:
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return scene.CreateObject(name, parent)->transform();
  }
  // Pose values are local: with a parent they are relative to it, and only with a null parent are
  // they also the world pose. Angles are in degrees.
  Transform& Make(const char* name, Transform* parent, const Vec3& pos, const Vec3& euler,
                  const Vec3& scale = Vec3::One()) {
    Transform& t = Make(name, parent);
    t.SetLocalPosition(pos);
    t.SetLocalEulerAngles(euler);
    t.SetLocalScale(scale);
    return t;
  }
  // A three-deep chain with turned, unevenly scaled links.
  Transform& Chain() {
    // Parents must be made first, since each link takes the address of the one above. Turning a
    // child inside an unevenly scaled parent skews its axes, so tests that use the returned C
    // cover the case where the world mapping is no longer a plain move, turn and scale.
    Transform& a = Make("A", nullptr, {5, -2, 40}, {10, 70, -5}, {2, 0.5f, 1.5f});
    Transform& b = Make("B", &a, {-1, 3, 0.5f}, {-35, 120, 15}, {0.8f, 3, 1});
    return Make("C", &b, {0.2f, 0.1f, -4}, {5, -60, 80}, {1.25f, 1, 0.4f});
  }

  // The fixed seed gives the same points on each run of a build, so a failure can be repeated.
  std::mt19937 rng{77u};
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  // A braced list is evaluated left to right, so x, y and z take their draws in that order.
  Vec3 RandomVec(float r) { return {Uniform(-r, r), Uniform(-r, r), Uniform(-r, r)}; }

  // Must stay above scene: members are initialised in declaration order, and scene's initialiser
  // calls engine.NewScene.
  Engine engine;
  Scene& scene = engine.NewScene("t");
};

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
  Transform& p = Make("P", nullptr, {1, 2, 3}, {0, 90, 0}, {2, 2, 2});
  Transform& c = Make("C", &p, {0, 0, 1}, {90, 0, 0});
  // Scale, then turn, then move: {0,0,1} doubles to {0,0,2}, the 90 degree yaw takes +Z to +X
  // giving {2,0,0}, and adding {1,2,3} gives {3,2,3}.
  EXPECT_TRUE(Near(c.position(), {3, 2, 3}));
  EXPECT_TRUE(SameRotation(c.rotation(), Quat::Euler(0, 90, 0) * Quat::Euler(90, 0, 0)));
  // The child's own pitch applies first and the parent's yaw second. Pitch takes forward to
  // straight down, which yaw leaves alone; it takes up to +Z, which yaw then takes to +X.
  EXPECT_TRUE(Near(c.forward(), -Vec3::Up()));
  EXPECT_TRUE(Near(c.right(), -Vec3::Forward()));
  EXPECT_TRUE(Near(c.up(), Vec3::Right()));
  // At a pitch of 90 yaw and roll turn about the same line, so many triples describe this pose.
  // The one expected here puts the whole turn into yaw and leaves roll at 0.
  EXPECT_TRUE(Near(c.eulerAngles(), {90, 90, 0}, 1e-3f));
  EXPECT_TRUE(Near(c.lossyScale(), {2, 2, 2}));

  // Setting the world pose under a parent lands exactly there.
  c.SetPositionAndRotation({-4, 7, 0.5f}, Quat::Euler(20, -30, 10));
  EXPECT_TRUE(Near(c.position(), {-4, 7, 0.5f}));
  EXPECT_TRUE(SameRotation(c.rotation(), Quat::Euler(20, -30, 10)));
  c.SetEulerAngles({0, 45, 0});
  EXPECT_TRUE(Near(c.eulerAngles(), {0, 45, 0}, 1e-3f));
  // The parent already yaws by 90, so a world yaw of 45 is -45 locally, and it is read back as
  // 315.
  EXPECT_TRUE(Near(c.localEulerAngles(), {0, 315, 0}, 1e-3f));
}

TEST_F(TransformTest, PointsMapBothWaysThroughUnevenScale) {
  Transform& t = Make("T", nullptr, {10, 0, 0}, {0, 90, 0}, {1, 2, 3});
  // {1,1,1} scales to {1,2,3}; the yaw maps (x,y,z) to (z,y,-x), giving {3,2,-1}; adding the
  // position gives {13,2,-1}. The inverse below has to undo these steps in the opposite order.
  EXPECT_TRUE(Near(t.TransformPoint({1, 1, 1}), {13, 2, -1}));
  EXPECT_TRUE(Near(t.InverseTransformPoint({13, 2, -1}), {1, 1, 1}));

  Transform& c = Chain();
  // Each coordinate lies between -20 and 20. Both orders of the round trip are checked, so neither
  // mapping can lean on an error that the other cancels.
  for (int i = 0; i < 50; ++i) {
    const Vec3 p = RandomVec(20);
    EXPECT_TRUE(Near(c.InverseTransformPoint(c.TransformPoint(p)), p, 1e-3f));
    EXPECT_TRUE(Near(c.TransformPoint(c.InverseTransformPoint(p)), p, 1e-3f));
  }
  EXPECT_TRUE(Near(c.TransformPoint(Vec3::Zero()), c.position()));
  // Directions turn but do not stretch.
  const Vec3 d{0, 0, 3};
  // The chain scales unevenly, so any scale leaking into a direction would change the length from
  // 3.
  EXPECT_NEAR(c.TransformDirection(d).Length(), 3, kTol);
  EXPECT_TRUE(Near(c.TransformDirection(d), c.forward() * 3));
  EXPECT_TRUE(Near(c.InverseTransformDirection(c.TransformDirection(d)), d));
}

TEST_F(TransformTest, LossyScaleFollowsTheObjectsOwnAxes) {
  Transform& a = Make("A", nullptr, {}, {}, {2, 2, 2});
  Transform& b = Make("B", &a, {}, {0, 30, 0}, {3, 3, 3});
  EXPECT_TRUE(Near(b.lossyScale(), {6, 6, 6}));
  Transform& wide = Make("Wide", nullptr, {}, {}, {2, 1, 1});
  Transform& plain = Make("Plain", &wide, {}, {}, {1, 3, 1});
  // With no turn between them the scales multiply axis by axis: 2*1, 1*3, 1*1.
  EXPECT_TRUE(Near(plain.lossyScale(), {2, 3, 1}));
  // Turned a quarter inside a parent stretched along x, the child is stretched along its z.
  Transform& turned = Make("Turned", &wide, {}, {0, 90, 0}, {1, 1, 1});
  EXPECT_TRUE(Near(turned.lossyScale(), {1, 1, 2}));
  Transform& flipped = Make("Flipped", nullptr, {}, {}, {-1, 2, 1});
  // The mirror sign stays on the x axis instead of being lost, as it would be if scale were taken
  // from the lengths of the axes.
  EXPECT_TRUE(Near(Make("In", &flipped).lossyScale(), {-1, 2, 1}));
  // However the parent is turned, a child pitched a quarter swaps its y and z stretch.
  Transform& tilted = Make("Tilted", nullptr, {4, 0, 1}, {30, 40, 50}, {2, 3, 4});
  // After the pitch the child's y lies along the parent's z (stretch 4) and its z along the
  // parent's y (stretch 3). The parent's own turn carries both along equally, so it drops out.
  EXPECT_TRUE(Near(Make("Pitched", &tilted, {1, 1, 1}, {90, 0, 0}).lossyScale(), {2, 4, 3}));
  // In a skewed chain it is each own axis's world stretch measured along that axis.
  Transform& c = Chain();
  const Vec3 s = c.lossyScale();
  const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
  const float got[3] = {s.x, s.y, s.z};
  for (int i = 0; i < 3; ++i) {
    // Subtracting the mapped origin removes the position and leaves only where the unit axis ends
    // up. In a skewed chain that vector leans away from the rotated axis, so its length would
    // overstate the scale; the dot product keeps just the part along the axis.
    const Vec3 stretched = c.TransformPoint(axes[i]) - c.TransformPoint(Vec3::Zero());
    EXPECT_NEAR(got[i], Vec3::Dot(stretched, c.rotation() * axes[i]), 1e-3f) << i;
  }
}

TEST_F(TransformTest, ZeroScaleGivesNoNaN) {
  // A zero x scale squashes that axis, so the mapping has no true inverse. The checks ask for
  // finite numbers only, not for a particular position.
  Transform& flat = Make("Flat", nullptr, {1, 1, 1}, {0, 30, 0}, {0, 1, 1});
  Transform& child = Make("Child", &flat, {2, 3, 4}, {10, 0, 0});
  EXPECT_TRUE(Finite(flat.InverseTransformPoint({5, 5, 5})));
  // Setting a world position under a parent needs the parent's inverse, which here meets the zero
  // scale.
  child.SetPosition({7, 8, 9});
  EXPECT_TRUE(Finite(child.localPosition()));
  EXPECT_TRUE(Finite(child.position()));
  EXPECT_TRUE(Finite(child.lossyScale()));

  Transform& loose = Make("Loose", nullptr, {3, 2, 1}, {0, 45, 0}, {1, 2, 3});
  // Keeping the world pose means working out a local pose through the flat ancestor two levels up,
  // so both the local position and the local scale are at risk of a division by zero.
  ASSERT_TRUE(loose.SetParent(&child, true));
  EXPECT_TRUE(Finite(loose.localPosition()));
  EXPECT_TRUE(Finite(loose.localScale()));
  EXPECT_TRUE(Finite(loose.position()));
  Transform& none = Make("None", nullptr, {}, {}, {0, 0, 0});
  EXPECT_TRUE(Finite(none.InverseTransformPoint({1, 2, 3})));
}

TEST_F(TransformTest, LookAtPointsForward) {
  Transform& t = Make("T", nullptr, {1, 0, 1}, {});
  t.LookAt(Vec3{11, 0, 1});
  EXPECT_TRUE(Near(t.forward(), Vec3::Right()));
  EXPECT_TRUE(Near(t.up(), Vec3::Up()));
  // The second argument is the up hint. It is already at right angles to the new forward, so up
  // must match it exactly.
  t.LookAt(Vec3{1, 0, 11}, Vec3::Right());
  EXPECT_TRUE(Near(t.forward(), Vec3::Forward()));
  EXPECT_TRUE(Near(t.up(), Vec3::Right()));

  // Under a turned, scaled parent it still faces the world target.
  Transform& c = Chain();
  Transform& target = Make("Target", nullptr, {-30, 12, 8}, {});
  c.LookAt(target);
  EXPECT_TRUE(Near(c.forward(), (target.position() - c.position()).Normalized()));
  // A right axis at right angles to world up means the aim added no roll.
  EXPECT_NEAR(Vec3::Dot(c.right(), Vec3::Up()), 0, kTol);

  // At its own position nothing changes.
  const Quat before = c.rotation();
  // The direction to aim along has zero length and cannot be normalised, so the rotation has to be
  // left as it was.
  c.LookAt(c.position());
  EXPECT_TRUE(SameRotation(c.rotation(), before));
}

// Aiming straight up or down keeps the heading: the right-hand side does not spin round.
TEST_F(TransformTest, LookAtStraightUpKeepsTheHeading) {
  for (const float yaw : {0.0f, 90.0f, -135.0f}) {
    Transform& t = Make("T", nullptr, {4, 1, -2}, {0, yaw, 0});
    const Vec3 right = t.right();
    // The aim is parallel to the default up, so a cross product of the two is zero and gives no
    // right axis. The heading has to come from the present rotation.
    t.LookAt(t.position() + Vec3{0, 50, 0});
    EXPECT_TRUE(Near(t.forward(), Vec3::Up())) << yaw;
    EXPECT_TRUE(Near(t.right(), right)) << yaw;
    // Goes from straight up to straight down with no level aim between, so the forward axis holds
    // no heading at the start and only the right axis can carry it over.
    t.LookAt(t.position() - Vec3{0, 50, 0});
    EXPECT_TRUE(Near(t.forward(), -Vec3::Up())) << yaw;
    EXPECT_TRUE(Near(t.right(), right)) << yaw;
  }
}

TEST_F(TransformTest, RotateInSelfOrWorldSpace) {
  // Pitched down, a yaw about the world keeps it looking down; about itself it swings round.
  Transform& world = Make("World", nullptr, {}, {90, 0, 0});
  // Pitched by 90, forward is -Y and up is +Z. The world yaw leaves -Y alone and takes +Z to +X.
  world.Rotate({0, 90, 0}, Space::kWorld);
  EXPECT_TRUE(Near(world.forward(), -Vec3::Up()));
  EXPECT_TRUE(Near(world.up(), Vec3::Right()));
  Transform& self = Make("Self", nullptr, {}, {90, 0, 0});
  // A turn in own space applies before the existing pitch: yaw takes forward to +X, and the pitch
  // about X then leaves it there.
  self.Rotate({0, 90, 0}, Space::kSelf);
  EXPECT_TRUE(Near(self.forward(), Vec3::Right()));

  // The same under a parent that faces +X.
  Transform& parent = Make("Parent", nullptr, {3, 0, 0}, {0, 90, 0}, {2, 1, 1});
  Transform& a = Make("A", &parent);
  // Inside the parent, forward is already +X, so a turn about world X only rolls the object: up
  // goes to +Z. About its own right axis, as for B below, the same angle pitches it down.
  a.Rotate(Vec3::Right(), 90, Space::kWorld);
  EXPECT_TRUE(Near(a.forward(), Vec3::Right()));
  EXPECT_TRUE(Near(a.up(), Vec3::Forward()));
  Transform& b = Make("B", &parent);
  b.Rotate(Vec3::Right(), 90, Space::kSelf);
  EXPECT_TRUE(Near(b.forward(), -Vec3::Up()));
  Transform& e = Make("E", &parent);
  e.Rotate({90, 0, 0}, Space::kWorld);
  EXPECT_TRUE(SameRotation(e.rotation(), a.rotation()));
}

TEST_F(TransformTest, RotateAroundOrbitsAPoint) {
  Transform& t = Make("T", nullptr, {10, 0, 0}, {});
  // Both position and facing turn: {10,0,0} swings to {0,0,-10}, and forward goes from +Z to +X.
  t.RotateAround(Vec3::Zero(), Vec3::Up(), 90);
  EXPECT_TRUE(Near(t.position(), {0, 0, -10}));
  EXPECT_TRUE(Near(t.forward(), Vec3::Right()));

  Transform& c = Chain();
  const Vec3 pivot{2, 5, -1};
  const float radius = Vec3::Distance(c.position(), pivot);
  const Vec3 axis = Vec3{1, 2, 0.5f}.Normalized();
  // An orbit keeps the distance to the pivot and the offset along the axis, so both are recorded
  // before the turn.
  const Vec3 offsetAlongAxis = axis * Vec3::Dot(c.position() - pivot, axis);
  const Quat before = c.rotation();
  // The axis is passed four times too long on purpose; the expected rotation uses the unit axis,
  // so the length must not affect the turn.
  c.RotateAround(pivot, axis * 4, 33);
  EXPECT_NEAR(Vec3::Distance(c.position(), pivot), radius, 1e-3f);
  EXPECT_TRUE(Near(axis * Vec3::Dot(c.position() - pivot, axis), offsetAlongAxis, 1e-3f));
  EXPECT_TRUE(SameRotation(c.rotation(), Quat::AngleAxis(33, axis) * before));
}

TEST_F(TransformTest, TranslateMovesAlongOwnAxesUnscaled) {
  Transform& t = Make("T", nullptr, {1, 1, 1}, {0, 90, 0}, {5, 5, 5});
  // The object faces +X, so two units forward end at x = 3. If the scale of 5 counted it would be
  // 11.
  t.Translate({0, 0, 2});
  EXPECT_TRUE(Near(t.position(), {3, 1, 1}));
  t.Translate({0, 0, 2}, Space::kWorld);
  EXPECT_TRUE(Near(t.position(), {3, 1, 3}));

  Transform& c = Chain();
  Vec3 start = c.position();
  const Vec3 delta{0.5f, -1, 2};
  c.Translate(delta);
  EXPECT_TRUE(Near(c.position() - start, c.right() * 0.5f - c.up() + c.forward() * 2, 1e-3f));
  start = c.position();
  c.Translate(delta, Space::kWorld);
  EXPECT_TRUE(Near(c.position() - start, delta, 1e-3f));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseWhenAsked) {
  // The cases are limited to pairs whose pose can be kept exactly: the parent scales uniformly, or
  // the child's axes lie along the parent's. Any other pairing would need a skew, which a local
  // position, rotation and scale cannot hold.
  struct Case {
    Vec3 parentEuler, parentScale;
    Vec3 euler, scale;
  };
  // In the third case the child's x lies along the parent's z, so a local x scale of 2/4 = 0.5
  // keeps its world stretch of 2.
  const Case cases[] = {
      {{20, -40, 10}, {2, 2, 2}, {5, 80, -30}, {1.5f, 1.5f, 1.5f}},  // uniform
      {{}, {2, 4, 0.5f}, {}, {3, 1, 2}},                             // unrotated
      {{0, 90, 0}, {1, 3, 4}, {}, {2, 1, 1}},                        // a quarter turn
      {{}, {2, 1, 1}, {0, -90, 0}, {1, 1, 1}},
      {{-70, 15, 5}, {0.5f, 0.5f, 0.5f}, {30, 0, 100}, {1, 2, 3}},
  };
  for (const Case& k : cases) {
    Transform& parent = Make("P", nullptr, {3, -1, 7}, k.parentEuler, k.parentScale);
    Transform& t = Make("T", nullptr, {-2, 5, 1}, k.euler, k.scale);
    const Pose was = WorldPose(t);
    ASSERT_TRUE(t.SetParent(&parent, true));
    EXPECT_EQ(t.parent(), &parent);
    EXPECT_TRUE(Near(t.position(), was.position, 1e-3f));
    EXPECT_TRUE(SameRotation(t.rotation(), was.rotation));
    EXPECT_TRUE(Near(t.lossyScale(), was.scale, 1e-3f));
    // Points on the object stay put too, not only its origin.
    const Vec3 tip{1, 1, 1};
    // Takes the object out to measure the tip with no parent, then puts it back and compares.
    // Position, rotation and lossy scale could all match while a skew still moved this corner.
    ASSERT_TRUE(t.SetParent(nullptr, true));
    const Vec3 tipWorld = t.TransformPoint(tip);
    ASSERT_TRUE(t.SetParent(&parent, true));
    EXPECT_TRUE(Near(t.TransformPoint(tip), tipWorld, 1e-3f));
    // And back to the top.
    ASSERT_TRUE(t.SetParent(nullptr, true));
    EXPECT_TRUE(Near(t.position(), was.position, 1e-3f));
    // At the top level local and world scale are the same, so the starting numbers must return
    // after two trips under the parent.
    EXPECT_TRUE(Near(t.localScale(), k.scale, 1e-3f));
  }
}

TEST_F(TransformTest, ReparentingKeepsTheLocalPoseOtherwise) {
  Transform& parent = Make("P", nullptr, {3, -1, 7}, {0, 90, 0}, {2, 2, 2});
  Transform& t = Make("T", nullptr, {1, 0, 0}, {10, 0, 0}, {1, 2, 1});
  ASSERT_TRUE(t.SetParent(&parent, false));
  EXPECT_TRUE(Near(t.localPosition(), {1, 0, 0}));
  EXPECT_TRUE(SameRotation(t.localRotation(), Quat::Euler(10, 0, 0)));
  EXPECT_TRUE(Near(t.localScale(), {1, 2, 1}));
  // The local numbers stay, so the world pose jumps: {1,0,0} doubles to {2,0,0}, yaws to {0,0,-2},
  // and adding {3,-1,7} gives {3,-1,5}.
  EXPECT_TRUE(Near(t.position(), {3, -1, 5}));
  ASSERT_TRUE(t.SetParent(nullptr, false));
  EXPECT_TRUE(Near(t.position(), {1, 0, 0}));
}

TEST_F(TransformTest, ReparentingRefusesCycles) {
  Transform& a = Make("A", nullptr, {1, 2, 3}, {0, 45, 0});
  Transform& b = Make("B", &a, {0, 1, 0}, {});
  Transform& c = Make("C", &b, {0, 0, 1}, {});
  const Vec3 aPos = a.position(), cPos = c.position();
  // Covers a grandchild, a direct child and the object itself as the new parent. A refusal returns
  // false and must leave the parent links, the child counts and the world positions untouched.
  EXPECT_FALSE(a.SetParent(&c));
  EXPECT_FALSE(a.SetParent(&b, false));
  EXPECT_FALSE(b.SetParent(&b));
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(c.parent(), &b);
  EXPECT_EQ(b.parent(), &a);
  EXPECT_EQ(a.childCount(), 1);
  EXPECT_EQ(b.childCount(), 1);
  EXPECT_EQ(c.childCount(), 0);
  EXPECT_TRUE(Near(a.position(), aPos));
  EXPECT_TRUE(Near(c.position(), cPos));
  // Moving down a level inside its own tree is fine.
  EXPECT_TRUE(c.SetParent(&a));
  EXPECT_EQ(a.childCount(), 2);
  EXPECT_TRUE(Near(c.position(), cPos));
}

TEST_F(TransformTest, SiblingOrder) {
  Transform& p = Make("P");
  Transform& a = Make("A", &p);
  Transform& b = Make("B", &p);
  Transform& c = Make("C", &p);
  EXPECT_EQ(a.GetSiblingIndex(), 0);
  EXPECT_EQ(c.GetSiblingIndex(), 2);
  c.SetSiblingIndex(0);
  EXPECT_EQ(p.GetChild(0), &c);
  EXPECT_EQ(p.GetChild(1), &a);
  EXPECT_EQ(p.GetChild(2), &b);
  // An index past the end is clamped to the last place, giving a, b, c. GetChild does not clamp:
  // out of range on either side gives null.
  c.SetSiblingIndex(99);
  EXPECT_EQ(p.GetChild(2), &c);
  EXPECT_EQ(p.GetChild(3), nullptr);
  EXPECT_EQ(p.GetChild(-1), nullptr);
  // A newcomer goes last; one that leaves closes the gap.
  Transform& d = Make("D");
  ASSERT_TRUE(d.SetParent(&p));
  EXPECT_EQ(d.GetSiblingIndex(), 3);
  ASSERT_TRUE(a.SetParent(nullptr));
  EXPECT_EQ(p.childCount(), 3);
  EXPECT_EQ(b.GetSiblingIndex(), 0);
  EXPECT_EQ(d.GetSiblingIndex(), 2);
}

TEST_F(TransformTest, IsChildOfIncludesSelfAndAncestors) {
  Transform& root = Make("Root");
  Transform& mid = Make("Mid", &root);
  Transform& leaf = Make("Leaf", &mid);
  Transform& other = Make("Other", &root);
  EXPECT_TRUE(leaf.IsChildOf(leaf));
  EXPECT_TRUE(leaf.IsChildOf(mid));
  EXPECT_TRUE(leaf.IsChildOf(root));
  EXPECT_FALSE(root.IsChildOf(leaf));
  // Sharing a root is not enough; the other object must lie on the line of parents upwards.
  EXPECT_FALSE(leaf.IsChildOf(other));
  EXPECT_EQ(leaf.root(), &root);
  EXPECT_EQ(root.root(), &root);
}

TEST_F(TransformTest, FindWalksChildNamesInactiveToo) {
  Transform& rig = Make("Rig");
  Transform& rifle = Make("Rifle", &rig);
  Transform& scope = Make("Scope", &rifle);
  Transform& lens = Make("Lens", &scope);
  // Switches off the first link, so the lookups from rig must pass through an inactive object.
  rifle.object().SetActive(false);
  EXPECT_EQ(rig.Find("Rifle"), &rifle);
  EXPECT_EQ(rig.Find("Rifle/Scope"), &scope);
  EXPECT_EQ(rig.Find("Rifle/Scope/Lens"), &lens);
  // A path is relative to the object asked: its first name is matched among that object's
  // children, which is also why "Rig" is not found from rig itself.
  EXPECT_EQ(rifle.Find("Scope/Lens"), &lens);
  EXPECT_EQ(rig.Find("Scope"), nullptr);  // only direct children by a single name
  // No level may be skipped, and a path that fails at its last name gives null instead of the
  // deepest match.
  EXPECT_EQ(rig.Find("Rifle/Lens"), nullptr);
  EXPECT_EQ(rig.Find("Rifle/Scope/Missing"), nullptr);
  EXPECT_EQ(rig.Find("Rig"), nullptr);
}

}  // namespace
