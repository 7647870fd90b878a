#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"

namespace platform {

/// Builds named assets (synthesised sounds, procedural meshes, materials...) on first use and
/// hands out the same one afterwards. Each asset kind registers its builder at start-up.
class AssetLibrary {
 public:
  /// Builds the asset `name` of this kind, or returns null and says why in `error`.
  using Builder =
      std::function<std::shared_ptr<Asset>(const std::string& name, std::string* error)>;

  static void RegisterKind(std::string kind, Builder builder);
  static bool HasKind(std::string_view kind);
  /// The asset `name` of `kind`; null (with the reason in `error`) when it cannot be built.
  static std::shared_ptr<Asset> Get(std::string_view kind, const std::string& name,
                                    std::string* error = nullptr);
  template <class T>
  static std::shared_ptr<T> Get(const std::string& name, std::string* error = nullptr) {
    return std::dynamic_pointer_cast<T>(Get(T::kAssetKind, name, error));
  }
};

}  // namespace platform
