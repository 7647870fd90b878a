#include "bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/GameManager.h"
#include "level/UIController.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/kits/BulletTime.h"
#include "platform/kits/FirstPerson.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"
#include "targets/DamageManager.h"
#include "targets/WatchedBy.h"
#include "weapon/Gun.h"
#include "weapon/Hit_Head.h"

using platform::Collider;
using platform::SceneObject;
using platform::ScreenPoint;
using platform::UiRect;
using platform::Vec3;

namespace {

// A finger moves this far in a frame at most.
constexpr float kStepPixels = 24;
// One stroke of the finger, before it lifts and comes down again.
constexpr float kMaxStrokeX = 280;
constexpr float kMaxStrokeY = 200;
// The first drag of a view whose turn is not known yet, with the scope down and up.
constexpr float kProbePixels = 40;
constexpr float kScopedProbePixels = 10;
// The view eases toward where the finger turned it.
constexpr double kSettleSeconds = 0.35;
// Nearer targets are shot without the scope.
constexpr float kScopeFrom = 30;
// Close enough to raise the scope.
constexpr float kCoarseDegrees = 2.5f;
// Metres around the target the zoomed scope should still show above and below it.
constexpr float kScopeHalfSpan = 8;
// A panel's buttons arrive with it; a person waits for them before pressing.
constexpr double kButtonDelay = 0.8;
// Frames of the scope's sway the bot watches before it judges where the view points.
constexpr size_t kSwaySamples = 10;
// How far ahead of a walking target the crosshair waits for it, in seconds of its walk.
constexpr float kAmbushSeconds = 0.5f;
// A finger rests on the fire button this long at most, waiting for the sway.
constexpr double kMaxRestSeconds = 4;
// A target the bot could not get a shot at in this time is left for another.
constexpr double kMaxAimSeconds = 25;
// Zoom gestures per target: the zoom may not follow every one.
constexpr int kMaxZoomTries = 4;
// A scene with no HUD this long after the start has no level to play.
constexpr double kNoLevelAfter = 1;
// After the level is over, the run ends this much later.
constexpr double kEndDelay = 1.5;
// What a view that barely moved counts as: no turn.
constexpr float kNoTurnDegrees = 1e-3f;

float WrapDegrees(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0) d += 360.0f;
  return d - 180.0f;
}

// Heading to the right of +z, and elevation, of a direction, degrees.
float YawOf(const Vec3& d) {
  return std::atan2(d.x, d.z) * platform::kRadToDeg;
}
float PitchOf(const Vec3& d) {
  return std::atan2(d.y, std::hypot(d.x, d.z)) * platform::kRadToDeg;
}

// How much of the target a zone is, to aim at its biggest part.
float Bulk(const Collider& c) {
  if (const auto* b = dynamic_cast<const platform::BoxCollider*>(&c))
    return b->size.x * b->size.y * b->size.z;
  if (const auto* s = dynamic_cast<const platform::SphereCollider*>(&c))
    return 4.19f * s->radius * s->radius * s->radius;
  if (const auto* k = dynamic_cast<const platform::CapsuleCollider*>(&c))
    return 3.14f * k->radius * k->radius * k->height;
  return 0;
}

// Half the zone's narrowest width: how far off its middle a shot may go.
float Radius(const Collider& c) {
  if (const auto* b = dynamic_cast<const platform::BoxCollider*>(&c))
    return 0.5f * std::min({b->size.x, b->size.y, b->size.z});
  if (const auto* s = dynamic_cast<const platform::SphereCollider*>(&c)) return s->radius;
  if (const auto* k = dynamic_cast<const platform::CapsuleCollider*>(&c)) return k->radius;
  return 0.1f;
}

bool IsBelow(const SceneObject& o, const SceneObject& root) {
  return &o == &root || o.transform().IsChildOf(root.transform());
}

std::string Degrees(float d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(std::fabs(d)));
  return text;
}

std::string Metres(float m) {
  return std::to_string(static_cast<int>(std::lround(m))) + " m";
}

}  // namespace

Bot::Bot(platform::Engine& engine) : engine_(engine) {
  engine_.AddSystem(this);
}

Bot::~Bot() {
  engine_.RemoveSystem(this);
}

