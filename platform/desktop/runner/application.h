#pragma once
// The application object as the runner sees it: the moments the platform calls it at.
#include <functional>

namespace vel::runner {

struct Application {
  std::function<bool()> launch;  // the start-up sequence; runs the first scene
  std::function<void()> enteredBackground;
  std::function<void()> willEnterForeground;
};

}  // namespace vel::runner
