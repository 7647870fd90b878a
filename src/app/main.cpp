// Sniper Ridge: the program's entry. Reads the command line, sets up the data directory, the
// log and the saved preferences, and runs the loop.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "ads/HouseCards.h"
#include "bot/Bot.h"
#include "frontend/MainMenuController.h"
#include "frontend/weaponselection.h"
#include "level/GameManager.h"
#include "level/PrefsKeys.h"
#include "level/UIController.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/RunRecording.h"
#include "platform/kits/FirstPerson.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Font.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneFiles.h"
#include "platform/services/AdClient.h"
#include "platform/services/Analytics.h"
#include "platform/services/LocalAdClient.h"
#include "platform/services/Screenshot.h"
#include "platform/services/WallClock.h"
#include "platform/services/WebLinks.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Notice.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/UiRenderer.h"
#include "weapon/MouseLock.h"

namespace {

using platform::Log;

// Also returned when a recording or an input script cannot be loaded, not just for a bad option.
constexpr int kExitBadUsage = 2;
// The run ended with progress the disk would not take.
constexpr int kExitUnsaved = 3;

// Goes to stderr after the message about a bad option and to stdout for --help. The defaults named
// in it are typed by hand, so a default changed in Options has to be changed here as well.
constexpr char kUsage[] =
    "Usage: sniper [options]\n"
    "  --headless          run without a window, on the manual clock\n"
    "  --data-dir DIR      where saved progress and the log live\n"
    "  --content DIR       where the scene files are (default: the game's content folder)\n"
    "  --seed N            seed of the game's random draws (default 1)\n"
    "  --scene N           start in the scene with build index N (default 0, the menu)\n"
    "  --mode MODE         play a level of MODE: jungle, safari, challenge, freeroam or pro\n"
    "  --level N           play level N of the mode (jungle when no --mode); the gameplay\n"
    "                      scene is --scene when given, else 1 or 2 drawn with the seed\n"
    "  --gun N             hold shop gun N in the levels, as if equipped in the shop (a\n"
    "                      developer aid: nothing is bought or saved)\n"
    "  --script FILE       play an input script (one JSON object per line)\n"
    "  --bot               let the bot play the level as a person would (presses, drags,\n"
    "                      keys and the wheel only), and end the run when the level is over\n"
    "  --record FILE       write this run's recording to FILE (the game also keeps the last\n"
    "                      run's as last-run.recording in the data folder)\n"
    "  --replay FILE       play a recording back exactly, headless or in a window, on a\n"
    "                      copy of the progress it began with (DIR/replay); the recording\n"
    "                      gives the seed, the scene, the mode, the level and the input\n"
    "  --frames N          stop after N frames\n"
    "  --until-quit        run until the game or the script quits\n"
    "  --dt SECONDS        frame step of the manual clock (default 1/60)\n"
    "  --dump-analytics    at exit, print this run's analytics events as one JSON array\n"
    "  --dump-prefs        at exit, print every saved preference as one JSON object\n"
    "  --log-times         start every log line with the real time and the time scale\n"
    "  --now \"YYYY-MM-DD HH:MM:SS\"\n"
    "                      the local date and time the game's clock starts at (it runs on\n"
    "                      from there); default: the system's\n"
    "  --width W --height H  window size in screen points (default 1280x720)\n"
    "  --fullscreen        start in full screen (F11 switches)\n"
    "  --quality low|high  the most the renderer draws: high (the default) with sun\n"
    "                      shadows as the settings choose, low without them\n"
    "  --font FILE         draw text in this TrueType font (default: DejaVu Sans); when it\n"
    "                      cannot be read, the log says why and the game's plain letters\n"
    "                      are used\n"
    "  --ads off|house     house: the game's own ad cards, shown in the game (default);\n"
    "                      off: no ads at all\n"
    "  --ad-settings LIST  how the house ads behave, KEY=VALUE,...: interstitial-fill,\n"
    "                      rewarded-fill, banner-fill (0 to 1), load, close, cap, first,\n"
    "                      rewarded (seconds; default 1.5, 3, 60, 90, 15)\n"
    "  --screenshot-at SECONDS FILE\n"
    "                      save a PNG of the window at that real time (also under Xvfb)\n"
    "  --debug-draw        draw the level designer's markers (editor aids)\n"
    "  --help              show this text\n";

// What the command line asked for. An empty optional means the option was not given, which is not
// the same as giving its default: --mode safari --scene 0 starts in scene 0, while --mode safari
// alone draws scene 1 or 2.
struct Options {
  bool headless = false;
  std::string dataDir;
  std::string contentDir = SNIPER_CONTENT_DIR;
  uint64_t seed = 1;
  std::optional<int> scene;
  std::optional<int> mode;
  std::optional<int> level;
  std::optional<int> gun;
  std::string script;
  bool bot = false;
  std::string record;
  std::string replay;
  bool debugDraw = false;
  std::optional<long long> frames;
  bool untilQuit = false;
  double dt = 1.0 / 60.0;
  // Kept apart from dt because giving --dt at all, even with the default step, puts a windowed run
  // on the manual clock.
  bool dtGiven = false;
  int width = 1280;
  int height = 720;
  // Lets a headless run warn about a size that was given, even when it equals the default.
  bool sizeGiven = false;
  bool fullscreen = false;
  std::optional<double> screenshotAt;
  std::string screenshotFile;
  std::string font;
  bool dumpAnalytics = false;
  bool dumpPrefs = false;
  bool logTimes = false;
  std::optional<platform::LocalDateTime> now;
  platform::LocalAdSettings ads;
  std::optional<platform::RenderQuality> quality;
  bool help = false;
};

// Takes the numbers from the game's own enum, so they follow it when it changes. The match is
// exact: "safari" is found, "Safari" gives nullopt.
std::optional<int> ModeByName(std::string_view name) {
  using Mode = GameManager::LevelType;
  if (name == "jungle") return static_cast<int>(Mode::JungleMode);
  if (name == "safari") return static_cast<int>(Mode::SafariMode);
  if (name == "challenge") return static_cast<int>(Mode::ChallangeMode);
  if (name == "freeroam") return static_cast<int>(Mode::FreeRoamMode);
  if (name == "pro") return static_cast<int>(Mode::ProMode);
  return std::nullopt;
}

// Accepts the text only when the number fills all of it: "12" gives 12, while "12x", " 12", "+12"
// and an empty text fail, as does a value too large for T. With "12x" the 12 has already been
// written to `out`, so `out` counts only when the result is true.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Reads a frame step above 0 and up to 1 second. The whole text must be a number, so "0.02" passes
// while "1/60" stops at the slash and fails. A NaN fails both comparisons and is refused too.
bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && out > 0 && out <= 1.0;
}

