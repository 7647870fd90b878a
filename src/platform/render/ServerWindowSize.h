#pragma once

// For the window's own use: X11's headers stay out of everything else.
struct SDL_Window;

namespace platform {

/// The size in pixels the display server has really given `window`, asked of the server (X11);
/// false where it cannot be asked. SDL takes a full-screen switch as done when it requests it,
/// so without a window manager to carry it out SDL's own figures are the size asked for.
bool ServerWindowSize(SDL_Window* window, int* width, int* height);

}  // namespace platform
