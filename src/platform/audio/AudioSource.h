#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace platform {

/// Plays clips from its object through the engine's mixer. Without a mixer (Engine::audio()
/// null) it keeps the same state, so the game behaves the same in silent runs.
///
/// A clip plays for length / pitch seconds of scaled time (see AudioBackend); a looping one
/// until stopped. The loop flag and the clip are taken when Play starts. Deactivating or
/// destroying the source stops it, one-shots included.
class AudioSource : public Component {
  SNIPER_COMPONENT(AudioSource)

 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  /// Plays `clip` each time the source becomes active.
  bool playOnAwake = false;
  bool mute = false;

  AudioSource();

  /// Starts `clip` from the beginning; a paused clip goes on where it was. An inactive source
  /// or one without a clip plays nothing (logged).
  void Play();
  /// Stops the clip and every one-shot.
  void Stop();
  /// Holds the clip where it is; one-shots play out.
  void Pause();
  /// Plays `oneShot` once beside the clip, at volume × `volumeScale`; isPlaying() does not
  /// count it.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
  /// The same with a clip by name (logged when the game has no such sound).
  void PlayOneShot(const std::string& clipName, float volumeScale = 1);

  /// The clip is playing and has not reached its end (paused counts as not playing).
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::kPaused; }
  /// Seconds into the clip.
  float playbackTime() const;

  // Field changes made through these reach the mixer at once; plain writes to the fields reach
  // it on the source's next frame.
  void SetVolume(float value);
  void SetPitch(float value);
  void SetMute(bool value);

  /// Volume as heard: 0 to 1, 0 when muted.
  float EffectiveVolume() const;
  /// The mixer's name for this source.
  uint64_t id() const { return id_; }

 protected:
  void OnActivate() override;
  void OnFrame() override;
  void OnDeactivate() override;
  void OnDestroyed() override;

 private:
  friend class AudioListener;
  enum class State { kStopped, kPlaying, kPaused };

  // PlayOneShot by name at full volume, for scene events and buttons.
  void PlayOneShotNamed(const std::string& clipName);

  /// Brings the play positions up to the engine's scaled time.
  void Advance();
  /// Clip seconds played since the last Advance.
  double ElapsedSinceAdvance() const;
  bool Sounding() const { return state_ != State::kStopped || oneShotLeft_ > 0; }
  /// Tells the mixer about field writes it has not heard of.
  void SendChanges();
  void Send(AudioCommandKind kind, std::shared_ptr<AudioClip> what, float vol, bool loops);
  AudioBackend* Backend() const;
  double Now() const;

  uint64_t id_;
  State state_ = State::kStopped;
  std::shared_ptr<AudioClip> playing_;  // the clip Play started
  bool playingLoops_ = false;
  double position_ = 0;     // seconds into `playing_` at `advancedAt_`
  double oneShotLeft_ = 0;  // clip seconds until the longest one-shot ends
  double advancedAt_ = 0;   // scaled time
  float volumeSent_ = 1;
  float pitchSent_ = 1;
};

}  // namespace platform
