// Objects that take themselves away five seconds after they appear.

#include "targets/DestroyInSec.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {

TEST(DestroyInSec, GoesFiveSecondsAfterItsFirstFrame) {
  platform::Engine engine;
  platform::Scene& scene = engine.NewScene("Range");
  engine.RunFrames(30);
  platform::SceneObject* shell = scene.CreateObject("Shell");
  shell->AddComponent<DestroyInSec>();
  platform::Ref<platform::SceneObject> alive(shell);
  engine.RunFrames(5 * 60 - 3);
  EXPECT_TRUE(alive);
  engine.RunFrames(6);
  EXPECT_FALSE(alive);
}

}  // namespace
