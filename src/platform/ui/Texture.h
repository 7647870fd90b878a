#pragma once

#include <string>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Reflection.h"

namespace platform {

/// A named picture the platform draws itself (crosshair, scope reticle, icons, panels).
class Texture : public Asset {
 public:
  static constexpr const char* kAssetKind = "texture";
  Texture(std::string name, int width, int height)
      : Asset(std::move(name)), width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
};

}  // namespace platform
