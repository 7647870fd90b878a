/*
 * Turns queued sound commands into interleaved stereo. One thread pushes commands through a ring,
 * and Render, on another thread, drains them into the voice table, adds the active voices into a
 * mono block and writes that block to both channels. Voices, the listener's pause and the mono
 * block belong to the rendering side; only atomics and ring slots cross between threads. With
 * exactly one pusher and one renderer, each index has a single writer, which is what lets the ring
 * work without a lock.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"

namespace platform {
namespace {

// A full-scale gain change takes this many frames (about 1.3 ms), so stops and volume
// changes do not click.
constexpr float kRampStep = 1.0f / 64.0f;
// Up to here the sum passes unchanged; above, it bends smoothly towards full scale.
constexpr float kKnee = 0.8f;

// The curve leaves the knee with slope 1, so there is no corner to hear, and it stays within full
// scale: 1.0 becomes 0.8 + 0.2 * tanh(1), about 0.95.
float SoftClip(float x) {
  const float a = std::fabs(x);
  if (a <= kKnee) return x;
  const float bent = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
  return x < 0 ? -bent : bent;
}

// Rounds up to a power of two so that a mask can replace a modulo: 1000 gives 1024, and 0 or less
// gives 16.
size_t RingSize(int capacity) {
  size_t size = 16;
  while (size < static_cast<size_t>(std::max(capacity, 1))) size *= 2;
  return size;
}

}  // namespace

Mixer::Mixer(int outputRate, std::vector<MixerClip> bank)
    : Mixer(outputRate, std::move(bank), {}) {}

// The mask is read from the built ring, so ring_ must stay declared before ringMask_.
Mixer::Mixer(int outputRate, std::vector<MixerClip> bank, Limits limits)
    : outputRate_(std::max(outputRate, 1)),
      bank_(std::move(bank)),
      voices_(static_cast<size_t>(std::max(limits.maxVoices, 1))),
      ring_(RingSize(limits.queueCapacity)),
      ringMask_(ring_.size() - 1) {}

void Mixer::Push(const MixerCommand& command) {
  Flush();
  const size_t tail = tail_.load(std::memory_order_relaxed);
  // While older commands still wait, a new one must queue behind them even if the ring has room,
  // or it would overtake them. The indices are masked only on access, so tail - head is the number
  // of queued commands.
  if (!waiting_.empty() || tail - head_.load(std::memory_order_acquire) == ring_.size()) {
    waiting_.push_back(command);
    return;
  }
  ring_[tail & ringMask_] = command;
  // The release store comes after the slot is written, so a reader that sees the new tail also
  // sees the whole command.
  tail_.store(tail + 1, std::memory_order_release);
}

void Mixer::Flush() {
  size_t moved = 0;
  size_t tail = tail_.load(std::memory_order_relaxed);
  while (moved < waiting_.size() && tail - head_.load(std::memory_order_acquire) < ring_.size()) {
    ring_[tail & ringMask_] = waiting_[moved++];
    tail_.store(++tail, std::memory_order_release);
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(moved));
}

bool Mixer::Pop(MixerCommand* command) {
  const size_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return false;
  *command = ring_[head & ringMask_];
  // Giving the slot back before the copy is done would let Push overwrite it mid-read.
  head_.store(head + 1, std::memory_order_release);
  return true;
}

void Mixer::SetMasterVolume(float volume) {
  masterVolume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

void Mixer::SetTimeScale(float scale) {
  timeScale_.store(scale > 0 ? scale : 0, std::memory_order_relaxed);
}

Mixer::Voice* Mixer::StartVoice(const MixerCommand& command) {
  if (command.clip < 0 || command.clip >= static_cast<int>(bank_.size())) return nullptr;
  Voice* voice = nullptr;
  for (Voice& v : voices_) {
    if (!v.active) {
      voice = &v;
      break;
    }
  }
  if (!voice) {
    // Full: the oldest voice that is fading out goes first, else the oldest of all.
    voice = &voices_[0];
    for (Voice& v : voices_) {
      // A fading voice beats a sounding one whatever their ages; the start order decides only
      // between two of the same state.
      const bool better = v.stopping != voice->stopping ? v.stopping : v.order < voice->order;
      if (better) voice = &v;
    }
  }
  *voice = Voice();
  voice->active = true;
  voice->sourceId = command.sourceId;
  voice->order = nextOrder_++;
  voice->clip = command.clip;
  voice->volume = command.volume;
  voice->pitch = command.pitch;
  voice->gain = command.volume * voice->scale;  // a sharp attack stays sharp
  return voice;
}

void Mixer::Apply(const MixerCommand& c) {
  using Kind = AudioCommandKind;
  auto each = [&](auto&& change) {
    for (Voice& v : voices_)
      if (v.active && v.sourceId == c.sourceId) change(v);
  };
  switch (c.kind) {
    case Kind::kPlay: {
      each([](Voice& v) {
        if (v.isClip) {
          v.isClip = false;
          v.stopping = true;
        }
      });
      if (Voice* v = StartVoice(c)) {
        v->isClip = true;
        v->loop = c.loop;
      }
      break;
    }
    case Kind::kPause:
    case Kind::kResume:
      each([&](Voice& v) {
        v.volume = c.volume;
        if (v.isClip) v.paused = c.kind == Kind::kPause;
      });
      break;
    case Kind::kStop:
      each([](Voice& v) {
        // A held voice is silent already; the others fade out.
        if (v.paused) v.active = false;
        v.isClip = false;
        v.stopping = true;
      });
      break;
    case Kind::kOneShot:
      each([&](Voice& v) {
        v.volume = c.volume;
        v.pitch = c.pitch;
      });
      // StartVoice set the gain with a scale of 1, so it is worked out again here: volume 0.5 at
      // scale 0.5 starts at 0.25, with no ramp down from 0.5.
      if (Voice* v = StartVoice(c)) {
        v->scale = std::max(0.0f, c.oneShotScale);
        v->gain = v->volume * v->scale;
      }
      break;
    case Kind::kVolume:
      each([&](Voice& v) { v.volume = c.volume; });
      break;
    case Kind::kPitch:
      each([&](Voice& v) { v.pitch = c.pitch; });
      break;
    case Kind::kListenerPause:
      listenerPaused_ = true;
      break;
    case Kind::kListenerResume:
      listenerPaused_ = false;
      break;
  }
}

void Mixer::MixVoice(Voice& v, float* mono, int frames, float timeScale) {
  SNIPER_ASSERT(v.clip >= 0 && static_cast<size_t>(v.clip) < bank_.size(),
                "a voice plays a clip the bank does not have");
  const MixerClip& clip = bank_[static_cast<size_t>(v.clip)];
  const float* s = clip.samples.data();
  const int64_t n = static_cast<int64_t>(clip.samples.size());
  if (n == 0) {
    v.active = false;
    return;
  }
  // Clip samples to advance per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz output
  // steps by 0.5, so every second frame falls midway between two samples.
  const double step =
      static_cast<double>(std::max(0.0f, v.pitch) * timeScale) * clip.sampleRate / outputRate_;
  if (!(step > 0)) return;  // held: at pitch or time scale 0 nothing advances
  const float target = v.stopping ? 0 : std::clamp(v.volume, 0.0f, 1.0f) * v.scale;
  // The last sample blends into this one: the first sample for a loop, so the seam is smooth, or
  // silence for a sound that ends.
  const float wrapTo = v.loop ? s[0] : 0;
  float gain = v.gain;
  double pos = v.position;
  for (int f = 0; f < frames; ++f) {
    int64_t i = static_cast<int64_t>(pos);
    if (i >= n) {
      if (!v.loop) {
        v.active = false;
        return;
      }
      // A large step can pass the end of a short clip several times over, which one subtraction
      // would not undo: 350.5 in 100 samples becomes 50.5.
      pos = std::fmod(pos, static_cast<double>(n));
      i = static_cast<int64_t>(pos);
    }
    const float a = s[i];
    const float b = i + 1 < n ? s[i + 1] : wrapTo;
    gain += std::clamp(target - gain, -kRampStep, kRampStep);
    mono[f] += (a + (b - a) * static_cast<float>(pos - static_cast<double>(i))) * gain;
    pos += step;
  }
  if (v.loop && pos >= static_cast<double>(n)) pos = std::fmod(pos, static_cast<double>(n));
  v.gain = gain;
  v.position = pos;
  // The clamped ramp lands exactly on its target, so a fading voice does reach 0 and frees its
  // slot.
  if ((v.stopping && gain <= 0) || (!v.loop && pos >= static_cast<double>(n))) v.active = false;
}

void Mixer::Render(float* out, int frames) {
  MixerCommand command;
  while (Pop(&command)) Apply(command);
  const float timeScale = timeScale_.load(std::memory_order_relaxed);
  const float master = masterVolume_.load(std::memory_order_relaxed);
  // The mono buffer holds kBlock frames, so longer requests are split: 600 frames go as 256, 256
  // and 88.
  for (int done = 0; done < frames;) {
    const int block = std::min(kBlock, frames - done);
    std::fill_n(mono_.begin(), block, 0.0f);
    if (!listenerPaused_) {
      for (Voice& v : voices_)
        if (v.active && !v.paused) MixVoice(v, mono_.data(), block, timeScale);
    }
    float* o = out + 2 * static_cast<ptrdiff_t>(done);
    for (int f = 0; f < block; ++f) {
      const float y = SoftClip(mono_[static_cast<size_t>(f)] * master);
      o[2 * f] = y;
      o[2 * f + 1] = y;
    }
    done += block;
  }
  int active = 0;
  for (const Voice& v : voices_) active += v.active ? 1 : 0;
  activeVoices_.store(active, std::memory_order_relaxed);
}

}  // namespace platform