void Bot::Say(const std::string& line) {
  platform::Log::Line("Bot: " + line);
}

void Bot::SceneChanging(platform::Engine&, platform::Scene&) {
  // The gestures were for the old scene's screen.
  frames_.clear();
  measuring_ = false;
  target_.Reset();
  buttonSeen_.clear();
}

void Bot::PollInput(platform::Engine& engine) {
  platform::Input* input = engine.input();
  if (!input) return;
  const double now = engine.time().RealTime();
  if (!frames_.empty()) {
    for (const Touch& t : frames_.front()) {
      switch (t.kind) {
        case Touch::kDown:
          input->TouchBegin(t.finger, t.at.x, t.at.y);
          break;
        case Touch::kMove:
          input->TouchMove(t.finger, t.at.x, t.at.y);
          break;
        case Touch::kUp:
          input->TouchEnd(t.finger, t.at.x, t.at.y);
          break;
        case Touch::kWheel:
          input->ScrollMouse(t.wheel);
          break;
      }
    }
    frames_.pop_front();
    // The wait after a gesture starts when its finger has lifted.
    if (frames_.empty()) busyUntil_ = now + busyUntil_;
    return;
  }
  if (now + 1e-9 < busyUntil_) return;
  busyUntil_ = 0;
  Decide(engine);
}

void Bot::Settle(double seconds, double now) {
  // With a gesture queued the wait counts from its end; busyUntil_ holds the wait till then.
  busyUntil_ = frames_.empty() ? now + seconds : seconds;
}

void Bot::End(platform::Engine& engine, const std::string& why) {
  LiftFromFire(false);
  Say(why);
  phase_ = Phase::kOver;
  overSince_ = engine.time().RealTime();
}

void Bot::Decide(platform::Engine& engine) {
  platform::Scene& scene = engine.scene();
  const double now = engine.time().RealTime();
  if (phase_ == Phase::kOver) {
    if (now >= overSince_ + kEndDelay) {
      Say("ending the run");
      engine.Quit();
    }
    Settle(0.1, now);
    return;
  }
  if (now > kGiveUpAfter) {
    End(engine,
        "giving up: the level is not over after " + std::to_string(int(kGiveUpAfter)) + " s");
    return;
  }
  if (!UIController::instance || !GameManager::instance) {
    if (now > kNoLevelAfter) End(engine, "there is no level to play in this scene");
    Settle(0.1, now);
    return;
  }
  if (phase_ == Phase::kStart) {
    phase_ = Phase::kHunt;
    Say("playing level " + std::to_string(UIController::instance->currentScenePart) + " of " +
        scene.name());
  }
  if (measuring_) {
    measuring_ = false;
    // How far the finger turned the view, as the rig's own aim tells it: the scope's sway
    // and the rifle's kick left out, which would drown a small turn.
    const platform::FPSController* view = PlayerView();
    // A pause that came up during the stroke (the window lost its focus) stopped the look, so
    // the stroke tells nothing about the gain.
    const auto& pause = UIController::instance->PauseUI;
    const bool paused = pause && pause->activeInHierarchy();
    if (view && !paused && ZoomKey() == measuringKey_) {
      const float turnedYaw = WrapDegrees(view->yaw() - yawBefore_);
      const float turnedPitch = view->pitch() - pitchBefore_;
      Gain& gain = gains_[measuringKey_];
      const auto learn = [](float& known, float pixels, float turned) {
        if (std::fabs(pixels) < 1 || std::fabs(turned) < kNoTurnDegrees) return;
        const float seen = turned / pixels;
        // A turn far off what was learnt came from something else (the game turning the
        // player toward an attacker).
        if (known == 0)
          known = seen;
        else if (seen / known > 0.3f && seen / known < 3.0f)
          known = 0.5f * (known + seen);
      };
      learn(gain.yaw, measuredDrag_.x, turnedYaw);
      learn(gain.pitch, measuredDrag_.y, turnedPitch);
      if (std::hypot(measuredDrag_.x, measuredDrag_.y) >= 3 &&
          std::fabs(turnedYaw) < kNoTurnDegrees && std::fabs(turnedPitch) < kNoTurnDegrees)
        Say("the drag did not turn the view");
    }
  }
  if (ClosePanels(scene, now)) return;
  Hunt(scene, now);
}

