#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/store/PrefsStore.h"

namespace platform {

/// One run as it can be played again exactly: how it was started (seed, scene, mode, level,
/// gun, the local time, the screen size and the saved progress it began with), the moment of
/// every frame, every input event in the frame it took effect, and the script's own actions
/// (taps and aims, which reach the game without going through the input).
///
/// A file is JSON lines: a head line, the script's actions, one line per frame, a last line
/// with the frame count.
struct RunRecording {
  static constexpr int kVersion = 1;

  struct Frame {
    double clock = 0;  // the clock's reading at the start of the frame
    std::vector<RecordedInput> input;
  };

  uint64_t seed = 1;
  std::optional<int> scene;
  std::optional<int> mode;
  std::optional<int> level;
  std::optional<int> gun;
  std::string now;  // "YYYY-MM-DD HH:MM:SS"
  int width = 1280, height = 720;
  std::vector<PrefsStore::Entry> prefs;
  /// The script's taps, aims and quits, as script lines ({"at": ..., "tap": ...}).
  std::vector<std::string> scriptLines;
  std::vector<Frame> frames;

  bool Save(const std::string& path, std::string* error) const;
  /// Reads a recording; on a fault nothing is kept and `error` says "FILE:LINE: what".
  static bool Load(const std::string& path, RunRecording* out, std::string* error);

  /// The script actions that do not go through the input, as a script's lines.
  static std::vector<std::string> ScriptLinesOf(const InputScript& script);
  /// The script that plays those lines again.
  bool Script(InputScript* out, std::string* error) const;
};

/// Keeps a recording of the run: wraps the run's clock (the engine owns the result) and
/// watches the engine's input. Made before the engine, since the engine takes the clock;
/// attached to it once it stands.
class RunRecorder final : public EngineSystem {
 public:
  explicit RunRecorder(RunRecording start) : recording_(std::move(start)) {}
  ~RunRecorder() override;
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  /// `inner`, with every reading written down.
  std::unique_ptr<Clock> Wrap(std::unique_ptr<Clock> inner);
  /// Joins the engine's systems and watches its input.
  void Attach(Engine& engine, Input& input);
  /// Leaves them again; before the engine or its input goes.
  void Detach();

  void EndFrame(Engine& engine) override;
  RunRecording& recording() { return recording_; }

 private:
  class RecordingClock;
  Engine* engine_ = nullptr;
  Input* input_ = nullptr;
  RunRecording recording_;
  // The frame being recorded: its clock reading and input so far.
  RunRecording::Frame current_;
  bool started_ = false;
};

/// Plays a recording's frames back: its clock gives the recorded moments, and each frame the
/// recorded input is fed in the input step, while the input takes nothing from elsewhere.
class RunPlayback final : public EngineSystem {
 public:
  explicit RunPlayback(RunRecording recording) : recording_(std::move(recording)) {}
  ~RunPlayback() override;
  RunPlayback(const RunPlayback&) = delete;
  RunPlayback& operator=(const RunPlayback&) = delete;

  /// The clock that gives the recorded moments (the engine owns it).
  std::unique_ptr<Clock> MakeClock();
  /// Joins the engine's systems and feeds its input; call it where a script player would be
  /// made, so the input reaches the interface in the same order.
  void Attach(Engine& engine, Input& input);
  /// Leaves them again; before the engine or its input goes.
  void Detach();
  void PollInput(Engine& engine) override;
  void EndFrame(Engine& engine) override;
  /// Every recorded frame has run.
  bool finished() const { return next_ >= recording_.frames.size(); }
  const RunRecording& recording() const { return recording_; }

 private:
  class PlaybackClock;
  Engine* engine_ = nullptr;
  Input* input_ = nullptr;
  RunRecording recording_;
  size_t next_ = 0;
};

}  // namespace platform
