// A run's recording: written and read back to the same numbers, its input fed back in the
// frames it took effect in while the input takes nothing else, and bad files refused whole.

#include "platform/input/RunRecording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/input/InputSystem.h"
#include "support/TestFolder.h"

namespace platform {
namespace {

TEST(RunRecording, WrittenAndReadBackItHoldsTheSameNumbers) {
  const auto dir = support::FreshTestFolder("sniper-recording");
  RunRecording r;
  r.seed = 42;
  r.scene = 2;
  r.level = 7;
  r.now = "2026-12-24 18:00:00";
  r.prefs = {{"M_time", std::string("2026-12-24 18:00:00")}, {"totalcoins", 350}};
  InputScript script;
  std::string error;
  // The aim time 0.30000000000000004 is the double just above 0.3. Sixteen significant digits
  // would write it as 0.3, so it comes back equal only if the file keeps seventeen.
  ASSERT_TRUE(
      InputScript::Parse("{\"at\": 0.1, \"tap\": \"Fire\"}\n{\"at\": 0.2, \"key\": \"R\"}\n"
                         "{\"at\": 0.30000000000000004, \"aim\": \"Levels/A\"}\n",
                         "s", &script, &error))
      << error;
  // Of the three actions the tap and the aim are kept. The aim, third in the script, is therefore
  // second in the recording, which is why its time is looked up at index 1 after loading.
  r.scriptLines = RunRecording::ScriptLinesOf(script);
  EXPECT_EQ(r.scriptLines.size(), 2u) << "the key goes through the input, and is recorded there";
  // The extra 1e-13 is lost if the clock is written with few digits, and 0.1f has no exact binary
  // form, so both numbers test the precision of the text.
  r.frames = {{1.0 / 60, {}}, {2.0 / 60 + 1e-13, {{0, 32, 0, 0}, {4, 0, 640.25f, 0.1f}}}};
  const std::string path = (dir / "r.recording").string();
  ASSERT_TRUE(r.Save(path, &error)) << error;

  RunRecording back;
  ASSERT_TRUE(RunRecording::Load(path, &back, &error)) << error;
  EXPECT_EQ(back.seed, 42u);
  EXPECT_EQ(back.scene, 2);
  EXPECT_EQ(back.level, 7);
  EXPECT_FALSE(back.mode.has_value());
  EXPECT_EQ(back.prefs, r.prefs);
  ASSERT_EQ(back.frames.size(), 2u);
  EXPECT_EQ(back.frames[1].clock, r.frames[1].clock);
  EXPECT_EQ(back.frames[1].input, r.frames[1].input);
  InputScript again;
  ASSERT_TRUE(back.Script(&again, &error)) << error;
  ASSERT_EQ(again.actions().size(), 2u);
  EXPECT_EQ(again.actions()[1].at, 0.30000000000000004);
  std::filesystem::remove_all(dir);
}

TEST(RunRecording, ABrokenFileIsRefusedWhole) {
  const auto dir = support::FreshTestFolder("sniper-recording-bad");
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"", "empty, not a recording"},
      {"{\"recording\": 9, \"seed\": 1, \"prefs\": {}}\n", ":1: not a recording of this game"},
      {"{\"recording\": 1, \"seed\": 1, \"prefs\": {}}\n{\"clock\": 1}\n", "cut short"},
      {"{\"recording\": 1, \"seed\": 1, \"prefs\": {}}\n{\"clock\": 1, \"input\": [[99, 0, 0, "
       "0]]}\n",
       ":2: an input event of no known kind"},
      {"{\"recording\": 1, \"seed\": 1, \"prefs\": {\"a\": 1.5}}\n", ":1: saved progress \"a\""},
      {"{\"recording\": 1, \"seed\": \"x\", \"prefs\": {}}\n", ":1: a field of the wrong kind"},
      {"{\"recording\": 1, \"seed\": 1, \"prefs\": {}}\n{\"script\": {\"at\": 1, \"tap\": 5}}\n"
       "{\"frames\": 0}\n",
       "the recording's script"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string path = (dir / "bad.recording").string();
    // The unnamed stream closes at the end of this statement, so the text is on disk before Load
    // opens the file.
    std::ofstream(path, std::ios::trunc) << c.text;
    RunRecording r;
    // No case has seed 5 in its header, so a half-finished load that had stored the seed would
    // show below.
    r.seed = 5;
    std::string error;
    EXPECT_FALSE(RunRecording::Load(path, &r, &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(r.seed, 5u) << "nothing kept";
  }
  std::filesystem::remove_all(dir);
}

TEST(RunRecording, PlayedBackTheInputTakesTheRecordedEventsAndNothingElse) {
  RunRecording recorded;
  {
    // Declared before the engine, so it outlives the clock it wraps and the input it listens to.
    RunRecorder recorder{RunRecording{}};
    Engine engine(recorder.Wrap(std::make_unique<ManualClock>(0.5)));
    InputSystem input(engine);
    recorder.Attach(engine, input.input());
    engine.NewScene("s", 0);
    engine.RunFrame();
    input.input().PressKey(Key::kR);  // between frames: takes effect in the next
    engine.RunFrame();
    input.input().ReleaseKey(Key::kR);
    input.input().MoveMouse(10, 20);
    engine.RunFrame();
    recorder.Detach();
    recorded = recorder.recording();
  }
  // One entry per frame run: the first without events, the second with the press made before it,
  // the third with the release and the mouse move.
  ASSERT_EQ(recorded.frames.size(), 3u);
  EXPECT_EQ(recorded.frames[0].clock, 0.5);
  EXPECT_TRUE(recorded.frames[0].input.empty());
  EXPECT_EQ(recorded.frames[1].input.size(), 1u);
  EXPECT_EQ(recorded.frames[2].input.size(), 2u);

  // Here the clock readings come from the recording too. The test itself feeds neither R nor the
  // mouse, so what the input shows of them below was played back.
  RunPlayback playback(recorded);
  Engine engine(playback.MakeClock());
  InputSystem input(engine);
  playback.Attach(engine, input.input());
  engine.NewScene("s", 0);
  engine.RunFrame();
  EXPECT_EQ(engine.time().RealTime(), 0.5);
  input.input().PressKey(Key::kSpace);  // the window's own keys are dropped
  engine.RunFrame();
  EXPECT_TRUE(input.input().GetKeyDown(Key::kR));
  EXPECT_FALSE(input.input().GetKey(Key::kSpace));
  engine.RunFrame();
  EXPECT_FALSE(input.input().GetKey(Key::kR));
  EXPECT_EQ(input.input().mousePosition(), (ScreenPoint{10, 20}));
  // The recording holds three frames and the third has just run.
  EXPECT_TRUE(playback.finished());
  playback.Detach();
}

}  // namespace
}  // namespace platform
