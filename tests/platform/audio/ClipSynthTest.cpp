// The synthesised sounds: one for every clip of the table, as long as the clip says, audible,
// within full scale, the same on every run; one-shots end quietly, the loop does not fade.

#include "platform/audio/ClipSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/audio/AudioClip.h"

namespace platform {
namespace {

// The sounds are made once for the whole suite: every test reads the same set.
const std::vector<ClipSynth::Clip>& All() {
  static const std::vector<ClipSynth::Clip> all = ClipSynth::SynthesiseAll();
  return all;
}

const std::vector<float>& Samples(const std::string& name) {
  for (const ClipSynth::Clip& c : All())
    if (c.name == name) return c.samples;
  ADD_FAILURE() << "no sound " << name;
  static const std::vector<float> none;
  return none;
}

float Rms(const std::vector<float>& s, size_t from, size_t count) {
  double sum = 0;
  count = std::min(count, s.size() - std::min(from, s.size()));
  for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(s[i]) * s[i];
  return count ? static_cast<float>(std::sqrt(sum / static_cast<double>(count))) : 0;
}

size_t Samples(double seconds) {
  return static_cast<size_t>(seconds * ClipSynth::kSampleRate);
}

TEST(ClipSynthTest, EveryClipOfTheTableIsAudibleWithinFullScaleAndAsLongAsTheClip) {
  const std::vector<std::string> names = AudioClip::KnownNames();
  ASSERT_EQ(All().size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const ClipSynth::Clip& c = All()[i];
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(c.name, names[i]);
    EXPECT_TRUE(ClipSynth::HasRecipe(c.name));
    const float length = AudioClip::Named(c.name)->length();
    EXPECT_EQ(c.samples.size(), static_cast<size_t>(std::lround(length * 44100.0)));
    float peak = 0;
    for (float x : c.samples) {
      ASSERT_TRUE(std::isfinite(x));
      peak = std::max(peak, std::fabs(x));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f);
    EXPECT_GT(Rms(c.samples, 0, c.samples.size()), 0.02f);
  }
}

TEST(ClipSynthTest, SoundsAreTheSameOnEveryRunAndDifferFromEachOther) {
  const std::vector<ClipSynth::Clip> again = ClipSynth::SynthesiseAll();
  ASSERT_EQ(again.size(), All().size());
  for (size_t i = 0; i < again.size(); ++i)
    EXPECT_TRUE(again[i].samples == All()[i].samples) << again[i].name;
  EXPECT_TRUE(ClipSynth::Synthesise("thunder 2", 6.0f) == Samples("thunder 2"));
  // Clips that share a recipe still sound different.
  std::set<std::vector<float>> chatter;
  for (const char* name : {"radio chatter 1", "radio chatter 2", "radio chatter 3"}) {
    const std::vector<float>& s = Samples(name);
    chatter.insert(std::vector<float>(s.begin(), s.begin() + static_cast<long>(Samples(2.0))));
  }
  EXPECT_EQ(chatter.size(), 3u);
}

TEST(ClipSynthTest, LengthFollowsTheAskingAndUnknownNamesGiveNothing) {
  EXPECT_EQ(ClipSynth::Synthesise("coin tick", 0.5f).size(), Samples(0.5));
  EXPECT_TRUE(ClipSynth::Synthesise("coin tick", 0).empty());
  EXPECT_FALSE(ClipSynth::HasRecipe("kazoo"));
  EXPECT_TRUE(ClipSynth::Synthesise("kazoo", 1).empty());
}

TEST(ClipSynthTest, OneShotsEndQuietlyAndTheRainLoopKeepsItsLevelToTheSeam) {
  for (const ClipSynth::Clip& c : All()) {
    SCOPED_TRACE(c.name);
    if (c.name == "rain loop") continue;
    EXPECT_LT(std::fabs(c.samples.back()), 1e-3f);  // no click as the voice ends
  }
  // A loop that faded in or out would dip each time round.
  const std::vector<float>& rain = Samples("rain loop");
  const float whole = Rms(rain, 0, rain.size());
  const size_t edge = Samples(0.1);
  for (size_t from : {size_t{0}, rain.size() - edge}) {
    EXPECT_GT(Rms(rain, from, edge), 0.6f * whole) << "at sample " << from;
    EXPECT_LT(Rms(rain, from, edge), 1.6f * whole) << "at sample " << from;
  }
}

TEST(ClipSynthTest, HitsAreLoudestAtTheirStart) {
  for (const char* name : {"gunshot", "strike body", "strike metal", "button tap", "coin tick"}) {
    SCOPED_TRACE(name);
    const std::vector<float>& s = Samples(name);
    const auto loudest = std::max_element(
        s.begin(), s.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_LT(static_cast<size_t>(loudest - s.begin()), Samples(0.03));
    EXPECT_GT(Rms(s, 0, Samples(0.05)), 3 * Rms(s, s.size() / 2, Samples(0.05)));
  }
}

}  // namespace
}  // namespace platform