bool Bot::ClosePanels(platform::Scene& scene, double now) {
  UIController& hud = *UIController::instance;
  const auto up = [](const platform::Ref<SceneObject>& panel) {
    return panel && panel->activeInHierarchy();
  };
  // Buttons the bot saw before that are gone start their wait afresh when they come back.
  for (auto it = buttonSeen_.begin(); it != buttonSeen_.end();) {
    const platform::Button* b = platform::Button::FindByName(scene, it->first);
    it = (b && b->CanClick()) ? std::next(it) : buttonSeen_.erase(it);
  }
  if (up(hud.LevelCompleteP)) {
    End(engine_, "the level is complete (" + std::to_string(shots_) + " shots)");
    return true;
  }
  if (up(hud.LevelFailedP)) {
    End(engine_, "the level is failed (" + std::to_string(shots_) + " shots)");
    return true;
  }
  struct PanelButton {
    const platform::Ref<SceneObject>& panel;
    const char* button;
    const char* why;
  };
  const PanelButton panels[] = {
      {hud.gunUnlockedPanel, "ClaimUnlockedGun", "claiming the won rifle"},
      {hud.PauseUI, "ResumeGame", "resuming the game"},
      {hud.objectiveObject, "HowToPlayOff", "closing the objective panel"},
      {hud.showCamUI, "StartGame", "starting the level"},
  };
  for (const PanelButton& p : panels) {
    if (!up(p.panel)) continue;
    if (!TapButton(scene, p.button, p.why, true)) Settle(0.1, now);
    return true;
  }
  return false;
}

bool Bot::TapButton(platform::Scene& scene, const std::string& name, const std::string& why,
                    bool arriving) {
  const double now = engine_.time().RealTime();
  platform::Button* button = platform::Button::FindByName(scene, name);
  if (!button || !button->CanClick()) return false;
  const auto* rect = button->object().GetComponent<platform::RectTransform>();
  if (!rect) return false;
  if (arriving) {
    const auto seen = buttonSeen_.try_emplace(name, now).first;
    if (now < seen->second + kButtonDelay) return false;
  }
  const UiRect r = platform::UiLayout::ScreenRect(*rect);
  if (r.width < 4 || r.height < 4) return false;
  Say(why);
  buttonSeen_.erase(name);
  Tap({r.x + r.width / 2, r.y + r.height / 2});
  Settle(0.3, now);
  return true;
}

Gun* Bot::CurrentGun() const {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->player) return nullptr;
  auto* holder = gm->player->GetComponentInChildren<platform::WeaponHolder>();
  return holder ? dynamic_cast<Gun*>(holder->current()) : nullptr;
}

platform::FPSController* Bot::PlayerView() const {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->player ? gm->player->GetComponentInChildren<platform::FPSController>() : nullptr;
}

platform::Camera* Bot::PlayerCamera() const {
  platform::FPSController* view = PlayerView();
  return view ? view->viewCamera.get() : nullptr;
}

int Bot::ZoomKey() const {
  const Gun* gun = CurrentGun();
  return gun && gun->Zooming ? 1 : 0;
}

Collider* Bot::FirstInSight(platform::Scene& scene, const Vec3& from, const Vec3& direction,
                            float reach) const {
  const SceneObject* player = GameManager::instance ? GameManager::instance->player.get() : nullptr;
  Collider* first = nullptr;
  float nearest = reach;
  for (const platform::RaycastHit& hit :
       platform::Physics::RaycastAll(scene, from, direction, reach)) {
    // Trigger volumes cannot be seen.
    if (hit.collider->isTrigger) continue;
    if (player && IsBelow(hit.collider->object(), *player)) continue;
    if (hit.distance < nearest) {
      nearest = hit.distance;
      first = hit.collider;
    }
  }
  return first;
}

