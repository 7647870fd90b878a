/*
 * Builds animation clips from their asset names. A name containing a colon describes its own clip,
 * with a length and an optional wrap mode; any other name is looked up in a fixed table. A name
 * that yields no clip returns null, with the reason written to the error text if the caller passed
 * one. The builder is registered with the asset library during static initialization.
 */
#include "platform/anim/AnimationClip.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
namespace {

struct ClipEntry {
  const char* name;
  float length;
  WrapMode wrap;
};

// Every clip the game's models and animators play, with the length of its drawn motion.
constexpr ClipEntry kClips[] = {
    // The rifle model.
    {"Idle", 2.0f, WrapMode::kLoop},
    {"Shoot", 0.3f, WrapMode::kOnce},
    {"Reload", 2.2f, WrapMode::kOnce},
    {"Bolt", 1.0f, WrapMode::kOnce},
    // The scope view's animator.
    {"ScopeOpen", 0.25f, WrapMode::kOnce},
    {"ScopeClose", 0.25f, WrapMode::kOnce},
    // Deer, boar, bear and the other animals.
    {"walk", 1.0f, WrapMode::kLoop},
    {"run", 0.6f, WrapMode::kLoop},
    {"idle", 3.0f, WrapMode::kLoop},
    {"death", 1.5f, WrapMode::kOnce},
    {"hit", 0.5f, WrapMode::kOnce},
    {"eat", 2.5f, WrapMode::kLoop},
    // Dinosaurs.
    {"Walk", 1.4f, WrapMode::kLoop},
    {"Run", 0.8f, WrapMode::kLoop},
    {"Attack", 1.2f, WrapMode::kOnce},
    {"IdleAtk1", 2.0f, WrapMode::kLoop},
    {"Death", 2.0f, WrapMode::kOnce},
    {"Hit", 0.6f, WrapMode::kOnce},
    {"Jump", 1.1f, WrapMode::kOnce},
    {"Back", 1.5f, WrapMode::kLoop},
    {"RunJumpStart", 0.6f, WrapMode::kOnce},
    {"R_AttackMidAir", 1.0f, WrapMode::kOnce},
};

bool ParseWrap(std::string_view text, WrapMode* wrap) {
  // Matching is exact and in lower case; on failure `*wrap` keeps its old value.
  if (text == "loop") {
    *wrap = WrapMode::kLoop;
  } else if (text == "once") {
    *wrap = WrapMode::kOnce;
  } else if (text == "clamp") {
    *wrap = WrapMode::kClampForever;
  } else {
    return false;
  }
  return true;
}

// "<name>:<seconds>[:loop|once|clamp]", so content can bring clips of its own.
std::shared_ptr<Asset> BuildDescribed(const std::string& text, size_t colon, std::string* error) {
  // "Wave:1.5:loop" splits into the name "Wave", the length "1.5" and the wrap text "loop".
  const std::string name = text.substr(0, colon);
  std::string rest = text.substr(colon + 1);
  std::string wrapText;
  if (const size_t second = rest.find(':'); second != std::string::npos) {
    // The wrap text is copied out before `rest` is cut, since the cut discards it.
    wrapText = rest.substr(second + 1);
    rest.resize(second);
  }
  if (name.empty()) {
    if (error) *error = "the clip has no name before the ':'";
    return nullptr;
  }
  char* end = nullptr;
  const float seconds = std::strtof(rest.c_str(), &end);
  // The number must use up the whole text, so "2s" is refused. The finite test catches "inf" and
  // "nan", which strtof accepts, and the empty test is needed because an empty text also ends
  // where it starts.
  if (rest.empty() || end != rest.c_str() + rest.size() || !std::isfinite(seconds) ||
      seconds <= 0) {
    if (error) *error = "\"" + rest + "\" is not a length in seconds above 0";
    return nullptr;
  }
  WrapMode wrap = WrapMode::kOnce;
  // Leaving out the wrap mode, or ending on a bare second colon, gives a clip played once.
  if (!wrapText.empty() && !ParseWrap(wrapText, &wrap)) {
    if (error) *error = "\"" + wrapText + "\" is not a wrap mode (loop, once or clamp)";
    return nullptr;
  }
  return std::make_shared<AnimationClip>(name, seconds, wrap);
}

std::shared_ptr<Asset> BuildClip(const std::string& name, std::string* error) {
  // The colon is tested first, so "Idle:5" makes a 5 s clip played once and ignores the table's
  // looping "Idle".
  if (const size_t colon = name.find(':'); colon != std::string::npos)
    return BuildDescribed(name, colon, error);
  // Case matters here: "Idle" is a 2 s clip and "idle" a 3 s one.
  for (const ClipEntry& c : kClips)
    if (name == c.name) return std::make_shared<AnimationClip>(name, c.length, c.wrap);
  if (error)
    *error = "the game has no such clip (it has: " + NameList(kClips) +
             "; others are written <name>:<seconds>[:loop])";
  return nullptr;
}

// The constant exists for its initializer, whose side effect is the registration; nothing here
// reads its value, hence the attribute.
[[maybe_unused]] const bool kRegistered = [] {
  AssetLibrary::RegisterKind(AnimationClip::kAssetKind, &BuildClip);
  return true;
}();

}  // namespace
}  // namespace platform
