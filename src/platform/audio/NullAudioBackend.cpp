/*
 * Turns audio commands into plain records of text and numbers. Submit copies the names out of the
 * source and clip it is handed, so entries hold no pointers to them; the queries then filter those
 * records and return copies in submission order.
 */
#include "platform/audio/NullAudioBackend.h"

#include <cstdio>

#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

namespace platform {

void NullAudioBackend::Submit(const AudioCommand& command) {
  // Raised before the recording check, and Clear leaves it alone.
  ++submitted_;
  if (!recording_) return;
  Entry e;
  e.kind = command.kind;
  e.source = command.source ? command.source->object().Path() : std::string();
  e.clip = command.clip ? command.clip->name() : std::string();
  e.volume = command.volume;
  e.pitch = command.pitch;
  e.loop = command.loop;
  e.scaledTime = command.scaledTime;
  e.realTime = command.realTime;
  entries_.push_back(std::move(e));
}

std::vector<NullAudioBackend::Entry> NullAudioBackend::EntriesOf(AudioCommandKind kind) const {
  std::vector<Entry> out;
  for (const Entry& e : entries_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

std::vector<std::string> NullAudioBackend::Played() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    if (e.kind == AudioCommandKind::kPlay || e.kind == AudioCommandKind::kOneShot)
      out.push_back(e.clip);
  return out;
}

std::string NullAudioBackend::Entry::ToString() const {
  std::string out = AudioCommandName(kind);
  if (!clip.empty()) out += " " + clip;
  if (!source.empty()) out += " from " + source;
  char tail[96];
  // A time of 1.25 prints as 1.250 and a volume of 0.5 as 0.5; snprintf cuts the tail at 95
  // characters instead of overrunning it.
  std::snprintf(tail, sizeof tail, " at %.3f s (volume %g, pitch %g%s)", scaledTime,
                static_cast<double>(volume), static_cast<double>(pitch), loop ? ", looping" : "");
  return out + tail;
}

}  // namespace platform