std::vector<Bot::Target> Bot::Targets(platform::Scene& scene) const {
  std::vector<Target> out;
  std::vector<const SceneObject*> seen;
  // What the radar marks: the counted animals, dinosaurs and guards, the marker on the target
  // itself or on its "RadarArrow" child. A kill takes the marker or the target's tags away.
  for (SceneObject* marker : scene.FindObjectsWithTag("Animals")) {
    platform::Transform* parent = marker->transform().parent();
    SceneObject* root = marker->name() == "RadarArrow" && parent ? &parent->object() : marker;
    if (std::find(seen.begin(), seen.end(), root) != seen.end()) continue;
    seen.push_back(root);
    if (const auto* guard = root->GetComponent<DamageManager>(); guard && guard->isDead) continue;
    std::vector<Collider*> zones;
    for (Collider* c : root->GetComponentsInChildren<Collider>())
      if (c->enabled() && !c->isTrigger &&
          (c->object().CompareTag("Animal") || c->object().CompareTag("Enemy")))
        zones.push_back(c);
    Target t;
    if (Describe(scene, *root, zones, &t)) out.push_back(t);
  }
  return out;
}

bool Bot::Describe(platform::Scene& scene, SceneObject& root, const std::vector<Collider*>& zones,
                   Target* out) const {
  const platform::Camera* camera = PlayerCamera();
  const platform::Input* input = engine_.input();
  if (!camera || !input || zones.empty()) return false;
  Target& t = *out;
  t.root = &root;
  t.aim = *std::max_element(zones.begin(), zones.end(), [](const Collider* a, const Collider* b) {
    return Bulk(*a) < Bulk(*b);
  });
  const Vec3 eye = camera->transform().position();
  const Vec3 at = t.aim->WorldCenter();
  const Vec3 toward = at - eye;
  t.distance = toward.Length();
  if (t.distance < 1e-3f) return false;
  const Vec3 forward = camera->transform().forward();
  t.heading = YawOf(toward);
  t.elevation = PitchOf(toward);
  t.yawError = WrapDegrees(t.heading - YawOf(forward));
  t.pitchError = t.elevation - PitchOf(forward);
  const float w = static_cast<float>(input->screenWidth());
  const float h = static_cast<float>(input->screenHeight());
  const Vec3 screen = camera->WorldToScreenPoint(at, w, h);
  t.onScreen = screen.z > 0 && screen.x >= 0 && screen.x <= w && screen.y >= 0 && screen.y <= h;
  const Collider* seen = FirstInSight(scene, eye, toward / t.distance, t.distance + 2);
  t.inSight = seen && IsBelow(seen->object(), root);
  // A guard that someone would see fall: a watcher stands by it, or a patrol is at its post.
  if (const auto* watch = root.GetComponent<WatchedBy>()) {
    bool watcher = false;
    for (const auto& w8 : watch->watchedBy) watcher = watcher || static_cast<bool>(w8);
    bool patrol = false;
    for (const auto& p : watch->watchedByPatrol) patrol = patrol || static_cast<bool>(p);
    t.watched = (watcher && watch->allowWatchedBy) || patrol;
  }
  return true;
}

bool Bot::CrosshairOn(platform::Scene& scene, const Target& target) const {
  const platform::Camera* camera = PlayerCamera();
  if (!camera) return false;
  const platform::Transform& view = camera->transform();
  const Collider* under = FirstInSight(scene, view.position(), view.forward(), 3000);
  if (!under || !IsBelow(under->object(), *target.root)) return false;
  // Any part of an animal brings it down; a guard falls to a shot in the trunk or the head.
  if (target.root->GetComponent<DamageManager>())
    return under == target.aim || under->GetComponent<Hit_Head>();
  return under->object().CompareTag("Animal");
}

int Bot::WantedZoomStep(const Target& target) const {
  const Gun* gun = CurrentGun();
  if (!gun || gun->ZoomFOVLists.empty()) return 0;
  const float wanted = 2 * std::atan(kScopeHalfSpan / target.distance) * platform::kRadToDeg;
  // The widest view that is still close enough.
  int step = static_cast<int>(gun->ZoomFOVLists.size()) - 1;
  for (int i = 0; i < static_cast<int>(gun->ZoomFOVLists.size()); ++i)
    if (gun->ZoomFOVLists[static_cast<size_t>(i)] <= wanted) {
      step = i;
      break;
    }
  return step;
}

