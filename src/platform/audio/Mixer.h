#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

/// The samples of one sound the mixer can play: mono, at their own rate.
struct MixerClip {
  std::vector<float> samples;
  int sampleRate = 44100;
};

/// An AudioCommand as the mixer takes it: the clip is a place in the mixer's bank, so the
/// audio thread never touches the engine's objects.
struct MixerCommand {
  AudioCommandKind kind = AudioCommandKind::kPlay;
  uint64_t sourceId = 0;
  /// The clip's place in the bank; -1 when none (the voice is not started).
  int clip = -1;
  /// The source's volume, 0 to 1 (0 when muted).
  float volume = 1;
  /// A one-shot's share of the source's volume (PlayOneShot's volume scale).
  float oneShotScale = 1;
  float pitch = 1;
  bool loop = false;
};

/// Mixes the voices of the audio sources into stereo frames.
///
/// Each source has at most one voice for its clip (play, pause, resume, stop, loop) and any
/// number of one-shot voices beside it; volume and pitch are per source and reach all of its
/// voices. A voice advances at pitch × time scale; the listener's pause holds every voice
/// where it is. Commands are pushed from one thread (the game's) and applied by Render at the
/// start of the next block, on another (the audio device's): they pass through a lock-free
/// queue, and Render neither locks nor allocates.
class Mixer {
 public:
  struct Limits {
    /// Voices sounding at once; a new voice beyond it replaces the oldest one.
    int maxVoices = 64;
    /// Commands waiting for the next block; more wait on the game's side.
    int queueCapacity = 1024;
  };

  /// Mixes at `outputRate` frames a second from the sounds of `bank`.
  Mixer(int outputRate, std::vector<MixerClip> bank);
  Mixer(int outputRate, std::vector<MixerClip> bank, Limits limits);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  /// Game thread: queues a command for the next block.
  void Push(const MixerCommand& command);
  /// Game thread: moves commands that found the queue full into it, as room allows.
  void Flush();
  /// Scales everything; 0 to 1.
  void SetMasterVolume(float volume);
  /// The engine's time scale: voices advance at pitch × scale (0 holds them).
  void SetTimeScale(float scale);

  /// Audio thread: writes `frames` interleaved stereo frames (left, right) to `out`.
  void Render(float* out, int frames);

  int outputRate() const { return outputRate_; }
  const std::vector<MixerClip>& bank() const { return bank_; }
  /// Voices sounding or held after the last block.
  int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }

 private:
  struct Voice {
    bool active = false;
    bool isClip = false;  // the source's clip, not a one-shot
    bool paused = false;
    bool loop = false;
    bool stopping = false;  // fading out before it frees
    uint64_t sourceId = 0;
    uint64_t order = 0;  // when it started, to pick a voice to replace
    int clip = -1;
    double position = 0;  // in the clip's samples
    float volume = 1;
    float scale = 1;
    float pitch = 1;
    float gain = 0;  // as heard now; ramps to its target so changes do not click
  };

  static constexpr int kBlock = 256;

  bool Pop(MixerCommand* command);
  void Apply(const MixerCommand& command);
  Voice* StartVoice(const MixerCommand& command);
  void MixVoice(Voice& voice, float* mono, int frames, float timeScale);

  int outputRate_;
  std::vector<MixerClip> bank_;
  std::vector<Voice> voices_;
  uint64_t nextOrder_ = 1;
  bool listenerPaused_ = false;

  // Single-producer, single-consumer ring; its size is a power of two.
  std::vector<MixerCommand> ring_;
  size_t ringMask_;
  std::atomic<size_t> head_{0};        // next to read, written by Render
  std::atomic<size_t> tail_{0};        // next to write, written by Push
  std::vector<MixerCommand> waiting_;  // game side: pushed while the ring was full

  std::atomic<float> masterVolume_{1};
  std::atomic<float> timeScale_{1};
  std::atomic<int> activeVoices_{0};
  std::array<float, kBlock> mono_{};
};

}  // namespace platform
