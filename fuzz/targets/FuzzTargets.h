#pragma once

// The readers of files the game takes from outside, each as one function of raw bytes: the
// fuzzers call them over and over, and the test suite replays the kept corpora through them.
// Each returns 0 for an input that loaded or was refused cleanly, and stops the program for
// anything else (a crash, an escaped exception, a refusal without its file and place).

#include <cstddef>
#include <cstdint>

namespace fuzz {

/// A scene file's text (or, after a first byte 'P', a prefab file's text), read and built.
int SceneReader(const uint8_t* data, size_t size);
/// An input script's text.
int InputScriptReader(const uint8_t* data, size_t size);
/// A store file (and, after the first "-wal-" marker, its write-ahead log), opened, read and
/// written.
int PrefsStoreOpen(const uint8_t* data, size_t size);

}  // namespace fuzz
