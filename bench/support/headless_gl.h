#pragma once
// The headless context and renderer the drawing benchmarks run on.
#include <memory>
#include <optional>

#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"

namespace vel::bench {

// The renderer is declared last so it goes before its context.
struct HeadlessGL {
  std::unique_ptr<GLContext> context;
  std::unique_ptr<Renderer> renderer;
};

inline std::optional<HeadlessGL> createHeadlessGL(float width, float height) {
  GLContextOptions o;
  o.width = static_cast<int>(width);
  o.height = static_cast<int>(height);
  o.headless = true;
  HeadlessGL gl;
  gl.context = GLContext::create(o);
  if (!gl.context) return std::nullopt;
  gl.renderer = Renderer::create(*gl.context);
  if (!gl.renderer) return std::nullopt;
  return gl;
}

}  // namespace vel::bench
