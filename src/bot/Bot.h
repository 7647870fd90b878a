#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"

class GameManager;
class Gun;
class UIController;

namespace platform {
class Camera;
class Collider;
class FPSController;
class Button;
}  // namespace platform

// A player made of code: plays the level the run starts on with nothing but what a person
// has, fingers on the screen, keys and the wheel, fed into the engine's input so that they go
// through the pointer routing and the aiming pad like a real finger. It looks at the scene to
// decide, as a person looks at the screen: which target the player's camera shows and whether
// anything stands in the way, where the HUD draws its buttons, which panel is up. It never
// calls the game's components. It turns toward a target with drags, raises the scope, sets
// the zoom on the slider, waits for the sway to settle over the target and presses the fire
// button, waits out the bullet camera, closes the panels in its way, and goes on until the
// level is complete or failed; then it ends the run. Each step is one "Bot: ..." log line.
//
// Make it before the pointer router, so its presses are routed in the frame they are made.
class Bot final : public platform::EngineSystem {
 public:
  // Bot fingers get ids from here up, clear of a real screen's and of an input script's.
  static constexpr int kFirstFingerId = 2000;
  // A run the bot cannot finish in this much real time (seconds of the run's clock) ends.
  static constexpr double kGiveUpAfter = 420;

  explicit Bot(platform::Engine& engine);
  ~Bot() override;
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  void PollInput(platform::Engine& engine) override;
  void SceneChanging(platform::Engine& engine, platform::Scene& old) override;

 private:
  // One thing the finger or the wheel does in a frame.
  struct Touch {
    enum Kind { kDown, kMove, kUp, kWheel } kind;
    int finger = 0;
    platform::ScreenPoint at;
    float wheel = 0;
  };
  // Something to shoot at: an animal, a dinosaur or a guard, and the part aimed at.
  struct Target {
    platform::SceneObject* root = nullptr;
    platform::Collider* aim = nullptr;
    float distance = 0;
    float heading = 0, elevation = 0;  // of the aim, from the player's eye, degrees
    float yawError = 0;                // degrees the view must turn right to face it
    float pitchError = 0;              // degrees up
    bool onScreen = false;
    bool inSight = false;
    bool watched = false;  // a guard whose death someone would see
  };
  // Degrees the view turns per pixel of drag, learnt by dragging; 0 until learnt.
  struct Gain {
    float yaw = 0, pitch = 0;
  };
  enum class Phase { kStart, kHunt, kOver };

  void Decide(platform::Engine& engine);
  bool ClosePanels(platform::Scene& scene, double now);
  void Hunt(platform::Scene& scene, double now);
  void Aim(platform::Scene& scene, const Target& target, double now);

  // What the player holds and sees.
  Gun* CurrentGun() const;
  platform::FPSController* PlayerView() const;
  platform::Camera* PlayerCamera() const;
  std::vector<Target> Targets(platform::Scene& scene) const;
  bool Describe(platform::Scene& scene, platform::SceneObject& root,
                const std::vector<platform::Collider*>& zones, Target* out) const;
  // The first solid thing on the line from the camera along `direction`, the player's own
  // body left out.
  platform::Collider* FirstInSight(platform::Scene& scene, const platform::Vec3& from,
                                   const platform::Vec3& direction, float reach) const;
  bool CrosshairOn(platform::Scene& scene, const Target& target) const;
  int ZoomKey() const;
  int WantedZoomStep(const Target& target) const;

  // Gestures: each queues its frames.
  void Tap(const platform::ScreenPoint& at);
  // Presses the button where it is drawn; `arriving`: it came with a panel, so the bot waits
  // for it to settle first. False when it is not there to press (yet).
  bool TapButton(platform::Scene& scene, const std::string& name, const std::string& why,
                 bool arriving = false);
  void Drag(const platform::ScreenPoint& by);
  void Turn(float yawDegrees, float pitchDegrees);
  bool RestOnFire(platform::Scene& scene);
  // Lifts the finger resting on the fire button: over it, which fires, or slid off it.
  void LiftFromFire(bool fire);
  void Settle(double seconds, double now);
  void Say(const std::string& line);
  void End(platform::Engine& engine, const std::string& why);

  platform::Engine& engine_;
  Phase phase_ = Phase::kStart;
  std::deque<std::vector<Touch>> frames_;
  double busyUntil_ = 0;
  int nextFinger_ = kFirstFingerId;
  std::map<int, Gain> gains_;
  // The drag being measured: the view before it and the pixels it moved.
  bool measuring_ = false;
  int measuringKey_ = 0;
  float yawBefore_ = 0, pitchBefore_ = 0;
  platform::ScreenPoint measuredDrag_;
  platform::Ref<platform::SceneObject> target_;
  // Where the view and the target were, frame by frame, while the bot watched the sway.
  struct SwaySample {
    double at;
    float targetYaw, targetPitch;
    float viewYaw, viewPitch;
  };
  std::deque<SwaySample> sway_;
  // Until then the crosshair waits ahead of a walking target.
  double ambushUntil_ = 0;
  // The finger resting on the fire button, -1 when none.
  int fireFinger_ = -1;
  platform::ScreenPoint fireAt_;
  double fireRestSince_ = 0;
  double aimingSince_ = -1;
  double overSince_ = -1;
  int zoomTries_ = 0;
  int shots_ = 0;
  std::string lastWait_;
  // When each button the bot wants to press first showed (it lets a panel arrive first).
  std::map<std::string, double> buttonSeen_;
};
