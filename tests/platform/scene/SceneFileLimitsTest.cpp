// Scene and prefab files that would make the game allocate without end: files too large to
// read, prefabs that place prefabs until the objects number in the millions, and counts and
// sizes in components. Each is refused with the file and object named, and nothing is built.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scene/SceneFiles.h"
#include "support/TestFolder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class SceneFileLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = support::FreshTestFolder("scene-limits"); }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // A file of `bytes` that takes no room on the disk.
  void Sparse(const std::string& name, uintmax_t bytes) const {
    Write(name, "");
    fs::resize_file(dir_ / name, bytes);
  }
  std::string dir() const { return dir_.string(); }

  fs::path dir_;
};

TEST_F(SceneFileLimitsTest, FilesThatWouldExhaustMemoryAreRefusedNamingWhere) {
  constexpr uintmax_t kTooLarge = (uintmax_t{64} << 20) + 1;
  // Prefabs each placing the next twice: 2^19 - 1 objects from 19 small files.
  constexpr int kLevels = 19;
  for (int i = 0; i < kLevels; ++i) {
    const std::string next = "Twice" + std::to_string(i + 1);
    Write("prefabs/Twice" + std::to_string(i) + ".json",
          i + 1 < kLevels ? R"({"object": {"name": "T", "children": [{"prefab": ")" + next +
                                R"(", "name": "A"}, {"prefab": ")" + next + R"(", "name": "B"}]}})"
                          : R"({"object": {"name": "Leaf"}})");
  }
  Sparse("prefabs/Huge.json", kTooLarge);
  Sparse("scenes/huge.json", kTooLarge);
  Write("build.json", R"({"scenes": ["scenes/huge.json"]})");

  const SceneFiles files(dir());
  const struct {
    const char* what;
    std::string text;  // a scene placing the prefab; empty: load build index 0
    std::vector<std::string> fragments;
  } cases[] = {
      {"a scene file past 64 MB", "", {"scenes/huge.json", "larger than 64 MB"}},
      {"a prefab file past 64 MB",
       R"({"objects": [{"prefab": "Huge", "name": "Big"}]})",
       {"levels/test.json: /Big: prefab", "prefabs/Huge.json: it is larger than 64 MB"}},
      {"prefabs multiplying past the object limit",
       R"({"objects": [{"prefab": "Twice0", "name": "Bomb"}]})",
       {"prefabs/Twice18.json: /Leaf: more than 250000 objects in one scene",
        "in levels/test.json /Bomb)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    Scene& scene = engine.NewScene("t");
    std::string error;
    const bool loaded = c.text.empty() ? files.LoadScene(0, scene, &error)
                                       : files.LoadText(c.text, "levels/test.json", scene, &error);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(error.find(fragment), std::string::npos)
          << "no \"" << fragment << "\" in " << error;
  }

  // Below the limit the same prefabs load: 2^11 - 1 objects from the ninth file down.
  Engine engine;
  Scene& scene = engine.NewScene("t");
  std::string error;
  ASSERT_TRUE(
      files.LoadText(R"({"objects": [{"prefab": "Twice8"}]})", "levels/test.json", scene, &error))
      << error;
  EXPECT_EQ(scene.ObjectCount(), (size_t{1} << (kLevels - 8)) - 1);
}

// Counts and sizes a component takes from the file and allocates or loops by: each is a load
// error naming the file, the object and the field, past what the game could make of it.
TEST_F(SceneFileLimitsTest, CountsFromAFileAreBoundedWhereTheFileSetsThem) {
  const SceneFiles files(dir());
  const struct {
    std::string component;
    std::vector<std::string> fragments;
  } cases[] = {
      {R"({"type": "Gun", "BulletNum": 1000000000})",
       {"components[0] Gun.BulletNum", "expected from 1 to 32 bullets a shot, got 1000000000"}},
      {R"({"type": "Gun", "BulletNum": 0})", {"Gun.BulletNum", "got 0"}},
      {R"({"type": "AS_Bullet", "DetectorLength": 1e30})",
       {"components[0] AS_Bullet.DetectorLength", "expected from 0 to 20000 m"}},
      {R"({"type": "ParticleSystem", "emissionScale": 3e38})",
       {"components[0] ParticleSystem.emissionScale", "expected from 0 to 100"}},
      {R"({"type": "ParticleSystem", "emissionScale": -1})",
       {"ParticleSystem.emissionScale", "expected from 0 to 100"}},
      {R"({"type": "HeightField", "resolution": 100000})",
       {"components[0] HeightField.resolution", "expected from 2 to 4097"}},
      {R"({"type": "MeshRenderer", "mesh": "cylinder:1,2,3e9"})",
       {"components[0] MeshRenderer.mesh", "segments must be a whole number from 1 to 256"}},
      {R"({"type": "Image", "sprite": "radar:8192x8192"})",
       {"components[0] Image.sprite", "1 to 4096 pixels a side"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    Engine engine;
    Scene& scene = engine.NewScene("t");
    std::string error;
    EXPECT_FALSE(
        files.LoadText(R"({"objects": [{"name": "Thing", "components": [)" + c.component + "]}]}",
                       "levels/test.json", scene, &error));
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_NE(error.find("levels/test.json: /Thing: "), std::string::npos) << error;
    for (const std::string& fragment : c.fragments)
      EXPECT_NE(error.find(fragment), std::string::npos)
          << "no \"" << fragment << "\" in " << error;
  }
}

}  // namespace
}  // namespace platform
