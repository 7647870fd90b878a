#include "platform/render/RenderQuality.h"

namespace platform {
namespace {

RenderQuality& TheQuality() {
  static RenderQuality q;
  return q;
}

}  // namespace

bool ParseRenderQuality(std::string_view text, RenderQuality* out) {
  if (text == "low") {
    *out = RenderQuality::Low();
  } else if (text == "high") {
    *out = RenderQuality::High();
  } else {
    return false;
  }
  return true;
}

const RenderQuality& CurrentRenderQuality() {
  return TheQuality();
}

void SetRenderQuality(const RenderQuality& quality) {
  TheQuality() = quality;
}

}  // namespace platform