void Bot::Hunt(platform::Scene& scene, double now) {
  UIController& hud = *UIController::instance;
  Gun* gun = CurrentGun();
  const platform::Camera* camera = PlayerCamera();
  const auto wait = [&](const std::string& why) {
    LiftFromFire(false);
    if (why != lastWait_) Say("waiting: " + why);
    lastWait_ = why;
    Settle(0.1, now);
  };
  if (!gun || !camera) return wait("the player holds no rifle");
  if (!UIController::gamestart) return wait("the level has not started");
  const auto* bulletView = scene.FindObjectOfType<platform::BulletTimeCamera>();
  if (bulletView && bulletView->inAction) return wait("the bullet camera is on");
  if (!camera->enabled() || !camera->object().activeInHierarchy())
    return wait("the player's view is off");
  if (engine_.time().TimeScale() < 0.9f) return wait("slow motion");
  if (gun->gunState != Gun::kReady || gun->AmmoIn < 1) return wait("the rifle is not ready");

  const std::vector<Target> all = Targets(scene);
  if (all.empty()) return wait("no target left");
  const Target* pick = nullptr;
  for (const Target& t : all)
    if (target_ == t.root && t.inSight && !t.watched) pick = &t;
  if (pick && aimingSince_ >= 0 && now - aimingSince_ > kMaxAimSeconds) {
    Say("no shot at " + pick->root->name() + " after " + std::to_string(int(kMaxAimSeconds)) +
        " s; looking for another");
    pick = nullptr;
  }
  if (!pick) {
    const auto off = [](const Target& t) {
      return std::fabs(t.yawError) + std::fabs(t.pitchError);
    };
    bool watchedInSight = false;
    for (const Target& t : all) {
      if (!t.onScreen || !t.inSight || (target_ == t.root && aimingSince_ >= 0)) continue;
      if (t.watched) {
        watchedInSight = true;
        continue;
      }
      if (!pick || off(t) < off(*pick)) pick = &t;
    }
    if (!pick && watchedInSight) return wait("every target in sight is watched");
    if (!pick) {
      target_.Reset();
      aimingSince_ = -1;
      if (hud.scopeActive) {
        if (!TapButton(scene, "ScopeToggle", "lowering the scope to look around")) Settle(0.1, now);
        return;
      }
      Say("looking around");
      lastWait_.clear();
      // Level the view on the way, so the ground and the sky do not fill it.
      Turn(45, -camera->transform().forward().y * platform::kRadToDeg);
      return;
    }
    target_ = pick->root;
    aimingSince_ = now;
    sway_.clear();
    ambushUntil_ = 0;
    zoomTries_ = 0;
    LiftFromFire(false);
    Say("target " + pick->root->name() + " at " + Metres(pick->distance));
  }
  lastWait_.clear();
  Aim(scene, *pick, now);
}