// Returns an error text, empty when the command line is good.
std::string ParseOptions(int argc, char** argv, Options& o) {
  // Options are read from left to right and a repeated one keeps its last value. The rules about
  // options that exclude each other wait until the loop is done, so their order on the command
  // line does not matter.
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Takes the next argument whatever it looks like and moves `i` past it, so the loop does not
    // read it as an option. With "--script --bot" the script file is therefore named "--bot" and
    // the bot stays off.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--dump-prefs") {
      o.dumpPrefs = true;
    } else if (flag == "--dump-analytics") {
      o.dumpAnalytics = true;
    } else if (flag == "--log-times") {
      o.logTimes = true;
    } else if (flag == "--until-quit") {
      o.untilQuit = true;
    } else if (flag == "--mode") {
      // The assignment sits inside the test: an unknown name leaves o.mode empty, and that
      // emptiness is what brings the error.
      if (!value(v) || !(o.mode = ModeByName(v)))
        return "--mode needs one of jungle, safari, challenge, freeroam, pro";
    } else if (flag == "--level") {
      int n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 1) return "--level needs a level number >= 1";
      o.level = n;
    } else if (flag == "--gun") {
      int n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 1) return "--gun needs a gun number >= 1";
      o.gun = n;
    } else if (flag == "--width" || flag == "--height") {
      int n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 160 || n > 16384)
        return flag + " needs a size from 160 to 16384";
      (flag == "--width" ? o.width : o.height) = n;
      o.sizeGiven = true;
    } else if (flag == "--fullscreen") {
      o.fullscreen = true;
    } else if (flag == "--quality") {
      platform::RenderQuality q;
      if (!value(v) || !platform::ParseRenderQuality(v, &q)) return "--quality needs low or high";
      o.quality = q;
    } else if (flag == "--screenshot-at") {
      double at = 0;
      char* end = nullptr;
      if (!value(v)) return "--screenshot-at needs SECONDS and FILE";
      at = std::strtod(v.c_str(), &end);
      // strtod also reads "inf" and "nan", which is why the value must be finite. A NaN would pass
      // the test for negatives and, since it compares false with every time, would fire the
      // screenshot on the first frame.
      if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(at) || at < 0)
        return "--screenshot-at needs SECONDS >= 0 and FILE";
      // The option takes two arguments, and the moment is stored only once both are good, so a set
      // screenshotAt always comes with a file name.
      if (!value(o.screenshotFile) || o.screenshotFile.empty())
        return "--screenshot-at needs SECONDS and FILE";
      o.screenshotAt = at;
    } else if (flag == "--now") {
      if (!value(v) || !(o.now = platform::LocalDateTime::Parse(v)))
        return "--now needs a local date and time like \"2026-12-24 18:30:00\"";
    } else if (flag == "--ads") {
      if (!value(v) || (v != "off" && v != "house")) return "--ads needs off or house";
      o.ads.off = v == "off";
    } else if (flag == "--ad-settings") {
      std::string why;
      if (!value(v)) return "--ad-settings needs KEY=VALUE,...";
      if (!platform::LocalAdSettings::Parse(v, &o.ads, &why)) return "--ad-settings: " + why;
    } else if (flag == "--script") {
      if (!value(v) || v.empty()) return "--script needs a file";
      o.script = v;
    } else if (flag == "--bot") {
      o.bot = true;
    } else if (flag == "--record" || flag == "--replay") {
      if (!value(v) || v.empty()) return flag + " needs a file";
      (flag == "--record" ? o.record : o.replay) = v;
    } else if (flag == "--debug-draw") {
      o.debugDraw = true;
    } else if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--font") {
      if (!value(o.font) || o.font.empty()) return "--font needs a font file";
    } else if (flag == "--data-dir" || flag == "--content") {
      if (!value(v) || v.empty()) return flag + " needs a folder";
      (flag == "--data-dir" ? o.dataDir : o.contentDir) = v;
    } else if (flag == "--seed") {
      if (!value(v) || !ParseNumber(v, o.seed)) return "--seed needs a whole number >= 0";
    } else if (flag == "--scene") {
      int n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0) return "--scene needs a build index >= 0";
      o.scene = n;
    } else if (flag == "--frames") {
      long long n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0) return "--frames needs a count >= 0";
      o.frames = n;
    } else if (flag == "--dt") {
      if (!value(v) || !ParseSeconds(v, o.dt))
        return "--dt needs seconds above 0 and at most 1 (like 0.0166)";
      o.dtGiven = true;
    } else {
      return "unknown option " + flag;
    }
  }
  if (o.bot && !o.script.empty()) return "--bot and --script both play; give one of them";
  // The recording overwrites these settings later in main, so giving them here is refused rather
  // than silently ignored.
  if (!o.replay.empty() &&
      (o.bot || !o.script.empty() || o.scene || o.mode || o.level || o.gun || o.now || o.seed != 1))
    return "--replay takes the start and the input from the recording; give no --bot, "
           "--script, --scene, --mode, --level, --gun, --now or --seed with it";
  return {};
}

