#pragma once
// SDL events of a window turned into the director's input: the mouse is finger 0, real touches
// are fingers 1 to 9, Ctrl while dragging adds finger 1 mirrored around the window centre (pinch
// and rotate with a mouse), Escape and Backspace are the back key. SDL's y-down window points
// become y-up drawable pixels.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/math/geometry.h"

namespace vel::runner {

class WindowInput {
 public:
  struct Callbacks {
    std::function<void()> background;
    std::function<void()> foreground;
  };

  static constexpr int kMouseFinger = 0;
  static constexpr int kMirrorFinger = 1;
  static constexpr int kMaxTouchFinger = 9;

  WindowInput(SDL_Window* window, Callbacks callbacks);
  void handle(const SDL_Event& event);

  // Window point (SDL, y down) to drawable pixels, y up.
  Vec2 toPixels(float windowX, float windowY) const;
  static Vec2 mirrored(Vec2 point, Size drawable) { return {drawable.width - point.x, drawable.height - point.y}; }

 private:
  void mouseDown(Vec2 p, bool ctrl);
  void mouseMove(Vec2 p, bool ctrl);
  void mouseUp(Vec2 p);
  void finger(const SDL_TouchFingerEvent& f, uint32_t type);
  void key(const SDL_KeyboardEvent& k, bool down);
  void cancelMouse();
  Size drawable() const;

  SDL_Window* window_;
  Callbacks callbacks_;
  bool mouseDown_ = false;
  bool mirrorDown_ = false;
  Vec2 mouseAt_;
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace vel::runner
