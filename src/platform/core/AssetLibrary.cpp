/*
 * Keeps one program-wide table of builders and one of finished assets. Get finds the kind's
 * builder, then looks for a finished asset, and builds only when there is none. Nothing here
 * erases entries, so a built asset stays alive with the table.
 */
#include "platform/core/AssetLibrary.h"

#include <map>

namespace platform {
namespace {
struct Library {
  std::map<std::string, AssetLibrary::Builder, std::less<>> builders;
  std::map<std::pair<std::string, std::string>, std::shared_ptr<Asset>> built;
};
// Made on the first call, so kinds can register from static initialisers in any order.
Library& TheLibrary() {
  static Library library;
  return library;
}
}  // namespace

void AssetLibrary::RegisterKind(std::string kind, Builder builder) {
  // A second registration replaces the builder but leaves assets already built.
  TheLibrary().builders[std::move(kind)] = std::move(builder);
}

bool AssetLibrary::HasKind(std::string_view kind) {
  return TheLibrary().builders.find(kind) != TheLibrary().builders.end();
}

std::shared_ptr<Asset> AssetLibrary::Get(std::string_view kind, const std::string& name,
                                         std::string* error) {
  Library& lib = TheLibrary();
  auto b = lib.builders.find(kind);
  if (b == lib.builders.end()) {
    if (error) *error = "there is no asset kind \"" + std::string(kind) + "\"";
    return nullptr;
  }
  auto key = std::make_pair(std::string(kind), name);
  auto it = lib.built.find(key);
  if (it != lib.built.end()) return it->second;
  std::string why;
  std::shared_ptr<Asset> asset = b->second(name, &why);
  // A failure is not stored: the next Get runs the builder again.
  if (!asset) {
    if (error)
      *error = "no " + std::string(kind) + " called \"" + name + "\"" +
               (why.empty() ? std::string() : ": " + why);
    return nullptr;
  }
  lib.built.emplace(std::move(key), asset);
  return asset;
}

}  // namespace platform
