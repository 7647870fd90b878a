// Lights shine while enabled on an active object; scene files name their type.

#include "platform/render/Light.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/scene/SceneFiles.h"

namespace platform {
namespace {

// Checks when a light counts as lit and what a scene file can set on it. The first test puts a
// light on a child object and switches the component, the parent and the child off in turn,
// switching each back on before the next so that one cause is seen at a time. The second loads
// scene text through SceneFiles into a new scene, then reads the lights back by object name.
TEST(LightTest, LitOnlyWhileEnabledOnAnActiveObject) {
  Engine engine;
  Scene& scene = engine.NewScene("t");
  SceneObject* sky = scene.CreateObject("Sky");
  SceneObject* flash = scene.CreateObject("Flash", &sky->transform());
  Light* light = flash->AddComponent<Light>();
  EXPECT_TRUE(light->IsLit());
  light->SetEnabled(false);
  EXPECT_FALSE(light->IsLit());
  light->SetEnabled(true);
  sky->SetActive(false);  // the parent's flag reaches it
  EXPECT_FALSE(light->IsLit());
  sky->SetActive(true);
  EXPECT_TRUE(light->IsLit());
  flash->SetActive(false);
  EXPECT_FALSE(light->IsLit());
}

TEST(LightTest, SceneFilesSetEveryFieldAndNameTheType) {
  Engine engine;
  SceneFiles files{SNIPER_TEST_FIXTURES "/scenes"};
  Scene& scene = engine.NewScene("t");
  std::string error;
  ASSERT_TRUE(files.LoadText(R"({"objects": [
      {"name": "Sun", "components": [{"type": "Light", "lightType": "Directional"}]},
      {"name": "Torch", "components": [{"type": "Light", "lightType": "Spot",
        "color": [1, 0.5, 0.25], "intensity": 2, "range": 25, "spotAngle": 45}]},
      {"name": "Lamp", "components": [{"type": "Light"}]}]})",
                             "levels/lights.json", scene, &error))
      << error;
  EXPECT_EQ(scene.Find("Sun")->GetComponent<Light>()->type, LightType::kDirectional);
  // Lamp gives no lightType, which pins the default: a point light.
  EXPECT_EQ(scene.Find("Lamp")->GetComponent<Light>()->type, LightType::kPoint);
  const Light* torch = scene.Find("Torch")->GetComponent<Light>();
  EXPECT_EQ(torch->type, LightType::kSpot);
  // The file lists three numbers; alpha is filled in as 1.
  EXPECT_EQ(torch->color, (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_FLOAT_EQ(torch->intensity, 2);
  EXPECT_FLOAT_EQ(torch->range, 25);
  EXPECT_FLOAT_EQ(torch->spotAngle, 45);

  // A type word that is not known fails the load, and the message has to quote that word.
  EXPECT_FALSE(files.LoadText(R"({"objects": [{"name": "Bad", "components": [
      {"type": "Light", "lightType": "Area"}]}]})",
                              "levels/bad.json", engine.NewScene("bad"), &error));
  EXPECT_NE(error.find("Area"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
