/*
 * Keeps a run as a file of JSON lines and can drive the engine through it again. While recording,
 * a wrapped clock notes when each frame starts, a callback collects input events, and the
 * end-of-frame step stores both as one frame. In playback the clock hands out the stored times,
 * the input step feeds that same frame's events, and the end-of-frame step moves on. The file
 * starts with the run's settings, goes on with script and frame lines, and closes with a frame
 * count that shows it is whole.
 */
#include "platform/input/RunRecording.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace platform {

using nlohmann::json;

namespace {

// Reals are written with every digit they hold, so a replay reads the very same numbers.
json Exact(double v) {
  return v;
}

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// Gives one script line in the form InputScript::Parse reads, or empty text for touch, key, hold
// and drag, which ScriptLinesOf then leaves out.
std::string ActionLine(const InputAction& a) {
  json line = json::object();
  line["at"] = Exact(a.at);
  switch (a.kind) {
    case InputAction::Kind::kTap:
      line["tap"] = a.target;
      break;
    case InputAction::Kind::kAim:
      line["aim"] = a.target;
      break;
    case InputAction::Kind::kAimTag:
      line["aim_tag"] = a.target;
      break;
    case InputAction::Kind::kQuit:
      line["quit"] = true;
      break;
    default:
      return {};
  }
  return line.dump();
}

}  // namespace

