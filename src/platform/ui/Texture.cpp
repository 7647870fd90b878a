#include "platform/ui/Texture.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace platform {
namespace {

struct TextureEntry {
  const char* name;
  int width;
  int height;
};

// Every picture the game draws, at the size the platform paints it.
constexpr TextureEntry kTextures[] = {
    {"crosshair", 64, 64},
    {"crosshair red", 64, 64},
    {"scope", 1024, 1024},
    {"white", 4, 4},
    {"button round", 128, 128},
    {"button fire", 160, 160},
    {"button scope", 128, 128},
    {"panel", 512, 512},
    {"star", 64, 64},
    {"coin", 64, 64},
    {"arrow", 64, 64},
    {"hit flash", 64, 64},
    {"crosshair target", 64, 64},
    {"hit marker", 64, 64},
    {"hit marker kill", 64, 64},
    {"button pause", 128, 128},
};

// Pictures beyond a few thousand pixels a side are a typing slip, not art. A picture is
// painted in floats before it becomes bytes: 4096 a side is 256 MB to paint, 8192 would be 1 GB.
constexpr long kMaxSide = 4096;

bool ParseSide(const std::string& text, int* side) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  if (text.size() > 5) return false;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < 1 || v > kMaxSide) return false;
  *side = static_cast<int>(v);
  return true;
}

// "<name>:<width>x<height>", so content can bring pictures of its own.
std::shared_ptr<Asset> BuildDescribed(const std::string& text, size_t colon, std::string* error) {
  const std::string name = text.substr(0, colon);
  const std::string size = text.substr(colon + 1);
  if (name.empty()) {
    if (error) *error = "the picture has no name before the ':'";
    return nullptr;
  }
  const size_t x = size.find('x');
  int width = 0, height = 0;
  if (x == std::string::npos || !ParseSide(size.substr(0, x), &width) ||
      !ParseSide(size.substr(x + 1), &height)) {
    if (error)
      *error = "\"" + size + "\" is not a size written <width>x<height> (1 to " +
               std::to_string(kMaxSide) + " pixels a side)";
    return nullptr;
  }
  return std::make_shared<Texture>(name, width, height);
}

std::shared_ptr<Asset> BuildTexture(const std::string& name, std::string* error) {
  if (const size_t colon = name.rfind(':'); colon != std::string::npos)
    return BuildDescribed(name, colon, error);
  for (const TextureEntry& t : kTextures)
    if (name == t.name) return std::make_shared<Texture>(name, t.width, t.height);
  if (error)
    *error = "the game has no such picture (it has: " + NameList(kTextures) +
             "; others are written <name>:<width>x<height>)";
  return nullptr;
}

[[maybe_unused]] const bool kRegistered = [] {
  AssetLibrary::RegisterKind(Texture::kAssetKind, &BuildTexture);
  return true;
}();

}  // namespace
}  // namespace platform
