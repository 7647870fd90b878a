/*
 * Turns lines of timed JSON commands into a list of actions and plays that list against the engine
 * by the real clock. Load reads a file up to a size cap and hands the text to Parse, which checks
 * it line by line and keeps nothing unless every line passes. In each input step the player first
 * lets go of what is due, in ReleaseDue, and then fires the actions whose time has come. Fire
 * leaves what it pressed in the held lists of keys, buttons and fingers, which a later ReleaseDue
 * empties. Times never decrease, so one index marks how far the script has played.
 */
#include "platform/input/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Clock readings add up in steps of a sixtieth; a second is due even a hair early.
constexpr double kTimeSlack = 1e-9;

// ParseLine accepts just these names and takes whatever its chain of branches does not match as
// "quit". A name added here needs its own branch there, and a place in the "no action" message.
constexpr const char* kActionNames[] = {"tap",  "touch", "key",     "hold",
                                        "drag", "aim",   "aim_tag", "quit"};

// Uses the stream's default of six significant digits, so 1.2345678 shows as 1.23457; meant for
// messages, not for storing times.
std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

bool IsAction(std::string_view name) {
  for (const char* a : kActionNames)
    if (name == a) return true;
  return false;
}

// A '#' counts only as the first thing after spaces and tabs. An indented "# note" is skipped, but
// a note after a JSON object goes to the parser and is refused.
bool Blank(std::string_view line) {
  for (char c : line) {
    if (c == '#') return true;
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// Parses one line as JSON; a key given twice in one object is refused, as in scene files,
// since one of its values would be lost unseen.
std::string ParseJson(std::string_view line, Json* out) {
  // One set of names per open object, innermost last, so equal keys at different depths do not
  // clash: {"a":{"a":1}} passes and {"a":1,"a":2} is refused.
  std::vector<std::set<std::string>> keys;
  std::string repeated;
  const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      keys.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      if (!keys.empty()) keys.pop_back();
    } else if (event == Json::parse_event_t::key && !keys.empty() && repeated.empty()) {
      const std::string& key = parsed.get_ref<const std::string&>();
      if (!keys.back().insert(key).second) repeated = key;
    }
    // Returning false would make the parser drop the value; the callback only watches.
    return true;
  };
  try {
    *out = Json::parse(line, noteKeys);
  } catch (const Json::parse_error& e) {
    return "not valid JSON (column " + std::to_string(e.byte) + ")";
  } catch (const Json::exception& e) {
    // Numbers past the range of a double, and the like.
    std::string what = e.what();
    // The library puts its error id in brackets before the text; cutting after "] " leaves "number
    // overflow..." for the reader.
    if (const size_t cut = what.find("] "); cut != std::string::npos) what.erase(0, cut + 2);
    return "not valid JSON (" + what + ")";
  }
  if (!repeated.empty()) return Quoted(repeated) + " is given twice";
  return {};
}

// A number that fits a float, for screen movements.
bool ToFloat(const Json& j, float* out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // The range is checked before the cast because converting a double beyond a float's range is
  // undefined. 1e39 is a fine double but is refused here.
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
  *out = static_cast<float>(d);
  return true;
}

