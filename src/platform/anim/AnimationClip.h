#pragma once

#include <string>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Reflection.h"

namespace platform {

enum class WrapMode { kOnce, kLoop, kClampForever };

/// A named animation: its length and how it wraps. The pose it drives is drawn by the
/// renderer from the clip's name and time (walk bob, death fall, bolt motion...).
class AnimationClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "animation clip";
  AnimationClip(std::string name, float length, WrapMode wrap)
      : Asset(std::move(name)), length_(length), wrap_(wrap) {}
  float length() const { return length_; }
  WrapMode wrapMode() const { return wrap_; }

 private:
  float length_;
  WrapMode wrap_;
};

}  // namespace platform
