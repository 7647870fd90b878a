#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioSource;
class Time;

/// What a source (or the listener) asks of the mixer.
enum class AudioCommandKind {
  kPlay,            // start the source's clip from its beginning, replacing what it played
  kPause,           // hold the source's clip where it is
  kResume,          // go on with a held clip
  kStop,            // silence every voice of the source, one-shots included
  kOneShot,         // an extra voice of `clip` that plays once beside the source's clip
  kVolume,          // the source's volume (mute folded in) changed while it sounds
  kPitch,           // the source's pitch changed while it sounds
  kListenerPause,   // hold everything
  kListenerResume,  // go on with everything
};

/// The name used in logs and test messages: "play", "one-shot", "listener pause"...
const char* AudioCommandName(AudioCommandKind kind);

/// One request to the mixer.
struct AudioCommand {
  AudioCommandKind kind = AudioCommandKind::kPlay;
  /// Identifies the source for the whole run (never reused); 0 for listener commands.
  uint64_t sourceId = 0;
  /// The source asking; only valid during the call, null for listener commands.
  const AudioSource* source = nullptr;
  /// The clip concerned: the source's clip, the one-shot's clip; null when none.
  std::shared_ptr<AudioClip> clip;
  /// The source's volume, 0 to 1 (0 when muted); times the volume scale for a one-shot.
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  /// The engine's times when the command was given.
  double scaledTime = 0;
  double realTime = 0;
};

/// The mixer behind the audio sources, reached through Engine::audio().
///
/// Playback follows the engine's scaled time: a voice advances at pitch × time scale, so a
/// sound lasts length / pitch seconds of scaled time, stretches in slow motion and holds while
/// the time scale is 0. The sources keep the same reckoning, so isPlaying() agrees with what
/// is heard. A backend must outlive the scenes of the engine it is set on: their sources stop
/// as they are destroyed.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual void Submit(const AudioCommand& command) = 0;

  /// While the listener is paused nothing advances: neither voices nor the play positions the
  /// sources keep. Change it through AudioListener::SetPause.
  bool listenerPaused() const { return listenerPaused_; }

  /// Everything heard is scaled by this, 0 to 1 (the player's master volume).
  void SetMasterVolume(float volume) {
    masterVolume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    MasterVolumeChanged(masterVolume_);
  }
  float masterVolume() const { return masterVolume_; }

 protected:
  virtual void MasterVolumeChanged(float /*volume*/) {}

 private:
  float masterVolume_ = 1;
  friend class AudioListener;
  bool listenerPaused_ = false;
};

}  // namespace platform
