#pragma once

// Helpers for the tests that open a window: whether there is a display, and reading back the
// pictures the window wrote.

#include <stb/stb_image.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

// Many test programs share one display, and their windows coming and going move the focus
// and the pointer across each other. While a test runs, only the events it pushes itself reach
// the game (and the display's own size changes): install KeepTestEvents with
// SDL_SetEventFilter and push through PushTestEvent.
inline bool& PushingTestEvent() {
  static bool pushing = false;
  return pushing;
}

inline int KeepTestEvents(void*, SDL_Event* e) {
  if (PushingTestEvent()) return 1;
  if (e->type == SDL_WINDOWEVENT)
    return e->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
           e->window.event == SDL_WINDOWEVENT_RESIZED;
  switch (e->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      return 0;
    default:
      return 1;
  }
}

// SDL_PushEvent's result, for the event let through the filter.
inline int PushTestEvent(SDL_Event e) {
  PushingTestEvent() = true;
  const int pushed = SDL_PushEvent(&e);
  PushingTestEvent() = false;
  return pushed;
}

// Mesa keeps memory from its driver to the end of the process (set-up, and state it compiles
// on the fly while drawing) and unloads the driver before the leak check can name it: what is
// allocated while a window is open is not counted.
class DriverAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() {
    __lsan_disable();
  }
  ~DriverAllocations() {
    __lsan_enable();
  }
#else
  DriverAllocations() = default;
#endif
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

inline bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// Mesa and SDL hold on to memory until the process ends, and SDL asks the session bus about
// the screen saver: keep the bus out of it.
inline void PrepareWindowEnvironment() {
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// Tests run side by side in separate processes: each picture gets a name of its own.
inline std::string TempPng(const std::string& name) {
  static int count = 0;
  const std::string file =
      name + "-" + std::to_string(getpid()) + "-" + std::to_string(++count) + ".png";
  return (std::filesystem::path(::testing::TempDir()) / file).string();
}

struct Rgb {
  float r = 0, g = 0, b = 0;
  float Sum() const { return r + g + b; }
};

// A picture read back from a PNG file, rows from the top.
struct Frame {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  Rgb At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
  }
};

inline Frame LoadPng(const std::string& path) {
  Frame f;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &f.width, &f.height, &channels, 4);
  if (!data) {
    ADD_FAILURE() << "cannot read " << path << ": " << stbi_failure_reason();
    return {};
  }
  f.rgba.assign(data, data + static_cast<size_t>(f.width) * static_cast<size_t>(f.height) * 4);
  stbi_image_free(data);
  std::filesystem::remove(path);
  return f;
}

}  // namespace platform