// Options that only a window uses are said to do nothing headless, rather than dropped unseen.
void WarnWindowOnlyOptions(const Options& o) {
  if (!o.headless) return;
  if (o.fullscreen) std::cerr << "sniper: --fullscreen does nothing with --headless (no window)\n";
  if (o.screenshotAt)
    std::cerr << "sniper: --screenshot-at does nothing with --headless (no window to take)\n";
  if (o.sizeGiven)
    std::cerr << "sniper: --width and --height do nothing with --headless (no window)\n";
  if (!o.font.empty()) std::cerr << "sniper: --font does nothing with --headless (no text drawn)\n";
}

// Prints the preferences as one JSON object in the order the store lists them. Numbers stay
// numbers and texts are quoted, so 5 and "5" can be told apart. A value must be an int or a
// string; std::get would throw on anything else.
void DumpPrefs(const platform::PrefsStore& store) {
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const auto& [key, value] : store.All()) {
    if (const int* i = std::get_if<int>(&value))
      all[key] = *i;
    else
      all[key] = std::get<std::string>(value);
  }
  // The -1 keeps everything on one line. The replace handler puts a substitute character where a
  // text is not valid UTF-8; the library's default would throw and end the program before the
  // final save.
  std::cout << all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

// The script's aim aids turn the player toward a point, as a finger would in many small drags.
void AimPlayer(const platform::Vec3& target) {
  GameManager* gm = GameManager::instance.get();
  // Without a level or a player, as in the menu, there is nothing to turn and the aim is dropped.
  if (!gm || !gm->player) return;
  // The view turns with the first-person controller (yaw on the rig, pitch on its camera).
  if (auto* view = gm->player->GetComponentInChildren<platform::FPSController>())
    view->LookAt(target);
  else
    gm->player->transform().LookAt(target);
}

