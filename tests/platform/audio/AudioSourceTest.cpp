// Audio sources as the mixer hears them: what is played and stopped, when a clip ends, and
// how pitch, time scale and the listener's pause move that end.

#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"

namespace platform {
namespace {

using Kind = AudioCommandKind;

// Plays sounds through AudioSource components and checks them from two sides: the commands
// recorded by a backend that stands in for the mixer, and the source's own playing flag and
// position. The fixture connects that backend to an engine, and tests then run frames until scaled
// time reaches a chosen point. Commands are recorded in the order they are given, so tests often
// clear the record just before the step they are about. This helper turns the record into text for
// failure messages.
std::vector<std::string> Describe(const NullAudioBackend& audio) {
  std::vector<std::string> out;
  for (const auto& e : audio.entries()) out.push_back(e.ToString());
  return out;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    engine.SetAudio(&audio);
    engine.time().SetFixedStep(1);
  }

  // Adds the source to a scene that is already running and assigns its clip afterwards, so the
  // tests start the sound themselves.
  AudioSource* Source(const std::string& clipName, const std::string& objectName = "Speaker") {
    AudioSource* s = scene.CreateObject(objectName)->AddComponent<AudioSource>();
    s->clip = AudioClip::Named(clipName);
    return s;
  }
  // Runs frames until scaled time reaches `t` (the time scale must be above 0).
  void RunUntil(double t) {
    while (engine.time().ScaledTime() < t) engine.RunFrame();
  }
  double Now() const { return engine.time().ScaledTime(); }

  NullAudioBackend audio;  // outlives the engine's scenes, whose sources stop as they go
  Engine engine;
  // Initialised from engine, so it has to be declared after it. Tests that open another scene work
  // with that one from then on.
  Scene& scene = engine.NewScene("t");
};

TEST_F(AudioSourceTest, MixerHearsPlayOneShotAndStopWithTheSourcesSettings) {
  // At half speed 30 frames give twice as much real time as scaled time. Without this the two
  // would be equal and the check that a command carries both could not tell them apart.
  engine.time().SetTimeScale(0.5f);
  engine.RunFrames(30);  // scaled and real time part
  SceneObject* rifle = scene.CreateObject("Rifle");
  SceneObject* muzzle = scene.CreateObject("Muzzle", &rifle->transform());
  AudioSource* s = muzzle->AddComponent<AudioSource>();
  s->clip = AudioClip::Named("gunshot");
  s->volume = 0.8f;
  s->pitch = 1.25f;
  s->Play();
  s->PlayOneShot("bolt", 0.5f);
  // An unknown sound sends nothing to the mixer, which is why three commands are expected from
  // four calls.
  s->PlayOneShot("no such sound");
  s->Stop();

  ASSERT_EQ(audio.entries().size(), 3u) << ::testing::PrintToString(Describe(audio));
  const auto& play = audio.entries()[0];
  EXPECT_EQ(play.kind, Kind::kPlay);
  EXPECT_EQ(play.source, "/Rifle/Muzzle");
  EXPECT_EQ(play.clip, "gunshot");
  EXPECT_FLOAT_EQ(play.volume, 0.8f);
  EXPECT_FLOAT_EQ(play.pitch, 1.25f);
  EXPECT_FALSE(play.loop);
  EXPECT_DOUBLE_EQ(play.scaledTime, engine.time().ScaledTime());
  EXPECT_DOUBLE_EQ(play.realTime, engine.time().RealTime());
  EXPECT_NE(play.scaledTime, play.realTime);
  const auto& shot = audio.entries()[1];
  EXPECT_EQ(shot.kind, Kind::kOneShot);
  EXPECT_EQ(shot.clip, "bolt");
  // A one-shot's own volume is multiplied by the source's: 0.5 x 0.8 = 0.4.
  EXPECT_FLOAT_EQ(shot.volume, 0.4f);
  EXPECT_EQ(audio.entries()[2].kind, Kind::kStop);
  EXPECT_EQ(audio.entries()[2].source, "/Rifle/Muzzle");
  EXPECT_EQ(audio.Played(), (std::vector<std::string>{"gunshot", "bolt"}));
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, ASilentRunThatKeepsNoRecordStillCountsTheCommands) {
  audio.SetRecording(false);
  AudioSource* s = Source("gunshot");
  for (int i = 0; i < 1000; ++i) s->PlayOneShot("bolt");
  EXPECT_TRUE(audio.entries().empty());
  EXPECT_EQ(audio.submitted(), 1000);
  // Recording again picks up from here, while the count goes on from 1000.
  audio.SetRecording(true);
  s->Play();
  EXPECT_EQ(audio.Played(), std::vector<std::string>{"gunshot"});
  EXPECT_EQ(audio.submitted(), 1001);
}

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthOverPitchInScaledTime) {
  // gunshot lasts 1.2 s at pitch 1.
  struct Case {
    float pitch;
    float timeScale;
    // Length over pitch: 1.2 / 2 = 0.6 and 1.2 / 0.5 = 2.4. The time scale does not change it,
    // since the end is counted in scaled time. It does change the real time taken: at scale 0.25
    // the 1.2 s last 4.8 s.
    double endsAfter;  // scaled seconds
  } cases[] = {{1, 1, 1.2}, {2, 1, 0.6}, {0.5f, 1, 2.4}, {1, 0.25f, 1.2}, {2, 0.5f, 0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << ", time scale " << c.timeScale);
    engine.time().SetTimeScale(c.timeScale);
    AudioSource* s = Source("gunshot");
    s->pitch = c.pitch;
    s->Play();
    const double start = Now();
    const double realStart = engine.time().RealTime();
    // RunUntil can overshoot by up to a frame, about 0.017 s at scale 1. A margin of 0.05 s on
    // both sides of the end keeps that from deciding the result.
    RunUntil(start + c.endsAfter - 0.05);
    EXPECT_TRUE(s->isPlaying());
    // Position is measured in the clip's own seconds, so it advances by pitch for each scaled
    // second.
    EXPECT_NEAR(s->playbackTime(), (Now() - start) * c.pitch, 1e-4);
    RunUntil(start + c.endsAfter + 0.05);
    EXPECT_FALSE(s->isPlaying());
    // The tolerance is 0.2 s of scaled time turned into real time, so that it means the same
    // number of frames at any scale.
    EXPECT_NEAR(engine.time().RealTime() - realStart, c.endsAfter / c.timeScale, 0.2 / c.timeScale);
    audio.Clear();
    s->Stop();  // ran out by itself: nothing left to silence
    EXPECT_TRUE(audio.entries().empty()) << ::testing::PrintToString(Describe(audio));
  }
}

