/*
 * Makes the game's sounds from code. Synthesise finds the recipe for a name, hands it a zeroed
 * Canvas of the clip's length and a random stream seeded from the name, then limits the result to
 * the range -1 to 1; the same name and length thus give the same samples on every run of a build.
 * Recipes layer noise bursts, rings, thumps and formant voices, which add to what is already
 * there, and end with Finish to set the level. SynthesiseAll does this for every known clip on
 * several threads, which works because recipes share nothing but a constant sine table.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <thread>

#include "platform/audio/AudioClip.h"

namespace platform {
namespace {

constexpr float kRate = static_cast<float>(ClipSynth::kSampleRate);
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;

// Small, fast and the same everywhere: each sound draws from its own stream, seeded from its
// name, so one recipe changing leaves the others as they were.
class Rng {
 public:
  // A state of 0 would stay 0 for ever under shifts and xors, so a zero seed is replaced.
  explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  uint32_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The multiplication spreads the state's bits upwards, so the upper half is the part handed
    // out.
    return static_cast<uint32_t>((state_ * 2685821657736338717ull) >> 32);
  }
  // Keeps 24 bits, as many as a float holds exactly, and divides by 2^24, so the result is at
  // least 0 and never rounds up to 1.
  float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
  float Bipolar() { return 2 * Uniform() - 1; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint64_t state_;
};

int64_t Round(double x) {
  return static_cast<int64_t>(std::llround(x));
}

uint64_t SeedOf(std::string_view name) {
  uint64_t h = 1469598103934665603ull;
  // Xor, then multiply, in the manner of FNV-1a. The cast gives the same seed whether char is
  // signed or not.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

const std::array<float, 4097>& SineTable() {
  // One entry more than the 4096 steps, so interpolation from the last step has a right-hand
  // neighbour. A local static is initialised once even when several threads arrive together.
  static const std::array<float, 4097> table = [] {
    std::array<float, 4097> t{};
    for (size_t i = 0; i < t.size(); ++i)
      t[i] =
          static_cast<float>(std::sin(2 * 3.14159265358979323846 * static_cast<double>(i) / 4096));
    return t;
  }();
  return table;
}

// sin(2π phase) for phase in [0, 1).
float Sin01(float phase) {
  const auto& t = SineTable();
  const float x = phase * 4096;
  // Phase 0.1 gives x = 409.6, which reads 60% of the way from entry 409 to 410. The clamp covers
  // a phase that was rounded to exactly 1.
  const int i = std::clamp(static_cast<int>(x), 0, 4095);
  return t[static_cast<size_t>(i)] +
         (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]) * (x - static_cast<float>(i));
}

// Saturation: close to tanh, and cheap enough for every sample of a roar.
float SoftSat(float x) {
  // The curve below reaches exactly 1 at x = 3 (3 × 36 / 108), so cutting off there leaves no
  // step.
  if (x > 3) return 1;
  if (x < -3) return -1;
  const float x2 = x * x;
  return x * (27 + x2) / (27 + 9 * x2);
}

// Correction for a sawtooth's jump, nonzero only within one sample of the wrap. It runs from 0 up
// to 1 just before the wrap and from -1 back to 0 just after; subtracted from the saw, it makes
// the jump pass through 0.
float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct Osc {
  float phase = 0;
  void Advance(float hz) {
    phase += hz / kRate;
    if (phase >= 1) phase -= std::floor(phase);
    // Vibrato or jitter could push a pitch below zero; a phase of -0.1 comes back as 0.9.
    if (phase < 0) phase -= std::floor(phase);
  }
  float Sine(float hz) {
    const float v = Sin01(phase);
    Advance(hz);
    return v;
  }
  // A sawtooth with its step smoothed, so high notes do not alias into hiss.
  float Saw(float hz) {
    // The lower limit keeps PolyBlep from dividing by zero, the upper one keeps its two correction
    // zones from overlapping.
    const float dt = std::clamp(hz / kRate, 1e-6f, 0.5f);
    const float v = 2 * phase - 1 - PolyBlep(phase, dt);
    Advance(hz);
    return v;
  }
};

struct OnePole {
  float a = 1;
  float z = 0;
  explicit OnePole(float cutoff = 0) { Set(cutoff); }
  // A cutoff of 0 gives a = 1: Low then passes its input unchanged and High returns 0, so callers
  // must skip High when no low cut is wanted.
  void Set(float cutoff) { a = cutoff > 0 ? 1 - std::exp(-kTwoPi * cutoff / kRate) : 1; }
  float Low(float x) { return z += a * (x - z); }
  float High(float x) { return x - Low(x); }
};

// State-variable filter; Band() is scaled to unity gain at the centre.
struct Svf {
  float a1 = 0, a2 = 0, a3 = 0, k = 1;
  float ic1 = 0, ic2 = 0;
  float low = 0, band = 0;
  Svf(float centre = 1000, float q = 0.7f) { Set(centre, q); }
  // Changes the coefficients only and leaves ic1 and ic2 alone, so the centre can glide during a
  // sound without the filter starting afresh.
  void Set(float centre, float q) {
    // tan() grows without bound towards half the sample rate, hence the cap at 0.45 of it.
    const float g = std::tan(kPi * std::clamp(centre, 10.0f, 0.45f * kRate) / kRate);
    k = 1 / std::max(q, 0.05f);
    a1 = 1 / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void Process(float x) {
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    // The two integrator states carried to the next sample; Process must therefore run once per
    // sample, in order.
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = v2;
    band = v1;
  }
  float Low(float x) {
    Process(x);
    return low;
  }
  float Band(float x) {
    Process(x);
    // The raw band output peaks at 1/k, which is q, so multiplying by k brings the centre back to
    // 1.
    return k * band;
  }
};

// A linear attack, then an exponential fall by e every `decay` seconds.
struct Hit {
  int64_t n = 0;
  // At least one sample, as Next divides by it. With 4 samples the values run 0.25, 0.5, 0.75, 1,
  // and then the fall starts from 1.
  int64_t attack;
  float v = 1;
  float k;
  Hit(float attackSeconds, float decaySeconds)
      : attack(std::max<int64_t>(1, Round(attackSeconds * kRate))),
        k(std::exp(-1 / (std::max(decaySeconds, 1e-4f) * kRate))) {}
  float Next() {
    if (n < attack) return static_cast<float>(++n) / static_cast<float>(attack);
    const float r = v;
    v *= k;
    return r;
  }
  // Samples until the fall is below -80 dB.
  static int64_t Span(float attackSeconds, float decaySeconds) {
    // e^-9.2 is about 0.0001, which is -80 dB. An attack of 0.001 s with a decay of 0.06 s spans
    // about 0.553 s.
    return Round((attackSeconds + 9.2f * decaySeconds) * kRate) + 1;
  }
};

// The sound being made: samples and a clock in seconds.
struct Canvas {
  // Borrowed, not owned: the vector must outlive the canvas.
  std::vector<float>& s;
  int64_t size() const { return static_cast<int64_t>(s.size()); }
  float seconds() const { return static_cast<float>(size()) / kRate; }
  static int64_t At(double t) { return Round(t * kRate); }
  // Calls add(i, u) for the samples from `start` on for `length` seconds, u from 0 to 1,
  // clipped to the sound.
  template <class F>
  void Span(double start, double length, F&& add) {
    // u is measured from the unclipped start and length, so a sound that runs past the end is cut
    // off rather than squeezed. With 4 samples u is 0, 0.25, 0.5 and 0.75; it does not reach 1.
    // `add` is called once per sample in order, which the filters, oscillators and envelopes
    // inside the callers' lambdas depend on.
    const int64_t first = At(start);
    const int64_t count = std::max<int64_t>(1, At(length));
    const int64_t to = std::min(size(), first + count);
    const float inv = 1.0f / static_cast<float>(count);
    for (int64_t i = std::max<int64_t>(0, first); i < to; ++i)
      s[static_cast<size_t>(i)] += add(static_cast<float>(i - first) * inv);
  }
};

// Noise through a band between `lowCut` and `highCut` (0 leaves that side open), struck.
void NoiseBurst(Canvas& c, Rng& r, double start, float attack, float decay, float gain,
                float lowCut, float highCut) {
  OnePole hp(lowCut), lp1(highCut), lp2(highCut);
  Hit env(attack, decay);
  // The span follows from the envelope, so a burst ends when it has faded below hearing unless the
  // canvas ends first.
  const double length = static_cast<double>(Hit::Span(attack, decay)) / kRate;
  c.Span(start, length, [&](float) {
    float x = r.Bipolar();
    // With no low cut the filter would return silence, so it is bypassed.
    if (lowCut > 0) x = hp.High(x);
    // Two equal low-passes in a row fall off twice as steeply as one.
    if (highCut > 0) x = lp2.Low(lp1.Low(x));
    return x * env.Next() * gain;
  });
}

struct Partial {
  float freq;
  float amp;
  float decay;
};

// Struck metal or glass: sine partials, each dying away at its own rate.
void Ring(Canvas& c, double start, std::initializer_list<Partial> partials, float gain,
          float attack = 0.0005f) {
  for (const Partial& p : partials) {
    // Oscillator and envelope are made anew for each partial, so all start together at phase 0 and
    // stop after their own decay.
    Osc osc;
    Hit env(attack, p.decay);
    const double length = static_cast<double>(Hit::Span(attack, p.decay)) / kRate;
    c.Span(start, length, [&](float) { return osc.Sine(p.freq) * env.Next() * p.amp * gain; });
  }
}

// A falling sine: booms and thuds.
void Thump(Canvas& c, double start, float fromHz, float toHz, float attack, float decay,
           float gain) {
  Osc osc;
  Hit env(attack, decay);
  const double length = static_cast<double>(Hit::Span(attack, decay)) / kRate;
  // Working on the logarithm makes the pitch fall by equal ratios: from 120 to 42 Hz, a sixth of
  // the way in, it is about 71 Hz.
  const float drop = std::log(toHz / fromHz);
  c.Span(start, length, [&](float u) {
    // Most of the fall happens in the first third.
    const float hz = fromHz * std::exp(drop * std::min(1.0f, u * 3));
    // Saturation flattens the tops of the sine, which adds overtones to a very low note.
    return SoftSat(1.5f * osc.Sine(hz)) * env.Next() * gain;
  });
}

// A metallic click: a noise tick and a short ring.
void Click(Canvas& c, Rng& r, double start, float pitch, float gain) {
  // Only the ring follows `pitch`; the noise tick is the same for every click.
  NoiseBurst(c, r, start, 0.0003f, 0.002f, gain, 2000, 0);
  Ring(c, start,
       {{1870 * pitch, 0.5f, 0.03f},
        {3150 * pitch, 0.35f, 0.022f},
        {4620 * pitch, 0.25f, 0.015f},
        {6900 * pitch, 0.15f, 0.01f}},
       gain);
}

// Noise through a band whose centre glides, swelling and fading: slides, scrapes, whooshes.
// `rasp` adds the chatter of metal dragged over metal.
void Slide(Canvas& c, Rng& r, double start, double length, float fromHz, float toHz, float q,
           float gain, float rasp = 0) {
  Svf band(fromHz, q);
  Osc raspOsc;
  int64_t n = 0;
  c.Span(start, length, [&](float u) {
    // Set() needs a tangent, so the filter is retuned once every 32 samples, starting with the
    // first.
    if ((n++ & 31) == 0) band.Set(fromHz + (toHz - fromHz) * u, q);
    const float swell = std::sin(kPi * u);
    // A rasp of 0.5 makes the level swing between 0.5 and 1, 70 times a second; 0 leaves it
    // steady.
    const float am = 1 - rasp * 0.5f * (1 + raspOsc.Sine(70));
    return band.Band(r.Bipolar()) * swell * am * gain;
  });
}

struct Formant {
  float freq;
  float q;
  float gain;
};
using Formants = std::array<Formant, 3>;

// What a throat sounds like: a buzzing source through formant bands.
struct VoiceShape {
  double start = 0;
  double length = 1;
  float attack = 0.03f;
  float release = 0.1f;
  // AddVoice glides from the first set of bands to the second, so equal sets hold one vowel. Left
  // at their zeros the gains are 0 and the voice is silent.
  Formants from{};
  Formants to{};
  float breath = 0.05f;  // noise in the source
  float jitter = 0.01f;  // wandering pitch, as a fraction
  float vibratoHz = 0;
  float vibrato = 0;  // depth, as a fraction of the pitch
  float rough = 0;    // growl: amplitude beating at roughHz
  float roughHz = 30;
  float drive = 0;  // saturation
  float gain = 1;
};

Formants Vowel(char v, float q = 5) {
  switch (v) {
    case 'a':
      return {{{730, q, 1}, {1090, q, 0.5f}, {2440, q, 0.25f}}};
    case 'e':
      return {{{530, q, 1}, {1840, q, 0.45f}, {2480, q, 0.25f}}};
    case 'i':
      return {{{270, q, 1}, {2290, q, 0.4f}, {3010, q, 0.25f}}};
    case 'o':
      return {{{570, q, 1}, {840, q, 0.5f}, {2410, q, 0.2f}}};
    // Covers 'u' and any letter without a case of its own.
    default:
      return {{{300, q, 1}, {870, q, 0.45f}, {2240, q, 0.2f}}};
  }
}

// `pitch(u)` gives the pitch in Hz for u from 0 to 1 across the sound.
template <class Pitch>
void AddVoice(Canvas& c, Rng& r, const VoiceShape& v, Pitch pitch) {
  std::array<Svf, 3> bands;
  Osc source, vibrato, rough;
  float wander = 0;
  float hz = pitch(0.0f);
  float drive = v.drive > 0 ? v.drive : 0;
  // Divides out the saturation's own gain, so an input of 1 still comes out as 1 whatever the
  // drive.
  const float driveNorm = drive > 0 ? 1 / SoftSat(drive) : 1;
  const float len = static_cast<float>(v.length);
  int64_t n = 0;
  c.Span(v.start, v.length, [&](float u) {
    // Bands, pitch and wander are refreshed every 32 samples, while vibrato and envelope run on
    // each one.
    if ((n & 31) == 0) {
      for (size_t i = 0; i < 3; ++i) {
        const Formant& a = v.from[i];
        const Formant& b = v.to[i];
        bands[i].Set(a.freq + (b.freq - a.freq) * u, a.q + (b.q - a.q) * u);
      }
      hz = pitch(u);
      // Moves a fifth of the way to a new random value, which gives a slow drift that stays
      // between -1 and 1.
      wander += (r.Bipolar() - wander) * 0.2f;
    }
    ++n;
    // A depth of 0.02 on a 200 Hz pitch swings it between 196 and 204 Hz, before jitter.
    const float f0 = hz * (1 + v.vibrato * vibrato.Sine(v.vibratoHz) + v.jitter * wander);
    const float src = source.Saw(f0) + v.breath * r.Bipolar();
    float y = 0;
    for (size_t i = 0; i < 3; ++i) {
      const Formant& a = v.from[i];
      const Formant& b = v.to[i];
      y += bands[i].Band(src) * (a.gain + (b.gain - a.gain) * u);
    }
    // A roughness of 0.6 beats the level between 0.4 and 1.
    if (v.rough > 0) y *= 1 - v.rough * 0.5f * (1 + rough.Sine(v.roughHz));
    const float t = u * len;
    // The lowest of full level, rising ramp and falling ramp wins, so a voice shorter than attack
    // plus release never reaches full level. Both times must be above 0, since a zero attack would
    // give 0/0 on the first sample.
    const float env = std::min({1.0f, t / v.attack, (len - t) / v.release});
    y *= std::max(0.0f, env);
    if (drive > 0) y = SoftSat(drive * y) * driveNorm;
    return y * v.gain;
  });
}

// Brings the loudest sample to `peak` and fades the last `fadeOut` seconds to nothing.
void Finish(std::vector<float>& s, float peak, float fadeOut) {
  const int64_t n = static_cast<int64_t>(s.size());
  const int64_t fade = std::min(n, Round(fadeOut * kRate));
  // Works backwards from the end: with a fade of 4 samples the last four are scaled by 0.75, 0.5,
  // 0.25 and 0. It comes before the search for the loudest sample, so the peak still holds if the
  // loudest part lay in the fade.
  for (int64_t i = 0; i < fade; ++i)
    s[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(i) / static_cast<float>(fade);
  float loudest = 0;
  for (float x : s) loudest = std::max(loudest, std::fabs(x));
  // A silent buffer stays silent instead of being divided by zero.
  if (loudest > 0) {
    const float gain = peak / loudest;
    for (float& x : s) x *= gain;
  }
}

// --- the recipes ----------------------------------------------------------------------------

void Gunshot(Canvas& c, Rng& r) {
  // Finish rescales the sum, so the gains in a recipe set only the balance between its layers, not
  // the final loudness.
  NoiseBurst(c, r, 0, 0.0004f, 0.012f, 1.0f, 1500, 0);    // the crack
  NoiseBurst(c, r, 0, 0.001f, 0.06f, 0.8f, 0, 2500);      // the blast
  Thump(c, 0, 120, 42, 0.002f, 0.22f, 0.9f);              // the boom
  NoiseBurst(c, r, 0.01, 0.03f, 0.3f, 0.3f, 0, 400);      // the rolling tail
  NoiseBurst(c, r, 0.21, 0.02f, 0.15f, 0.14f, 100, 900);  // echo off the near ridge
  NoiseBurst(c, r, 0.47, 0.04f, 0.2f, 0.07f, 80, 600);    // and the far one
  Finish(c.s, 0.95f, 0.05f);
}

void Bolt(Canvas& c, Rng& r) {
  Click(c, r, 0.04, 1.0f, 1.0f);
  Slide(c, r, 0.1, 0.2, 2200, 3000, 2, 0.12f, 0.5f);
  Click(c, r, 0.32, 0.85f, 0.9f);
  Finish(c.s, 0.85f, 0.03f);
}

void Reload(Canvas& c, Rng& r) {
  // Start times are absolute seconds and have to fit the clip's length in AudioClip.cpp (1.8 s
  // here), as whatever lies beyond it is cut off.
  Click(c, r, 0.08, 0.7f, 0.8f);                     // the magazine lets go
  Slide(c, r, 0.3, 0.5, 800, 2200, 3, 0.35f, 0.6f);  // out it slides
  Click(c, r, 0.86, 0.9f, 0.6f);
  Thump(c, 1.22, 180, 90, 0.001f, 0.03f, 0.5f);  // the new one goes in
  Click(c, r, 1.23, 0.75f, 1.0f);
  Slide(c, r, 1.32, 0.26, 2400, 1400, 3, 0.25f, 0.4f);  // the bolt runs home
  Click(c, r, 1.6, 1.0f, 0.9f);
  Click(c, r, 1.645, 1.1f, 0.7f);
  Finish(c.s, 0.85f, 0.03f);
}

void Scope(Canvas& c, Rng& r) {
  Slide(c, r, 0, 0.24, 600, 1800, 1.2f, 0.6f);
  // Lands just after the slide has faded at 0.24 s, as the click that ends the movement.
  Ring(c, 0.25, {{2400, 0.5f, 0.012f}, {3900, 0.3f, 0.008f}}, 0.5f);
  NoiseBurst(c, r, 0.25, 0.0005f, 0.003f, 0.25f, 3000, 0);
  Finish(c.s, 0.6f, 0.02f);
}

void RadioSquelch(Canvas& c, Rng& r, double at, float gain) {
  NoiseBurst(c, r, at, 0.001f, 0.025f, 0.6f * gain, 900, 4500);
  Ring(c, at, {{1750, 0.6f, 0.004f}, {3400, 0.3f, 0.003f}}, gain);
}

void RadioClick(Canvas& c, Rng& r) {
  RadioSquelch(c, r, 0, 1);
  NoiseBurst(c, r, 0.01, 0.005f, 0.02f, 0.25f, 1000, 3500);
  Ring(c, 0.115, {{1500, 0.5f, 0.003f}}, 0.6f);
  Finish(c.s, 0.7f, 0.01f);
}

// A voice on a walkie-talkie: syllables of no language through a narrow, crunchy band.
void RadioChatter(Canvas& c, Rng& r) {
  const float len = c.seconds();
  // Leaves room for the squelch at the start and the one at the end.
  const double from = 0.12, to = len - 0.2;
  // Speech gets a buffer of its own, as long as the clip so that times agree; the radio filtering
  // and distortion below then apply to it and not to the squelches.
  std::vector<float> speech(c.s.size(), 0.0f);
  Canvas voice{speech};
  // Drawn from the stream seeded by the name, so the clips sharing this recipe get different
  // speakers and different syllables.
  const float base = r.Range(105, 160);
  const char* vowels = "aeiou";
  for (double t = from; t < to;) {
    const double dur = r.Range(0.08f, 0.22f);
    if (t + dur > to) break;
    VoiceShape v;
    v.start = t;
    v.length = dur;
    v.attack = 0.02f;
    v.release = 0.03f;
    v.from = Vowel(vowels[r.Next() % 5]);
    v.to = Vowel(vowels[r.Next() % 5]);
    v.breath = 0.1f;
    v.jitter = 0.02f;
    v.vibratoHz = 5;
    v.vibrato = 0.02f;
    v.gain = r.Range(0.6f, 1.0f);
    // Phrases fall in pitch towards their end.
    const float lift =
        r.Range(-0.12f, 0.18f) - 0.15f * static_cast<float>((t - from) / (to - from));
    const float bend = r.Range(-0.1f, 0.1f);
    AddVoice(voice, r, v, [&](float u) { return base * (1 + lift + bend * u); });
    if (r.Uniform() < 0.45f) NoiseBurst(voice, r, t, 0.002f, 0.015f, 0.25f, 3000, 0);
    // About one syllable in five is followed by a real pause, the rest run on almost at once. As a
    // syllable lasts at least 0.08 s the loop always moves forward.
    t += dur + (r.Uniform() < 0.22f ? r.Range(0.08f, 0.25f) : r.Range(0.0f, 0.03f));
  }
  // Brought to full level first, so the saturation below bites equally hard however loud the
  // syllables came out.
  Finish(speech, 1, 0);
  OnePole hp1(350), hp2(350);
  Svf lp(2800, 0.7f);
  Svf hiss(2500, 0.6f);
  const int64_t open = Canvas::At(0.02), shut = Canvas::At(len - 0.14);
  for (int64_t i = 0; i < c.size(); ++i) {
    float x = lp.Low(hp2.High(hp1.High(speech[static_cast<size_t>(i)])));
    // Drives the speech into distortion, then divides so that full level stays 1.
    x = SoftSat(2.5f * x) / SoftSat(2.5f);
    // The hiss is heard only while the channel is open, between the two squelches.
    if (i >= open && i < shut) x += 0.05f * hiss.Band(r.Bipolar());
    c.s[static_cast<size_t>(i)] += x;
  }
  RadioSquelch(c, r, 0, 1);
  RadioSquelch(c, r, len - 0.15, 0.9f);
  NoiseBurst(c, r, len - 0.145, 0.002f, 0.03f, 0.4f, 800, 5000);
  Finish(c.s, 0.8f, 0.01f);
}

// `near` from 0 (far off: no crack, slow swell) to 1 (overhead: sharp cracks at once).
void Thunder(Canvas& c, Rng& r, float near, int cracks) {
  const int64_t n = c.size();
  const float len = c.seconds();
  // Overhead thunder swells in 0.1 s, the farthest in 0.7 s.
  const float attack = 0.1f + (1 - near) * 0.6f;
  const float tau = len * 0.3f;
  OnePole lp1(170), lp2(170), deep(55);
  float brown = 0;
  float level = r.Range(0.4f, 1.0f), nextLevel = r.Range(0.3f, 1.0f);
  int64_t seg = 0, segLen = 1;
  // Factor per sample that makes the level fall by e every tau seconds; over the whole clip it
  // drops to about 4%.
  const float fall = std::exp(-1 / (tau * kRate));
  float decay = 1;
  for (int64_t i = 0; i < n; ++i) {
    // Every 0.12 to 0.45 s a new loudness target is drawn. The old target becomes the starting
    // level, so the ramp stays joined where segments meet.
    if (i >= seg + segLen) {
      seg = i;
      segLen = Canvas::At(r.Range(0.12f, 0.45f));
      level = nextLevel;
      nextLevel = r.Range(0.25f, 1.0f);
    }
    const float w = static_cast<float>(i - seg) / static_cast<float>(segLen);
    const float mod = level + (nextLevel - level) * w;
    const float white = r.Bipolar();
    // Summing the noise favours its low frequencies; the factor 0.995 lets old values fade so the
    // sum does not wander away.
    brown = brown * 0.995f + white * 0.1f;
    const float rumble = lp2.Low(lp1.Low(brown)) * 2.5f + deep.Low(brown) * 1.5f;
    const float t = static_cast<float>(i) / kRate;
    const float env = std::min(1.0f, t / attack) * decay;
    decay *= fall;
    c.s[static_cast<size_t>(i)] += rumble * mod * env;
  }
  for (int k = 0; k < cracks; ++k) {
    // The first crack is timed by distance, 0.02 s overhead and 0.245 s at near = 0.25; the others
    // fall at random.
    const double at = k == 0 ? 0.02 + (1 - near) * 0.3 : r.Range(0.08f, 1.3f);
    const float loud = (0.4f + 0.6f * near) * r.Range(0.6f, 1.0f);
    // Near strikes are brighter: the upper cut is 6000 Hz overhead and 4125 Hz at near = 0.25.
    NoiseBurst(c, r, at, 0.002f, r.Range(0.03f, 0.09f), loud, 150, 3500 + 2500 * near);
    // The crackle that rips along after each strike.
    for (int j = 0; j < 12; ++j)
      NoiseBurst(c, r, at + r.Range(0.0f, 0.35f), 0.001f, r.Range(0.003f, 0.012f),
                 loud * r.Range(0.2f, 0.6f), 300, 4000);
  }
  Finish(c.s, 0.95f, 0.4f);
}

// Eight seconds that run into themselves: the tail is faded over the head, and drops that
// fall past the end land at the start.
void RainLoop(Canvas& c, Rng& r) {
  const int64_t n = c.size();
  const int64_t overlap = std::min<int64_t>(n / 2, Canvas::At(0.3));
  // Longer than the loop by the overlap; the extra stretch is what would have sounded after the
  // end.
  std::vector<float> bed(static_cast<size_t>(n + overlap));
  OnePole hp(500), lp1(6500), lp2(6500), low(700);
  for (float& x : bed) {
    const float w = r.Bipolar();
    x = lp2.Low(lp1.Low(hp.High(w))) * 0.5f + low.Low(r.Bipolar()) * 0.6f;
  }
  for (int64_t i = 0; i < n; ++i) {
    float x = bed[static_cast<size_t>(i)];
    if (i < overlap) {
      // Equal power: the two stretches of noise are unrelated.
      const float u = (static_cast<float>(i) + 0.5f) / static_cast<float>(overlap);
      // At the first sample almost all comes from bed[n], the natural successor of bed[n - 1] at
      // the loop's end, so the seam is not heard. Sine and cosine squared add up to 1, which keeps
      // the power level through the fade.
      x = x * std::sin(0.5f * kPi * u) + bed[static_cast<size_t>(n + i)] * std::cos(0.5f * kPi * u);
    }
    c.s[static_cast<size_t>(i)] = x;
  }
  // 45 drops a second, 360 for the 8 s clip.
  const int drops = static_cast<int>(c.seconds() * 45);
  for (int d = 0; d < drops; ++d) {
    const int64_t at = static_cast<int64_t>(r.Uniform() * static_cast<float>(n));
    const float hz = r.Range(1400, 5200);
    const float amp = r.Uniform() < 0.1f ? r.Range(0.3f, 0.6f) : r.Range(0.05f, 0.25f);
    const float decay = r.Range(0.002f, 0.008f);
    Hit env(0.0004f, decay);
    const int64_t span = Hit::Span(0.0004f, decay);
    Osc osc;
    // Each drop falls by 30% over its span, for example from 2000 to 1400 Hz.
    const float glide = 0.3f * hz / static_cast<float>(span);
    for (int64_t k = 0, i = at; k < span; ++k, ++i) {
      // Wraps a drop that crosses the end, and also a start that was rounded up to n.
      if (i >= n) i -= n;
      c.s[static_cast<size_t>(i)] +=
          osc.Sine(hz - glide * static_cast<float>(k)) * env.Next() * amp;
    }
  }
  // No fade-out, since it would leave a dip each time the loop comes round.
  Finish(c.s, 0.7f, 0);
}

void DeerCry(Canvas& c, Rng& r) {
  VoiceShape v;
  v.start = 0.05;
  v.length = 0.7;
  v.attack = 0.05f;
  v.release = 0.2f;
  v.from = {{{900, 4, 1}, {2000, 5, 0.5f}, {3200, 6, 0.2f}}};
  v.to = {{{700, 4, 1}, {1700, 5, 0.4f}, {3000, 6, 0.2f}}};
  v.breath = 0.15f;
  v.jitter = 0.004f;
  v.vibratoHz = 6;
  v.vibrato = 0.02f;
  // The pitch rises from 650 Hz to about 825 in the middle and ends at 500.
  AddVoice(c, r, v, [](float u) { return 650 + 250 * std::sin(kPi * u) - 150 * u; });
  // The same voice is reused for a second, shorter and quieter call that starts after the first
  // ends at 0.75 s.
  v.start = 0.88;
  v.length = 0.45;
  v.gain = 0.7f;
  AddVoice(c, r, v, [](float u) { return 560 + 180 * std::sin(kPi * u) - 120 * u; });
  Finish(c.s, 0.8f, 0.05f);
}

void BoarCry(Canvas& c, Rng& r) {
  VoiceShape grunt;
  grunt.length = 0.2;
  grunt.attack = 0.015f;
  grunt.release = 0.08f;
  grunt.from = grunt.to = {{{500, 3, 1}, {1300, 4, 0.6f}, {2500, 5, 0.2f}}};
  grunt.breath = 0.35f;
  grunt.jitter = 0.05f;
  grunt.rough = 0.6f;
  grunt.roughHz = 35;
  grunt.drive = 1.5f;
  // Each grunt lasts 0.2 s, so they do not overlap, and the last ends at 0.7 s, before the squeal
  // begins.
  for (double at : {0.0, 0.27, 0.5}) {
    grunt.start = at;
    AddVoice(c, r, grunt, [](float u) { return 95 + 20 * (1 - u); });
  }
  VoiceShape squeal;
  squeal.start = 0.74;
  squeal.length = 0.34;
  squeal.attack = 0.03f;
  squeal.release = 0.12f;
  squeal.from = squeal.to = {{{1500, 3, 1}, {2800, 4, 0.6f}, {4200, 5, 0.3f}}};
  squeal.breath = 0.2f;
  squeal.vibratoHz = 9;
  squeal.vibrato = 0.04f;
  squeal.gain = 0.6f;
  AddVoice(c, r, squeal, [](float u) { return 950 + 300 * std::sin(kPi * u); });
  Finish(c.s, 0.85f, 0.03f);
}

void BearRoar(Canvas& c, Rng& r) {
  VoiceShape v;
  v.start = 0.02;
  v.length = 2.1;
  v.attack = 0.35f;
  v.release = 0.6f;
  v.from = {{{420, 2.5f, 1}, {950, 3, 0.6f}, {2300, 4, 0.3f}}};
  v.to = {{{380, 2.5f, 1}, {800, 3, 0.6f}, {2100, 4, 0.3f}}};
  v.breath = 0.5f;
  v.jitter = 0.04f;
  v.rough = 0.5f;
  v.roughHz = 27;
  v.drive = 2.5f;
  AddVoice(c, r, v, [](float u) { return 72 + 30 * std::sin(kPi * u) - 15 * u; });
  // A second layer about an octave below the first; timing, breath and drive carry over from the
  // settings above.
  v.from = v.to = {{{200, 2, 1}, {450, 3, 0.5f}, {900, 3, 0.2f}}};
  v.gain = 0.4f;
  v.rough = 0.3f;
  AddVoice(c, r, v, [](float u) { return 36 + 15 * std::sin(kPi * u); });
  Finish(c.s, 0.9f, 0.05f);
}

void DinoRoar(Canvas& c, Rng& r) {
  VoiceShape low;
  low.start = 0.05;
  low.length = 2.9;
  low.attack = 0.5f;
  low.release = 0.9f;
  low.from = low.to = {{{300, 2, 1}, {700, 3, 0.6f}, {1500, 4, 0.3f}}};
  low.breath = 0.6f;
  low.jitter = 0.05f;
  low.rough = 0.6f;
  low.roughHz = 19;
  low.drive = 4;
  AddVoice(c, r, low, [](float u) { return 48 + 30 * std::sin(kPi * u) - 12 * u; });
  VoiceShape screech;
  screech.start = 0.25;
  screech.length = 2.4;
  screech.attack = 0.4f;
  screech.release = 0.8f;
  screech.from = {{{1200, 3, 1}, {2400, 4, 0.7f}, {3600, 5, 0.4f}}};
  screech.to = {{{900, 3, 1}, {2000, 4, 0.7f}, {3200, 5, 0.4f}}};
  screech.breath = 0.4f;
  screech.vibratoHz = 7;
  screech.vibrato = 0.05f;
  screech.drive = 3;
  screech.gain = 0.45f;
  // The square root moves the top of the screech forward: it peaks a quarter of the way in, near
  // 555 Hz, and then sinks to 280.
  AddVoice(c, r, screech,
           [](float u) { return 380 + 200 * std::sin(kPi * std::sqrt(u)) - 100 * u; });
  NoiseBurst(c, r, 0.05, 0.4f, 0.8f, 0.3f, 0, 120);  // the ground shakes
  Finish(c.s, 0.95f, 0.1f);
}

void StrikeBody(Canvas& c, Rng& r) {
  Thump(c, 0, 95, 45, 0.001f, 0.08f, 1.0f);
  NoiseBurst(c, r, 0, 0.001f, 0.03f, 0.6f, 0, 600);
  NoiseBurst(c, r, 0, 0.0005f, 0.01f, 0.3f, 800, 2000);
  Finish(c.s, 0.85f, 0.02f);
}

void StrikeGround(Canvas& c, Rng& r) {
  NoiseBurst(c, r, 0, 0.001f, 0.05f, 0.8f, 0, 1500);
  Thump(c, 0, 70, 40, 0.001f, 0.06f, 0.6f);
  // Grit and pebbles thrown up by the hit.
  for (int i = 0; i < 20; ++i) {
    const float at = r.Range(0.03f, 0.35f);
    // Later pebbles are fainter: the factor is 0.94 at 0.03 s and 0.3 at 0.35 s. It would turn
    // negative past 0.5 s.
    NoiseBurst(c, r, at, 0.0005f, r.Range(0.002f, 0.006f), 0.35f * (1 - at * 2), 2000, 5000);
  }
  Finish(c.s, 0.8f, 0.02f);
}

void StrikeMetal(Canvas& c, Rng& r) {
  NoiseBurst(c, r, 0, 0.0003f, 0.002f, 0.7f, 2500, 0);
  // The pair at 1250 and 1257 Hz beats 7 times a second. Higher partials die sooner, so the ring
  // grows duller as it fades.
  Ring(c, 0,
       {{1250, 1, 0.25f},
        {1257, 0.5f, 0.28f},  // beats against its neighbour
        {2713, 0.6f, 0.16f},
        {3960, 0.45f, 0.11f},
        {5510, 0.3f, 0.07f},
        {7230, 0.2f, 0.05f}},
       0.5f);
  Finish(c.s, 0.85f, 0.03f);
}

void ButtonTap(Canvas& c, Rng& r) {
  Osc osc;
  Hit env(0.001f, 0.015f);
  c.Span(0, c.seconds(), [&](float u) { return osc.Sine(1000 - 200 * u) * env.Next(); });
  NoiseBurst(c, r, 0, 0.0002f, 0.0005f, 0.3f, 2000, 0);
  Finish(c.s, 0.6f, 0.01f);
}

// Air rushing past: noise through a band that sweeps up and back down as it swells and fades.
void Whoosh(Canvas& c, Rng& r) {
  Svf band(400, 1.2f);
  int64_t n = 0;
  c.Span(0, c.seconds(), [&](float u) {
    const float swell = std::sin(kPi * u);
    // The centre climbs from 350 Hz to 2750 midway and returns.
    if ((n++ & 15) == 0) band.Set(350 + 2400 * swell * swell, 1.2f);
    return band.Band(r.Bipolar()) * swell * swell;
  });
  Finish(c.s, 0.5f, 0.02f);
}

// The stream goes unused, but the parameter keeps the signature the recipe table needs.
void CoinTick(Canvas& c, Rng&) {
  Ring(c, 0, {{2637, 1, 0.03f}, {3951, 0.6f, 0.02f}, {5274, 0.2f, 0.01f}}, 1);
  Finish(c.s, 0.6f, 0.01f);
}

// A brass-like note: a bright saw that mellows as it sustains.
void Note(Canvas& c, double start, double length, float hz, float gain, float release,
          float vibrato = 0) {
  Osc osc, vib;
  OnePole tone;
  const float len = static_cast<float>(length);
  // Makes bloom fall by e every eighth of a second.
  const float settle = std::exp(-8 / kRate);
  float bloom = 1;  // the brightness of the attack, dying away
  int64_t n = 0;
  c.Span(start, length, [&](float u) {
    const float t = u * len;
    // The low-pass opens at 8 times the pitch and closes towards twice the pitch as bloom dies
    // away.
    if ((n++ & 31) == 0) tone.Set(hz * (2 + 6 * std::pow(bloom, 0.75f)));
    // A 15 ms attack, then a sustain that settles to 75%. The release is counted back from the
    // end, so it lies inside `length`.
    const float env = std::min(1.0f, t / 0.015f) * (0.75f + 0.25f * bloom) *
                      std::clamp((len - t) / release, 0.0f, 1.0f);
    bloom *= settle;
    return tone.Low(osc.Saw(hz * (1 + vibrato * vib.Sine(5)))) * env * gain;
  });
}

void Victory(Canvas& c, Rng& r) {
  const float g4 = 392.0f, c5 = 523.25f, e5 = 659.25f, g5 = 783.99f, c6 = 1046.5f;
  // In the opening run each note starts 0.01 s before the last one ends, which joins them without
  // a gap.
  Note(c, 0.00, 0.14, g4, 0.8f, 0.04f);
  Note(c, 0.13, 0.14, c5, 0.8f, 0.04f);
  Note(c, 0.26, 0.14, e5, 0.8f, 0.04f);
  Note(c, 0.39, 0.32, g5, 0.9f, 0.08f);
  Note(c, 0.72, 0.13, e5, 0.8f, 0.04f);
  Note(c, 0.85, 0.55, g5, 0.9f, 0.1f, 0.006f);
  // The closing chord ends at 3.4 s, just inside the 3.5 s clip.
  for (float hz : {c5, e5, g5, c6}) Note(c, 1.45, 1.95, hz, 0.45f, 1.0f, 0.006f);
  Thump(c, 1.45, 110, 85, 0.002f, 0.35f, 0.5f);
  NoiseBurst(c, r, 1.45, 0.002f, 0.4f, 0.12f, 5000, 0);
  Finish(c.s, 0.85f, 0.05f);
}

void Pain(Canvas& c, Rng& r) {
  NoiseBurst(c, r, 0, 0.01f, 0.04f, 0.15f, 800, 3000);  // the breath forced out
  VoiceShape v;
  v.start = 0.02;
  v.length = 0.6;
  v.attack = 0.03f;
  v.release = 0.25f;
  v.from = Vowel('a');
  v.to = Vowel('u');
  v.breath = 0.12f;
  v.drive = 0.5f;
  AddVoice(c, r, v, [](float u) { return 210 - 70 * u; });
  Finish(c.s, 0.8f, 0.05f);
}

void PlayerDie(Canvas& c, Rng& r) {
  VoiceShape v;
  v.start = 0.02;
  v.length = 1.5;
  v.attack = 0.06f;
  v.release = 0.5f;
  v.from = Vowel('a');
  v.to = Vowel('o');
  v.breath = 0.2f;
  v.vibratoHz = 5;
  v.vibrato = 0.03f;
  v.rough = 0.3f;
  v.roughHz = 40;
  v.drive = 0.8f;
  AddVoice(c, r, v, [](float u) { return 190 - 110 * std::pow(u, 0.8f); });
  // Placed after the voice, which ends at 1.52 s.
  Thump(c, 1.55, 80, 40, 0.002f, 0.12f, 0.8f);  // the fall
  NoiseBurst(c, r, 1.55, 0.002f, 0.05f, 0.5f, 0, 500);
  Finish(c.s, 0.85f, 0.05f);
}

void PlayerHit(Canvas& c, Rng& r) {
  Thump(c, 0, 110, 50, 0.001f, 0.05f, 1.0f);
  NoiseBurst(c, r, 0, 0.001f, 0.015f, 0.6f, 0, 1200);
  VoiceShape v;
  v.start = 0.03;
  v.length = 0.3;
  v.attack = 0.02f;
  v.release = 0.15f;
  v.from = v.to = Vowel('u');
  v.breath = 0.15f;
  v.gain = 0.8f;
  AddVoice(c, r, v, [](float u) { return 230 - 60 * u; });
  Finish(c.s, 0.85f, 0.03f);
}

// A ricochet: the crack of the bullet on rock, then its whine falling away.
void MissedShot(Canvas& c, Rng& r) {
  NoiseBurst(c, r, 0, 0.0005f, 0.008f, 0.8f, 2000, 0);
  Osc tone, wobble;
  Svf band(3000, 8);
  Hit env(0.01f, 0.3f);
  int64_t n = 0;
  c.Span(0.005, 0.9, [&](float u) {
    // Falls by equal ratios from 3300 to 1300 Hz, about 2070 at the midpoint, with a wobble of 3%
    // either way. The noise band is retuned to the same pitch, so the hiss follows the whine.
    const float hz = 3300 * std::pow(1300.0f / 3300.0f, u) * (1 + 0.03f * wobble.Sine(30));
    if ((n++ & 31) == 0) band.Set(hz, 8);
    return (0.7f * tone.Sine(hz) + 0.25f * band.Band(r.Bipolar())) * env.Next();
  });
  Finish(c.s, 0.8f, 0.05f);
}

using Recipe = void (*)(Canvas&, Rng&);

struct RecipeEntry {
  std::string_view name;
  Recipe make;
};

void Thunder1(Canvas& c, Rng& r) {
  Thunder(c, r, 1.0f, 4);
}
void Thunder2(Canvas& c, Rng& r) {
  Thunder(c, r, 0.25f, 1);
}
void Thunder3(Canvas& c, Rng& r) {
  Thunder(c, r, 0.6f, 3);
}

// Names must match those in AudioClip.cpp exactly; a clip without a row here gets an empty buffer.
constexpr RecipeEntry kRecipes[] = {
    {"gunshot", Gunshot},
    {"bolt", Bolt},
    {"reload", Reload},
    {"scope", Scope},
    {"radio click", RadioClick},
    {"radio chatter 1", RadioChatter},
    {"radio chatter 2", RadioChatter},
    {"radio chatter 3", RadioChatter},
    {"radio chatter 4", RadioChatter},
    {"thunder 1", Thunder1},
    {"thunder 2", Thunder2},
    {"thunder 3", Thunder3},
    {"rain loop", RainLoop},
    {"deer cry", DeerCry},
    {"boar cry", BoarCry},
    {"bear roar", BearRoar},
    {"dino roar", DinoRoar},
    {"strike body", StrikeBody},
    {"strike ground", StrikeGround},
    {"strike metal", StrikeMetal},
    {"button tap", ButtonTap},
    {"whoosh", Whoosh},
    {"coin tick", CoinTick},
    {"victory", Victory},
    {"pain", Pain},
    {"player die", PlayerDie},
    {"player hit", PlayerHit},
    {"missed shot", MissedShot},
};

Recipe Find(std::string_view name) {
  for (const RecipeEntry& e : kRecipes)
    if (e.name == name) return e.make;
  return nullptr;
}

}  // namespace

int64_t ClipSynth::SampleCount(float seconds) {
  return std::max<int64_t>(0, Round(static_cast<double>(seconds) * kSampleRate));
}

bool ClipSynth::HasRecipe(std::string_view name) {
  return Find(name) != nullptr;
}

std::vector<float> ClipSynth::Synthesise(std::string_view name, float length) {
  const Recipe make = Find(name);
  if (!make) return {};
  std::vector<float> samples(static_cast<size_t>(SampleCount(length)), 0.0f);
  // Recipes can count on at least one sample.
  if (samples.empty()) return samples;
  Canvas canvas{samples};
  Rng rng(SeedOf(name));
  make(canvas, rng);
  // The test for finite values comes first because clamp would let a NaN through.
  for (float& x : samples) x = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
  return samples;
}

std::vector<ClipSynth::Clip> ClipSynth::SynthesiseAll() {
  std::vector<Clip> out;
  std::vector<float> lengths;
  for (const std::string& name : AudioClip::KnownNames()) {
    const std::shared_ptr<AudioClip> clip = AudioClip::Named(name);
    out.push_back({name, {}});
    // Pushed even when the clip is missing, to keep both lists in step; a length of 0 then yields
    // no samples.
    lengths.push_back(clip ? clip->length() : 0);
  }
  // The sounds do not depend on each other, so they are made side by side: start-up waits
  // for the longest one rather than for all of them.
  std::atomic<size_t> next{0};
  auto work = [&] {
    // fetch_add hands each index to one thread only, so no two write the same entry. The list is
    // complete before the threads start and is not resized while they run.
    for (size_t i; (i = next.fetch_add(1)) < out.size();)
      out[i].samples = Synthesise(out[i].name, lengths[i]);
  };
  // The calling thread works too, so at most 7 are started. If the count is unknown it reads 0,
  // and the caller makes every sound alone.
  const unsigned helpers = std::min<unsigned>(std::thread::hardware_concurrency(), 8);
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < helpers; ++t) threads.emplace_back(work);
  work();
  // The threads use this function's locals by reference, so they must have ended before it
  // returns.
  for (std::thread& t : threads) t.join();
  return out;
}

}  // namespace platform
