#pragma once
// SDL events of a window turned into the director's input: the mouse is finger 0, real touches
// are fingers 1 to 9, Ctrl while dragging adds finger 1 mirrored around the window centre (pinch
// and rotate with a mouse), Escape and Backspace are the back key, the wheel scrolls the scroll
// view under the pointer. SDL's y-down window points become y-up pixels of the logical window
// (the size the game was fitted to), through the letterbox of a resized window.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "engine/math/geometry.h"
#include "platform/desktop/runner/wheel_scroll.h"
#include "platform/desktop/runner/window_view.h"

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

  // Window point (SDL, y down) to logical pixels, y up.
  Vec2 toPixels(float windowX, float windowY) const;
  // Where the logical window is drawn in the drawable; until set, one to one.
  void setView(const WindowView& view) { view_ = view; }
  static Vec2 mirrored(Vec2 point, Size drawable) { return {drawable.width - point.x, drawable.height - point.y}; }

 private:
  void mouseDown(Vec2 p, bool ctrl);
  void mouseMove(Vec2 p, bool ctrl);
  void mouseUp(Vec2 p);
  void finger(const SDL_TouchFingerEvent& f, uint32_t type);
  void key(const SDL_KeyboardEvent& k, bool down);
  void cancelMouse();
  Size drawable() const;
  Size logical() const;

  SDL_Window* window_;
  Callbacks callbacks_;
  bool mouseDown_ = false;
  bool mirrorDown_ = false;
  Vec2 mouseAt_;
  std::map<SDL_FingerID, int> fingers_;
  std::optional<WindowView> view_;
  WheelScroll wheel_;
};

}  // namespace vel::runner
