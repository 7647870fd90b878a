// The waypoint walk every path follower shares, seen through the animal's walker: turning to
// the current waypoint, taking the next one inside half a unit, wrapping after the last, and
// walking Speed x frame time.

#include "targets/animalMove.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// The length of one engine frame in seconds, used to work out the expected distances.
constexpr float kFrame = 1.0f / 60.0f;

class WalkerTest : public ::testing::Test {
 protected:
  void SetUp() override { scene = &engine.NewScene("Walk"); }

  SceneObject* Point(Vec3 at) {
    SceneObject* o = scene->CreateObject("Waypoint");
    o->transform().SetPosition(at);
    return o;
  }

  // Creates one waypoint object for each entry of `route`. An empty route and a `current` beyond
  // its end are passed on unchanged, because tests use both on purpose.
  animalMove* Walker(Vec3 at, std::vector<Vec3> route, float speed, int current = 0) {
    SceneObject* o = scene->CreateObject("Deer");
    o->transform().SetPosition(at);
    auto* walker = o->AddComponent<animalMove>();
    for (const Vec3& p : route) walker->Waypoints.emplace_back(Point(p));
    walker->Speed = speed;
    walker->currentWaypoint = current;
    return walker;
  }

  platform::Engine engine;
  platform::Scene* scene = nullptr;
};

struct StepCase {
  const char* label;
  Vec3 start;
  std::vector<Vec3> route;
  int current;
  int expectedIndex;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.label;
}

class WaypointStep : public WalkerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(WaypointStep, AdvancesOnlyInsideHalfAUnitAndWraps) {
  const StepCase& c = GetParam();
  // Speed 0 keeps the walker where it was put, so the index after one frame depends only on the
  // starting distance.
  animalMove* walker = Walker(c.start, c.route, 0, c.current);
  engine.RunFrame();
  EXPECT_EQ(walker->currentWaypoint, c.expectedIndex);
}