TEST_F(AudioSourceTest, StoppedTimeHoldsTheClip) {
  AudioSource* s = Source("gunshot");
  s->Play();
  RunUntil(0.5);
  engine.time().SetTimeScale(0);
  // Ten seconds of real time, far beyond the clip's length, during which scaled time stands still.
  engine.RunFrames(600);
  EXPECT_TRUE(s->isPlaying());
  engine.time().SetTimeScale(1);
  const double resumed = Now();
  // With the 0.5 s from before the stop this makes 1.1 s of the 1.2 s clip. The next check, at 1.3
  // s, is past the end.
  RunUntil(resumed + 0.6);
  EXPECT_TRUE(s->isPlaying());
  RunUntil(resumed + 0.8);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PitchChangeCountsFromWhenItIsMade) {
  AudioSource* s = Source("gunshot");
  s->Play();
  RunUntil(0.6);  // half of the clip played
  // 0.6 s of the clip are left and take 0.3 s at pitch 2, so the end falls between the checks at
  // 0.25 and 0.35 s. Applying the new pitch to the part already played would move it.
  s->SetPitch(2);
  const double changed = Now();
  ASSERT_EQ(audio.entries().back().kind, Kind::kPitch);
  EXPECT_FLOAT_EQ(audio.entries().back().pitch, 2);
  RunUntil(changed + 0.25);
  EXPECT_TRUE(s->isPlaying());
  RunUntil(changed + 0.35);
  EXPECT_FALSE(s->isPlaying());

  // A plain write to the field reaches the mixer on the source's next frame.
  s->loop = true;
  s->Play();
  s->pitch = 0.5f;
  // Drops the play command and what came before it, so that the pitch command counted below comes
  // from the frame.
  audio.Clear();
  engine.RunFrame();
  ASSERT_EQ(audio.EntriesOf(Kind::kPitch).size(), 1u);
  EXPECT_FLOAT_EQ(audio.EntriesOf(Kind::kPitch)[0].pitch, 0.5f);
}

