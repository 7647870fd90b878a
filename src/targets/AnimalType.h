#pragma once

#include <string_view>

#include "platform/core/Reflection.h"

// How a target dies: a death clip, or a ragdoll that physics takes over.
enum class AnimalType { Animation = 0, RagDoll = 1 };

SNIPER_ENUM(AnimalType, {"Animation", 0}, {"RagDoll", 1})

// The scenes mark zones and species by object names; these are the rules they follow.
namespace animal_names {

// "Head", "head" or "Neck" in a zone's name makes it a head zone, whatever the editor set.
bool IsHeadZone(std::string_view zoneName);
// Pterosaurs can only be reached in flight, so any of their zones is worth a head shot.
bool IsPterosaur(std::string_view rootName);
// Species whose "Headcollider" zone must ride on the animated "head" bone.
bool HasAnimatedHeadBone(std::string_view rootName);

inline constexpr std::string_view kHeadColliderName = "Headcollider";
inline constexpr std::string_view kHeadBoneName = "head";

}  // namespace animal_names