void Bot::Aim(platform::Scene& scene, const Target& target, double now) {
  UIController& hud = *UIController::instance;
  Gun& gun = *CurrentGun();
  const float off = std::hypot(target.yawError, target.pitchError);
  const bool wantScope = target.distance > kScopeFrom;
  const auto turn = [&] {
    Say("turning " + Degrees(target.yawError) + (target.yawError >= 0 ? "° right, " : "° left, ") +
        Degrees(target.pitchError) + (target.pitchError >= 0 ? "° up" : "° down") + " toward " +
        target.root->name());
    LiftFromFire(false);
    Turn(target.yawError, target.pitchError);
  };
  if (!gun.Zooming && off > kCoarseDegrees) return turn();
  if (wantScope && !gun.Zooming) {
    if (!hud.scopeActive && !hud.betweenScope) {
      if (!TapButton(scene, "ScopeToggle", "raising the scope")) Settle(0.1, now);
    } else {
      Settle(0.1, now);  // the scope is coming up
    }
    return;
  }
  // The zoom: on the slider where it shows, else with the wheel, a few tries per target.
  if (gun.Zooming && zoomTries_ < kMaxZoomTries) {
    const int step = WantedZoomStep(target);
    platform::Slider* slider = hud.ScopeZoomSlider.get();
    const auto* rect = slider ? slider->object().GetComponent<platform::RectTransform>() : nullptr;
    if (step != gun.IndexZoom && rect && slider->IsActiveAndEnabled()) {
      if (slider->value != static_cast<float>(step)) {
        const UiRect r = platform::UiLayout::ScreenRect(*rect);
        const float span = slider->maxValue - slider->minValue;
        const float t = span > 0 ? (static_cast<float>(step) - slider->minValue) / span : 0;
        const float x = std::clamp(r.x + r.width * t, r.x + 2, r.xMax() - 2);
        Say("zooming to step " + std::to_string(step) + " on the slider");
        ++zoomTries_;
        Tap({x, r.y + r.height / 2});
        Settle(0.4, now);
        return;
      }
    } else if (step != gun.IndexZoom) {
      const float wheel = step > gun.IndexZoom ? 1.0f : -1.0f;
      Say(std::string("zooming ") + (wheel > 0 ? "in" : "out") + " with the wheel");
      ++zoomTries_;
      frames_.push_back({{Touch::kWheel, 0, {}, wheel}});
      Settle(0.4, now);
      return;
    }
  }
  // Fine aim. The scope sways about where the view points: the bot watches the sway a moment,
  // takes its middle for where the view points and the target's own way across the view for
  // where it is going, and turns only when that middle is off the target, not after every
  // wobble.
  const float radius = std::atan(Radius(*target.aim) / target.distance) * platform::kRadToDeg;
  // A walking target was led: the crosshair waits ahead of it for it to walk in.
  if (now >= ambushUntil_) {
    sway_.push_back({now, target.heading, target.elevation, target.heading - target.yawError,
                     target.elevation - target.pitchError});
    if (sway_.size() > kSwaySamples) sway_.pop_front();
    if (sway_.size() < kSwaySamples) return;
    const SwaySample& first = sway_.front();
    const SwaySample& last = sway_.back();
    float viewYaw = 0, viewPitch = 0;
    for (const SwaySample& e : sway_) {
      viewYaw += WrapDegrees(e.viewYaw - first.viewYaw);
      viewPitch += e.viewPitch;
    }
    const float n = static_cast<float>(sway_.size());
    viewYaw = first.viewYaw + viewYaw / n;
    viewPitch /= n;
    const float span = static_cast<float>(last.at - first.at);
    const float movingYaw = span > 0 ? WrapDegrees(last.targetYaw - first.targetYaw) / span : 0;
    const float movingPitch = span > 0 ? (last.targetPitch - first.targetPitch) / span : 0;
    // Walking, it would be off the crosshair again before the view settles: aim where it
    // will be a little after that.
    const bool walking = std::hypot(movingYaw, movingPitch) * kSettleSeconds > 0.5f * radius;
    const float ahead = static_cast<float>(kSettleSeconds) + (walking ? kAmbushSeconds : 0.1f);
    const float yawOff = WrapDegrees(last.targetYaw + movingYaw * ahead - viewYaw);
    const float pitchOff = last.targetPitch + movingPitch * ahead - viewPitch;
    if (std::hypot(yawOff, pitchOff) > std::max(0.01f, radius)) {
      LiftFromFire(false);
      Say("turning " + Degrees(yawOff) + (yawOff >= 0 ? "° right, " : "° left, ") +
          Degrees(pitchOff) + (pitchOff >= 0 ? "° up" : "° down") +
          (walking ? " ahead of " : " toward ") + target.root->name());
      Turn(yawOff, pitchOff);
      if (walking) {
        const double dragging = static_cast<double>(frames_.size()) *
                                static_cast<double>(engine_.time().RealDeltaTime());
        ambushUntil_ = now + dragging + kSettleSeconds + 2 * kAmbushSeconds;
      }
      return;
    }
  }
  // A finger rests on the fire button, and lifts (the button fires as it lets go) when the
  // crosshair is on the target, near its middle.
  if (fireFinger_ < 0) {
    if (!RestOnFire(scene)) Settle(0.2, now);
    return;
  }
  if (off <= 0.75f * radius && CrosshairOn(scene, target)) {
    Say("firing at " + target.root->name() + " (" + Metres(target.distance) +
        (gun.Zooming ? ", zoom step " + std::to_string(gun.IndexZoom) : std::string(", no scope")) +
        ")");
    ++shots_;
    aimingSince_ = now;
    LiftFromFire(true);
    Settle(1.0, now);
    return;
  }
  if (now - fireRestSince_ > kMaxRestSeconds) {
    // The sway never brought it on: look again.
    LiftFromFire(false);
    sway_.clear();
    ambushUntil_ = 0;
  }
}