// Saves one screenshot once the run's real time reaches a moment (--screenshot-at).
class TimedScreenshot final : public platform::EngineSystem {
 public:
  // Registers itself with the engine and leaves it in the destructor, so it must be destroyed
  // before the engine. In main it is declared after the engine, which ensures that.
  TimedScreenshot(platform::Engine& engine, double at, std::string file)
      : engine_(engine), at_(at), file_(std::move(file)) {
    engine_.AddSystem(this);
  }
  ~TimedScreenshot() override { engine_.RemoveSystem(this); }
  void UpdateViews(platform::Engine& engine) override {
    // The small allowance makes up for rounding in the summed time: with a moment of 2 s, a clock
    // at 1.9999999999 s already counts as there instead of waiting one more frame.
    if (done_ || engine.time().RealTime() + 1e-9 < at_) return;
    // Set before the capture is tried, so a capture that fails is not repeated on every later
    // frame.
    done_ = true;
    platform::ScreenshotService* shots = engine.screenshots();
    if (shots && shots->Capture(file_, 1))
      Log::Line("Screenshot of " + file_ + " asked at " + std::to_string(engine.time().RealTime()) +
                " s");
  }

 private:
  platform::Engine& engine_;
  double at_;
  std::string file_;
  bool done_ = false;
};

// Gives the origin while there is no level or no player, so the aim aids can ask at any time.
platform::Vec3 PlayerPosition() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->player ? gm->player->transform().position() : platform::Vec3{};
}

}  // namespace

