// The two gameplay scenes loaded through the real loader, and what the content tests of
// every topic share: the scenes, their targets, the level lists and the shots at them.
// tools/content/make_gameplay_scenes.py writes these files; re-run it after changing it.

#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/MainMenuController.h"
#include "level/GameManager.h"
#include "level/PrefsKeys.h"
#include "level/UIController.h"
#include "platform/core/Engine.h"
#include "platform/kits/FirstPerson.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/SceneFiles.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "support/TestFolder.h"
#include "targets/AttackerMove.h"
#include "targets/DamageManager.h"
#include "targets/DinoInPlayerAreaChecker.h"
#include "targets/Enemy.h"
#include "targets/GetPosition.h"
#include "targets/PlayAnimationScript.h"
#include "targets/WatchedBy.h"
#include "targets/WaypointTriggerChecker.h"
#include "targets/animalMove.h"
#include "targets/carmove.h"
#include "weapon/Gun.h"
#include "weapon/Hit_Body.h"
#include "weapon/PlayerRotate.h"

namespace scenes {

using platform::SceneObject;
using platform::Transform;
using platform::Vec3;

constexpr const char* kAnimalTag = "Animals";
constexpr const char* kZoneTag = "Animal";
constexpr const char* kWalkerTag = "LandbasedDino";
constexpr const char* kSpookedTag = "Enemy";
// A target whose root is tagged otherwise is counted through this child.
constexpr const char* kCountMarker = "RadarArrow";
constexpr size_t kEndingLevelIndex = 15;
constexpr float kEyeHeight = 1.65f;
constexpr int kIgnoreRaycastLayer = 2;
constexpr float kFrame = 1.0f / 60;

struct SceneCase {
  const char* file;
  const char* title;
};
constexpr SceneCase kScenes[] = {
    {"scenes/valley.json", "Pine Valley"},
    {"scenes/canyon.json", "Red Canyon"},
};

// Every object tagged as counted by the level under `root`, active or not.
inline void CollectAnimals(const SceneObject& root, std::vector<SceneObject*>& out) {
  for (const Transform* child : root.transform().children()) {
    if (child->object().CompareTag(kAnimalTag)) out.push_back(&child->object());
    CollectAnimals(child->object(), out);
  }
}

inline std::vector<SceneObject*> AnimalsUnder(const SceneObject& root) {
  std::vector<SceneObject*> out;
  CollectAnimals(root, out);
  return out;
}

// The target a counted object stands for: itself, or the root its marker hangs from.
inline SceneObject* TargetOf(SceneObject& counted) {
  const Transform* parent = counted.transform().parent();
  return counted.name() == kCountMarker && parent ? &parent->object() : &counted;
}

inline std::vector<SceneObject*> TargetsUnder(const SceneObject& root) {
  std::vector<SceneObject*> out;
  for (SceneObject* counted : AnimalsUnder(root)) out.push_back(TargetOf(*counted));
  return out;
}

inline bool IsGuard(const SceneObject& target) {
  return target.GetComponent<DamageManager>() != nullptr;
}

// `o` and everything below it, active or not.
inline void ForEachBelow(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
  visit(o);
  for (Transform* child : o.transform().children()) ForEachBelow(child->object(), visit);
}

inline bool IsBelow(const SceneObject& o, const SceneObject& root) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->object() == &root) return true;
  return false;
}

template <class T>
std::vector<T*> Below(SceneObject& root) {
  std::vector<T*> out;
  ForEachBelow(root, [&](SceneObject& o) {
    for (T* c : o.GetComponents<T>()) out.push_back(c);
  });
  return out;
}

// Compass heading of a direction, degrees.
inline float Heading(const Vec3& d) {
  return std::atan2(d.x, d.z) * platform::kRadToDeg;
}

inline float HeadingGap(float a, float b) {
  float gap = std::fmod(std::fabs(a - b), 360.0f);
  return gap > 180.0f ? 360.0f - gap : gap;
}

