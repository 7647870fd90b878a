#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

/// How a surface looks, by name: a surface ("grass", "day sky"), a colour ("red"), or a surface
/// followed by a colour ("fur brown", "cloth dark green"), which takes the colour's colour.
class Material : public Asset {
 public:
  static constexpr const char* kAssetKind = "material";

  Material(std::string name, Color color) : Asset(std::move(name)), color_(color) {}

  const Color& color() const { return color_; }

  /// The material `name` from the asset library; null, with the reason in `error`, for a name
  /// that is neither a surface nor a colour.
  static std::shared_ptr<Material> Named(const std::string& name, std::string* error = nullptr);
  static std::vector<std::string> KnownSurfaces();
  static std::vector<std::string> KnownColours();

 private:
  Color color_;
};

}  // namespace platform
