/*
 * Loads fuzzed text as a scene, or as a prefab placed by a small fixed scene, into a new scene of
 * one shared engine. A load may succeed or be refused. A refusal must carry a message and leave
 * the scene empty, and for plain scene text the message must begin with the file name.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFiles.h"
#include "targets/Expect.h"
#include "targets/FuzzTargets.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

constexpr char kFileName[] = "fuzz.json";
constexpr char kPrefabName[] = "Fuzzed";

// A content folder of its own for fuzzed prefabs, beside links to the game's prefabs so a
// fuzzed one may place them.
const std::string& PrefabFolder() {
  // Runs once per process. Errors from listing or linking are ignored, so without the game's
  // prefabs the folder simply holds fewer links.
  static const std::string folder = [] {
    const fs::path dir = fs::temp_directory_path() / ("sniper-fuzz-" + std::to_string(getpid()));
    fs::create_directories(dir / "prefabs");
    const fs::path real = fs::path(platform::SceneFiles::DefaultContentDir()) / "prefabs";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(real, ec))
      fs::create_symlink(entry.path(), dir / "prefabs" / entry.path().filename(), ec);
    return dir.string();
  }();
  return folder;
}

}  // namespace

int SceneReader(const uint8_t* data, size_t size) {
  static const bool quiet = (platform::Log::SetQuiet(true), true);
  (void)quiet;
  static platform::Engine engine;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // No JSON text begins with 'P', so the mark cannot be confused with a valid scene.
  const bool prefab = text.starts_with('P');
  std::string error;
  platform::Scene& scene = engine.NewScene("fuzz");
  bool loaded;
  std::string expectedPlace = kFileName;
  if (prefab) {
    text.remove_prefix(1);
    const std::string path = PrefabFolder() + "/prefabs/" + kPrefabName + ".json";
    // The stream is a temporary and closes at the end of the statement, so the full prefab is on
    // disk before LoadText looks for it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    static const platform::SceneFiles files(PrefabFolder());
    loaded = files.LoadText(R"({"objects": [{"prefab": "Fuzzed", "name": "F"}]})", kFileName, scene,
                            &error);
    expectedPlace.clear();  // the prefab's own file or the placing scene
  } else {
    static const platform::SceneFiles files;
    loaded = files.LoadText(text, kFileName, scene, &error);
  }
  if (loaded) return 0;
  if (error.empty()) Broken("a refused scene without a message", "");
  if (!expectedPlace.empty() && !error.starts_with(expectedPlace))
    Broken("a refusal that does not name the file", error);
  // Objects built before the error was found must be gone again, or a failed load would leave half
  // a scene.
  if (scene.ObjectCount() != 0) Broken("a refused scene left objects behind", error);
  return 0;
}

}  // namespace fuzz
