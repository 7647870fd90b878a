// The mixer as heard: how long voices last at a pitch, loops, layered one-shots, the holds
// (listener, source, time scale), volumes and the limiter; and the SDL backend writing what it
// mixed to a file through SDL's disk driver.

#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

using Kind = AudioCommandKind;
// Clips use this rate by default too, so at pitch 1 and time scale 1 one output frame is one clip
// sample and frame numbers below can be read as clip positions.
constexpr int kRate = 48000;

MixerClip Constant(int frames, float value, int rate = kRate) {
  return {std::vector<float>(static_cast<size_t>(frames), value), rate};
}

// Rises by `step` every sample, so a frame of output tells where in the clip it came from.
MixerClip Ramp(int frames, float step) {
  MixerClip clip{std::vector<float>(static_cast<size_t>(frames)), kRate};
  // Sample 0 comes out as exactly 0, so a count of non-zero frames is one short of the clip's
  // length.
  for (int i = 0; i < frames; ++i)
    clip.samples[static_cast<size_t>(i)] = step * static_cast<float>(i);
  return clip;
}

// The defaults suit commands that name no clip, such as a stop or a pause. oneShotScale is not a
// parameter: a test that needs it sets it on the returned command.
MixerCommand Command(Kind kind, uint64_t source, int clip = -1, float volume = 1, float pitch = 1,
                     bool loop = false) {
  MixerCommand c;
  c.kind = kind;
  c.sourceId = source;
  c.clip = clip;
  c.volume = volume;
  c.pitch = pitch;
  c.loop = loop;
  return c;
}

// Renders `frames` frames and returns the left channel, checking the right one matches it.
std::vector<float> Render(Mixer& mixer, int frames) {
  // The buffer starts at -99, so a frame the mixer failed to write shows up as a wild value
  // instead of passing for silence.
  std::vector<float> stereo(2 * static_cast<size_t>(frames), -99.0f);
  mixer.Render(stereo.data(), frames);
  std::vector<float> left(static_cast<size_t>(frames));
  for (size_t f = 0; f < left.size(); ++f) {
    left[f] = stereo[2 * f];
    EXPECT_EQ(stereo[2 * f + 1], left[f]) << "frame " << f;
  }
  return left;
}

// Counts samples that are not exactly 0. Silence therefore has to be true zeros, and a zero inside
// a sound is not counted.
int SoundingFrames(const std::vector<float>& out) {
  int n = 0;
  for (float x : out) n += x != 0 ? 1 : 0;
  return n;
}

struct DurationCase {
  float pitch;
  float timeScale;
  int clipRate;
  int expectedFrames;
};

TEST(MixerTest, PitchTimeScaleAndClipRateSetHowLongAVoiceLasts) {
  // The expected length is n times kRate / clipRate, divided by pitch and by time scale. Pitch 2
  // at time scale 0.25 moves half a clip sample per frame, so 1000 samples last 2000 frames; a
  // clip at half the rate does the same at pitch 1.
  const int n = 1000;
  for (const DurationCase& c :
       {DurationCase{1, 1, kRate, n}, DurationCase{2, 1, kRate, n / 2},
        DurationCase{0.5f, 1, kRate, 2 * n}, DurationCase{1, 0.5f, kRate, 2 * n},
        DurationCase{2, 0.25f, kRate, 2 * n}, DurationCase{1, 1, kRate / 2, 2 * n}}) {
    SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << ", time scale " << c.timeScale
                                      << ", clip at " << c.clipRate << " Hz");
    Mixer mixer(kRate, {Constant(n, 0.5f, c.clipRate)});
    mixer.SetTimeScale(c.timeScale);
    mixer.Push(Command(Kind::kPlay, 1, 0, 1, c.pitch));
    // The longest case lasts 2 * n frames, so 3 * n leaves room for the voice to end by itself and
    // the count is not cut short by the buffer.
    const std::vector<float> out = Render(mixer, 3 * n);
    EXPECT_EQ(SoundingFrames(out), c.expectedFrames);
    // The very first frame is at full level: a voice starts without a fade in.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_EQ(mixer.activeVoices(), 0);
  }
}

