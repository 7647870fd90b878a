#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "settings/GameSettings.h"

// Holds the player's settings in force over a whole scene: the volumes, the quality of the
// picture and the frame-rate counter. Every scene has one; it applies the settings at its
// first frame and again whenever the settings panel changes them.
class PlayerSettings : public platform::Component {
  SNIPER_COMPONENT(PlayerSettings)

 public:
  // Low quality draws no farther than this, in metres.
  static constexpr float kLowQualityViewDistance = 1500;
  // Low quality keeps one plant in this many.
  static constexpr int kLowQualityPlantShare = 2;

  /// The frame-rate counter ("60 FPS"), shown while the setting is on.
  platform::Ref<platform::Text> frameRateText;

  /// Frames per second over the last half second of real time.
  float framesPerSecond() const { return shownRate_; }
  /// Whether a scenery mesh is a plant the low quality thins out.
  static bool IsPlant(const std::string& meshName);

 protected:
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  struct Voice {
    platform::Ref<platform::AudioSource> source;
    float volume;
  };
  struct Far {
    platform::Ref<platform::Camera> camera;
    float farClip;
  };
  void Apply();
  void ApplyVolumes(const GameSettings& s);
  void ApplyQuality(const GameSettings& s);
  void CountFrames();

  SettingsInForce settings_;
  // The scene's own volumes and view distances, so the settings scale them and never
  // compound.
  std::vector<Voice> voices_;
  std::vector<Far> cameras_;
  std::vector<platform::Ref<platform::SceneObject>> thinned_;
  bool learned_ = false;
  int frames_ = 0;
  double countedFrom_ = -1;
  float shownRate_ = 0;
};
