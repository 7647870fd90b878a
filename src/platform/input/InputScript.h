#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace platform {

class Button;

/// One line of an input script: what to do and when, in real seconds since start-up.
struct InputAction {
  enum class Kind {
    kTap,     // press the named button, let go (and click) the next frame
    kTouch,   // a finger on the middle of the named button where it is drawn, lifted the next
              // frame
    kKey,     // press a key, let go the next frame
    kHold,    // press a key, let go after `duration`
    kDrag,    // a finger on the right touch pad moving `drag` pixels per second for `duration`
    kAim,     // aim at the object at a path
    kAimTag,  // aim at the nearest active object with a tag
    kQuit,    // end the run
  };
  Kind kind = Kind::kQuit;
  double at = 0;
  int line = 0;        // in the script file, for messages
  std::string target;  // tap: object name; aim: object path; aim_tag: tag
  Key key = Key::kSpace;
  double duration = 0;
  ScreenPoint drag;
};

/// A parsed input script: one JSON object per line, `{"at": SECONDS, ACTION}` with ACTION
/// one of "tap": NAME, "touch": NAME, "key": KEY, "hold": KEY + "for": SECONDS, "drag": [DX, DY] +
/// "for": SECONDS, "aim": PATH, "aim_tag": TAG, "quit": true. Blank lines and lines starting
/// with '#' are skipped; times never go back.
class InputScript {
 public:
  /// Longer files are refused, so a device or a runaway file cannot fill the memory.
  static constexpr size_t kMaxBytes = 16u << 20;

  /// Reads a script file. The whole file is checked; on any fault nothing is kept and `error`
  /// says "FILE:LINE: what is wrong".
  static bool Load(const std::string& path, InputScript* out, std::string* error);
  /// Parses script text; `fileName` is what messages call it.
  static bool Parse(std::string_view text, const std::string& fileName, InputScript* out,
                    std::string* error);

  const std::string& fileName() const { return fileName_; }
  const std::vector<InputAction>& actions() const { return actions_; }

 private:
  std::string fileName_;
  std::vector<InputAction> actions_;
};

/// Plays a script into the engine's input during the input step: each action fires in the
/// first frame whose real time reaches its time. Taps on buttons that are missing or cannot
/// be clicked, and aims that find nothing, are logged with the script line and the run goes
/// on. The engine's input must be framed by an InputSystem.
///
/// Adds itself to the engine's systems; removes itself when destroyed.
class InputScriptPlayer final : public EngineSystem {
 public:
  /// Script fingers get ids from here up, clear of a real screen's.
  static constexpr int kFirstFingerId = 1000;

  InputScriptPlayer(Engine& engine, InputScript script);
  ~InputScriptPlayer() override;
  InputScriptPlayer(const InputScriptPlayer&) = delete;
  InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

  void PollInput(Engine& engine) override;

  /// Every action has fired and every key, button and finger it held is let go.
  bool finished() const;
  const InputScript& script() const { return script_; }

 private:
  struct HeldKey {
    Key key;
    double releaseAt;  // real time; 0: the next frame
  };
  struct HeldButton {
    Ref<Button> button;
    std::string name;
    int line;
  };
  struct Finger {
    int id;
    double start;
    double duration;
    ScreenPoint from;
    ScreenPoint perSecond;
  };

  void Fire(const InputAction& action, Engine& engine, Input& input);
  void ReleaseDue(double now, Input& input);
  std::string Where(const InputAction& action) const;

  Engine& engine_;
  InputScript script_;
  size_t next_ = 0;
  std::vector<HeldKey> keys_;
  std::vector<HeldButton> buttons_;
  std::vector<Finger> fingers_;
  int nextFinger_ = kFirstFingerId;
  bool warnedNoInput_ = false;
};

}  // namespace platform
