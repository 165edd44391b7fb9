#pragma once
// Switches the platform's text entry (on-screen keyboard, IME) on and off for text fields. The
// runner installs what its platform needs; until then both calls do nothing.
#include <functional>

namespace vel {

class TextInput {
 public:
  static void setHandler(std::function<void()> start, std::function<void()> stop);
  static void start();
  static void stop();
  // Between a start and the next stop.
  static bool isActive();
};

}  // namespace vel
