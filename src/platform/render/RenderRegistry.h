#pragma once

#include <algorithm>
#include <vector>

namespace platform {

class Scene;
class MeshRenderer;
class TerrainRenderer;
class ParticleSystem;
class LineRenderer;
class AnimatedPose;

/// The drawable components of a scene that are enabled on active objects, kept by the
/// components themselves so that drawing never searches the scene.
class RenderRegistry {
 public:
  explicit RenderRegistry(Scene&) {}

  std::vector<MeshRenderer*> meshes;
  std::vector<TerrainRenderer*> terrains;
  std::vector<ParticleSystem*> particles;
  std::vector<LineRenderer*> lines;
  std::vector<AnimatedPose*> poses;

  template <class T>
  static void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <class T>
  static void Remove(std::vector<T*>& list, T* item) {
    std::erase(list, item);
  }
};

}  // namespace platform
