#pragma once

#include <memory>

#include "platform/render/Font.h"

namespace platform {

/// The game's own letters for when no font file can be read: plain block capitals and small
/// letters of printable ASCII (others show as '?'), drawn from stb's stroke font at
/// `pixelSize` and packed like a TrueType atlas, so text lays out and draws the same way.
/// The atlas's id is left for the caller.
std::unique_ptr<Font::Atlas> BakePlainLetters(int pixelSize);

}  // namespace platform