TEST(MixerTest, LoopWrapsWithoutASeamAndPlaysOn) {
  // One period of a cosine: read across the end at an uneven pitch, the loop must carry on
  // the wave from its first sample, not drop to silence or jump.
  const int period = 100;
  // The clip holds exactly one period, so the sample that would follow the last one equals the
  // first.
  MixerClip wave{std::vector<float>(period), kRate};
  for (int i = 0; i < period; ++i)
    wave.samples[static_cast<size_t>(i)] = 0.5f * std::cos(2 * 3.14159265f * i / period);
  Mixer mixer(kRate, {wave});
  // At 0.73 the reading position falls between samples. Frame 136 reads at 99.28, between the last
  // sample and the first, and frame 137 at 100.01, just past the seam; 5000 frames go round about
  // 36 times.
  const float pitch = 0.73f;
  mixer.Push(Command(Kind::kPlay, 1, 0, 1, pitch, true));
  const std::vector<float> out = Render(mixer, 5000);
  float worst = 0;
  for (int f = 0; f < 5000; ++f) {
    const double cycles = f * static_cast<double>(pitch) / period;
    const float want = 0.5f * static_cast<float>(std::cos(2 * 3.14159265358979 * cycles));
    worst = std::max(worst, std::fabs(out[static_cast<size_t>(f)] - want));
  }
  // Linear interpolation of this wave is off by about 0.00025 at most, so the bound leaves room
  // for that and for rounding. Taking silence as the neighbour at position 99.28 would miss by
  // about 0.14.
  EXPECT_LT(worst, 2e-3f);
  EXPECT_EQ(mixer.activeVoices(), 1);
}