// The limit is 0.5. In DistanceIsInSpace the offsets of 0.4 up and 0.4 along make 0.57, so the
// walker has not arrived although it is near enough on the flat. Index 5 in a route of two falls
// back to 0, and since that point is only 0.2 away, the same frame moves on to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaypointStep,
    ::testing::Values(
        StepCase{"JustInside", {0, 0, 0.49f}, {{0, 0, 0}, {0, 0, 10}}, 0, 1},
        StepCase{"JustOutside", {0, 0, 0.51f}, {{0, 0, 0}, {0, 0, 10}}, 0, 0},
        StepCase{"DistanceIsInSpace", {0, 0.4f, 0.4f}, {{0, 0, 0}, {0, 0, 10}}, 0, 0},
        StepCase{"LastWrapsToFirst", {0, 0, 10.2f}, {{0, 0, 0}, {0, 0, 10}}, 1, 0},
        StepCase{"SingleEntryWraps", {0, 0, 0.1f}, {{0, 0, 0}}, 0, 0},
        StepCase{"IndexPastTheRouteStartsOver", {0, 0, 0.2f}, {{0, 0, 0}, {0, 0, 10}}, 5, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(WalkerTest, WalksSpeedTimesFrameTimeTowardTheWaypoint) {
  animalMove* walker = Walker({0, 0, 0}, {{10, 0, 0}, {10, 0, 10}}, 6);
  engine.RunFrame();
  // Turned to face the waypoint, then one frame's walk along its own forward axis.
  EXPECT_TRUE(platform::Approximately(walker->transform().forward(), Vec3{1, 0, 0}));
  EXPECT_TRUE(
      platform::Approximately(walker->transform().position(), Vec3{6 * kFrame, 0, 0}, 1e-4f));
  // With the first frame this makes 60, or one second at speed 6. The walker is then still 4 units
  // short of the waypoint, so the index stays 0.
  engine.RunFrames(59);
  EXPECT_NEAR(walker->transform().position().x, 6.0f, 1e-3f);
  EXPECT_EQ(walker->currentWaypoint, 0);
}

TEST_F(WalkerTest, OneEntryRouteKeepsCirclingThePoint) {
  animalMove* walker = Walker({0, 0, 3}, {{0, 0, 0}}, 4);
  // Starts far above any real distance, so the first frame replaces it.
  float closest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    engine.RunFrame();
    EXPECT_EQ(walker->currentWaypoint, 0);
    const float d = walker->transform().position().Length();
    // Covering the 2.5 units from the start to the arrival circle at speed 4 takes about 38
    // frames, so after 60 the approach is over and the bound of about 0.57 applies.
    if (i > 60) {
      // Past the point it turns back: it never strays beyond one frame's walk of the circle.
      EXPECT_LT(d, waypoint_walk::kArriveDistance + 4 * kFrame + 1e-3f);
    }
    closest = std::min(closest, d);
  }
  EXPECT_LT(closest, waypoint_walk::kArriveDistance);
}

TEST_F(WalkerTest, LoopsTheWholeRoute) {
  animalMove* walker = Walker({0, 0, 0}, {{0, 0, 2}, {2, 0, 2}, {2, 0, 0}}, 6);
  std::vector<int> visited;
  // 300 frames at 0.1 unit each allow 30 units of walking, while two rounds of this route take
  // less than 14, so seven entries are well within reach.
  for (int i = 0; i < 300; ++i) {
    engine.RunFrame();
    // Records the index only when it changes, giving 0, 1, 2, 0, 1, 2, 0 and not one entry per
    // frame.
    if (visited.empty() || visited.back() != walker->currentWaypoint)
      visited.push_back(walker->currentWaypoint);
  }
  ASSERT_GE(visited.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(visited[i], static_cast<int>(i) % 3) << i;
}

// Covers two ways of having nowhere to go: a route without entries, and a route whose one entry
// refers to a destroyed object.
TEST_F(WalkerTest, NoWaypointMeansStandingStill) {
  animalMove* empty = Walker({1, 0, 1}, {}, 5);
  animalMove* gone = Walker({3, 0, 3}, {{0, 0, 9}}, 5);
  scene->Destroy(gone->Waypoints[0].get());
  engine.RunFrame();  // the waypoint goes at the end of this frame
  // Read after that frame and not before it, because the walker may still have taken a step while
  // its waypoint existed.
  const Vec3 stop = gone->transform().position();
  engine.RunFrames(10);
  EXPECT_TRUE(platform::Approximately(empty->transform().position(), Vec3{1, 0, 1}));
  EXPECT_TRUE(platform::Approximately(gone->transform().position(), stop));
}

TEST_F(WalkerTest, WalkClipOnTheFirstFrameAttackClipOnItsEvent) {
  animalMove* walker = Walker({0, 0, 0}, {{0, 0, 9}}, 1);
  auto* clips = walker->object().AddComponent<platform::Animation>();
  clips->playAutomatically = false;
  clips->clips = {
      std::make_shared<platform::AnimationClip>("walk", 1.0f, platform::WrapMode::kLoop),
      std::make_shared<platform::AnimationClip>("bite", 1.0f, platform::WrapMode::kOnce)};
  // The clips and both names must be in place before the first frame, since that is when the walk
  // clip is started.
  walker->animation_name_walking = "walk";
  walker->attack_anim = "bite";
  engine.RunFrame();
  EXPECT_TRUE(clips->IsPlaying("walk"));
  EXPECT_TRUE(walker->object().GetComponent<animalMove>()->CallMethod("attack"));
  // Half a second leaves time for the walk clip to give way, yet the one-second "bite" clip, which
  // plays once, has not ended.
  engine.RunFrames(30);
  EXPECT_TRUE(clips->IsPlaying("bite"));
  EXPECT_FALSE(clips->IsPlaying("walk"));
}

}  // namespace
