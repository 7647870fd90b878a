#include "platform/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

constexpr int kWantedRate = 48000;
// About 11 ms at 48 kHz: short enough that a shot is heard with its muzzle flash.
constexpr int kWantedFrames = 512;

}  // namespace

SdlAudioBackend::SdlAudioBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    PlaySilent(SDL_GetError());
    return;
  }
  sdlStarted_ = true;
  const char* driverName = SDL_GetCurrentAudioDriver();
  const std::string driver = driverName ? driverName : "";
  // The dummy driver takes the frames and drops them: no use making them.
  if (driver == "dummy") {
    PlaySilent("the dummy audio driver");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kWantedFrames;
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    PlaySilent(SDL_GetError());
    return;
  }

  // The device starts paused, so the callback waits for the mixer.
  const auto start = std::chrono::steady_clock::now();
  std::vector<ClipSynth::Clip> clips = ClipSynth::SynthesiseAll();
  synthesisMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::vector<MixerClip> bank;
  bank.reserve(clips.size());
  for (ClipSynth::Clip& clip : clips) {
    clipIndex_.emplace(clip.name, static_cast<int>(bank.size()));
    bank.push_back({std::move(clip.samples), ClipSynth::kSampleRate});
  }
  mixer_ = std::make_unique<Mixer>(have.freq, std::move(bank));
  SDL_PauseAudioDevice(device_, 0);

  char line[160];
  std::snprintf(line, sizeof line, "Audio: %s at %d Hz, %zu sounds made in %.0f ms", driver.c_str(),
                have.freq, clips.size(), synthesisMs_);
  Log::Line(line);
}

SdlAudioBackend::~SdlAudioBackend() {
  // Closing waits for a callback under way, so the mixer goes after it.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::PlaySilent(const std::string& why) {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  Log::Line("Audio: no sound device (" + why + "), playing silent");
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
  auto* backend = static_cast<SdlAudioBackend*>(self);
  backend->mixer_->Render(reinterpret_cast<float*>(stream),
                          bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioBackend::Submit(const AudioCommand& command) {
  if (!mixer_) return;
  if (command.source) mixer_->SetTimeScale(command.source->time().TimeScale());
  MixerCommand m;
  m.kind = command.kind;
  m.sourceId = command.sourceId;
  m.volume = command.volume;
  m.pitch = command.pitch;
  m.loop = command.loop;
  if (command.clip) {
    auto found = clipIndex_.find(command.clip->name());
    if (found != clipIndex_.end()) {
      m.clip = found->second;
    } else if (unknownReported_.insert(command.clip->name()).second) {
      Log::Line("Audio: no sound made for \"" + command.clip->name() + "\", it plays silent");
    }
  }
  if (command.kind == AudioCommandKind::kOneShot && command.source) {
    // The command carries volume × scale; the mixer keeps them apart so that a later volume
    // change (or mute) of the source reaches the one-shot too.
    const float sourceVolume = command.source->EffectiveVolume();
    m.volume = sourceVolume;
    m.oneShotScale = sourceVolume > 0 ? command.volume / sourceVolume : 1;
  }
  mixer_->Push(m);
}

void SdlAudioBackend::EndFrame(Engine& engine) {
  if (!mixer_) return;
  mixer_->SetTimeScale(engine.time().TimeScale());
  mixer_->Flush();
}

void SdlAudioBackend::MasterVolumeChanged(float volume) {
  if (mixer_) mixer_->SetMasterVolume(volume);
}

void SdlAudioBackend::SetTimeScale(float scale) {
  if (mixer_) mixer_->SetTimeScale(scale);
}

std::unique_ptr<AudioBackend> MakeSdlAudioBackend() {
  return std::make_unique<SdlAudioBackend>();
}

}  // namespace platform
