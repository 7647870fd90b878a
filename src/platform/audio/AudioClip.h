#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Reflection.h"

namespace platform {

/// A sound the game plays, by name ("gunshot", "thunder 2"). The mixer makes the sound itself
/// from the name; what the engine keeps is how long one play of it lasts.
class AudioClip : public Asset {
 public:
  static constexpr const char* kAssetKind = "audio clip";

  AudioClip(std::string name, float length) : Asset(std::move(name)), length_(length) {}

  /// Seconds one play takes at pitch 1.
  float length() const { return length_; }

  /// The clip `name` from the asset library; null, with the reason in `error`, for a name the
  /// game has no sound for.
  static std::shared_ptr<AudioClip> Named(const std::string& name, std::string* error = nullptr);
  /// Every clip name the game has a sound for.
  static std::vector<std::string> KnownNames();

 private:
  float length_;
};

}  // namespace platform