bool Bot::RestOnFire(platform::Scene& scene) {
  platform::Button* button = platform::Button::FindByName(scene, "Fire");
  const auto* rect = button ? button->object().GetComponent<platform::RectTransform>() : nullptr;
  if (!rect || !button->CanClick()) return false;
  const UiRect r = platform::UiLayout::ScreenRect(*rect);
  if (r.width < 4 || r.height < 4) return false;
  fireAt_ = {r.x + r.width / 2, r.y + r.height / 2};
  fireFinger_ = nextFinger_++;
  fireRestSince_ = engine_.time().RealTime();
  // At once: the router takes it in this frame's input step.
  engine_.input()->TouchBegin(fireFinger_, fireAt_.x, fireAt_.y);
  Say("resting a finger on the fire button");
  return true;
}

void Bot::LiftFromFire(bool fire) {
  if (fireFinger_ < 0) return;
  platform::Input& input = *engine_.input();
  if (fire) {
    input.TouchEnd(fireFinger_, fireAt_.x, fireAt_.y);
  } else {
    // Slid off the button before lifting: no shot.
    input.TouchEnd(fireFinger_, 0.25f * static_cast<float>(input.screenWidth()),
                   0.5f * static_cast<float>(input.screenHeight()));
    Say("taking the finger off the fire button");
  }
  fireFinger_ = -1;
}

void Bot::Turn(float yawDegrees, float pitchDegrees) {
  const int key = ZoomKey();
  const Gain& gain = gains_[key];
  const float probe = key == 0 ? kProbePixels : kScopedProbePixels;
  const auto pixels = [&](float degrees, float known, float limit, float guess) {
    if (std::fabs(degrees) < kNoTurnDegrees) return 0.0f;
    const float p = known != 0 ? degrees / known : std::copysign(guess, degrees);
    return std::clamp(p, -limit, limit);
  };
  const ScreenPoint by{pixels(yawDegrees, gain.yaw, kMaxStrokeX, probe),
                       pixels(pitchDegrees, gain.pitch, kMaxStrokeY, probe / 2)};
  const platform::FPSController* view = PlayerView();
  measuring_ = view != nullptr;
  measuringKey_ = key;
  yawBefore_ = view ? view->yaw() : 0;
  pitchBefore_ = view ? view->pitch() : 0;
  measuredDrag_ = by;
  sway_.clear();
  Drag(by);
}

void Bot::Drag(const ScreenPoint& by) {
  const platform::Input& input = *engine_.input();
  const float w = static_cast<float>(input.screenWidth());
  const float h = static_cast<float>(input.screenHeight());
  // Down on the right half, clear of the buttons, with room for the stroke.
  ScreenPoint from{std::clamp(0.75f * w - by.x / 2, 0.55f * w, 0.95f * w),
                   std::clamp(0.5f * h - by.y / 2, 0.15f * h, 0.85f * h)};
  const std::vector<platform::UiElement> elements =
      platform::UiLayout::Collect(engine_.scene(), w, h);
  for (int tries = 0; tries < 8 && platform::UiLayout::HitTest(elements, from.x, from.y); ++tries)
    from.y = std::min(0.85f * h, from.y + 0.08f * h);
  const int finger = nextFinger_++;
  frames_.push_back({{Touch::kDown, finger, from}});
  const int steps = std::max(
      1, static_cast<int>(std::ceil(std::max(std::fabs(by.x), std::fabs(by.y)) / kStepPixels)));
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    frames_.push_back({{Touch::kMove, finger, {from.x + by.x * f, from.y + by.y * f}}});
  }
  // Still for a frame before lifting, so the last movement does not linger on the pad.
  frames_.push_back({});
  frames_.push_back({{Touch::kUp, finger, from + by}});
  busyUntil_ = kSettleSeconds;
}

void Bot::Tap(const ScreenPoint& at) {
  const int finger = nextFinger_++;
  // A quick tap: a button clicks as the finger lifts.
  frames_.push_back({{Touch::kDown, finger, at}});
  frames_.push_back({{Touch::kUp, finger, at}});
}
