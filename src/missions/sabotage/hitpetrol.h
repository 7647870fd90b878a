#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace platform {
class Material;
}
class GameManager;
class UIController;

// The fuel tank by a guard, and the fuel truck a surveillance camera may watch. A shot at the
// tank sets it ablaze: its blast arms the fatal zone the guard stands in, while a cut-away
// camera shows it. The truck's fire is set by its own animation events.
class hitpetrol : public platform::Component {
  SNIPER_COMPONENT(hitpetrol)

 public:
  std::vector<platform::Ref<platform::SceneObject>> fire;
  platform::Ref<platform::SceneObject> truck;
  platform::Ref<platform::SceneObject> dusratruck;
  bool passedtrue = false;
  platform::Ref<platform::SceneObject> enemy_anim;
  platform::Ref<platform::SceneObject> camera_shaska;
  platform::Ref<platform::SceneObject> GameUI;
  std::shared_ptr<platform::Material> mesh_mater;
  std::vector<platform::Ref<platform::SceneObject>> fire_part;
  platform::Ref<GameManager> gm;
  platform::Ref<UIController> uc;

  static constexpr float kTruckBurnTime = 6;
  static constexpr float kOutcomeDelay = 2;
  static constexpr float kAlertDelay = 2;
  static constexpr const char* kCaughtText = "CCTV Camera has caught a Suspicious Activity";

  // The bullet struck the tank.
  void Enm_Death();
  // The truck's animation events: the surveillance check and the blast, and the fire.
  void camerainsta();
  void fireintant();

 protected:
  void OnFirstFrame() override;

 private:
  platform::Sequence CutAway();
  platform::Sequence TruckBurns();
  bool SeenByCamera() const;
};