TEST_F(AudioSourceTest, LoopingClipPlaysUntilStopped) {
  AudioSource* s = Source("rain loop");  // 8 s
  s->loop = true;
  s->Play();
  EXPECT_TRUE(audio.entries().back().loop);
  s->loop = false;  // taken at Play: this pass goes on looping
  RunUntil(20);
  EXPECT_TRUE(s->isPlaying());
  // Two passes of 8 s are over after 16 s, so the position is about 4 s: unlike an animation's
  // time, it wraps at each pass.
  EXPECT_NEAR(s->playbackTime(), Now() - 16, 1e-3);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.entries().back().kind, Kind::kStop);
  EXPECT_EQ(audio.entries().back().clip, "rain loop");
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPlayGoesOn) {
  AudioSource* s = Source("gunshot");
  s->Play();
  RunUntil(0.5);
  s->Pause();
  const float held = s->playbackTime();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  // Scaled time runs on far past where the clip would have ended, and the position must not follow
  // it.
  RunUntil(5);
  EXPECT_FLOAT_EQ(s->playbackTime(), held);
  s->Play();
  EXPECT_EQ(audio.entries().back().kind, Kind::kResume);
  const double resumed = Now();
  // What is left is the length less the held position, about 0.7 s, counted from the moment of
  // resuming.
  RunUntil(resumed + 1.2 - held - 0.05);
  EXPECT_TRUE(s->isPlaying());
  RunUntil(resumed + 1.2 - held + 0.05);
  EXPECT_FALSE(s->isPlaying());
  // Play on a paused source sends a resume command, so the mixer has heard a single play command.
  EXPECT_EQ(audio.EntriesOf(Kind::kPlay).size(), 1u);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySourceUntilLetGo) {
  AudioSource* s = Source("gunshot");
  s->Play();
  RunUntil(0.6);
  AudioListener::SetPause(engine, true);
  // The repeated call changes nothing and must not reach the mixer a second time. One pause
  // command is expected below.
  AudioListener::SetPause(engine, true);
  EXPECT_TRUE(AudioListener::pause(engine));
  RunUntil(10);
  // A source held by the listener still counts as playing, unlike one paused by its own Pause.
  EXPECT_TRUE(s->isPlaying());
  AudioListener::SetPause(engine, false);
  const double resumed = Now();
  // Half of the 1.2 s clip was heard before the pause, so 0.6 s remain and the end lies between
  // 0.55 and 0.65 s.
  RunUntil(resumed + 0.55);
  EXPECT_TRUE(s->isPlaying());
  RunUntil(resumed + 0.65);
  EXPECT_FALSE(s->isPlaying());

  const auto pauses = audio.EntriesOf(Kind::kListenerPause);
  ASSERT_EQ(pauses.size(), 1u);
  // The command belongs to the listener and not to a source, so no object path goes with it.
  EXPECT_EQ(pauses[0].source, "");
  EXPECT_NEAR(pauses[0].scaledTime, 0.6, 0.02);
  EXPECT_EQ(audio.EntriesOf(Kind::kListenerResume).size(), 1u);
}

// Pauses the listener from its frame hook, which runs before those of the sources made after it.
class AudioTestPauser : public Component {
  SNIPER_COMPONENT(AudioTestPauser)

 public:
  // The frame count at which the listener is paused. The test sets it before running any frames.
  int64_t atFrame = 0;

 protected:
  void OnFrame() override {
    if (time().FrameCount() == atFrame) AudioListener::SetPause(scene().engine(), true);
  }
};

SNIPER_COMPONENT_TYPE(AudioTestPauser, platform::Component) {}