// Sets everything up in an order that also fixes the end: locals are destroyed in reverse, so what
// the engine uses is declared before it and what uses the engine after it. Moving a declaration
// can leave a dangling pointer at exit. Returns 0 for a good run, 1 when something could not be
// opened, loaded or written, and the two named codes above for bad usage and unsaved progress.
int main(int argc, char** argv) {
  Options options;
  if (const std::string error = ParseOptions(argc, argv, options); !error.empty()) {
    std::cerr << "sniper: " << error << "\n\n" << kUsage;
    return kExitBadUsage;
  }
  // Looked at only after the whole command line has parsed, so "--help --nonsense" is an error
  // with code 2, not a request for help.
  if (options.help) {
    std::cout << "Sniper Ridge, a first-person sniper hunting game.\n\n" << kUsage;
    return 0;
  }
  WarnWindowOnlyOptions(options);

  const std::string dataDir = platform::DataDirectory::Resolve(options.dataDir);
  std::string why;
  // An empty path means no home folder was found. Ensure is then not called and `why` is still
  // empty, so the message gives that reason itself.
  if (dataDir.empty() || !platform::DataDirectory::Ensure(dataDir, &why)) {
    std::cerr << "sniper: no usable data folder: " << (dataDir.empty() ? "no home folder" : why)
              << "\n";
    return 1;
  }
  // Two copies on one folder would overwrite each other's progress.
  const std::unique_ptr<platform::DataDirectoryLock> dataLock =
      platform::DataDirectoryLock::Acquire(dataDir, &why);
  // The lock is held until main returns. It is declared before the preferences store, so it is
  // released only after the store has closed.
  if (!dataLock) {
    std::cerr << "sniper: " << why << "\n";
    return 1;
  }
  // Opened only once the lock is held, so a second copy that is turned away does not touch the
  // running game's log.
  Log::OpenFile(dataDir + "/sniper.log");
  Log::Line("Sniper Ridge starting; data in " + dataDir);

  // A replay takes how the run started from its recording, and plays on a copy of the
  // progress the run began with, so the player's own is never touched.
  std::unique_ptr<platform::RunPlayback> playback;
  if (!options.replay.empty()) {
    platform::RunRecording recording;
    if (!platform::RunRecording::Load(options.replay, &recording, &why)) {
      std::cerr << "sniper: " << why << "\n";
      return kExitBadUsage;
    }
    options.seed = recording.seed;
    options.scene = recording.scene;
    options.mode = recording.mode;
    options.level = recording.level;
    options.gun = recording.gun;
    // When the recorded time cannot be read this stays empty, and the clock is not set below.
    options.now = platform::LocalDateTime::Parse(recording.now);
    // Pointer positions in the recording belong to the recorded screen size, so the window gets
    // the same one. A headless replay receives the size further down, when the playback is
    // attached.
    if (!options.headless) {
      options.width = recording.width;
      options.height = recording.height;
    }
    // The recording is moved away here, so its fields have to be copied into the options first;
    // from now on it is read through playback->recording().
    playback = std::make_unique<platform::RunPlayback>(std::move(recording));
  }
  const std::string playDir = playback ? dataDir + "/replay" : dataDir;
  // Clears what an earlier replay left. The side files ending in -wal and -shm go with the main
  // file, or old entries could turn up in the new copy. Errors are ignored because on a first
  // replay there is nothing to remove.
  if (playback) {
    std::error_code ignored;
    for (const char* end : {"", "-wal", "-shm"})
      std::filesystem::remove(platform::DataDirectory::PrefsPath(playDir) + end, ignored);
    if (!platform::DataDirectory::Ensure(playDir, &why)) {
      std::cerr << "sniper: no folder for the replay: " << why << "\n";
      return 1;
    }
  }
  std::unique_ptr<platform::PrefsStore> prefs =
      platform::PrefsStore::Open(platform::DataDirectory::PrefsPath(playDir));
  if (!prefs) {
    std::cerr << "sniper: cannot keep saved progress in " << playDir << " (see the log)\n";
    return 1;
  }
  // Fills the emptied store with the progress saved in the recording, before the engine or a scene
  // can read from it.
  if (playback)
    for (const auto& [key, value] : playback->recording().prefs) {
      if (const int* i = std::get_if<int>(&value))
        prefs->SetInt(key, *i);
      else
        prefs->SetString(key, std::get<std::string>(value));
    }

  // The manual clock when asked for (--headless, or --dt in a window), else the real one;
  // a replay's gives the recorded moments. Every other run is recorded.
  const bool manualClock = options.headless || options.dtGiven;
  std::unique_ptr<platform::Clock> clock;
  std::unique_ptr<platform::RunRecorder> recorder;
  if (playback) {
    clock = playback->MakeClock();
  } else {
    if (manualClock)
      clock = std::make_unique<platform::ManualClock>(options.dt);
    else
      clock = std::make_unique<platform::RealClock>();
    recorder = std::make_unique<platform::RunRecorder>(platform::RunRecording{});
    // Wrapped before the engine is built, because the engine takes ownership of the clock and the
    // recorder could not step in between afterwards.
    clock = recorder->Wrap(std::move(clock));
  }

  platform::InputScript script;
  // A recording's input is turned into an ordinary input script, so replays and --script runs go
  // through the same player below.
  if (playback) {
    if (!playback->recording().Script(&script, &why)) {
      std::cerr << "sniper: " << options.replay << ": " << why << "\n";
      return kExitBadUsage;
    }
  } else if (!options.script.empty() &&
             !platform::InputScript::Load(options.script, &script, &why)) {
    std::cerr << "sniper: " << why << "\n";
    return kExitBadUsage;
  }

  // The services outlive the engine: the last scene's hooks still reach them as it closes.
  platform::LocalAnalytics analytics(playDir);
  Log::Line("Analytics: " + analytics.CheckDependencies());
  platform::NullAudioBackend silentAudio;
  silentAudio.SetRecording(false);
  std::unique_ptr<platform::AudioBackend> sdlAudio;
  if (!options.headless) sdlAudio = platform::MakeSdlAudioBackend();
  // The silent backend serves headless runs and also a windowed run for which no SDL backend could
  // be made, so the engine has a backend in either case.
  platform::AudioBackend& audio = sdlAudio ? *sdlAudio : silentAudio;
  platform::NullScreenshotService screenshots;
  // Store pages open in the desktop's browser; runs without a window only log them.
  platform::DesktopWebLinks desktopLinks;
  platform::LoggedWebLinks loggedLinks;
  platform::Engine engine(std::move(clock));
  // Set before anything draws a number: the level scene chosen below comes from this generator,
  // and a replay has to draw the same one.
  engine.SetSeed(options.seed);
  engine.SetPrefs(prefs.get());
  // The player hears of a save the disk refused; the game goes on and the value waits.
  prefs->SetSaveFailedHandler([&engine](const std::string& failure) {
    platform::Notice::Of(engine).Show("Progress could not be saved: " + failure +
                                      ". The game keeps it and tries again.");
  });
  engine.SetDataDirectory(dataDir);
  engine.SetAnalytics(&analytics);
  engine.SetAudio(&audio);
  engine.SetScreenshots(&screenshots);
  engine.SetWebLinks(options.headless ? static_cast<platform::WebLinks*>(&loggedLinks)
                                      : &desktopLinks);
  // House ads, drawn over the game; never anything from the network.
  options.ads.cards = HouseCards();
  platform::LocalAdClient adClient(engine, options.ads);
  platform::AdClient::Install(engine, &adClient);
  if (options.now) {
    platform::WallClock::Of(engine).Set(*options.now);
    Log::Line("Clock: the local time starts at " + options.now->Text());
  }
  // Stamps stop before the engine goes, so lines written while it closes stay bare.
  struct StampOff {
    ~StampOff() { Log::SetStamp({}); }
  } stampOff;
  // The stamp reads the engine's time by reference on every line, which is why stampOff has to
  // remove it before the engine is destroyed.
  if (options.logTimes) {
    const platform::Time& time = engine.time();
    Log::SetStamp([&time] {
      // A usual stamp such as "[real 12.500 scale 1.000] " takes 26 characters; snprintf cuts a
      // longer one to fit instead of writing past the buffer.
      char stamp[48];
      std::snprintf(stamp, sizeof stamp, "[real %.3f scale %.3f] ", time.RealTime(),
                    time.TimeScale());
      return std::string(stamp);
    });
  }
  platform::InputSystem inputSystem(engine);
  if (recorder) recorder->Attach(engine, inputSystem.input());
  // The recorder and the playback outlive the engine (its clock is theirs): they leave it
  // before it goes.
  struct LeaveEngine {
    platform::RunRecorder* recorder;
    platform::RunPlayback* playback;
    ~LeaveEngine() {
      if (recorder) recorder->Detach();
      if (playback) playback->Detach();
    }
  } leaveEngine{recorder.get(), playback.get()};
  platform::PhysicsSystem physicsSystem(engine);
  std::unique_ptr<platform::Window> window;
  if (!options.headless) {
    // The SDL backend joins the frame loop only if it is an engine system as well. When no backend
    // was made the cast of a null pointer gives null, and the step is skipped.
    if (auto* mixer = dynamic_cast<platform::EngineSystem*>(sdlAudio.get()))
      engine.AddSystem(mixer);
    platform::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    // The font path is set before the window opens, so it is in place before any text can be
    // drawn.
    if (!options.font.empty()) platform::Font::SetDefaultPath(options.font);
    window = platform::Window::Open(engine, windowOptions, &why);
    if (!window) {
      std::cerr << "sniper: cannot open the game window: " << why
                << " (--headless runs without one)\n";
      return 1;
    }
    // Leaving the window pauses the level, as the HUD's own pause button does.
    window->SetFocusCallback([](bool focused) {
      UIController* hud = UIController::instance.get();
      // There is no HUD in the menu, and a level that is already paused is left alone, so losing
      // the focus twice does not pause twice.
      if (!focused && hud && !UIController::isPause) hud->PauseGame();
    });
  }
  std::unique_ptr<platform::UiRenderer> uiRenderer;
  if (window) uiRenderer = std::make_unique<platform::UiRenderer>(engine);
  std::unique_ptr<TimedScreenshot> timedShot;
  if (options.screenshotAt)
    timedShot =
        std::make_unique<TimedScreenshot>(engine, *options.screenshotAt, options.screenshotFile);
  inputSystem.input().SetAimHandler(AimPlayer);
  inputSystem.input().SetAimOrigin(PlayerPosition);
  if (playback) {
    playback->Attach(engine, inputSystem.input());
    // Without a window nothing else supplies the recorded size. Input and interface both need it,
    // or a recorded press would land beside the button it hit in the original run.
    if (options.headless) {
      inputSystem.input().SetScreenSize(playback->recording().width, playback->recording().height);
      platform::Gui::Of(engine).SetScreenSize(static_cast<float>(playback->recording().width),
                                              static_cast<float>(playback->recording().height));
    }
  }
  // The lines are copied out before the script is moved into its player just below; the other way
  // round the recording would be taken from a moved-from script.
  if (recorder) recorder->recording().scriptLines = platform::RunRecording::ScriptLinesOf(script);
  std::unique_ptr<platform::InputScriptPlayer> scriptPlayer;
  if (!script.actions().empty())
    scriptPlayer = std::make_unique<platform::InputScriptPlayer>(engine, std::move(script));
  std::unique_ptr<Bot> bot;
  if (options.bot) bot = std::make_unique<Bot>(engine);
  platform::DebugDraw::SetEnabled(engine, options.debugDraw);
  if (options.quality) platform::LimitRenderQuality(*options.quality);
  // After the window, the script and the bot in the input step, so pointers of this frame
  // reach the buttons. Headless runs route fingers and the mouse the same way, so what presses
  // the screen there meets the interface as a player's finger would.
  const platform::PointerRouter pointerRouter(engine);

  const platform::SceneFiles files(options.contentDir);
  // Has to be set before LoadScene, which gets its scenes from this source.
  engine.SetSceneSource(files.Source());

  if (recorder) {
    // How the run starts, before the start writes anything: a replay does the same again.
    platform::RunRecording& start = recorder->recording();
    start.seed = options.seed;
    // Stored as given, so it may be empty when a level scene is drawn. The replay then draws it
    // again from the same seed, which gives the same scene and leaves the generator at the same
    // point for the draws that follow.
    start.scene = options.scene;
    start.mode = options.mode;
    start.level = options.level;
    start.gun = options.gun;
    // Written even when no --now was given, so that a replay later starts at this run's date and
    // time and not at its own.
    start.now = platform::WallClock::Of(engine).Now().Text();
    // Taken from the input system rather than the options, because this is the size that the run's
    // pointer positions refer to.
    start.width = inputSystem.input().screenWidth();
    start.height = inputSystem.input().screenHeight();
    start.prefs = prefs->All();
  }
  // Changes the gun in memory only; the preferences are not written, so the shop's saved choice
  // stays as it was.
  if (options.gun) weaponselection::gunumber = *options.gun;
  int firstScene = options.scene.value_or(0);
  // Either option alone starts a level: --level 4 plays level 4 in mode 0, and --mode pro without
  // a level keeps the level number already in the store.
  if (options.mode || options.level) {
    // As starting a level from the menu does: the mode in memory, the level in the store.
    MainMenuController::modeType = options.mode.value_or(0);
    if (options.level) prefs->SetInt(PrefsKeys::CurrentSceneOne, *options.level);
    // Range leaves out its upper end, so this draws 1 or 2. The argument of value_or is evaluated
    // even when --scene is given, so a number is drawn in both cases; drawing only when needed
    // would shift every later draw and make existing recordings play differently.
    firstScene = options.scene.value_or(engine.random().Range(1, 3));
  }
  if (!engine.LoadScene(firstScene)) return 1;

  for (long long frame = 0; !engine.quitRequested(); ++frame) {
    // Both stops are checked before the frame runs: --frames 3 runs frames 0, 1 and 2, and
    // --frames 0 loads the scene but runs none.
    if (options.frames && frame >= *options.frames) break;
    if (playback && playback->finished()) break;
    engine.RunFrame();
    // The mouse look holds the pointer only while a frame of play asked for it.
    if (window) window->SetPointerCaptured(MouseLock::pointerCaptured);
    // Cleared after it was read, so the next frame has to ask again. Otherwise the pointer would
    // stay captured after play gives way to a menu.
    MouseLock::pointerCaptured = false;
  }
  // Closes the game while the services, the window and the recorder still exist, and before the
  // recording and the preferences are written, so what the closing scene saves is still included.
  engine.Shutdown();
  if (window && sdlAudio)
    if (auto* mixer = dynamic_cast<platform::EngineSystem*>(sdlAudio.get()))
      engine.RemoveSystem(mixer);
  Log::Line("Sniper Ridge stopping after " + std::to_string(engine.time().FrameCount()) +
            " frames");
  int exitCode = 0;
  if (recorder) {
    // The automatic copy is a convenience, so a failure is only logged. A file asked for with
    // --record is part of the request, so its failure also reaches stderr and the exit code.
    if (!recorder->recording().Save(dataDir + "/last-run.recording", &why))
      Log::Line("Recording: " + why);
    if (!options.record.empty() && !recorder->recording().Save(options.record, &why)) {
      std::cerr << "sniper: the recording could not be written: " << why << "\n";
      exitCode = 1;
    }
  }
  // Both dumps go to stdout while the error messages go to stderr, so a caller can read the JSON
  // apart from the complaints.
  if (options.dumpAnalytics) std::cout << analytics.EventsJson() << std::endl;
  if (options.dumpPrefs) DumpPrefs(*prefs);
  // The handler shows its notice inside the game, which has already shut down. From here on a
  // failed save is reported on stderr by the check below.
  prefs->SetSaveFailedHandler({});
  // The last chance to write values that the disk refused earlier.
  if (!prefs->Flush()) {
    std::cerr << "sniper: progress could not be saved in " << prefs->Path() << ": "
              << prefs->SaveError() << "\n";
    // Lost progress outranks a failed recording: when both happen the result is 3, although
    // exitCode already holds 1.
    return kExitUnsaved;
  }
  return exitCode;
}
