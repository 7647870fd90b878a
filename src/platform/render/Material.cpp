/*
 * Turns a name into a colour by searching two fixed tables, one of surfaces and one of plain
 * colours. Material::Named asks AssetLibrary, where kRegistered has entered BuildMaterial as the
 * builder for this kind; BuildMaterial calls Resolve and wraps the colour it finds in a Material,
 * or lists the accepted names in the error. The same tables feed KnownSurfaces and KnownColours,
 * so a new row is at once accepted, listed and named in the error.
 */
#include "platform/render/Material.h"

#include <string_view>

namespace platform {
namespace {

struct Swatch {
  const char* name;
  Color color;
};

constexpr Swatch kSurfaces[] = {
    {"day sky", {0.53f, 0.74f, 0.93f, 1}},  {"rain sky", {0.42f, 0.45f, 0.50f, 1}},
    {"dusk sky", {0.86f, 0.55f, 0.38f, 1}}, {"night sky", {0.04f, 0.06f, 0.14f, 1}},
    {"grass", {0.31f, 0.52f, 0.20f, 1}},    {"dry grass", {0.66f, 0.60f, 0.34f, 1}},
    {"dirt", {0.43f, 0.32f, 0.21f, 1}},     {"mud", {0.30f, 0.22f, 0.15f, 1}},
    {"sand", {0.84f, 0.76f, 0.54f, 1}},     {"rock", {0.48f, 0.47f, 0.45f, 1}},
    {"snow", {0.94f, 0.95f, 0.97f, 1}},     {"water", {0.18f, 0.36f, 0.50f, 0.8f}},
    {"leaves", {0.20f, 0.42f, 0.14f, 1}},   {"bark", {0.33f, 0.24f, 0.16f, 1}},
    {"wood", {0.58f, 0.43f, 0.27f, 1}},     {"fur", {0.45f, 0.33f, 0.22f, 1}},
    {"skin", {0.85f, 0.67f, 0.55f, 1}},     {"scales", {0.30f, 0.44f, 0.24f, 1}},
    {"horn", {0.84f, 0.79f, 0.68f, 1}},     {"blood", {0.50f, 0.03f, 0.03f, 1}},
    {"metal", {0.62f, 0.63f, 0.66f, 1}},    {"gun metal", {0.22f, 0.23f, 0.25f, 1}},
    {"cloth", {0.40f, 0.41f, 0.34f, 1}},    {"camouflage", {0.36f, 0.40f, 0.25f, 1}},
    {"concrete", {0.62f, 0.61f, 0.58f, 1}}, {"glass", {0.75f, 0.85f, 0.90f, 0.3f}},
    {"rubber", {0.10f, 0.10f, 0.11f, 1}},
};

constexpr Swatch kColours[] = {
    {"white", {0.95f, 0.95f, 0.95f, 1}},  {"black", {0.05f, 0.05f, 0.05f, 1}},
    {"grey", {0.50f, 0.50f, 0.50f, 1}},   {"dark grey", {0.25f, 0.25f, 0.25f, 1}},
    {"brown", {0.45f, 0.30f, 0.17f, 1}},  {"dark brown", {0.26f, 0.17f, 0.10f, 1}},
    {"tan", {0.76f, 0.62f, 0.43f, 1}},    {"red", {0.75f, 0.12f, 0.10f, 1}},
    {"orange", {0.90f, 0.50f, 0.12f, 1}}, {"yellow", {0.92f, 0.82f, 0.20f, 1}},
    {"green", {0.25f, 0.60f, 0.22f, 1}},  {"dark green", {0.12f, 0.30f, 0.12f, 1}},
    {"olive", {0.42f, 0.42f, 0.20f, 1}},  {"blue", {0.18f, 0.35f, 0.75f, 1}},
};

// Matches the whole name exactly, case included. The result points into a constexpr table, so it
// stays valid for the life of the program.
template <size_t N>
const Swatch* Find(const Swatch (&table)[N], std::string_view name) {
  for (const Swatch& s : table)
    if (name == s.name) return &s;
  return nullptr;
}

// Whole names are tried before any split, so "day sky" is found as one surface. After that each
// space in turn is the split point: "rain sky red" fails at "rain", then matches "rain sky" with
// "red".
const Swatch* Resolve(std::string_view name) {
  if (const Swatch* s = Find(kSurfaces, name)) return s;
  if (const Swatch* s = Find(kColours, name)) return s;
  // "<surface> <colour>": the colour may have two words ("cloth dark green").
  for (size_t space = name.find(' '); space != std::string_view::npos;
       space = name.find(' ', space + 1)) {
    if (!Find(kSurfaces, name.substr(0, space))) continue;
    // The surface only has to exist; the colour's values are returned whole, alpha included.
    // "glass red" is therefore red with alpha 1, not the 0.3 of glass.
    if (const Swatch* c = Find(kColours, name.substr(space + 1))) return c;
  }
  return nullptr;
}

std::shared_ptr<Asset> BuildMaterial(const std::string& name, std::string* error) {
  if (const Swatch* s = Resolve(name)) return std::make_shared<Material>(name, s->color);
  if (error)
    *error = "a material is a surface (" + NameList(kSurfaces) + "), a colour (" +
             NameList(kColours) + ") or a surface and a colour (\"fur brown\")";
  return nullptr;
}

// The lambda runs while the program's static objects are initialised, which enters the builder
// without an explicit call.
[[maybe_unused]] const bool kRegistered = [] {
  AssetLibrary::RegisterKind(Material::kAssetKind, &BuildMaterial);
  return true;
}();

template <size_t N>
std::vector<std::string> Names(const Swatch (&table)[N]) {
  std::vector<std::string> out;
  out.reserve(N);
  for (const Swatch& s : table) out.emplace_back(s.name);
  return out;
}

}  // namespace

std::shared_ptr<Material> Material::Named(const std::string& name, std::string* error) {
  return AssetLibrary::Get<Material>(name, error);
}

std::vector<std::string> Material::KnownSurfaces() {
  return Names(kSurfaces);
}

std::vector<std::string> Material::KnownColours() {
  return Names(kColours);
}

}  // namespace platform