TEST(MixerTest, OneShotsLayerOnTheSourceAndPlayReplacesOnlyTheClip) {
  // Each clip has its own level, so the sum in a frame tells which voices are sounding: here 0.05
  // from the played clip and 0.1 from the one-shot make 0.15.
  Mixer mixer(kRate, {Constant(1000, 0.1f), Constant(1000, 0.2f), Constant(4000, 0.05f)});
  mixer.Push(Command(Kind::kPlay, 1, 2));
  mixer.Push(Command(Kind::kOneShot, 1, 0));
  std::vector<float> out = Render(mixer, 300);
  EXPECT_NEAR(out[299], 0.15f, 1e-6f);
  // A second one-shot on top of the first, and a new clip in place of the old one.
  mixer.Push(Command(Kind::kOneShot, 1, 1));
  mixer.Push(Command(Kind::kPlay, 1, 0));
  // The first one-shot has 700 of its 1000 samples left, so it ends at frame 700 of this block.
  // The second one-shot and the new clip both start here and end at frame 1000, which leaves
  // silence at frame 1200.
  out = Render(mixer, 1500);
  EXPECT_GT(out[0], 0.1f + 0.2f + 0.1f + 0.04f);  // the old clip fades out, no click
  EXPECT_LT(out[0], 0.1f + 0.2f + 0.1f + 0.05f);
  EXPECT_NEAR(out[100], 0.1f + 0.2f + 0.1f, 1e-6f);  // frame 400 of the first one-shot
  EXPECT_NEAR(out[800], 0.2f + 0.1f, 1e-6f);         // the first one-shot has ended
  EXPECT_NEAR(out[1200], 0.0f, 1e-6f);
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(MixerTest, StopSilencesEveryVoiceOfItsSourceOnly) {
  // Both sources loop the short clip at 0.1, and source 1 also has a one-shot at 0.2 that is far
  // too long to end by itself within this test. Whatever falls silent does so because of the stop.
  Mixer mixer(kRate, {Constant(100, 0.1f), Constant(10000, 0.2f)});
  mixer.Push(Command(Kind::kPlay, 1, 0, 1, 1, true));
  mixer.Push(Command(Kind::kOneShot, 1, 1));
  mixer.Push(Command(Kind::kPlay, 2, 0, 1, 1, true));
  Render(mixer, 500);
  mixer.Push(Command(Kind::kStop, 1));
  const std::vector<float> out = Render(mixer, 500);
  EXPECT_GT(out[0], 0.1f);             // fading, not cut
  EXPECT_NEAR(out[100], 0.1f, 1e-6f);  // only the other source is left
  EXPECT_EQ(mixer.activeVoices(), 1);
}

// Three ways to hold a voice, run through the same steps because they must give the same result.
enum class Hold { kListener, kSource, kTimeScale };

TEST(MixerTest, HoldsSilenceAndResumeAtTheSamePlace) {
  const float step = 1e-4f;
  for (Hold hold : {Hold::kListener, Hold::kSource, Hold::kTimeScale}) {
    SCOPED_TRACE(::testing::Message() << "hold " << static_cast<int>(hold));
    // The ramp makes the output level a position: 0.0199 means clip sample 199. The 300 samples
    // heard in all are well short of 4000, so the voice cannot run out.
    Mixer mixer(kRate, {Ramp(4000, step)});
    mixer.Push(Command(Kind::kPlay, 1, 0));
    std::vector<float> out = Render(mixer, 200);
    EXPECT_NEAR(out[199], 199 * step, 1e-6f);
    switch (hold) {
      case Hold::kListener:
        // Source id 0 names no source of this test; the pause holds source 1 all the same.
        mixer.Push(Command(Kind::kListenerPause, 0));
        break;
      case Hold::kSource:
        mixer.Push(Command(Kind::kPause, 1));
        break;
      case Hold::kTimeScale:
        mixer.SetTimeScale(0);
        break;
    }
    // Not one frame may sound, so a hold takes effect at once, without the fade a stop has. The
    // voice still keeps its place in the table.
    EXPECT_EQ(SoundingFrames(Render(mixer, 700)), 0);
    EXPECT_EQ(mixer.activeVoices(), 1);
    switch (hold) {
      case Hold::kListener:
        mixer.Push(Command(Kind::kListenerResume, 0));
        break;
      case Hold::kSource:
        mixer.Push(Command(Kind::kResume, 1));
        break;
      case Hold::kTimeScale:
        mixer.SetTimeScale(1);
        break;
    }
    out = Render(mixer, 100);
    // Had the position moved on during the 700 held frames, this would read 900 * step, 0.09,
    // instead of 0.02.
    EXPECT_NEAR(out[0], 200 * step, 1e-6f);
    EXPECT_NEAR(out[99], 299 * step, 1e-6f);
  }
}

TEST(MixerTest, ListenerPauseAlsoHoldsWhatStartsDuringIt) {
  Mixer mixer(kRate, {Ramp(1000, 1e-4f)});
  mixer.Push(Command(Kind::kListenerPause, 0));
  mixer.Push(Command(Kind::kOneShot, 3, 0));
  // The held time is twice the clip's length, so a one-shot that ran on unheard would have nothing
  // left to play after the resume.
  EXPECT_EQ(SoundingFrames(Render(mixer, 2000)), 0);
  mixer.Push(Command(Kind::kListenerResume, 0));
  const std::vector<float> out = Render(mixer, 2000);
  EXPECT_NEAR(out[10], 10e-4f, 1e-6f);
  EXPECT_EQ(SoundingFrames(out), 999);  // every frame but the first, which is 0
}

struct VolumeCase {
  float volume;
  float master;
  float oneShotScale;
};

TEST(MixerTest, SourceOneShotAndMasterVolumesScaleTheSound) {
  for (const VolumeCase& c :
       {VolumeCase{1, 1, 1}, VolumeCase{0.5f, 1, 1}, VolumeCase{0.25f, 0.5f, 1},
        VolumeCase{0.8f, 1, 0.5f}, VolumeCase{0, 1, 1}}) {
    SCOPED_TRACE(::testing::Message() << "volume " << c.volume << ", master " << c.master
                                      << ", one-shot scale " << c.oneShotScale);
    Mixer mixer(kRate, {Constant(2000, 0.6f)});
    mixer.SetMasterVolume(c.master);
    // The command's volume is the source's, while oneShotScale belongs to this one sound; both
    // multiply. Volume 0.8 with scale 0.5 gives 0.6 * 0.8 * 0.5 = 0.24.
    MixerCommand shot = Command(Kind::kOneShot, 1, 0, c.volume);
    shot.oneShotScale = c.oneShotScale;
    mixer.Push(shot);
    std::vector<float> out = Render(mixer, 500);
    EXPECT_NEAR(out[0], 0.6f * c.volume * c.master * c.oneShotScale, 1e-6f);
    // A change of the source's volume reaches its one-shot, smoothly.
    mixer.Push(Command(Kind::kVolume, 1, -1, c.volume / 2));
    out = Render(mixer, 500);
    // The first frame may move from the old level by no more than 0.6 / 64, about 0.0094. An
    // abrupt halving of the loudest case would jump by 0.3.
    EXPECT_LE(std::fabs(out[0] - 0.6f * c.volume * c.master * c.oneShotScale), 0.6f / 64 + 1e-6f);
    // By frame 100 the new level is reached: half the old one, with the one-shot's own scale still
    // applied.
    EXPECT_NEAR(out[100], 0.3f * c.volume * c.master * c.oneShotScale, 1e-6f);
  }
}

TEST(MixerTest, ManyLoudVoicesStayWithinFullScale) {
  Mixer mixer(kRate, {Constant(1000, 0.9f)});
  float previous = 0;
  for (int voices = 1; voices <= 40; ++voices) {
    // Every voice gets its own source, and only one frame is rendered per added voice, so no clip
    // ends during the loop. Forty voices at 0.9 would add up to 36 without limiting.
    mixer.Push(Command(Kind::kOneShot, static_cast<uint64_t>(voices), 0));
    const float loud = Render(mixer, 1)[0];
    EXPECT_LE(loud, 1.0f);
    EXPECT_GE(loud, previous);  // never wrapping round or folding back
    if (voices == 1) {
      // A single voice at 0.9 must pass nearly unchanged, so the limiter cannot simply turn
      // everything down.
      EXPECT_GT(loud, 0.85f);
    }
    previous = loud;
  }
  Mixer negative(kRate, {Constant(1000, -0.9f)});
  for (int voices = 1; voices <= 40; ++voices)
    negative.Push(Command(Kind::kOneShot, static_cast<uint64_t>(voices), 0));
  // `previous` still holds the level of the last round, with 40 voices; the limiter must treat
  // negative sums as a mirror image.
  EXPECT_NEAR(Render(negative, 1)[0], -previous, 1e-6f);
}

TEST(MixerTest, AFullVoiceTableGivesWayToTheNewestSound) {
  Mixer::Limits limits;
  limits.maxVoices = 4;
  Mixer mixer(kRate, {Constant(10000, 0.01f), Constant(10000, 0.2f)}, limits);
  for (uint64_t s = 1; s <= 4; ++s) mixer.Push(Command(Kind::kOneShot, s, 0));
  Render(mixer, 10);
  mixer.Push(Command(Kind::kOneShot, 9, 1));
  const std::vector<float> out = Render(mixer, 10);
  // One quiet voice gives way: 0.03 + 0.2 = 0.23. Refusing the newcomer would give 0.04. The
  // displaced voice must be wholly gone by frame 5.
  EXPECT_NEAR(out[5], 3 * 0.01f + 0.2f, 1e-6f);
  EXPECT_EQ(mixer.activeVoices(), 4);
}

TEST(MixerTest, CommandsBeyondTheQueueWaitAndArriveInOrder) {
  Mixer::Limits limits;
  limits.queueCapacity = 16;
  Mixer mixer(kRate, {Constant(100000, 0.01f)}, limits);
  // With the stops below this makes 60 commands for a queue of 16. The voices loop, so only a stop
  // can end one.
  for (uint64_t s = 1; s <= 40; ++s) mixer.Push(Command(Kind::kPlay, s, 0, 1, 1, true));
  for (uint64_t s = 1; s <= 40; s += 2) mixer.Push(Command(Kind::kStop, s));
  // Each round hands over waiting commands and then renders, which makes room for more. Four full
  // queues would carry all 60; the other rounds are spare and let the stopped voices fade out.
  for (int block = 0; block < 10; ++block) {
    mixer.Flush();
    Render(mixer, 64);
  }
  // Every play came through, then every stop: the even sources are left.
  EXPECT_EQ(mixer.activeVoices(), 20);
  EXPECT_NEAR(Render(mixer, 1)[0], 20 * 0.01f, 1e-5f);
}

TEST(MixerTest, RendersWhileAnotherThreadSendsCommands) {
  Mixer mixer(kRate, {Constant(300, 0.05f)});
  std::atomic<bool> done{false};
  std::thread game([&] {
    for (uint64_t i = 0; i < 20000; ++i) {
      // Seven sources take turns, with two one-shots for every stop, each one-shot at 0.05 * 0.5 =
      // 0.025.
      mixer.Push(Command(i % 3 == 0 ? Kind::kStop : Kind::kOneShot, i % 7, 0, 0.5f));
      if (i % 64 == 0) std::this_thread::yield();
    }
    done = true;
  });
  std::vector<float> out(2 * 256);
  float loudest = 0;
  // This thread plays the part of the audio callback: until the join it only renders, while the
  // other thread only pushes.
  while (!done) {
    mixer.Render(out.data(), 256);
    for (float x : out) loudest = std::max(loudest, std::fabs(x));
  }
  game.join();
  // With the sender gone, this thread may flush as well. A 300-frame clip ends within two blocks
  // of 256, so 100 rounds are ample to deliver what is still waiting and play it out.
  for (int i = 0; i < 100; ++i) {
    mixer.Flush();
    mixer.Render(out.data(), 256);
  }
  EXPECT_LT(loudest, 1.0f);
  EXPECT_EQ(mixer.activeVoices(), 0);
}

// --- the SDL backend ------------------------------------------------------------------------

class ScopedEnv {
 public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. The name
  // is kept as a bare pointer and must outlive the object, as the literals used here do.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty means the variable was not set, which is different from set to an empty string: the
  // destructor then removes it instead of writing a value.
  std::optional<std::string> old_;
};

TEST(SdlAudioBackendTest, WithoutADeviceTheGamePlaysSilentAndSaysSoOnce) {
  for (const char* driver : {"dummy", "no-such-driver"}) {
    SCOPED_TRACE(driver);
    // SDL's desktop-bus client leaks on its own; these tests need no bus.
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Declared before the backend, so the backend is destroyed first and the driver setting holds
    // for its whole life.
    ScopedEnv env("SDL_AUDIODRIVER", driver);
    LogCapture log;
    std::unique_ptr<AudioBackend> audio = MakeSdlAudioBackend();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(static_cast<SdlAudioBackend&>(*audio).hasDevice());
    AudioCommand play;
    play.sourceId = 1;
    play.clip = AudioClip::Named("gunshot");
    audio->Submit(play);
    audio->Submit(play);
    // Opening the backend and submitting twice must yield one line in all, so a game firing many
    // shots does not flood the log.
    ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.rfind("Audio: no sound device (", 0), 0u) << line;
    EXPECT_NE(line.find("), playing silent"), std::string::npos) << line;
    // Longer than the bare frame of the message, which means that a reason stands between the
    // brackets.
    EXPECT_GT(line.size(), std::string("Audio: no sound device (), playing silent").size());
  }
}

