#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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

/// The names of a table of known assets (entries with a `name`, or names themselves), comma
/// separated, for the messages that say what the game has.
template <class Entries>
std::string NameList(const Entries& entries) {
  std::string out;
  for (const auto& e : entries) {
    if (!out.empty()) out += ", ";
    if constexpr (std::is_convertible_v<decltype(e), std::string_view>)
      out += e;
    else
      out += e.name;
  }
  return out;
}

}  // namespace platform
