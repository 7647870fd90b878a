// Sniper Ridge: the program's entry. Reads the command line, sets up the data directory, the
// log and the saved preferences, and runs the loop.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"
#include "platform/store/DataDirectory.h"
#include "platform/store/PrefsStore.h"

namespace {

using platform::Log;

constexpr int kExitBadUsage = 2;

constexpr char kUsage[] =
    "Usage: sniper [options]\n"
    "  --headless          run without a window, on the manual clock\n"
    "  --data-dir DIR      where saved progress and the log live\n"
    "  --content DIR       where the scene files are (default: the game's content folder)\n"
    "  --seed N            seed of the game's random draws (default 1)\n"
    "  --scene N           start in the scene with build index N (default 0)\n"
    "  --frames N          stop after N frames\n"
    "  --dt SECONDS        frame step of the manual clock (default 1/60)\n"
    "  --dump-prefs        at exit, print every saved preference as one JSON object\n"
    "  --help              show this text\n";

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string contentDir = SNIPER_CONTENT_DIR;
  uint64_t seed = 1;
  int scene = 0;
  std::optional<long long> frames;
  double dt = 1.0 / 60.0;
  bool dumpPrefs = false;
  bool help = false;
};

template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size() && out > 0 && out <= 1.0;
}

// Returns an error text, empty when the command line is good.
std::string ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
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
    } else if (flag == "--help" || flag == "-h") {
      o.help = true;
    } else if (flag == "--data-dir" || flag == "--content") {
      if (!value(v) || v.empty()) return flag + " needs a folder";
      (flag == "--data-dir" ? o.dataDir : o.contentDir) = v;
    } else if (flag == "--seed") {
      if (!value(v) || !ParseNumber(v, o.seed)) return "--seed needs a whole number >= 0";
    } else if (flag == "--scene") {
      if (!value(v) || !ParseNumber(v, o.scene) || o.scene < 0)
        return "--scene needs a build index >= 0";
    } else if (flag == "--frames") {
      long long n = 0;
      if (!value(v) || !ParseNumber(v, n) || n < 0) return "--frames needs a count >= 0";
      o.frames = n;
    } else if (flag == "--dt") {
      if (!value(v) || !ParseSeconds(v, o.dt))
        return "--dt needs seconds above 0 and at most 1 (like 0.0166)";
    } else {
      return "unknown option " + flag;
    }
  }
  return {};
}

void DumpPrefs(const platform::PrefsStore& store) {
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const auto& [key, value] : store.All()) {
    if (const int* i = std::get_if<int>(&value))
      all[key] = *i;
    else
      all[key] = std::get<std::string>(value);
  }
  std::cout << all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::string error = ParseOptions(argc, argv, options); !error.empty()) {
    std::cerr << "sniper: " << error << "\n\n" << kUsage;
    return kExitBadUsage;
  }
  if (options.help) {
    std::cout << "Sniper Ridge, a first-person sniper hunting game.\n\n" << kUsage;
    return 0;
  }

  const std::string dataDir = platform::DataDirectory::Resolve(options.dataDir);
  std::string why;
  if (dataDir.empty() || !platform::DataDirectory::Ensure(dataDir, &why)) {
    std::cerr << "sniper: no usable data folder: " << (dataDir.empty() ? "no home folder" : why)
              << "\n";
    return 1;
  }
  Log::OpenFile(dataDir + "/sniper.log");
  Log::Line("Sniper Ridge starting; data in " + dataDir);
  std::unique_ptr<platform::PrefsStore> prefs =
      platform::PrefsStore::Open(platform::DataDirectory::PrefsPath(dataDir));
  if (!prefs) {
    std::cerr << "sniper: cannot keep saved progress in " << dataDir << " (see the log)\n";
    return 1;
  }

  std::unique_ptr<platform::Clock> clock;
  if (options.headless) {
    clock = std::make_unique<platform::ManualClock>(options.dt);
  } else {
    // The window arrives with the renderer; until then play runs on the real clock.
    Log::Line("No window yet: running without a screen on the real clock");
    clock = std::make_unique<platform::RealClock>();
  }

  platform::Engine engine(std::move(clock));
  engine.SetSeed(options.seed);
  engine.SetPrefs(prefs.get());
  engine.SetDataDirectory(dataDir);
  const platform::SceneFiles files(options.contentDir);
  engine.SetSceneSource(files.Source());
  if (!engine.LoadScene(options.scene)) return 1;

  for (long long frame = 0; !engine.quitRequested(); ++frame) {
    if (options.frames && frame >= *options.frames) break;
    engine.RunFrame();
  }
  engine.Shutdown();
  Log::Line("Sniper Ridge stopping after " + std::to_string(engine.time().FrameCount()) +
            " frames");
  if (options.dumpPrefs) DumpPrefs(*prefs);
  return 0;
}