std::vector<std::string> RunRecording::ScriptLinesOf(const InputScript& script) {
  std::vector<std::string> lines;
  for (const InputAction& a : script.actions())
    if (std::string line = ActionLine(a); !line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Going through Parse holds recorded lines to the same rules as a script file. Line numbers in its
// errors count script lines, not lines of the recording.
bool RunRecording::Script(InputScript* out, std::string* error) const {
  std::string text;
  for (const std::string& line : scriptLines) text += line + "\n";
  return InputScript::Parse(text, "the recording's script", out, error);
}

bool RunRecording::Save(const std::string& path, std::string* error) const {
  // An existing file is emptied here, so its old content is gone even if writing fails later.
  std::ofstream file(path, std::ios::trunc);
  if (!file) return Fail(error, path + ": cannot be written");
  json head = {
      {"recording", kVersion}, {"seed", seed}, {"now", now}, {"width", width}, {"height", height}};
  // Unset options are left out rather than written as null, and Load leaves them unset in turn.
  if (scene) head["scene"] = *scene;
  if (mode) head["mode"] = *mode;
  if (level) head["level"] = *level;
  if (gun) head["gun"] = *gun;
  json saved = json::object();
  for (const auto& [key, value] : prefs) {
    if (const int* i = std::get_if<int>(&value))
      saved[key] = *i;
    else
      saved[key] = std::get<std::string>(value);
  }
  head["prefs"] = saved;
  // Text that is not valid UTF-8 gets replacement characters; the library's default would throw.
  file << head.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
  for (const std::string& line : scriptLines)
    file << json{{"script", json::parse(line)}}.dump() << "\n";
  for (const Frame& f : frames) {
    json line = {{"clock", Exact(f.clock)}};
    // A frame without events is written as its clock alone, such as {"clock":0.5}, and Load reads
    // it back with an empty list.
    if (!f.input.empty()) {
      json events = json::array();
      for (const RecordedInput& e : f.input) events.push_back({e.kind, e.code, e.x, e.y});
      line["input"] = events;
    }
    file << line.dump() << "\n";
  }
  file << json{{"frames", frames.size()}}.dump() << "\n";
  // Buffered data may fail only when it reaches the disk, so the stream is flushed before its
  // state is tested.
  file.flush();
  if (!file) return Fail(error, path + ": could not be written in full");
  return true;
}

// Fills a local recording and moves it to `out` only after every check, so a failed load changes
// nothing there. `out` must not be null.
bool RunRecording::Load(const std::string& path, RunRecording* out, std::string* error) {
  std::ifstream file(path);
  if (!file) return Fail(error, path + ": cannot be read");
  RunRecording r;
  std::string text;
  int lineNumber = 0;
  bool headRead = false;
  std::optional<size_t> frameCount;
  const auto at = [&](const std::string& what) {
    return Fail(error, path + ":" + std::to_string(lineNumber) + ": " + what);
  };
  while (std::getline(file, text)) {
    ++lineNumber;
    if (text.empty()) continue;
    json line;
    try {
      line = json::parse(text);
    } catch (const json::exception& e) {
      return at(std::string("not JSON: ") + e.what());
    }
    if (!line.is_object()) return at("not a JSON object");
    try {
      // The first line that is not empty has to be the head; script, frame and count lines are
      // recognised only after it.
      if (!headRead) {
        if (line.value("recording", 0) != kVersion) return at("not a recording of this game");
        r.seed = line.at("seed").get<uint64_t>();
        if (line.contains("scene")) r.scene = line.at("scene").get<int>();
        if (line.contains("mode")) r.mode = line.at("mode").get<int>();
        if (line.contains("level")) r.level = line.at("level").get<int>();
        if (line.contains("gun")) r.gun = line.at("gun").get<int>();
        r.now = line.value("now", std::string());
        r.width = line.value("width", 1280);
        r.height = line.value("height", 720);
        for (const auto& [key, value] : line.at("prefs").items()) {
          // A fraction, a boolean or null is refused, as a saved value is either an int or a text.
          if (value.is_number_integer())
            r.prefs.emplace_back(key, value.get<int>());
          else if (value.is_string())
            r.prefs.emplace_back(key, value.get<std::string>());
          else
            return at("saved progress \"" + key + "\" is neither a number nor a text");
        }
        headRead = true;
      } else if (line.contains("script")) {
        r.scriptLines.push_back(line.at("script").dump());
      } else if (line.contains("clock")) {
        Frame f;
        f.clock = line.at("clock").get<double>();
        // Two frames may share a clock value, but 0.4 after 0.5 is refused, so playback never
        // turns time back.
        if (!r.frames.empty() && f.clock < r.frames.back().clock) return at("the clock goes back");
        if (line.contains("input"))
          for (const json& e : line.at("input")) {
            if (!e.is_array() || e.size() != 4)
              return at("an input event is not [kind, code, x, y]");
            RecordedInput in{e[0].get<int>(), e[1].get<int>(), e[2].get<float>(),
                             e[3].get<float>()};
            if (!Input::IsRecordable(in)) return at("an input event of no known kind");
            f.input.push_back(in);
          }
        r.frames.push_back(std::move(f));
      } else if (line.contains("frames")) {
        frameCount = line.at("frames").get<size_t>();
      } else {
        return at("a line of no known kind");
      }
    } catch (const json::exception& e) {
      return at(std::string("a field of the wrong kind: ") + e.what());
    }
  }
  if (!headRead) return Fail(error, path + ": empty, not a recording");
  // Save writes the count last, so a file that breaks off early lacks it or disagrees with it.
  // Three frame lines need a closing {"frames":3}.
  if (!frameCount || *frameCount != r.frames.size())
    return Fail(error, path + ": cut short (the frame count at its end is missing or wrong)");
  // A trial parse, so a faulty script line is reported on loading and not when the replay starts.
  InputScript check;
  if (!r.Script(&check, error)) return false;
  *out = std::move(r);
  return true;
}

// ---- Recording ----

class RunRecorder::RecordingClock final : public Clock {
 public:
  // Passes the inner clock's time on unchanged and notes it in the recorder's open frame. It holds
  // a reference, so the recorder must outlive the clock.
  RecordingClock(std::unique_ptr<Clock> inner, RunRecorder& recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}
  double FrameStart() override {
    const double t = inner_->FrameStart();
    recorder_.current_.clock = t;
    recorder_.started_ = true;
    return t;
  }

 private:
  std::unique_ptr<Clock> inner_;
  RunRecorder& recorder_;
};

RunRecorder::~RunRecorder() {
  Detach();
}

// The callback given to the input captures this recorder and has to be cleared before the recorder
// goes away. Clearing the pointers makes a second call do nothing.
void RunRecorder::Detach() {
  if (input_) input_->SetRecorder({});
  if (engine_) engine_->RemoveSystem(this);
  input_ = nullptr;
  engine_ = nullptr;
}

std::unique_ptr<Clock> RunRecorder::Wrap(std::unique_ptr<Clock> inner) {
  return std::make_unique<RecordingClock>(std::move(inner), *this);
}

void RunRecorder::Attach(Engine& engine, Input& input) {
  engine_ = &engine;
  input_ = &input;
  engine.AddSystem(this);
  input.SetRecorder([this](const RecordedInput& e) { current_.input.push_back(e); });
}

void RunRecorder::EndFrame(Engine&) {
  // No frame is stored until the wrapped clock has been asked for a time. Events that came earlier
  // stay in current_ and go into the first stored frame.
  if (!started_) return;
  recording_.frames.push_back(std::move(current_));
  current_ = {};
  started_ = false;
}

// ---- Playback ----

class RunPlayback::PlaybackClock final : public Clock {
 public:
  explicit PlaybackClock(const RunPlayback& playback) : playback_(playback) {}
  double FrameStart() override {
    const auto& frames = playback_.recording_.frames;
    // last_ holds the time handed out most recently, so once the frames run out time goes on from
    // there in steps of a sixtieth instead of starting over.
    if (frames.empty()) return last_ += 1.0 / 60.0;
    // Past the end the clock goes on at the last frame's pace.
    if (playback_.next_ < frames.size()) return last_ = frames[playback_.next_].clock;
    return last_ += 1.0 / 60.0;
  }

 private:
  const RunPlayback& playback_;
  double last_ = 0;
};

RunPlayback::~RunPlayback() {
  Detach();
}

void RunPlayback::Detach() {
  if (input_) input_->SetOnlyRecorded(false);
  if (engine_) engine_->RemoveSystem(this);
  input_ = nullptr;
  engine_ = nullptr;
}

// From here until Detach the input is set to take only what is recorded, which keeps live events
// out of the replay.
void RunPlayback::Attach(Engine& engine, Input& input) {
  engine_ = &engine;
  input_ = &input;
  input.SetOnlyRecorded(true);
  engine.AddSystem(this);
}

std::unique_ptr<Clock> RunPlayback::MakeClock() {
  return std::make_unique<PlaybackClock>(*this);
}

void RunPlayback::PollInput(Engine&) {
  if (finished()) return;
  if (!input_) return;
  // Uses the same index as PlaybackClock, so events arrive in the frame that has their clock time.
  // Only EndFrame advances it, after both have read it.
  for (const RecordedInput& e : recording_.frames[next_].input) input_->FeedRecorded(e);
}

void RunPlayback::EndFrame(Engine&) {
  if (!finished()) ++next_;
}

}  // namespace platform