TEST(AudioListenerTest, PauseInTheMiddleOfAFrameCountsWhatPlayedUpToIt) {
  NullAudioBackend audio;
  // The clock moves 0.25 s a frame, a value that floating point holds exactly, so the time of the
  // pause can be compared as exactly 0.5.
  Engine engine(std::make_unique<ManualClock>(0.25));
  engine.SetAudio(&audio);
  engine.time().SetFixedStep(1);
  Scene& scene = engine.NewScene("t");
  scene.CreateObject("Menu")->AddComponent<AudioTestPauser>()->atFrame = 2;
  AudioSource* s = scene.CreateObject("Radio")->AddComponent<AudioSource>();
  s->clip = AudioClip::Named("radio chatter 4");
  s->Play();
  engine.RunFrames(6);
  ASSERT_TRUE(AudioListener::pause(engine));
  EXPECT_DOUBLE_EQ(audio.EntriesOf(Kind::kListenerPause).at(0).scaledTime, 0.5);
  // The pause comes in frame 2, before the radio's own hook has run in that frame. The radio must
  // still count the frame's 0.25 s, which gives 0.5 s, and nothing for the four frames after it.
  EXPECT_NEAR(s->playbackTime(), 0.5, 1e-6);
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingStopsWhatSounds) {
  LogCapture log;
  AudioSource* s = Source("rain loop", "Rain");
  s->loop = true;
  // Set when the object is already active, so it first matters at the next activation.
  s->playOnAwake = true;
  s->Play();
  s->object().SetActive(false);
  EXPECT_EQ(audio.entries().back().kind, Kind::kStop);
  EXPECT_FALSE(s->isPlaying());

  audio.Clear();
  // The object is inactive, so both calls are refused. The mixer hears nothing and the log gets
  // one line for each.
  s->Play();
  s->PlayOneShot("thunder 1");
  EXPECT_TRUE(audio.entries().empty());
  EXPECT_EQ(log.Count("AudioSource /Rain: cannot play"), 2);
  s->object().SetActive(true);  // plays on awake, again
  EXPECT_EQ(audio.Played(), (std::vector<std::string>{"rain loop"}));
  s->SetEnabled(false);
  EXPECT_EQ(audio.entries().back().kind, Kind::kStop);

  // A one-shot is cut while it lasts; once over there is nothing to stop.
  AudioSource* bolt = Source("gunshot", "Bolt");
  bolt->PlayOneShot("bolt");  // 0.6 s
  // Leaves out the one-shot command, so the stop that follows is counted by itself.
  audio.Clear();
  bolt->object().SetActive(false);
  EXPECT_EQ(audio.EntriesOf(Kind::kStop).size(), 1u);
  bolt->object().SetActive(true);
  bolt->PlayOneShot("bolt");
  RunUntil(Now() + 0.7);
  audio.Clear();
  bolt->object().SetActive(false);
  EXPECT_TRUE(audio.entries().empty()) << ::testing::PrintToString(Describe(audio));

  AudioSource* deer = Source("deer cry", "Deer");
  deer->Play();
  scene.Destroy(&deer->object());
  // Clearing after Destroy shows that the stop comes while the next frame runs. If Destroy sent it
  // at once, the record would end up empty.
  audio.Clear();
  engine.RunFrame();
  ASSERT_EQ(audio.entries().size(), 1u) << ::testing::PrintToString(Describe(audio));
  EXPECT_EQ(audio.entries()[0].kind, Kind::kStop);
  EXPECT_EQ(audio.entries()[0].source, "/Deer");

  // Leaving the scene stops its sources.
  Source("victory", "Fanfare")->Play();
  audio.Clear();
  engine.NewScene("next");
  // The earlier sources are disabled, inactive or destroyed by now, so the fanfare alone has
  // something to stop.
  ASSERT_EQ(audio.entries().size(), 1u);
  EXPECT_EQ(audio.entries()[0].source, "/Fanfare");
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheMixerWhileSounding) {
  AudioSource* s = Source("rain loop");
  s->SetVolume(0.3f);  // silent source: the mixer hears of it at Play
  EXPECT_TRUE(audio.entries().empty());
  s->loop = true;
  s->Play();
  EXPECT_FLOAT_EQ(audio.entries().back().volume, 0.3f);
  s->SetMute(true);
  // Muting is sent as a volume of 0 and not as a stop, so the clip keeps its position and can be
  // heard again later.
  EXPECT_EQ(audio.entries().back().kind, Kind::kVolume);
  EXPECT_FLOAT_EQ(audio.entries().back().volume, 0);
  // One-shots are multiplied by the same muted volume, so they are sent too, at 0.
  s->PlayOneShot("thunder 2");
  EXPECT_FLOAT_EQ(audio.entries().back().volume, 0);
  EXPECT_TRUE(s->isPlaying());  // muted, yet it goes on
  s->mute = false;
  s->volume = 3;  // heard as full volume
  // Plain writes to the fields send nothing themselves. The source notices them in its next frame
  // and sends the volume, with 3 limited to 1.
  engine.RunFrame();
  EXPECT_EQ(audio.entries().back().kind, Kind::kVolume);
  EXPECT_FLOAT_EQ(audio.entries().back().volume, 1);
}

