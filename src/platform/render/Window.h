#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace platform {

class GlRenderer;
class ScreenshotService;

struct WindowOptions {
  std::string title = "Sniper Ridge";
  /// Size in screen points; on high-DPI screens the drawing has more pixels.
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  /// Off by default so frame times can be measured; on caps the frame rate at the screen's.
  bool vsync = false;
};

/// The game's window: an SDL window with an OpenGL 3.3 core context, taking its turn in the
/// frame. Its input step pumps window events into the engine's Input (keys, mouse, wheel,
/// fingers; a left-button drag also counts as a finger, kMouseFingerId, so the aiming pad works
/// with a mouse); its drawing step draws the scene's cameras, and its end-of-frame step draws
/// the 2D layer and the GUI pass, takes screenshots and shows the frame. F11 switches full
/// screen. Closing the window asks the engine to quit.
///
/// Adds itself to the engine's systems and becomes engine.screenshots(); undoes both when
/// destroyed.
class Window final : public EngineSystem {
 public:
  /// The finger id of a drag with the left mouse button.
  static constexpr int kMouseFingerId = 1000;

  /// Opens the window; null, with the reason in `error`, when there is no display or no
  /// OpenGL 3.3.
  static std::unique_ptr<Window> Open(Engine& engine, const WindowOptions& options = {},
                                      std::string* error = nullptr);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void PollInput(Engine& engine) override;
  void Draw(Engine& engine) override;
  void EndFrame(Engine& engine) override;

  /// Size in screen points: what Input, the GUI pass and the 2D layer measure in.
  int width() const;
  int height() const;
  /// Size in pixels of the drawing.
  int drawableWidth() const;
  int drawableHeight() const;

  bool fullscreen() const;
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen() { SetFullscreen(!fullscreen()); }

  /// The window has the keyboard. Losing it lets go of every key, button and finger.
  bool focused() const;
  /// How many times focus was lost since the window opened.
  int focusLosses() const;
  /// Called with false when focus goes and true when it comes back.
  void SetFocusCallback(std::function<void(bool focused)> callback);

  /// While captured the system pointer is hidden and held in the window, its movement reaches
  /// Input as mouse movement without end, and the left button touches nothing on the screen.
  void SetPointerCaptured(bool captured);
  bool pointerCaptured() const;

  GlRenderer& renderer();
  RenderSystem& renderSystem();
  ScreenshotService& screenshots();
  /// Scene figures of the last frame drawn (instances, culled, triangles...).
  const ViewDrawList::Stats& lastSceneStats() const;

 private:
  friend class GlScreenshotService;
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  bool QueueCapture(const std::string& path, int multiplier);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
