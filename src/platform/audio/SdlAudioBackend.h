#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"

namespace platform {

/// Plays the game's sounds on the computer's sound device, for the window mode (headless
/// runs keep NullAudioBackend). Every clip is synthesised when it opens the device; the mixer
/// runs on the device's thread.
///
/// Without a device (no sound card, SDL_AUDIODRIVER=dummy) the game plays silent: one log
/// line says so and commands are dropped. SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE=path
/// writes the mixed frames (float, stereo) to that file instead.
///
/// Voices follow the engine's time scale as it is at each command; added as an engine system
/// (Engine::AddSystem) it also follows changes between commands, once a frame.
class SdlAudioBackend final : public AudioBackend, public EngineSystem {
 public:
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void Submit(const AudioCommand& command) override;
  void EndFrame(Engine& engine) override;

  /// A device is open and playing.
  bool hasDevice() const { return device_ != 0; }
  /// Frames a second the device plays; 0 without a device.
  int outputRate() const { return mixer_ ? mixer_->outputRate() : 0; }
  /// Milliseconds it took to synthesise the sounds.
  double synthesisMs() const { return synthesisMs_; }
  void SetTimeScale(float scale);

 private:
  void MasterVolumeChanged(float volume) override;
  static void Callback(void* self, uint8_t* stream, int bytes);
  void PlaySilent(const std::string& why);

  bool sdlStarted_ = false;
  uint32_t device_ = 0;
  std::unique_ptr<Mixer> mixer_;
  std::unordered_map<std::string, int> clipIndex_;
  std::set<std::string> unknownReported_;
  double synthesisMs_ = 0;
};

/// The window mode's mixer: an SdlAudioBackend, silent when there is no sound device.
std::unique_ptr<AudioBackend> MakeSdlAudioBackend();

}  // namespace platform