TEST(AudioSourceWithoutMixerTest, KeepsItsOwnState) {
  Engine engine;
  engine.NewScene("t");
  // No backend is set on this engine, so the source has to work out the end of its clip by itself.
  AudioSource* s = engine.scene().CreateObject("S")->AddComponent<AudioSource>();
  s->clip = AudioClip::Named("button tap");  // 0.08 s
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  AudioListener::SetPause(engine, true);
  // Without a mixer the listener's pause does not take hold, and the clip runs on to its end: 6
  // frames are 0.1 s, more than its 0.08 s.
  EXPECT_FALSE(AudioListener::pause(engine));
  engine.RunFrames(6);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, SceneFilesAndEventsDriveTheSource) {
  SceneFiles files{SNIPER_TEST_FIXTURES "/scenes"};
  std::string error;
  Scene& loaded = engine.NewScene("loaded");
  ASSERT_TRUE(files.LoadText(R"({"name": "Audio", "objects": [
      {"name": "Ambience", "components": [{"type": "AudioSource", "clip": "rain loop",
        "volume": 0.5, "pitch": 0.9, "loop": true, "playOnAwake": true, "mute": false}]},
      {"name": "Ui", "components": [{"type": "AudioListener"}, {"type": "AudioSource"}]}]})",
                             "levels/audio.json", loaded, &error))
      << error;
  // The ambience starts by itself as the scene loads. The source on Ui has no clip and was not
  // told to play on awake, so it adds no command.
  ASSERT_EQ(audio.entries().size(), 1u);
  const auto& play = audio.entries()[0];
  EXPECT_EQ(play.source, "/Ambience");
  EXPECT_EQ(play.clip, "rain loop");
  EXPECT_FLOAT_EQ(play.volume, 0.5f);
  EXPECT_FLOAT_EQ(play.pitch, 0.9f);
  EXPECT_TRUE(play.loop);

  auto* ui = loaded.Find("Ui")->GetComponent<AudioSource>();
  // The call by name carries the clip name alone, with no volume for the shot.
  EXPECT_TRUE(ui->CallMethod("PlayOneShot", std::string("button tap")));
  EXPECT_EQ(audio.Played().back(), "button tap");

  EXPECT_FALSE(files.LoadText(R"({"objects": [{"name": "Bad", "components": [
      {"type": "AudioSource", "clip": "gunshot 2"}]}]})",
                              "levels/bad.json", engine.NewScene("bad"), &error));
  EXPECT_NE(error.find("gunshot 2"), std::string::npos) << error;
}

TEST(AudioClipTest, EveryGameSoundBuildsAndOthersAreNamedInTheError) {
  const std::vector<std::string> names = AudioClip::KnownNames();
  EXPECT_EQ(names.size(), 28u);
  for (const std::string& name : names) {
    std::string error;
    std::shared_ptr<AudioClip> clip = AudioClip::Named(name, &error);
    ASSERT_NE(clip, nullptr) << name << ": " << error;
    EXPECT_EQ(clip->name(), name);
    // The bounds leave room for the shortest and longest lengths used above, 0.08 s for "button
    // tap" and 8 s for "rain loop".
    EXPECT_GT(clip->length(), 0.05f) << name;
    EXPECT_LT(clip->length(), 10) << name;
    // Compares pointers, not contents: asking for the same name again has to hand back the same
    // clip object.
    EXPECT_EQ(AudioClip::Named(name), clip) << "built once";
  }
  std::string error;
  EXPECT_EQ(AudioClip::Named("radio chatter 5", &error), nullptr);
  EXPECT_NE(error.find("\"radio chatter 5\""), std::string::npos) << error;
  EXPECT_NE(error.find("audio clip"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
