/*
 * Maps each mixer command kind to a fixed lower-case name, returned as a string literal that the
 * caller need not free.
 */
#include "platform/audio/AudioBackend.h"

namespace platform {

const char* AudioCommandName(AudioCommandKind kind) {
  switch (kind) {
    case AudioCommandKind::kPlay:
      return "play";
    case AudioCommandKind::kPause:
      return "pause";
    case AudioCommandKind::kResume:
      return "resume";
    case AudioCommandKind::kStop:
      return "stop";
    case AudioCommandKind::kOneShot:
      return "one-shot";
    case AudioCommandKind::kVolume:
      return "volume";
    case AudioCommandKind::kPitch:
      return "pitch";
    case AudioCommandKind::kListenerPause:
      return "listener pause";
    case AudioCommandKind::kListenerResume:
      return "listener resume";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

}  // namespace platform
