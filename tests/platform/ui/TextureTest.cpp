// Pictures by name: the game's own table, sizes written in the name, and names that are
// neither.

#include "platform/ui/Texture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/AssetLibrary.h"

namespace {

using platform::AssetLibrary;
using platform::Texture;

// Asks the asset library for textures by name and checks what comes back. A good name gives a
// texture with the expected name and size, and a bad one gives null and an error text that quotes
// it.
struct TextureCase {
  const char* asked;
  const char* name;
  int width, height;
};

TEST(TextureTest, KnownAndSizedPicturesHaveTheirSize) {
  // The size follows the last colon, so "map: north:300x200" keeps its first colon in the name.
  const TextureCase cases[] = {
      {"crosshair", "crosshair", 64, 64},
      {"crosshair red", "crosshair red", 64, 64},
      {"scope", "scope", 1024, 1024},
      {"white", "white", 4, 4},
      {"button fire", "button fire", 160, 160},
      {"hit flash", "hit flash", 64, 64},
      {"radar:256x128", "radar", 256, 128},
      {"radar:4096x4096", "radar", 4096, 4096},
      {"map: north:300x200", "map: north", 300, 200},
  };
  for (const TextureCase& c : cases) {
    std::string error;
    auto texture = AssetLibrary::Get<Texture>(c.asked, &error);
    ASSERT_NE(texture, nullptr) << c.asked << ": " << error;
    EXPECT_EQ(texture->name(), c.name);
    EXPECT_EQ(texture->width(), c.width) << c.asked;
    EXPECT_EQ(texture->height(), c.height) << c.asked;
  }
}

TEST(TextureTest, OtherNamesAreErrorsThatNameThem) {
  // The longest side allowed is 4096: 4096x4096 passes above, while 16x4097 fails here. An empty
  // name, a zero or negative side, a missing height and trailing letters are refused too.
  const char* cases[] = {"sunset",     "radar:256",       "radar:0x10",
                         "radar:-4x4", "radar:64x64px",   "radar:99999x2",
                         ":8x8",       "radar:8192x8192", "radar:16x4097"};
  for (const char* asked : cases) {
    std::string error;
    EXPECT_EQ(AssetLibrary::Get<Texture>(asked, &error), nullptr) << asked;
    EXPECT_NE(error.find(asked), std::string::npos) << error;
  }
  std::string error;
  AssetLibrary::Get<Texture>("sunset", &error);
  EXPECT_NE(error.find("button scope"), std::string::npos) << "lists the pictures: " << error;
}

}  // namespace