inline float FlatDistance(const Vec3& a, const Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

class RestoreMode {
 public:
  RestoreMode() : saved_(MainMenuController::modeType) {}
  ~RestoreMode() { MainMenuController::modeType = saved_; }

 private:
  int saved_;
};

// One gameplay scene loaded from its file into a fresh engine, not yet started, to open
// `level` (1 and up) of its mode.
class LoadedScene {
 public:
  explicit LoadedScene(const char* file, GameManager::LevelType mode, int level = 1)
      : physics_(engine) {
    MainMenuController::modeType = static_cast<int>(mode);
    if (level != 1) {
      dir_ = support::FreshTestFolder("sniper-content-" + std::to_string(level));
      store_ = platform::PrefsStore::Open((dir_ / "prefs.sqlite").string());
      store_->SetInt(PrefsKeys::CurrentSceneOne, level);
      engine.SetPrefs(store_.get());
    }
    const platform::SceneFiles files(platform::SceneFiles::DefaultContentDir());
    platform::Scene& s = engine.NewScene("gameplay", 1);
    loaded = files.LoadFile(files.contentDir() + "/" + file, s, &error);
    if (!loaded) return;
    if (SceneObject* o = s.Find("GameManager")) gm = o->GetComponent<GameManager>();
    if (SceneObject* o = s.Find("UIController")) ui = o->GetComponent<UIController>();
  }
  ~LoadedScene() {
    if (store_) {
      engine.SetPrefs(nullptr);
      store_.reset();
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  platform::Scene& scene() { return engine.scene(); }

  // The first frame, and the objective panel closed: the level is on.
  void Start() {
    engine.RunFrame();
    platform::Button* close = platform::Button::FindByName(scene(), "HowToPlayOff");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->Click());
  }

  // Runs frames until `done` holds or `seconds` of frames have passed; whether it held.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) {
      if (done()) return true;
      engine.RunFrame();
    }
    return done();
  }

  platform::Engine engine;
  bool loaded = false;
  std::string error;
  GameManager* gm = nullptr;
  UIController* ui = nullptr;

 private:
  RestoreMode restore_;
  std::filesystem::path dir_;
  std::unique_ptr<platform::PrefsStore> store_;
  platform::PhysicsSystem physics_;
};

// The zone a rifleman aims at: the body, the dinosaur's trunk or the guard's.
inline SceneObject* BodyZone(SceneObject& target) {
  SceneObject* body = nullptr;
  ForEachBelow(target, [&](SceneObject& o) {
    if (body) return;
    const bool animal =
        o.CompareTag(kZoneTag) && (o.name() == "Body" || o.name() == "Deathcollider");
    const bool guard = o.name() == "Torso" && o.GetComponent<Hit_Body>();
    if (animal || guard) body = &o;
  });
  return body;
}

// A shot from the rig at `zone` with the fire button, once the rifle is ready and the last
// shot's slow motion is over (the rifle's kick lingers while it runs).
inline bool ShootAt(LoadedScene& loaded, SceneObject& zone, float readySeconds = 20) {
  Gun* gun = loaded.scene().FindObjectOfType<Gun>();
  auto* view = loaded.gm->player->GetComponent<platform::FPSController>();
  if (!gun || !view) return false;
  const platform::Time& time = loaded.engine.time();
  if (!loaded.RunUntil(
          [&] {
            return gun->gunState == Gun::kReady && gun->AmmoIn >= 1 &&
                   time.ScaledTime() > gun->timefire + gun->FireRate && time.TimeScale() == 1;
          },
          readySeconds))
    return false;
  view->LookAt(zone.transform().position());
  loaded.engine.RunFrame();
  view->LookAt(zone.transform().position());
  platform::Button* fire = platform::Button::FindByName(loaded.scene(), "Fire");
  return fire && fire->Click();
}

// Whether a named object below the level root holds what a kind of level asks for.
struct LevelKinds {
  bool farShot = false, walking = false, herd = false, bolting = false, charge = false,
       walker = false, watch = false, chain = false, patrol = false, escape = false;
};