std::vector<float> ReadFloats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Integer division drops an incomplete float at the end. A file that cannot be read gives no
  // bytes and so an empty result.
  std::vector<float> out(bytes.size() / sizeof(float));
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
  return out;
}

TEST(SdlAudioBackendTest, DiskDriverHearsAShotAndSilenceBeforeAndAfter) {
  const std::string path =
      ::testing::TempDir() + "sniper_audio_disk_" + std::to_string(getpid()) + ".raw";
  // A file left from an earlier run would otherwise be counted as sound written before the shot.
  std::filesystem::remove(path);
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", path);
  LogCapture log;
  size_t silentBytes = 0;
  int rate = 0;
  {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.hasDevice()) << ::testing::PrintToString(log.Lines());
    rate = audio.outputRate();
    Engine engine;  // after the backend: its sources stop into it as the scene goes
    engine.SetAudio(&audio);
    AudioSource* rifle =
        engine.NewScene("range").CreateObject("Rifle")->AddComponent<AudioSource>();
    rifle->volume = 0.5f;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // Everything on disk by now was mixed before the shot.
    std::error_code missing;
    const auto size = std::filesystem::file_size(path, missing);
    // A file that does not exist yet counts as 0 bytes, which leaves no stretch to check for
    // silence before the shot.
    silentBytes = missing ? 0 : static_cast<size_t>(size);
    rifle->clip = AudioClip::Named("rain loop");
    rifle->loop = true;
    rifle->Play();
    rifle->PlayOneShot("gunshot");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    rifle->Stop();
    // Gives the fade after the stop, and whatever is already buffered, time to reach the file.
    // Leaving the block then destroys the engine and the backend before the file is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  const std::vector<float> samples = ReadFloats(path);
  std::filesystem::remove(path);
  ASSERT_GT(rate, 0);
  // Samples are interleaved stereo, so rate * 2 of them make a second. This also ensures there are
  // more samples than the tail taken off below, whose unsigned subtraction would otherwise wrap.
  ASSERT_GT(samples.size(), static_cast<size_t>(rate) * 2 / 2) << "less than half a second";
  const size_t before = std::min(silentBytes / sizeof(float), samples.size());
  size_t loudBefore = 0;
  for (size_t i = 0; i < before; ++i) loudBefore += samples[i] != 0 ? 1 : 0;
  EXPECT_EQ(loudBefore, 0u) << "of " << before << " samples before the shot";
  float peak = 0;
  for (size_t i = before; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  EXPECT_GT(peak, 0.2f);
  EXPECT_LE(peak, 1.0f);
  // The last 100 ms come after the stop.
  const size_t tail = static_cast<size_t>(rate) * 2 / 10;
  size_t loudAfter = 0;
  for (size_t i = samples.size() - tail; i < samples.size(); ++i)
    loudAfter += samples[i] != 0 ? 1 : 0;
  EXPECT_EQ(loudAfter, 0u);
}

}  // namespace
}  // namespace platform
