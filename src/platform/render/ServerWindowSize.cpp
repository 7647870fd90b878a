/*
 * Reads a window's size from the X server through SDL's native handles, writing the outputs only
 * on success.
 */
#include "platform/render/ServerWindowSize.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {

bool ServerWindowSize(SDL_Window* window, int* width, int* height) {
#if defined(SNIPER_WITH_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version, so it must be filled in first.
  SDL_VERSION(&info.version);
  // The x11 handles used below are valid only when SDL runs on X11.
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border,
                    &depth))
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

}  // namespace platform
