/*
 * Applies the stored settings to the running scene and measures the frame rate. Each frame asks
 * SettingsInForce whether the revision moved; only then are volumes, picture quality and the
 * counter's visibility set again. The first pass records the scene's own volumes and view
 * distances, and every later pass computes from those records.
 */
#include "settings/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderQuality.h"

SNIPER_COMPONENT_TYPE(PlayerSettings, platform::Component) {
  SNIPER_FIELD(frameRateText);
}

namespace {
// How often the counter shows a new figure, in real seconds.
constexpr double kRateWindow = 0.5;
}  // namespace

bool PlayerSettings::IsPlant(const std::string& meshName) {
  // Matches only at the start of the name and minds case: "tree_02" is a plant, "street" and
  // "Tree" are not.
  return meshName.rfind("tree", 0) == 0 || meshName.rfind("bush", 0) == 0;
}

void PlayerSettings::OnFirstFrame() {
  Apply();
}

void PlayerSettings::OnFrame() {
  Apply();
  CountFrames();
}

void PlayerSettings::Apply() {
  if (!settings_.Refresh(*this)) return;
  const GameSettings& s = settings_.get();
  // Must run before anything is scaled. A source at 0.8 with effects at 0.5 plays at 0.4; moving
  // effects to 0.25 then gives 0.2, not a quarter of the 0.4.
  if (!learned_) {
    learned_ = true;
    for (platform::AudioSource* source : scene().FindObjectsOfType<platform::AudioSource>())
      voices_.push_back({source, source->volume});
    for (platform::Camera* camera : scene().FindObjectsOfType<platform::Camera>())
      cameras_.push_back({camera, camera->farClip});
  }
  if (platform::AudioBackend* audio = scene().engine().audio())
    audio->SetMasterVolume(s.masterVolume);
  ApplyVolumes(s);
  ApplyQuality(s);
  if (frameRateText) frameRateText->object().SetActive(s.showFrameRate);
}

// A looping source is a bed of music or weather; the rest are the effects.
void PlayerSettings::ApplyVolumes(const GameSettings& s) {
  for (const Voice& v : voices_) {
    if (!v.source) continue;
    const float share = v.source->loop ? s.musicVolume : s.effectsVolume;
    if (v.source->volume != v.volume * share) v.source->SetVolume(v.volume * share);
  }
}

void PlayerSettings::ApplyQuality(const GameSettings& s) {
  platform::SetRenderQuality(s.highQuality ? platform::RenderQuality::High()
                                           : platform::RenderQuality::Low());
  // Low quality only ever shortens the view: 5000 becomes 1500, 800 stays 800, and high quality
  // puts the recorded distance back.
  for (const Far& f : cameras_)
    if (f.camera)
      f.camera->farClip = s.highQuality ? f.farClip : std::min(f.farClip, kLowQualityViewDistance);
  // A filled list means the scene is already thinned, so a volume change does not hide more
  // plants. The count rises for plants alone: of five, the second and fourth go.
  if (!s.highQuality && thinned_.empty()) {
    int plant = 0;
    for (platform::MeshRenderer* r : scene().FindObjectsOfType<platform::MeshRenderer>())
      if (r->mesh && IsPlant(r->mesh->name()) && ++plant % kLowQualityPlantShare == 0)
        thinned_.emplace_back(&r->object());
    for (const auto& o : thinned_) o->SetActive(false);
    platform::Log::Line("Settings: low quality, " + std::to_string(thinned_.size()) +
                        " plants left out");
  } else if (s.highQuality && !thinned_.empty()) {
    // An object may have gone since it was hidden, so each reference is tested before it is shown
    // again.
    for (const auto& o : thinned_)
      if (o) o->SetActive(true);
    thinned_.clear();
  }
}

void PlayerSettings::CountFrames() {
  const double now = time().RealTime();
  if (countedFrom_ < 0) countedFrom_ = now;
  ++frames_;
  if (now - countedFrom_ < kRateWindow) return;
  // Divides by the time that really passed, since the last frame usually overruns the window: 16
  // frames in 0.52 s give 31, not 32.
  shownRate_ = static_cast<float>(frames_ / (now - countedFrom_));
  frames_ = 0;
  countedFrom_ = now;
  // The rate is measured even while the counter is hidden, because framesPerSecond() reports it
  // too.
  if (frameRateText && frameRateText->object().activeSelf())
    frameRateText->SetText(std::to_string(static_cast<int>(std::lround(shownRate_))) + " FPS");
}
