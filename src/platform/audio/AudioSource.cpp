/*
 * Keeps a source's play state by its own reckoning and reports each change to the mixer as a
 * command. Advance turns the scaled time since the last call into clip seconds and ends a clip
 * that has run out; SendChanges passes on volume and pitch that differ from what was last sent.
 * Methods that change what plays call Advance first, since past time has to be counted under the
 * old state and pitch. The public fields are wishes, while playing_, volumeSent_ and pitchSent_
 * hold what is in force.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace platform {
namespace {
// Starts at 1 because 0 marks listener commands.
std::atomic<uint64_t> nextSourceId{1};
}  // namespace

SNIPER_COMPONENT_TYPE(AudioSource, platform::Component) {
  SNIPER_FIELD(clip);
  SNIPER_FIELD(volume);
  SNIPER_FIELD(pitch);
  SNIPER_FIELD(loop);
  SNIPER_FIELD(playOnAwake);
  SNIPER_FIELD(mute);
  SNIPER_METHOD(Play);
  SNIPER_METHOD(Stop);
  SNIPER_METHOD(Pause);
  t.Method("PlayOneShot", &AudioSource::PlayOneShotNamed);
  SNIPER_METHOD(SetVolume);
  SNIPER_METHOD(SetPitch);
  SNIPER_METHOD(SetMute);
}

AudioSource::AudioSource() : id_(nextSourceId++) {}

AudioBackend* AudioSource::Backend() const {
  return scene().engine().audio();
}

double AudioSource::Now() const {
  return time().ScaledTime();
}

double AudioSource::ElapsedSinceAdvance() const {
  const AudioBackend* backend = Backend();
  if (backend && backend->listenerPaused()) return 0;
  const double dt = Now() - advancedAt_;
  // Uses the pitch last sent, not the field: 2 s of scaled time at pitch 1.5 are 3 clip seconds. A
  // negative pitch counts as standing still.
  return dt > 0 ? dt * std::max(0.0f, pitchSent_) : 0;
}

void AudioSource::Advance() {
  const double played = ElapsedSinceAdvance();
  advancedAt_ = Now();
  // One-shots run down at the source's pitch too, and go on doing so while the clip is paused.
  oneShotLeft_ = std::max(0.0, oneShotLeft_ - played);
  if (state_ != State::kPlaying) return;
  position_ += played;
  const double length = playing_->length();
  if (playingLoops_) {
    // Position 7.5 in a 3 s loop becomes 1.5.
    if (length > 0) position_ = std::fmod(position_, length);
  } else if (position_ >= length) {
    // The clip ran out; the mixer ends its voice by itself.
    state_ = State::kStopped;
    position_ = 0;
    playing_.reset();
  }
}

bool AudioSource::isPlaying() const {
  if (state_ != State::kPlaying) return false;
  // Adds the time since the last Advance without storing it, so the answer is right between frames
  // and the method can stay const.
  return playingLoops_ || position_ + ElapsedSinceAdvance() < playing_->length();
}

float AudioSource::playbackTime() const {
  if (state_ == State::kStopped) return 0;
  double at = position_ + (state_ == State::kPlaying ? ElapsedSinceAdvance() : 0);
  const double length = playing_->length();
  if (playingLoops_ && length > 0) at = std::fmod(at, length);
  // A clip that ended since the last Advance already reads 0, as it will once stopped.
  if (!playingLoops_ && at >= length) at = 0;
  return static_cast<float>(at);
}

float AudioSource::EffectiveVolume() const {
  return mute ? 0 : Clamp01(volume);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Line("AudioSource " + object().Path() + ": cannot play while inactive");
    return;
  }
  Advance();
  // Only the clip that was paused resumes; if the field now holds another one, that starts from
  // its beginning.
  if (state_ == State::kPaused && playing_ == clip) {
    SendChanges();
    state_ = State::kPlaying;
    Send(AudioCommandKind::kResume, playing_, volumeSent_, playingLoops_);
    return;
  }
  if (!clip) {
    Log::Line("AudioSource " + object().Path() + ": no clip to play");
    return;
  }
  // The play command carries volume and pitch, so they are recorded as sent and no separate change
  // commands follow.
  volumeSent_ = EffectiveVolume();
  pitchSent_ = pitch;
  state_ = State::kPlaying;
  playing_ = clip;
  playingLoops_ = loop;
  position_ = 0;
  Send(AudioCommandKind::kPlay, playing_, volumeSent_, playingLoops_);
}

void AudioSource::Stop() {
  Advance();
  // Read before the fields are cleared. A second Stop, as when destruction follows deactivation,
  // finds nothing sounding and sends nothing.
  const bool sounding = Sounding();
  std::shared_ptr<AudioClip> was = std::move(playing_);
  playing_.reset();
  state_ = State::kStopped;
  position_ = 0;
  oneShotLeft_ = 0;
  if (sounding) Send(AudioCommandKind::kStop, std::move(was), volumeSent_, false);
}

void AudioSource::Pause() {
  Advance();
  // Advance may just have ended the clip, in which case there is nothing to hold.
  if (state_ != State::kPlaying) return;
  state_ = State::kPaused;
  Send(AudioCommandKind::kPause, playing_, volumeSent_, playingLoops_);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Line("AudioSource " + object().Path() + ": one-shot without a clip");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Line("AudioSource " + object().Path() + ": cannot play " + oneShot->name() +
              " while inactive");
    return;
  }
  Advance();
  // Brings volumeSent_ and pitchSent_ up to date, since the one-shot's volume and pitch are taken
  // from them.
  SendChanges();
  // Only the longest remaining one-shot matters: a 0.4 s one beside 1.2 s left keeps 1.2.
  oneShotLeft_ = std::max(oneShotLeft_, static_cast<double>(oneShot->length()));
  const float scaled = volumeSent_ * std::max(0.0f, volumeScale);
  Send(AudioCommandKind::kOneShot, std::move(oneShot), scaled, false);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  std::string error;
  std::shared_ptr<AudioClip> named = AudioClip::Named(clipName, &error);
  if (!named) {
    Log::Line("AudioSource " + object().Path() + ": " + error);
    return;
  }
  PlayOneShot(std::move(named), volumeScale);
}

void AudioSource::PlayOneShotNamed(const std::string& clipName) {
  PlayOneShot(clipName, 1);
}

void AudioSource::SetVolume(float value) {
  volume = value;
  Advance();
  SendChanges();
}

void AudioSource::SetPitch(float value) {
  Advance();  // what played so far played at the old pitch
  pitch = value;
  SendChanges();
}

void AudioSource::SetMute(bool value) {
  mute = value;
  Advance();
  SendChanges();
}

void AudioSource::SendChanges() {
  const float heard = EffectiveVolume();
  if (heard != volumeSent_) {
    // Recorded even when nothing sounds, so that only a real difference sends a command later.
    volumeSent_ = heard;
    if (Sounding()) Send(AudioCommandKind::kVolume, playing_, volumeSent_, playingLoops_);
  }
  if (pitch != pitchSent_) {
    pitchSent_ = pitch;
    if (Sounding()) Send(AudioCommandKind::kPitch, playing_, volumeSent_, playingLoops_);
  }
}

void AudioSource::Send(AudioCommandKind kind, std::shared_ptr<AudioClip> what, float vol,
                       bool loops) {
  AudioBackend* backend = Backend();
  if (!backend) return;
  AudioCommand command;
  command.kind = kind;
  command.sourceId = id_;
  command.source = this;
  command.clip = std::move(what);
  command.volume = vol;
  command.pitch = pitchSent_;
  command.loop = loops;
  command.scaledTime = Now();
  command.realTime = time().RealTime();
  backend->Submit(command);
}

void AudioSource::OnActivate() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnFrame() {
  // Comes before SendChanges so that a pitch written to the field counts from this frame on, not
  // for the time already played.
  Advance();
  SendChanges();
}

void AudioSource::OnDeactivate() {
  Stop();
}

void AudioSource::OnDestroyed() {
  Stop();
}

}  // namespace platform
