#include "platform/desktop/runner/display_check.h"

#include <cstdlib>
#include <string_view>

namespace vel::runner {

bool displayAvailable(const char* videoDriver, const char* x11Display, const char* waylandDisplay) {
  auto set = [](const char* v) { return v && *v; };
  if (set(videoDriver)) {
    const std::string_view driver = videoDriver;
    if (driver == "offscreen" || driver == "dummy") return false;
  }
#if defined(__linux__)
  return set(x11Display) || set(waylandDisplay);
#else
  return true;
#endif
}

bool displayAvailable() {
  return displayAvailable(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

std::string noDisplayMessage() {
  return "velmira: no display to open a window on (no X11 or Wayland); to see the game without one, "
         "use --tour DIR (a screenshot of every screen) or --headless --script FILE (see docs/automation.md)";
}

}  // namespace vel::runner