// Reads one line into `out`; returns what is wrong, empty when it is fine.
std::string ParseLine(std::string_view line, InputAction* out) {
  Json j;
  if (std::string wrong = ParseJson(line, &j); !wrong.empty()) return wrong;
  if (!j.is_object()) return "expected a JSON object";

  std::string action;
  // Every key besides "at" and "for" must be the single action. The library walks an object's keys
  // in sorted order, so for a line with "tap" and then "aim" the message names "aim" first.
  for (const auto& [name, value] : j.items()) {
    if (name == "at" || name == "for") continue;
    if (!IsAction(name)) return "unknown action " + Quoted(name);
    if (!action.empty())
      return "more than one action (" + Quoted(action) + " and " + Quoted(name) + ")";
    action = name;
  }

  const auto at = j.find("at");
  if (at == j.end()) return "missing \"at\"";
  if (!at->is_number()) return "\"at\" must be a number of seconds";
  out->at = at->get<double>();
  if (!std::isfinite(out->at) || out->at < 0) return "\"at\" must not be negative";
  if (action.empty()) return "no action (one of tap, touch, key, hold, drag, aim, aim_tag, quit)";

  // The loop above found this key in the object, so the lookup cannot add an empty entry.
  const Json& v = j[action];
  // Both helpers store the value in `out` and return the complaint, empty when the value was
  // accepted, so each branch below only sets its kind and picks the wording.
  auto text = [&](const char* what) -> std::string {
    if (!v.is_string() || v.get<std::string>().empty()) return Quoted(action) + " must be " + what;
    out->target = v.get<std::string>();
    return {};
  };
  auto key = [&]() -> std::string {
    if (!v.is_string()) return Quoted(action) + " must be a key name";
    const std::optional<Key> k = KeyFromName(v.get<std::string>());
    if (!k) return "unknown key " + Quoted(v.get<std::string>());
    out->key = *k;
    return {};
  };

  std::string wrong;
  if (action == "tap") {
    out->kind = InputAction::Kind::kTap;
    wrong = text("the name of a button's object");
  } else if (action == "touch") {
    out->kind = InputAction::Kind::kTouch;
    wrong = text("the name of a button's object");
  } else if (action == "key") {
    out->kind = InputAction::Kind::kKey;
    wrong = key();
  } else if (action == "hold") {
    out->kind = InputAction::Kind::kHold;
    wrong = key();
  } else if (action == "drag") {
    out->kind = InputAction::Kind::kDrag;
    // The size is tested before the elements are read. Numbers too large for a float get past this
    // test and are caught by ToFloat, with a message of their own.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      wrong = "\"drag\" must be [DX, DY] in pixels per second";
    else if (!ToFloat(v[0], &out->drag.x) || !ToFloat(v[1], &out->drag.y))
      wrong = "\"drag\" must be finite pixels per second";
  } else if (action == "aim") {
    out->kind = InputAction::Kind::kAim;
    wrong = text("an object path");
  } else if (action == "aim_tag") {
    out->kind = InputAction::Kind::kAimTag;
    wrong = text("a tag");
  } else {
    out->kind = InputAction::Kind::kQuit;
    // Only "quit" is left at this point. {"quit": false} is refused rather than taken as an action
    // that does nothing.
    if (!v.is_boolean() || !v.get<bool>()) wrong = "\"quit\" must be true";
  }
  if (!wrong.empty()) return wrong;

  const bool timed = out->kind == InputAction::Kind::kHold || out->kind == InputAction::Kind::kDrag;
  const auto duration = j.find("for");
  if (!timed) {
    // A stray "for" is an error, so a length given to a tap or a key does not go unnoticed.
    if (duration != j.end()) return "\"for\" only goes with \"hold\" or \"drag\"";
    return {};
  }
  if (duration == j.end()) return Quoted(action) + " needs \"for\": SECONDS";
  if (!duration->is_number()) return "\"for\" must be a number of seconds";
  out->duration = duration->get<double>();
  if (!std::isfinite(out->duration) || out->duration <= 0) return "\"for\" must be positive";
  return {};
}

}  // namespace

// Builds the script in a local and moves it out at the end, so `out` is untouched on failure. Both
// `out` and `error` may be null, which allows a pure check.
bool InputScript::Parse(std::string_view text, const std::string& fileName, InputScript* out,
                        std::string* error) {
  InputScript script;
  script.fileName_ = fileName;
  // Drops a UTF-8 byte order mark, which would otherwise keep Blank from seeing a '#' at the start
  // of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int lineNumber = 0;
  double last = 0;
  // Empty text still takes one pass, over a blank line, and gives a script with no actions. A
  // newline at the very end adds no further line to the count.
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Handles Windows line ends; left in place, the '\r' would make an empty line look like
    // content and send it to the JSON parser.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (Blank(line)) continue;

    InputAction action;
    action.line = lineNumber;
    std::string wrong = ParseLine(line, &action);
    // Equal times are allowed and fire in script order. A 1.5 after a 2 is refused, which lets the
    // player stop at the first action that is not yet due.
    if (wrong.empty() && action.at < last)
      wrong = "\"at\" " + Number(action.at) + " comes before the previous line's " + Number(last);
    if (!wrong.empty()) {
      if (error) *error = fileName + ":" + std::to_string(lineNumber) + ": " + wrong;
      return false;
    }
    last = action.at;
    script.actions_.push_back(std::move(action));
  }
  if (out) *out = std::move(script);
  return true;
}

