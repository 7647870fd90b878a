#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

/// A mixer that plays nothing and writes down every command, for headless runs and tests.
/// The game's own silent runs write nothing down (SetRecording(false)), so that hours of play
/// without a sound card do not pile up a record nobody reads.
class NullAudioBackend final : public AudioBackend {
 public:
  struct Entry {
    AudioCommandKind kind;
    /// The source's object path ("/Player/Rifle"); empty for listener commands.
    std::string source;
    /// The clip's name; empty when none.
    std::string clip;
    float volume;
    float pitch;
    bool loop;
    double scaledTime;
    double realTime;

    /// "one-shot gunshot from /Player/Rifle at 1.25 s (volume 0.8, pitch 1)"
    std::string ToString() const;
  };

  void Submit(const AudioCommand& command) override;

  const std::vector<Entry>& entries() const { return entries_; }
  /// The entries of one kind, in order.
  std::vector<Entry> EntriesOf(AudioCommandKind kind) const;
  /// The clips started, by play or one-shot, in order: what was heard.
  std::vector<std::string> Played() const;
  void Clear() { entries_.clear(); }
  /// Whether commands are written down (they are unless switched off).
  void SetRecording(bool on) { recording_ = on; }
  /// Commands seen, written down or not.
  long long submitted() const { return submitted_; }

 private:
  std::vector<Entry> entries_;
  bool recording_ = true;
  long long submitted_ = 0;
};

}  // namespace platform
