/*
 * Runs the game's SDL window as part of the engine's frame: SDL events become Input calls, and the
 * scene and the overlay are drawn through one GL context. A frame goes through PollInput, Draw and
 * EndFrame in that order. Draw picks the target size and takes a queued capture; EndFrame relies
 * on both, then swaps. The state sits in Window::Impl, whose sizes RefreshSize keeps in step with
 * Input and the Gui. Positions given to Input count from the bottom left, so SDL's downward y is
 * flipped on the way.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Draw2D.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GlScreenshot.h"
#include "platform/render/ServerWindowSize.h"
#include "platform/ui/Gui.h"

namespace platform {
namespace {

struct KeyEntry {
  SDL_Scancode scancode;
  Key key;
};

// Keys by where they sit on the keyboard, so WASD stays WASD on any layout.
constexpr KeyEntry kKeys[] = {
    {SDL_SCANCODE_SPACE, Key::kSpace},
    {SDL_SCANCODE_RETURN, Key::kReturn},
    {SDL_SCANCODE_KP_ENTER, Key::kReturn},
    {SDL_SCANCODE_ESCAPE, Key::kEscape},
    {SDL_SCANCODE_TAB, Key::kTab},
    {SDL_SCANCODE_BACKSPACE, Key::kBackspace},
    {SDL_SCANCODE_LSHIFT, Key::kLeftShift},
    {SDL_SCANCODE_RSHIFT, Key::kRightShift},
    {SDL_SCANCODE_LCTRL, Key::kLeftControl},
    {SDL_SCANCODE_RCTRL, Key::kRightControl},
    {SDL_SCANCODE_LALT, Key::kLeftAlt},
    {SDL_SCANCODE_RALT, Key::kRightAlt},
    {SDL_SCANCODE_UP, Key::kUpArrow},
    {SDL_SCANCODE_DOWN, Key::kDownArrow},
    {SDL_SCANCODE_LEFT, Key::kLeftArrow},
    {SDL_SCANCODE_RIGHT, Key::kRightArrow},
    {SDL_SCANCODE_F1, Key::kF1},
    {SDL_SCANCODE_F2, Key::kF2},
    {SDL_SCANCODE_F3, Key::kF3},
    {SDL_SCANCODE_F4, Key::kF4},
    {SDL_SCANCODE_F5, Key::kF5},
    {SDL_SCANCODE_F6, Key::kF6},
    {SDL_SCANCODE_F7, Key::kF7},
    {SDL_SCANCODE_F8, Key::kF8},
    {SDL_SCANCODE_F9, Key::kF9},
    {SDL_SCANCODE_F10, Key::kF10},
    {SDL_SCANCODE_F11, Key::kF11},
    {SDL_SCANCODE_F12, Key::kF12},
};

// Letters and the digits 1 to 9 are mapped by their distance from the first one, so the Key values
// must run in the same unbroken order as SDL's: SDL_SCANCODE_C is two past A and becomes kA + 2.
// Other keys are looked up in kKeys, and a key found nowhere gives nullopt, which Handle drops.
std::optional<Key> KeyOf(const SDL_Keysym& k) {
  const SDL_Scancode sc = k.scancode;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::kA) + (sc - SDL_SCANCODE_A));
  // SDL runs 1..9 then 0.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::kDigit1) + (sc - SDL_SCANCODE_1));
  if (sc == SDL_SCANCODE_0) return Key::kDigit0;
  for (const KeyEntry& e : kKeys)
    if (e.scancode == sc) return e.key;
  // Events made up without a scancode still name their key.
  const SDL_Keycode sym = k.sym;
  if (sc == SDL_SCANCODE_UNKNOWN && sym != SDLK_UNKNOWN) {
    const SDL_Scancode fromSym = SDL_GetScancodeFromKey(sym);
    if (fromSym != SDL_SCANCODE_UNKNOWN) {
      // The second call goes no deeper: the copy has a known scancode, so this branch is closed to
      // it.
      SDL_Keysym again = k;
      again.scancode = fromSym;
      return KeyOf(again);
    }
  }
  return std::nullopt;
}

// Extra buttons, such as those on the side of a mouse, give nullopt and Handle ignores them.
std::optional<MouseButton> ButtonOf(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT:
      return MouseButton::kLeft;
    case SDL_BUTTON_RIGHT:
      return MouseButton::kRight;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::kMiddle;
    default:
      return std::nullopt;
  }
}

struct PendingCapture {
  std::string path;
  int multiplier = 1;
};

}  // namespace

struct Window::Impl {
  Engine* engine = nullptr;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Set once SDL's video part has started, so the destructor stops it only if Open got that far.
  bool videoStarted = false;
  std::unique_ptr<GlRenderer> renderer;
  RenderSystem renderSystem;
  std::unique_ptr<GlScreenshotService> screenshots;
  // The service the engine had before this window; the window's destructor puts it back.
  ScreenshotService* previousScreenshots = nullptr;
  // Sizes start at 1 and RefreshSize keeps them at least 1, as EndFrame divides by the width.
  int width = 1, height = 1;
  int drawableWidth = 1, drawableHeight = 1;
  bool fullscreen = false;
  bool focused = true;
  int focusLosses = 0;
  std::function<void(bool)> focusCallback;
  // True between a left press that began a touch and the end of that touch. It guards TouchMove
  // and TouchEnd against a touch that was never begun or is already gone.
  bool mouseTouching = false;
  bool captured = false;
  // Where captured movement has taken the pointer, in screen points.
  float capturedX = 0, capturedY = 0;
  // SDL's finger ids mapped to the small numbers Input gets; an entry lives only while its finger
  // is down.
  std::map<SDL_FingerID, int> fingers;
  std::deque<PendingCapture> captures;
  // The capture being drawn this frame, if any.
  std::optional<PendingCapture> current;
  // Pixel size of the frame being drawn: the window's drawable size, or a multiple of it for an
  // enlarged capture.
  int targetWidth = 1, targetHeight = 1;
  // Set by Draw and cleared by EndFrame, so EndFrame does nothing without a drawn frame.
  bool drew = false;
  // Keeps the full-screen failure to one log line, however often the switch is tried.
  bool toldFullscreen = false;

  ~Impl();
  void RefreshSize();
  void Handle(const SDL_Event& e);
  int FingerId(SDL_FingerID id, bool add);
  // Turns SDL's y, counted down from the top, into one counted up from the bottom: in a window 720
  // high, 700 becomes 20.
  float FlipY(float y) const { return static_cast<float>(height) - y; }
  void SetFullscreen(bool on);
};

// The flag holds what was last asked for, even when SDL refuses, so the next F11 asks for the
// opposite. The size is read again at once, so Input and the Gui need not wait for a resize event.
void Window::Impl::SetFullscreen(bool on) {
  fullscreen = on;
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0 &&
      !toldFullscreen) {
    toldFullscreen = true;
    Log::Line(std::string("Window: cannot switch full screen (") + SDL_GetError() + ")");
  }
  RefreshSize();
}

// Takes things down in the reverse order of Open: the renderer needs the context to free its GL
// objects, and the context belongs to the window. The checks let this also clean up after an Open
// that stopped halfway.
Window::Impl::~Impl() {
  renderer.reset();
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Every early return destroys impl, whose destructor undoes the steps done so far. The engine is
// given the system and the screenshot service only after the last step that can fail, so a failed
// Open leaves neither registered.
std::unique_ptr<Window> Window::Open(Engine& engine, const WindowOptions& options,
                                     std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "Window: " + why;
    return nullptr;
  };
  auto impl = std::make_unique<Impl>();
  impl->engine = &engine;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display (") + SDL_GetError() + ")");
  impl->videoStarted = true;
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, options.width), std::max(1, options.height), flags);
  if (!impl->window) return fail(std::string("cannot open a window (") + SDL_GetError() + ")");
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context)
    return fail(std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")");
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // A refusal is logged only when vsync was asked for.
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
    Log::Line(std::string("Window: vsync is not available (") + SDL_GetError() + ")");
  std::string why;
  // Comes after the context is made current, since GL calls act on the current context.
  impl->renderer = GlRenderer::Create(&why);
  if (!impl->renderer) return fail(why);
  impl->fullscreen = options.fullscreen;
  impl->RefreshSize();

  std::unique_ptr<Window> w(new Window(std::move(impl)));
  Impl& g = *w->impl_;
  g.screenshots = std::make_unique<GlScreenshotService>(*w);
  // Has to be read before SetScreenshots replaces it.
  g.previousScreenshots = engine.screenshots();
  engine.SetScreenshots(g.screenshots.get());
  engine.AddSystem(w.get());
  Log::Line("Window: " + std::to_string(g.width) + "x" + std::to_string(g.height) + " (" +
            std::to_string(g.drawableWidth) + "x" + std::to_string(g.drawableHeight) +
            " pixels), " + g.renderer->Describe());
  return w;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Unhooks the window from the engine before its parts go. The earlier screenshot service returns
// only if this window's is still the one in use, so one set later stays. The context is made
// current last because impl_, and the renderer with it, is destroyed right after this body.
Window::~Window() {
  Engine& engine = *impl_->engine;
  engine.RemoveSystem(this);
  if (engine.screenshots() == impl_->screenshots.get())
    engine.SetScreenshots(impl_->previousScreenshots);
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

// Reads the window's size in points and pixels and passes on a changed one. Input and the Gui are
// compared first, so their setters run only on a real change.
void Window::Impl::RefreshSize() {
  SDL_GetWindowSize(window, &width, &height);
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  // The server's figure wins: after a full-screen switch no window manager carried out, SDL's
  // is the size it asked for, and a frame drawn at it shows only its lower-left part.
  int serverWidth = 0, serverHeight = 0;
  if (ServerWindowSize(window, &serverWidth, &serverHeight) &&
      (serverWidth != drawableWidth || serverHeight != drawableHeight)) {
    // X11 windows measure points and pixels alike.
    width = drawableWidth = serverWidth;
    height = drawableHeight = serverHeight;
  }
  width = std::max(1, width);
  height = std::max(1, height);
  drawableWidth = std::max(1, drawableWidth);
  drawableHeight = std::max(1, drawableHeight);
  if (Input* input = engine->input())
    if (input->screenWidth() != width || input->screenHeight() != height)
      input->SetScreenSize(width, height);
  Gui& gui = Gui::Of(*engine);
  if (gui.screenWidth() != static_cast<float>(width) ||
      gui.screenHeight() != static_cast<float>(height))
    gui.SetScreenSize(static_cast<float>(width), static_cast<float>(height));
}

// Gives the small number for an SDL finger. With `add` false an unknown finger gives -1, which
// happens when focus loss has cleared the map while the finger was still down.
int Window::Impl::FingerId(SDL_FingerID id, bool add) {
  auto it = fingers.find(id);
  if (it != fingers.end()) return it->second;
  if (!add) return -1;
  // The lowest number no finger down now has, as phones number them.
  int next = 0;
  // With 0 and 2 in use, 0 is found taken, then 1 is free. The break leaves before the loop's own
  // ++next, which would otherwise turn that 1 into 2.
  for (bool taken = true; taken; ++next) {
    taken = false;
    for (const auto& [sdl, ours] : fingers) taken = taken || ours == next;
    if (!taken) break;
  }
  fingers[id] = next;
  return next;
}

void Window::Impl::Handle(const SDL_Event& e) {
  Input* input = engine->input();
  switch (e.type) {
    case SDL_QUIT:
      engine->Quit();
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          RefreshSize();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A repeated loss must not raise the count or call the callback twice.
          if (!focused) break;
          focused = false;
          ++focusLosses;
          // Our own touch state is cleared together with Input's, so a late move or lift of a
          // dropped touch is ignored. The callback comes last and finds the input already
          // released.
          mouseTouching = false;
          fingers.clear();
          if (input) input->ReleaseAll();
          if (focusCallback) focusCallback(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (focused) break;
          focused = true;
          if (focusCallback) focusCallback(true);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          engine->Quit();
          break;
        default:
          break;
      }
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Key repeats are dropped; otherwise holding F11 would flip full screen back and forth.
      if (e.key.repeat) return;
      const std::optional<Key> key = KeyOf(e.key.keysym);
      if (!key) return;
      const bool down = e.type == SDL_KEYDOWN;
      if (down && *key == Key::kF11) SetFullscreen(!fullscreen);
      if (input) down ? input->PressKey(*key) : input->ReleaseKey(*key);
      return;
    }
    case SDL_MOUSEMOTION: {
      // SDL also makes mouse events out of touches. The finger events below handle those, so
      // counting both would report one touch twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !input) return;
      if (captured) {
        // Captured movement is summed without a limit at the window's edge. SDL's yrel grows
        // downward, so it is subtracted: from 300, a yrel of -5 gives 305.
        capturedX += static_cast<float>(e.motion.xrel);
        capturedY -= static_cast<float>(e.motion.yrel);
        input->MoveMouse(capturedX, capturedY);
        return;
      }
      const float x = static_cast<float>(e.motion.x), y = FlipY(static_cast<float>(e.motion.y));
      input->MoveMouse(x, y);
      if (mouseTouching) input->TouchMove(kMouseFingerId, x, y);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || !input) return;
      const std::optional<MouseButton> b = ButtonOf(e.button.button);
      if (!b) return;
      // The event's own position is left out here, so the pointer stays where the summed movement
      // has put it.
      if (captured) {
        e.type == SDL_MOUSEBUTTONDOWN ? input->PressMouseButton(*b) : input->ReleaseMouseButton(*b);
        return;
      }
      const float x = static_cast<float>(e.button.x), y = FlipY(static_cast<float>(e.button.y));
      // The pointer moves first, so the press or release happens at the event's position.
      input->MoveMouse(x, y);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        input->PressMouseButton(*b);
        if (*b == MouseButton::kLeft) {
          mouseTouching = true;
          input->TouchBegin(kMouseFingerId, x, y);
        }
      } else {
        input->ReleaseMouseButton(*b);
        // A press made while captured began no touch, and a touch may have been cancelled since,
        // so only a live one is ended.
        if (*b == MouseButton::kLeft && mouseTouching) {
          mouseTouching = false;
          input->TouchEnd(kMouseFingerId, x, y);
        }
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || !input) return;
      const float steps = static_cast<float>(e.wheel.y);
      // A flipped wheel reports the opposite sign, which is turned back here: -1 becomes 1.
      input->ScrollMouse(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (!input) return;
      // SDL gives finger positions as 0 to 1 from the top left. In a 1280x720 window (0.25, 0.25)
      // becomes (320, 540).
      const float x = e.tfinger.x * static_cast<float>(width);
      const float y = (1 - e.tfinger.y) * static_cast<float>(height);
      if (e.type == SDL_FINGERDOWN) {
        input->TouchBegin(FingerId(e.tfinger.fingerId, true), x, y);
      } else {
        const int id = FingerId(e.tfinger.fingerId, false);
        if (id < 0) return;
        if (e.type == SDL_FINGERMOTION) {
          input->TouchMove(id, x, y);
        } else {
          input->TouchEnd(id, x, y);
          // Frees the number, so the next finger down can take it.
          fingers.erase(e.tfinger.fingerId);
        }
      }
      return;
    }
    default:
      return;
  }
}

// The size is read every frame, not just on resize events, and before the events, whose positions
// are worked out from it.
void Window::PollInput(Engine&) {
  Impl& g = *impl_;
  g.RefreshSize();
  SDL_Event e;
  while (SDL_PollEvent(&e)) g.Handle(e);
}

// Takes at most one capture per frame. A multiplier above 1 draws offscreen: 1280x720 pixels at 2
// gives 2560x1440. If the renderer refuses that size, the capture is dropped and the frame is
// drawn at the window's size.
void Window::Draw(Engine& engine) {
  Impl& g = *impl_;
  SDL_GL_MakeCurrent(g.window, g.context);
  g.targetWidth = g.drawableWidth;
  g.targetHeight = g.drawableHeight;
  g.current.reset();
  if (!g.captures.empty()) {
    g.current = g.captures.front();
    g.captures.pop_front();
    if (g.current->multiplier > 1) {
      const int w = g.drawableWidth * g.current->multiplier;
      const int h = g.drawableHeight * g.current->multiplier;
      if (g.renderer->BeginOffscreen(w, h)) {
        g.targetWidth = w;
        g.targetHeight = h;
      } else {
        Log::Line("Screenshots: " + g.current->path + ": " + std::to_string(w) + "x" +
                  std::to_string(h) + " pixels is more than the GL can draw, nothing written");
        g.current.reset();
      }
    }
  }
  g.renderSystem.DrawCameras(engine.scene(), g.targetWidth, g.targetHeight, *g.renderer);
  g.drew = true;
}

void Window::EndFrame(Engine& engine) {
  Impl& g = *impl_;
  if (!g.drew) return;
  g.drew = false;
  // Target pixels per screen point, since the overlay is measured in points: 2560 pixels over a
  // width of 1280 gives 2.
  const float scale = static_cast<float>(g.targetWidth) / static_cast<float>(g.width);
  g.renderer->DrawOverlay(Draw2D::Of(engine).commands(), Gui::Of(engine).draws(), scale);
  if (g.current) {
    std::vector<uint8_t> pixels;
    // Holds the read-back reason from the start, because && skips WritePng when ReadPixels fails.
    std::string why = "the frame cannot be read back";
    const bool ok = g.renderer->ReadPixels(g.targetWidth, g.targetHeight, pixels) &&
                    WritePng(g.current->path, g.targetWidth, g.targetHeight, pixels, &why);
    Log::Line(ok ? "Screenshots: wrote " + g.current->path + " (" + std::to_string(g.targetWidth) +
                       "x" + std::to_string(g.targetHeight) + ")"
                 : "Screenshots: " + g.current->path + ": " + why + ", nothing written");
    g.current.reset();
  }
  // Offscreen drawing ends only after the read-back, which needs the enlarged picture. The swap
  // has to follow the read-back too, as the back buffer's content is undefined after it.
  if (g.renderer->offscreen()) g.renderer->EndOffscreen(g.drawableWidth, g.drawableHeight);
  SDL_GL_SwapWindow(g.window);
}

// Only queues the request. True does not mean that a file was written; EndFrame logs how that
// went.
bool Window::QueueCapture(const std::string& path, int multiplier) {
  impl_->captures.push_back({path, multiplier});
  return true;
}

int Window::width() const {
  return impl_->width;
}
int Window::height() const {
  return impl_->height;
}
int Window::drawableWidth() const {
  return impl_->drawableWidth;
}
int Window::drawableHeight() const {
  return impl_->drawableHeight;
}
bool Window::fullscreen() const {
  return impl_->fullscreen;
}

void Window::SetFullscreen(bool on) {
  if (on != impl_->fullscreen) impl_->SetFullscreen(on);
}

// A drag under way is cancelled on capture, because the captured branches of Handle would never
// move or end its touch.
void Window::SetPointerCaptured(bool captured) {
  if (captured == impl_->captured) return;
  impl_->captured = captured;
  if (captured && impl_->mouseTouching) {
    impl_->mouseTouching = false;
    if (Input* input = impl_->engine ? impl_->engine->input() : nullptr)
      input->TouchCancel(kMouseFingerId);
  }
  if (Input* input = impl_->engine ? impl_->engine->input() : nullptr) {
    // Summing starts from the current pointer position, so the first captured movement does not
    // jump.
    impl_->capturedX = input->mousePosition().x;
    impl_->capturedY = input->mousePosition().y;
  }
  SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

bool Window::pointerCaptured() const {
  return impl_->captured;
}

bool Window::focused() const {
  return impl_->focused;
}
int Window::focusLosses() const {
  return impl_->focusLosses;
}
// Replaces the earlier callback; an empty one turns the calls off.
void Window::SetFocusCallback(std::function<void(bool)> callback) {
  impl_->focusCallback = std::move(callback);
}
GlRenderer& Window::renderer() {
  return *impl_->renderer;
}
RenderSystem& Window::renderSystem() {
  return impl_->renderSystem;
}
ScreenshotService& Window::screenshots() {
  return *impl_->screenshots;
}
const ViewDrawList::Stats& Window::lastSceneStats() const {
  return impl_->renderSystem.lastStats();
}

}  // namespace platform
