#pragma once
// An SDL window with a GL context, or a headless one on SDL's offscreen video driver (EGL).
// Asks for OpenGL ES 2.0 first and falls back to desktop GL 2.1; the renderer's shaders run on both.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/math/geometry.h"

namespace vel {

struct GLContextOptions {
  std::string title = "Velmira";
  int width = 768;
  int height = 1366;
  bool headless = false;  // offscreen driver; also chosen when SDL_VIDEODRIVER=offscreen
  bool vsync = true;
  bool forceDesktopGL = false;  // skip the ES attempt (drivers with a broken ES path; checks of the fallback)
};

class GLContext {
 public:
  // Null (with a logged reason) when neither an ES 2 nor a GL 2.1 context can be made.
  static std::unique_ptr<GLContext> create(const GLContextOptions& options);
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  SDL_Window* window() const { return window_; }
  bool isES() const { return es_; }
  bool isHeadless() const { return headless_; }
  // Size of the default framebuffer in pixels.
  Size drawableSize() const;
  void swap();
  void makeCurrent();

 private:
  GLContext() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool es_ = true;
  bool headless_ = false;
};

}  // namespace vel