bool InputScript::Load(const std::string& path, InputScript* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  auto errnoText = [] { return std::error_code(errno, std::generic_category()).message(); };
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("cannot open the input script: " + errnoText());
  struct stat info;
  // Opening a folder for reading succeeds and only the read would fail, so it is caught here with
  // a clearer message. If fstat itself fails, the read below decides.
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    return fail("is a folder, not an input script");
  }
  // Read in pieces up to the cap, so an endless device or pipe is stopped, not swallowed.
  std::string text;
  char piece[65536];
  while (true) {
    const ssize_t got = read(fd, piece, sizeof piece);
    // A signal can interrupt a read before any data arrives; that is no fault, so it is tried
    // again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // The text is taken before close(), which may change errno.
      const std::string why = errnoText();
      close(fd);
      return fail("cannot read the input script: " + why);
    }
    if (got == 0) break;
    text.append(piece, static_cast<size_t>(got));
    // Checked after each piece, so the text in memory passes the 16 MB cap by at most one piece of
    // 64 KB. A file of exactly the cap is accepted.
    if (text.size() > kMaxBytes) {
      close(fd);
      return fail("longer than " + std::to_string(kMaxBytes >> 20) +
                  " MB; an input script is a list of lines, far shorter than that");
    }
  }
  close(fd);
  return Parse(text, path, out, error);
}

// The engine is given a pointer to this object and the destructor calls back into the engine, so
// the engine has to outlive the player.
InputScriptPlayer::InputScriptPlayer(Engine& engine, InputScript script)
    : engine_(engine), script_(std::move(script)) {
  engine_.AddSystem(this);
}

InputScriptPlayer::~InputScriptPlayer() {
  engine_.RemoveSystem(this);
}

// Having fired the last action is not enough: a final tap or key leaves an entry in a held list
// until the next input step releases it.
bool InputScriptPlayer::finished() const {
  return next_ >= script_.actions().size() && keys_.empty() && buttons_.empty() && fingers_.empty();
}

std::string InputScriptPlayer::Where(const InputAction& action) const {
  return script_.fileName() + ":" + std::to_string(action.line) + ": ";
}

// Without an input nothing fires and next_ stays put, so once an input appears, all actions
// already past their time fire in the same frame. The warning is logged once, not every frame.
void InputScriptPlayer::PollInput(Engine& engine) {
  Input* input = engine.input();
  if (!input) {
    if (!warnedNoInput_) Log::Line(script_.fileName() + ": the engine has no input to play into");
    warnedNoInput_ = true;
    return;
  }
  const double now = engine.time().RealTime();
  // What earlier frames pressed lets go first, so a press of this frame is never undone in it.
  ReleaseDue(now, *input);
  const auto& actions = script_.actions();
  // Fires as many actions as are due. With frames at 0.0167 and 0.0333 seconds, an action at 0.02
  // waits for the second. The index moves on before Fire runs, so an action fires once whatever
  // its outcome.
  while (next_ < actions.size() && now + kTimeSlack >= actions[next_].at)
    Fire(actions[next_++], engine, *input);
}

