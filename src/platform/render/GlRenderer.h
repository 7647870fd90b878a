#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Draw2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Gui.h"

namespace platform {

/// The OpenGL 3.3 core backend: draws gathered views (sky, instanced meshes lit by the sun and
/// point lights, fog, effects) and the 2D layer. Every call needs the window's GL context
/// current on this thread.
class GlRenderer final : public RenderBackend {
 public:
  /// Builds the shaders and buffers; null, with the reason in `error`, when the context cannot.
  static std::unique_ptr<GlRenderer> Create(std::string* error);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void BeginFrame(int width, int height) override;
  void ClearScreen(const Color& color) override;
  void DrawView(const ViewDrawList& view) override;
  /// Draws the 2D layer's commands, then the GUI pass's draws on top. Interface pixels times
  /// `scale` are pixels of the target.
  void DrawOverlay(const std::vector<Draw2D::Command>& commands, const std::vector<Gui::Draw>& gui,
                   float scale);

  /// Draws into an offscreen picture of width x height until EndOffscreen (screenshots larger
  /// than the window). False when the GL cannot make one that big.
  bool BeginOffscreen(int width, int height);
  bool offscreen() const;
  /// Copies the offscreen picture, scaled, onto the window and draws to the window again.
  void EndOffscreen(int windowWidth, int windowHeight);
  /// The pixels of what was drawn to the current target: rows from the top, four bytes each.
  bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba);
  /// Waits until the GL has drawn everything asked of it (for timings).
  void Finish();

  struct Stats {
    int drawCalls = 0;
    int64_t vertices = 0;
  };
  /// Since the last BeginFrame.
  const Stats& frameStats() const;
  /// The GL's version and renderer, for the log.
  std::string Describe() const;

 private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
