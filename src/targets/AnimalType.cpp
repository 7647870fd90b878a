/*
 * Answers naming questions by case-sensitive search: a listed part counts wherever it stands in
 * the name, so "LeftNeck" is a head zone and "HEAD" is not. A name without a match, such as an
 * empty one, gives false.
 */
#include "targets/AnimalType.h"

#include <initializer_list>

namespace animal_names {

namespace {

bool ContainsAny(std::string_view name, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts)
    if (name.find(part) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool IsHeadZone(std::string_view zoneName) {
  return ContainsAny(zoneName, {"Head", "head", "Neck"});
}

bool IsPterosaur(std::string_view rootName) {
  return rootName.find("PteroAnims") != std::string_view::npos;
}

bool HasAnimatedHeadBone(std::string_view rootName) {
  return ContainsAny(rootName, {"Deinonychus", "Allozaur", "Dime", "Comp", "Anky", "Ovi", "Steg"});
}

}  // namespace animal_names
