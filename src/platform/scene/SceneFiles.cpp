/*
 * Loads scenes and prefabs from a content folder and remembers the scene files it has read. Each
 * load has two halves: a Reader turns text into a checked description, then Build turns that into
 * objects, so a faulty file throws before the scene is touched. Scene files loaded by path or
 * build index are kept with the time and size of each file they came from, and are built again
 * from memory while those stamps match. Text and prefab loads start afresh each time. The shared
 * State outlives SceneFiles when a scene source still holds it.
 */
#include "platform/scene/SceneFiles.h"

#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneDescription.h"

#ifndef SNIPER_CONTENT_DIR
#define SNIPER_CONTENT_DIR "content"
#endif

namespace platform {

namespace {

// A file as it was when read: a change of its time or size means it is read again.
struct FileStamp {
  std::string path;
  std::filesystem::file_time_type time;
  uintmax_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

// The error_code overloads make a missing or unreadable file come back as nullopt instead of an
// exception.
std::optional<FileStamp> StampOf(const std::string& path) {
  std::error_code ec;
  FileStamp stamp{path, std::filesystem::last_write_time(path, ec), 0};
  if (ec) return std::nullopt;
  stamp.size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return stamp;
}

// A scene file read and checked once, with its prefabs expanded, kept for the next load of
// the same file (a restart of the level builds from memory).
struct ReadScene {
  std::vector<FileStamp> files;  // the scene file first, then the prefabs it uses
  scenefile::SceneDesc desc;
  // A file that has gone gives nullopt, which differs from its stored stamp, so a deleted prefab
  // also makes the entry stale.
  bool Fresh() const {
    for (const FileStamp& f : files)
      if (StampOf(f.path) != f) return false;
    return true;
  }
};

}  // namespace

struct SceneFiles::State {
  std::string contentDir;
  std::vector<std::string> scenes;  // by build index, relative to contentDir
  std::string buildError;
  // Mutable, like the map below, because the loaders share State as const. It guards the map and
  // the descriptions in it.
  mutable std::mutex readLock;
  mutable std::map<std::string, std::shared_ptr<ReadScene>> read;  // by path
};

namespace {

using State = SceneFiles::State;

// The false it returns lets a loader report and leave in one statement.
bool Report(const std::string& message, std::string* error) {
  if (error)
    *error = message;
  else
    Log::Line(message);
  return false;
}

void BuildDesc(scenefile::SceneDesc& desc, const std::string& fallbackName, Scene& into) {
  // Building writes the built pointers into desc, so a kept description can serve one build at a
  // time; each new build overwrites them.
  scenefile::Build(desc.roots, into, nullptr);
  if (desc.hasName)
    into.SetName(desc.name);
  else if (!fallbackName.empty())
    into.SetName(fallbackName);
}

bool LoadTextInto(const State& state, std::string_view text, const std::string& fileName,
                  const std::string& fallbackName, Scene& into, std::string* error) {
  try {
    scenefile::Reader reader(state.contentDir);
    scenefile::SceneDesc desc = reader.ReadScene(text, fileName);
    BuildDesc(desc, fallbackName, into);
    return true;
  } catch (const scenefile::LoadError& e) {
    return Report(e.message, error);
  } catch (const std::exception& e) {
    return Report(fileName + ": cannot be loaded: " + e.what(), error);
  }
}

bool LoadFileInto(const State& state, const std::string& path, const std::string& fallbackName,
                  Scene& into, std::string* error) {
  // Held until the build is done, not just for the lookup, because the build writes into the kept
  // description.
  const std::lock_guard lock(state.readLock);
  if (auto it = state.read.find(path); it != state.read.end()) {
    if (it->second->Fresh()) {
      BuildDesc(it->second->desc, fallbackName, into);
      return true;
    }
    state.read.erase(it);
  }
  // Taken before the text is read: if the file changes in between, the stored stamp is the older
  // one and the next load reads it again.
  const std::optional<FileStamp> stamp = StampOf(path);
  std::string text, why;
  if (!scenefile::ReadTextFile(path, &text, &why))
    return Report(path + ": cannot read the scene file: " + why, error);
  try {
    scenefile::Reader reader(state.contentDir);
    auto read = std::make_shared<ReadScene>();
    read->desc = reader.ReadScene(text, path);
    // The entry is kept only if the scene file and each of its prefabs could be stamped; a file
    // without a stamp could change unnoticed.
    bool stamped = stamp.has_value();
    if (stamped) read->files.push_back(*stamp);
    for (const std::string& prefab : reader.PrefabFilesRead()) {
      const std::optional<FileStamp> s = StampOf(prefab);
      stamped = stamped && s;
      if (s) read->files.push_back(*s);
    }
    // Must come before the store below, which moves read away.
    BuildDesc(read->desc, fallbackName, into);
    if (stamped) state.read[path] = std::move(read);
    return true;
  } catch (const scenefile::LoadError& e) {
    return Report(e.message, error);
  } catch (const std::exception& e) {
    return Report(path + ": cannot be loaded: " + e.what(), error);
  }
}

bool LoadSceneInto(const State& state, int buildIndex, Scene& into, std::string* error) {
  // A broken list also leaves no scenes, so this test goes first to give the real cause and not
  // just a bad index.
  if (!state.buildError.empty()) return Report(state.buildError, error);
  const int count = static_cast<int>(state.scenes.size());
  if (buildIndex < 0 || buildIndex >= count)
    return Report(state.contentDir + "/build.json: there is no scene with build index " +
                      std::to_string(buildIndex) + " (it lists " + std::to_string(count) +
                      (count == 1 ? " scene)" : " scenes)"),
                  error);
  const std::string& entry = state.scenes[static_cast<size_t>(buildIndex)];
  // The file name without folder and extension is the fallback scene name: "levels/forest.json"
  // gives "forest".
  return LoadFileInto(state, state.contentDir + "/" + entry,
                      std::filesystem::path(entry).stem().string(), into, error);
}

}  // namespace

std::string SceneFiles::DefaultContentDir() {
  return SNIPER_CONTENT_DIR;
}

// A faulty list does not throw out of the constructor; its message is kept and LoadSceneInto
// reports it on each load.
SceneFiles::SceneFiles(std::string contentDir) {
  auto state = std::make_shared<State>();
  state->contentDir = std::move(contentDir);
  try {
    state->scenes = scenefile::ReadBuildList(state->contentDir);
  } catch (const scenefile::LoadError& e) {
    state->buildError = e.message;
  } catch (const std::exception& e) {
    state->buildError = state->contentDir + "/build.json: cannot be read: " + e.what();
  }
  state_ = std::move(state);
}

const std::string& SceneFiles::contentDir() const {
  return state_->contentDir;
}

int SceneFiles::SceneCount() const {
  return static_cast<int>(state_->scenes.size());
}

const std::string& SceneFiles::buildError() const {
  return state_->buildError;
}

bool SceneFiles::LoadScene(int buildIndex, Scene& into, std::string* error) const {
  return LoadSceneInto(*state_, buildIndex, into, error);
}

bool SceneFiles::LoadFile(const std::string& path, Scene& into, std::string* error) const {
  return LoadFileInto(*state_, path, {}, into, error);
}

bool SceneFiles::LoadText(std::string_view json, const std::string& fileName, Scene& into,
                          std::string* error) const {
  return LoadTextInto(*state_, json, fileName, {}, into, error);
}

SceneObject* SceneFiles::InstantiatePrefab(const std::string& prefab, Scene& scene,
                                           Transform* parent, std::string* error) const {
  try {
    // A new reader per call, so the prefab's files are read again each time. The nodes are dropped
    // on return; the objects stay in the scene.
    scenefile::Reader reader(state_->contentDir);
    std::vector<std::unique_ptr<scenefile::Node>> roots;
    roots.push_back(reader.ReadPrefab(prefab));
    scenefile::Build(roots, scene, parent);
    return roots.front()->built;
  } catch (const scenefile::LoadError& e) {
    Report(e.message, error);
  } catch (const std::exception& e) {
    Report("prefab " + prefab + ": cannot be loaded: " + e.what(), error);
  }
  return nullptr;
}

SceneSource SceneFiles::Source() const {
  // Captures the shared state and not this, so the source works after the SceneFiles object is
  // gone.
  return [state = state_](int buildIndex, Scene& into, std::string* error) {
    return LoadSceneInto(*state, buildIndex, into, error);
  };
}

}  // namespace platform
