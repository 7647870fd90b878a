// The scene's render settings: found through the scene, one per scene, sky by name.

#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// Asks a scene for its render settings as they are added, switched off and doubled, and changes
// the sky by name. Every test starts with a new engine and an empty scene called Valley, a name
// the report of doubled settings must repeat. The engine has to be declared before the scene,
// because members are set up in that order and the reference comes from it.
class RenderSettingsTest : public ::testing::Test {
 protected:
  Engine engine;
  Scene& scene = engine.NewScene("Valley");
};

TEST_F(RenderSettingsTest, OfFindsTheEnabledSettingsOnAnActiveObject) {
  EXPECT_EQ(RenderSettings::Of(scene), nullptr);
  SceneObject* holder = scene.CreateObject("Render");
  auto* settings = holder->AddComponent<RenderSettings>();
  EXPECT_EQ(RenderSettings::Of(scene), settings);
  settings->SetEnabled(false);
  EXPECT_EQ(RenderSettings::Of(scene), nullptr);
  // Switched back on first, so that the null below can come only from the inactive object.
  settings->SetEnabled(true);
  holder->SetActive(false);
  EXPECT_EQ(RenderSettings::Of(scene), nullptr);
}

TEST_F(RenderSettingsTest, SecondSettingsAreReportedAndTheFirstCounts) {
  LogCapture log;
  auto* first = scene.CreateObject("Render")->AddComponent<RenderSettings>();
  scene.CreateObject("Copy")->AddComponent<RenderSettings>();
  // The report is there before anything calls Of, and it gives both objects' paths.
  EXPECT_EQ(log.Count("Scene Valley has two RenderSettings, /Render and /Copy; only /Render"), 1)
      << ::testing::PrintToString(log.Lines());
  EXPECT_EQ(RenderSettings::Of(scene), first);
}

TEST_F(RenderSettingsTest, SkyByNameKeepsTheOldSkyWhenUnknown) {
  LogCapture log;
  auto* settings = scene.CreateObject("Render")->AddComponent<RenderSettings>();
  EXPECT_TRUE(settings->SetSkybox("day sky"));
  ASSERT_NE(settings->skybox, nullptr);
  EXPECT_EQ(settings->skybox->name(), "day sky");
  settings->CallMethod("SetSkybox", std::string("storm sky"));
  EXPECT_EQ(settings->skybox->name(), "day sky");
  EXPECT_EQ(log.Count("/Render: sky not changed: no material called \"storm sky\""), 1);
  EXPECT_TRUE(settings->CallMethod("SetSkybox", std::string("rain sky")));
  EXPECT_EQ(settings->skybox, Material::Named("rain sky"));
  // The typed empty pointer picks the overload that takes a material. It removes the sky, whereas
  // a name that is not found keeps the old one.
  settings->SetSkybox(std::shared_ptr<Material>());
  EXPECT_EQ(settings->skybox, nullptr);
}

}  // namespace
}  // namespace platform
