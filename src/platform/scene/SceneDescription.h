#pragma once

// What a scene or prefab file says, checked and complete, before anything is built. The
// reader fills it from JSON and resolves every reference; the builder turns it into objects.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/Value.h"

namespace platform {

class Component;
class Scene;
class SceneObject;
class Transform;

namespace scenefile {

/// Thrown while reading; the public calls turn it into their error text.
struct LoadError {
  std::string message;
};

struct Node;

struct RefDesc {
  Node* scope = nullptr;  // the prefab root the path starts from; null: the top of the scene
  bool isNull = true;
  std::string path;                         // without the leading "@/"
  const TypeInfo* componentType = nullptr;  // component references: the type wanted
  std::string where;                        // where it was written, for messages
  std::string suffix;                       // which prefab placements led there
  bool resolved = false;
  Node* target = nullptr;
  int component = -1;  // index into target->components
};

struct EventTargetDesc {
  RefDesc object;
  const TypeInfo* componentType = nullptr;  // null: every component that has the method
  std::string method;
  Value value;
  std::unique_ptr<RefDesc> valueRef;  // the value is a scene object
  std::string where;                  // where it was written, for messages
  std::string suffix;
};

struct FieldSet;

struct ValueDesc {
  FieldKind kind = FieldKind::kBool;
  bool b = false;
  int i = 0;  // also enums
  float f = 0;
  std::string s;
  Vec3 v;
  Quat q;
  Color c;
  std::shared_ptr<Asset> asset;
  std::unique_ptr<RefDesc> ref;
  std::vector<FieldSet> fields;  // records: only the fields the file sets
  std::vector<ValueDesc> items;  // arrays
  std::vector<EventTargetDesc> targets;
};

struct FieldSet {
  const FieldInfo* field = nullptr;
  ValueDesc value;
};

struct ComponentDesc {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldSet> fields;
  Component* built = nullptr;
};

struct Node {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();
  std::vector<ComponentDesc> components;
  std::vector<std::unique_ptr<Node>> children;
  SceneObject* built = nullptr;
};

struct SceneDesc {
  bool hasName = false;
  std::string name;
  std::vector<std::unique_ptr<Node>> roots;
};

/// Reads scene and prefab files of one content folder. One reader serves one load: it keeps
/// the prefab files it has read.
class Reader {
 public:
  explicit Reader(std::string contentDir);
  ~Reader();

  /// Throws LoadError.
  SceneDesc ReadScene(std::string_view text, const std::string& fileName);
  /// The prefab `name` as one tree whose references are resolved. Throws LoadError.
  std::unique_ptr<Node> ReadPrefab(const std::string& name);
  /// The prefab files read so far, by path.
  std::vector<std::string> PrefabFilesRead() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The whole file at `path`; false, with the reason in `why`, when it cannot be read.
bool ReadTextFile(const std::string& path, std::string* text, std::string* why);

/// The scene files `contentDir`/build.json lists, by build index. Throws LoadError.
std::vector<std::string> ReadBuildList(const std::string& contentDir);

/// Sets `fields` on `component`. References to objects not built yet are left empty.
void AssignFields(Component& component, const std::vector<FieldSet>& fields);

/// Builds checked trees into `scene` under `parent`, then sets every field. Runs the hooks
/// itself (BeginLoading / FinishLoading) when the scene is not loading.
void Build(std::vector<std::unique_ptr<Node>>& roots, Scene& scene, Transform* parent);

}  // namespace scenefile
}  // namespace platform