// Lets go of keys and fingers whose time is up, and of all held buttons whatever the time, since a
// tap lasts one frame. A key with releaseAt 0 is due at once.
void InputScriptPlayer::ReleaseDue(double now, Input& input) {
  std::erase_if(keys_, [&](const HeldKey& k) {
    if (now + kTimeSlack < k.releaseAt) return false;
    input.ReleaseKey(k.key);
    return true;
  });

  // Moved out before the first Release(), so buttons_ is already empty and nothing a click sets
  // off can disturb this loop.
  std::vector<HeldButton> buttons;
  buttons.swap(buttons_);
  for (HeldButton& b : buttons) {
    Button* button = b.button.get();
    const bool clicked = button && button->Release();
    if (!clicked)
      Log::Line(script_.fileName() + ":" + std::to_string(b.line) + ": tap: button " +
                Quoted(b.name) + " went away or stopped being clickable before it was let go");
  }

  std::erase_if(fingers_, [&](const Finger& f) {
    // Held at the full duration, so a late frame does not overshoot: a drag of 100 pixels per
    // second for 0.5 seconds ends 50 pixels along even if this frame comes 0.52 seconds after the
    // start.
    const double elapsed = std::min(now - f.start, f.duration);
    const auto x = static_cast<float>(f.from.x + f.perSecond.x * elapsed);
    const auto y = static_cast<float>(f.from.y + f.perSecond.y * elapsed);
    if (now - f.start + kTimeSlack >= f.duration) {
      input.TouchEnd(f.id, x, y);
      return true;
    }
    input.TouchMove(f.id, x, y);
    return false;
  });
}

namespace {

// Whether a finger pressing the middle of the button would reach it: it is on the screen,
// has a size, and nothing that takes presses lies over it there. A button laid out on no
// canvas has no place on the screen and is tapped directly.
bool FingerReaches(const Scene& scene, const Button& button) {
  const std::vector<UiElement> elements = UiLayout::Collect(scene);
  const auto own = std::find_if(elements.begin(), elements.end(),
                                [&](const UiElement& e) { return e.button == &button; });
  if (own == elements.end()) return true;
  float width = 0, height = 0;
  UiLayout::ScreenSize(scene.engine(), &width, &height);
  const UiRect& r = own->rect;
  const float x = r.x + 0.5f * r.width, y = r.y + 0.5f * r.height;
  // The right and bottom edges count as outside. Only the middle matters: a button 100 wide at x =
  // -60 has its middle at -10 and is not reachable, though part of it shows.
  if (!(r.width > 0 && r.height > 0) || x < 0 || y < 0 || x >= width || y >= height) return false;
  const UiElement* hit = UiLayout::HitTest(elements, x, y);
  if (!hit) return false;
  // As the pointer routing does: the nearest control on the element hit or above it.
  for (const Transform* t = &hit->object->transform(); t; t = t->parent()) {
    const SceneObject& o = t->object();
    // The first enabled control on the way up decides. A label inside the button leads up to the
    // button and counts as reaching it; another button or a slider met first means the press would
    // go there.
    if (const Button* b = o.GetComponent<Button>(); b && b->enabled()) return b == &button;
    if (const Slider* s = o.GetComponent<Slider>(); s && s->enabled()) return false;
    // The canvas object is itself examined before the walk stops; parents above it take no part.
    if (&o == &hit->canvas->object()) break;
  }
  return false;
}

}  // namespace

