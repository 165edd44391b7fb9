#pragma once
// Whether a window can be shown at all: on Linux an X11 or Wayland display must be named, and
// SDL must not have been sent to its offscreen or dummy driver.
#include <string>

namespace vel::runner {

// The environment's values (null when unset).
bool displayAvailable(const char* videoDriver, const char* x11Display, const char* waylandDisplay);
bool displayAvailable();

// One line for a run that has nowhere to show its window.
std::string noDisplayMessage();

}  // namespace vel::runner
