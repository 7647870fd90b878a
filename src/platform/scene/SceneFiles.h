#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace platform {

class Scene;
class SceneObject;
class Transform;

/// Reads scene and prefab files (JSON) of a content folder and builds them into scenes.
/// content/README-scene-format.md describes the format. Every load is all or nothing: the
/// whole file and the prefabs it uses are checked first, and on any fault nothing is created
/// and `error` names the file, the object path and the field.
class SceneFiles {
 public:
  /// The content folder of the build tree (SNIPER_CONTENT_DIR).
  static std::string DefaultContentDir();

  /// Reads `contentDir`/build.json, the list of scenes by build index. A missing or broken
  /// list leaves no scenes; LoadScene then says what is wrong with it.
  explicit SceneFiles(std::string contentDir = DefaultContentDir());

  const std::string& contentDir() const;
  /// How many scenes build.json lists.
  int SceneCount() const;
  /// What is wrong with build.json, empty when it is fine.
  const std::string& buildError() const;

  /// Builds the scene of `buildIndex` (its position in build.json) into `into`, and names
  /// the scene as its file does.
  bool LoadScene(int buildIndex, Scene& into, std::string* error) const;
  /// Builds the scene file at `path` into `into`.
  bool LoadFile(const std::string& path, Scene& into, std::string* error) const;
  /// Builds scene text; `fileName` is what messages call it. Prefabs come from the content
  /// folder.
  bool LoadText(std::string_view json, const std::string& fileName, Scene& into,
                std::string* error) const;
  /// Builds `contentDir`/prefabs/`prefab`.json under `parent` (null: at the top of the
  /// scene). Returns its root, or null with the reason in `error`.
  SceneObject* InstantiatePrefab(const std::string& prefab, Scene& scene, Transform* parent,
                                 std::string* error) const;

  /// A scene source for Engine::SetSceneSource; it stays valid after this object is gone.
  SceneSource Source() const;

  // When `error` is null, the loaders log the message instead.

  struct State;  // what the loaders share with the scene source

 private:
  std::shared_ptr<const State> state_;
};

}  // namespace platform
