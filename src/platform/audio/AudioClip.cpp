/*
 * Holds the fixed table of sounds and their lengths and offers it through the asset library: a
 * static initialiser registers BuildClip for the clip kind, and Named asks the library by name.
 * KnownNames reads the table directly, in table order.
 */
#include "platform/audio/AudioClip.h"

#include <iterator>

namespace platform {
namespace {

// ClipSynth sizes its buffers by these lengths and looks up its recipes by these names, so a new
// row needs a recipe there.
struct ClipEntry {
  const char* name;
  float length;
};

// Every sound the game uses, with the length its synthesised version has.
constexpr ClipEntry kClips[] = {
    {"gunshot", 1.2f},
    {"bolt", 0.6f},
    {"reload", 1.8f},
    {"scope", 0.35f},
    {"radio click", 0.15f},
    {"radio chatter 1", 2.4f},
    {"radio chatter 2", 3.1f},
    {"radio chatter 3", 2.7f},
    {"radio chatter 4", 3.6f},
    {"thunder 1", 4.5f},
    {"thunder 2", 6.0f},
    {"thunder 3", 5.2f},
    {"rain loop", 8.0f},
    {"deer cry", 1.4f},
    {"boar cry", 1.1f},
    {"bear roar", 2.2f},
    {"dino roar", 3.0f},
    {"strike body", 0.4f},
    {"strike ground", 0.5f},
    {"strike metal", 0.7f},
    {"button tap", 0.08f},
    {"whoosh", 0.45f},
    {"coin tick", 0.12f},
    {"victory", 3.5f},
    {"pain", 0.8f},
    {"player die", 2.0f},
    {"player hit", 0.5f},
    {"missed shot", 1.0f},
};

std::shared_ptr<Asset> BuildClip(const std::string& name, std::string* error) {
  for (const ClipEntry& c : kClips)
    if (name == c.name) return std::make_shared<AudioClip>(name, c.length);
  if (error) *error = "the game has no such sound (it has: " + NameList(kClips) + ")";
  return nullptr;
}

// The constant exists for the side effect of its initialiser; another file's static initialiser
// may run before it and find the kind unregistered.
[[maybe_unused]] const bool kRegistered = [] {
  AssetLibrary::RegisterKind(AudioClip::kAssetKind, &BuildClip);
  return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Named(const std::string& name, std::string* error) {
  return AssetLibrary::Get<AudioClip>(name, error);
}

std::vector<std::string> AudioClip::KnownNames() {
  std::vector<std::string> out;
  out.reserve(std::size(kClips));
  for (const ClipEntry& c : kClips) out.emplace_back(c.name);
  return out;
}

}  // namespace platform