inline LevelKinds KindsOf(const GameManager& gm, const GameManager::LevelManager& e,
                          std::string* why) {
  LevelKinds k;
  SceneObject& level = *e.levelToOpen;
  const Vec3 eye = e.playerPosition + Vec3::Up() * kEyeHeight;
  const std::vector<SceneObject*> targets = TargetsUnder(level);
  if (targets.size() == 1 && !IsGuard(*targets[0]) &&
      Vec3::Distance(eye, targets[0]->transform().position()) >= 250)
    k.farShot = true;
  for (SceneObject* t : targets) {
    auto* walk = t->GetComponent<animalMove>();
    auto* run = t->GetComponent<carmove>();
    if (walk && walk->enabled() && walk->Waypoints.size() >= 3 && run && !run->enabled() &&
        run->Waypoints.size() >= 3)
      k.walking = true;
    if (auto* ambient = t->GetComponent<PlayAnimationScript>()) {
      bool partners = !ambient->alertPartners.empty();
      for (const AlertPartner& p : ambient->alertPartners)
        partners = partners && p.Panimation && p.Panimation.get() != ambient &&
                   IsBelow(p.Panimation->object(), level) && !p.animName.empty();
      k.herd = k.herd || partners;
    }
    if (t->CompareTag(kSpookedTag) && run && !run->enabled() && !run->Waypoints.empty() &&
        run->Waypoints[0]) {
      // It runs straight away from the hunter first.
      const Vec3 away = run->Waypoints[0]->transform().position() - t->transform().position();
      const Vec3 line = t->transform().position() - eye;
      k.bolting = k.bolting || Vec3::Dot(away.Normalized(), line.Normalized()) > 0.95f;
    }
    if (t->CompareTag(kWalkerTag) && run && run->enabled() && run->Waypoints.size() >= 3 &&
        !Below<PlayerRotate>(level).empty())
      k.walker = true;
  }
  k.charge = !Below<AttackerMove>(level).empty() &&
             !Below<DinoInPlayerAreaChecker>(level).empty() && !Below<GetPosition>(level).empty() &&
             !Below<WaypointTriggerChecker>(level).empty() && !Below<PlayerRotate>(level).empty();
  int watched = 0;
  for (Enemy* guard : Below<Enemy>(level)) {
    auto* seen = guard->GetComponent<WatchedBy>();
    for (const auto& watcher : seen->watchedBy) {
      if (!watcher || !IsBelow(*watcher, level) || !IsGuard(*watcher)) {
        if (why) *why = guard->object().Path() + " is watched by no guard of its level";
        return k;
      }
      // The watcher stands in the watched one's volume.
      for (auto* c : guard->object().GetComponents<platform::SphereCollider>())
        if (c->isTrigger && Vec3::Distance(watcher->transform().position(),
                                           guard->transform().position()) < c->radius - 0.5f)
          ++watched;
    }
    if (guard->isPatrolWatching && guard->isRoam && guard->watchingWho.size() == 1 &&
        guard->watchingWho[0] && guard->watchingWaypoint >= 0 &&
        guard->watchingWaypoint < static_cast<int>(guard->Waypoints.size())) {
      const SceneObject* post =
          guard->Waypoints[static_cast<size_t>(guard->watchingWaypoint)].get();
      k.patrol = k.patrol || (post && IsGuard(*guard->watchingWho[0]) &&
                              FlatDistance(post->transform().position(),
                                           guard->watchingWho[0]->transform().position()) < 8);
    }
    if (guard->allowEscape && guard->isRoam && guard->escapeWaypoint > 0 &&
        guard->escapeWaypoint < static_cast<int>(guard->Waypoints.size())) {
      // Time to take the shot before it reaches the waypoint that counts as away.
      float walked = 0;
      Vec3 at = guard->transform().position();
      for (int w = 0; w < guard->escapeWaypoint; ++w) {
        const Vec3 next = guard->Waypoints[static_cast<size_t>(w)]->transform().position();
        walked += Vec3::Distance(at, next);
        at = next;
      }
      k.escape = k.escape || walked / guard->Speed >= 20;
    }
  }
  k.watch = watched >= 1;
  k.chain = watched >= 2;
  (void)gm;
  return k;
}

// The level `kind` of the jungle list, by what KindsOf finds: its index, or -1.
inline int FirstLevelOf(const GameManager& gm, bool LevelKinds::*kind,
                        bool LevelKinds::*unless = nullptr) {
  for (size_t i = 0; i < gm.levelManager.size(); ++i) {
    const LevelKinds k = KindsOf(gm, gm.levelManager[i], nullptr);
    if (k.*kind && !(unless && k.*unless)) return static_cast<int>(i);
  }
  return -1;
}

// Where the first jungle level of a kind stands in the list of `file`, or -1.
inline int JungleLevelIndex(const char* file, bool LevelKinds::*kind,
                            bool LevelKinds::*unless = nullptr) {
  LoadedScene probe(file, GameManager::LevelType::JungleMode);
  if (!probe.loaded) {
    ADD_FAILURE() << probe.error;
    return -1;
  }
  return FirstLevelOf(*probe.gm, kind, unless);
}

}  // namespace scenes
