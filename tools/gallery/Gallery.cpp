// Pictures of the game's models in a plain meadow under the Pine Valley sky, for looking at them:
// every animal and dinosaur side on through the scope's fields of view at 100 m and 300 m (and
// close by), standing about and mid-stride; a guard standing and walking; each shop rifle.
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/sniper_gallery OUT_DIR [NAME...]
//
// writes OUT_DIR/<name>.png for every picture, or only those whose names contain a NAME.

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Engine.h"
#include "platform/core/HeightField.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneFiles.h"
#include "platform/services/Screenshot.h"

namespace {

using namespace platform;

struct Shot {
  std::string name;
  std::string prefab;  // empty for a rifle
  std::string mesh;    // the rifle
  std::string clip;
  float phase = 0;
  float distance = 0;
  float fieldOfView = 0;
  float yaw = 90;  // side on, facing right
};

struct Species {
  const char* name;
  const char* prefab;
  const char* rest;
  const char* walk;
  float near = 9;  // metres off for the close look
};

constexpr Species kSpecies[] = {
    {"deer", "Deer", "idle", "walk"},
    {"elk", "Elk", "idle", "walk"},
    {"boar", "Boar", "eat", "walk"},
    {"wolf", "Wolf", "idle", "walk"},
    {"bear", "Bear", "idle", "walk"},
    {"deinonychus", "walking/Deinonychus", "IdleAtk1", "Walk"},
    {"allosaurus", "walking/Allosaurus", "IdleAtk1", "Walk", 16},
};

std::vector<Shot> AllShots() {
  std::vector<Shot> out;
  for (const Species& s : kSpecies) {
    // The scope's two narrowest fields of view, and a look from close by.
    const struct {
      const char* tag;
      float distance, fov;
    } views[] = {{"100m", 100, 7}, {"300m", 300, 4}, {"near", s.near, 30}};
    for (const auto& v : views) {
      out.push_back({std::string(s.name) + "_" + v.tag + "_standing", s.prefab, "", s.rest, 0.45f,
                     v.distance, v.fov});
      out.push_back({std::string(s.name) + "_" + v.tag + "_stride", s.prefab, "", s.walk, 0.15f,
                     v.distance, v.fov});
    }
    out.push_back({std::string(s.name) + "_near_death", s.prefab, "",
                   s.rest[0] == 'I' ? "Death" : "death", 1.0f, s.near, 30});
  }
  out.push_back({"guard_30m_standing", "Guard", "", "Idle", 0.3f, 30, 12});
  out.push_back({"guard_30m_walking", "Guard", "", "Walk", 0.15f, 30, 12});
  out.push_back({"guard_near_walking", "Guard", "", "Walk", 0.15f, 6, 30});
  out.push_back({"guard_near_quarter", "Guard", "", "Walk", 0.15f, 6, 30, 140});
  out.push_back({"prisoner_near", "Prisoner", "", "Walk", 0.6f, 6, 30});
  for (const char* rifle : {"ranger", "timberline", "nightjar", "longbow", "thunderhead"})
    out.push_back(
        {std::string("rifle_") + rifle, "", std::string("rifle ") + rifle, "", 0, 2.2f, 40});
  return out;
}

// A meadow under the Pine Valley sky and sun.
void BuildMeadow(Scene& scene) {
  SceneObject* settings = scene.CreateObject("Render Settings");
  RenderSettings* rs = settings->AddComponent<RenderSettings>();
  rs->SetSkybox("day sky");
  rs->fogColor = {0.62f, 0.72f, 0.80f, 1};
  rs->fogDensity = 0.0012f;
  rs->ambient = {0.36f, 0.40f, 0.42f, 1};
  SceneObject* sun = scene.CreateObject("Sun");
  sun->transform().SetEulerAngles({50, 30, 0});
  Light* light = sun->AddComponent<Light>();
  light->type = LightType::kDirectional;
  light->color = {1, 0.96f, 0.88f, 1};
  SceneObject* ground = scene.CreateObject("Ground");
  ground->transform().SetPosition({-1000, 0, -1000});
  ground->AddComponent<TerrainRenderer>()->material = Material::Named("grass");
  auto* field = ground->AddComponent<HeightField>();
  field->resolution = 65;
  field->size = {2000, 1, 2000};
  for (int z = 0; z < field->resolution; ++z)
    for (int x = 0; x < field->resolution; ++x)
      field->heights.push_back(z > 40 ? 0.6f * static_cast<float>(z - 40) : 0.0f);
}

void HoldPose(SceneObject& model, const Shot& shot) {
  if (auto* clips = model.GetComponent<Animation>()) {
    clips->Play(shot.clip);
    if (AnimationState* s = (*clips)[shot.clip]) {
      s->SetNormalizedTime(shot.phase);
      s->speed = 0;
    }
  }
  if (auto* states = model.GetComponent<Animator>()) {
    states->Play(shot.clip, shot.phase);
    states->speed = 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: sniper_gallery OUT_DIR [NAME...]\n";
    return 2;
  }
  const std::string outDir = argv[1];
  std::vector<std::string> only(argv + 2, argv + argc);
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  Engine engine;
  InputSystem input(engine);
  std::string error;
  std::unique_ptr<Window> window = Window::Open(engine, {}, &error);
  if (!window) {
    std::cerr << "sniper_gallery: " << error << "\n";
    return 1;
  }
  const SceneFiles files(SNIPER_CONTENT_DIR);
  int written = 0;
  for (const Shot& shot : AllShots()) {
    bool wanted = only.empty();
    for (const std::string& o : only) wanted = wanted || shot.name.find(o) != std::string::npos;
    if (!wanted) continue;
    Scene& scene = engine.NewScene("Gallery");
    BuildMeadow(scene);
    SceneObject* model = nullptr;
    if (!shot.prefab.empty()) {
      model = files.InstantiatePrefab(shot.prefab, scene, nullptr, &error);
      if (!model) {
        std::cerr << "sniper_gallery: " << shot.prefab << ": " << error << "\n";
        return 1;
      }
      // Side on, walking to the right.
      model->transform().SetPosition({0, 0, 0});
      model->transform().SetEulerAngles({0, shot.yaw, 0});
    } else {
      model = scene.CreateObject("Rifle");
      model->transform().SetPosition({0, 1.5f, 0});
      model->transform().SetEulerAngles({0, 90, 0});
      model->AddComponent<MeshRenderer>()->SetMesh(shot.mesh);
    }
    SceneObject* eye = scene.CreateObject("Eye");
    eye->SetTag("MainCamera");
    Camera* camera = eye->AddComponent<Camera>();
    camera->fieldOfView = shot.fieldOfView;
    camera->farClip = 1500;
    // Aim at the model's middle from the hunter's eye height on the flat.
    const float middle = shot.prefab.empty() ? 1.5f : (shot.distance < 20 ? 1.2f : 1.0f);
    const float eyeHeight = shot.prefab.empty() ? 1.6f : 1.7f;
    eye->transform().SetPosition({0, eyeHeight, -shot.distance});
    const float pitch = std::atan2(eyeHeight - middle, shot.distance) * 57.29578f;
    eye->transform().SetEulerAngles({pitch, 0, 0});
    for (int frame = 0; frame < 4; ++frame) {
      HoldPose(*model, shot);
      engine.RunFrame();
    }
    const std::string path = outDir + "/" + shot.name + ".png";
    window->screenshots().Capture(path, 1);
    HoldPose(*model, shot);
    engine.RunFrame();
    engine.RunFrame();
    ++written;
    std::cout << path << "\n";
  }
  return written > 0 ? 0 : 1;
}