// Carries out one action. A target that is missing or unusable is logged with its script line and
// the script goes on; nothing is tried again in a later frame.
void InputScriptPlayer::Fire(const InputAction& action, Engine& engine, Input& input) {
  const double now = engine.time().RealTime();
  Scene& scene = engine.scene();
  switch (action.kind) {
    case InputAction::Kind::kTap: {
      Button* button = Button::FindByName(scene, action.target);
      if (!button) {
        Log::Line(Where(action) + "tap: there is no active button " + Quoted(action.target));
      } else if (!button->CanClick()) {
        Log::Line(Where(action) + "tap: button " + Quoted(action.target) + " is " +
                  (button->interactable ? "disabled" : "not interactable"));
      } else if (!FingerReaches(scene, *button)) {
        Log::Line(Where(action) + "tap: button " + Quoted(action.target) +
                  " is hidden (covered, off the screen or of no size)");
      } else {
        // Works on the button directly, not through Input. Holding a Ref lets ReleaseDue notice a
        // button that disappears before the next frame.
        button->Press();
        buttons_.push_back({Ref<Button>(button), action.target, action.line});
      }
      break;
    }
    case InputAction::Kind::kTouch: {
      // A finger on the middle of the button where it is drawn, lifted the next frame; the
      // pointer routing decides what it presses, as for a player's finger.
      Button* button = Button::FindByName(scene, action.target);
      // Null both when no button was found and when it has no RectTransform, so one message covers
      // the two cases.
      const auto* rect = button ? button->object().GetComponent<RectTransform>() : nullptr;
      if (!rect) {
        Log::Line(Where(action) + "touch: there is no active button " + Quoted(action.target) +
                  " on the screen");
        break;
      }
      const UiRect r = UiLayout::ScreenRect(*rect);
      const ScreenPoint at{r.x + 0.5f * r.width, r.y + 0.5f * r.height};
      float width = 0, height = 0;
      UiLayout::ScreenSize(engine, &width, &height);
      if (!(r.width > 0 && r.height > 0) || at.x < 0 || at.y < 0 || at.x >= width ||
          at.y >= height) {
        Log::Line(Where(action) + "touch: button " + Quoted(action.target) +
                  " is off the screen or of no size");
        break;
      }
      // Each touch or drag takes a fresh id, so several script fingers can be down at once without
      // being mixed up.
      const int id = nextFinger_++;
      input.TouchBegin(id, at.x, at.y);
      // With a duration of 0 the finger is due at the next ReleaseDue and lifts where it came
      // down. That is the next frame, as ReleaseDue has already run in this one.
      fingers_.push_back({id, now, 0, at, {}});
      break;
    }
    case InputAction::Kind::kKey:
      input.PressKey(action.key);
      keys_.push_back({action.key, 0});  // the next frame lets go
      break;
    case InputAction::Kind::kHold:
      input.PressKey(action.key);
      // Counted from the frame that fired, not from the scripted time, so a late start does not
      // shorten the hold: 0.5 seconds fired at 1.01 ends at 1.51.
      keys_.push_back({action.key, now + action.duration});
      break;
    case InputAction::Kind::kDrag: {
      // Starts three quarters across and halfway down unless the right touch pad is set up, whose
      // middle is then used. Pad edges are fractions of the screen: on a width of 1280, a pad from
      // 0.6 to 1.0 gives x = 1024.
      ScreenPoint from{0.75f * static_cast<float>(input.screenWidth()),
                       0.5f * static_cast<float>(input.screenHeight())};
      for (const VirtualTouchPad& p : input.touchPads())
        if (p.name == Input::kRightTouchPad)
          from = {0.5f * (p.xMin + p.xMax) * static_cast<float>(input.screenWidth()),
                  0.5f * (p.yMin + p.yMax) * static_cast<float>(input.screenHeight())};
      const int id = nextFinger_++;
      input.TouchBegin(id, from.x, from.y);
      fingers_.push_back({id, now, action.duration, from, action.drag});
      break;
    }
    case InputAction::Kind::kAim: {
      SceneObject* target = scene.Find(action.target);
      if (!target)
        Log::Line(Where(action) + "aim: there is no active object " + Quoted(action.target));
      else if (!input.Aim(target->transform().position()))
        Log::Line(Where(action) + "aim: the game has set no aim handler");
      break;
    }
    case InputAction::Kind::kAimTag: {
      const Vec3 origin = input.AimOrigin();
      SceneObject* nearest = nullptr;
      // Squared distances order the same way as real ones, so no root is needed. Starting at
      // infinity lets the first object in, and on a tie the earlier one in the list stays.
      float best = std::numeric_limits<float>::infinity();
      for (SceneObject* o : scene.FindObjectsWithTag(action.target)) {
        const float d = (o->transform().position() - origin).SqrLength();
        if (d < best) {
          best = d;
          nearest = o;
        }
      }
      if (!nearest)
        Log::Line(Where(action) + "aim_tag: there is no active object tagged " +
                  Quoted(action.target));
      else if (!input.Aim(nearest->transform().position()))
        Log::Line(Where(action) + "aim_tag: the game has set no aim handler");
      break;
    }
    case InputAction::Kind::kQuit:
      engine.Quit();
      break;
  }
}

}  // namespace platform
