#pragma once
// The bare-GL floor a scene's frame is held against: a minimal loop that draws what the scene's
// frame drew: the same number of pixels, as full-window textured quads (the last one cut to the
// leftover fraction), unblended as many as the scene drew unblended and the rest with the normal
// blend, clearing only where the scene cleared, then waits for the GPU. What the
// engine costs beyond this is its own overhead; what the floor costs is the rasterizer's.
#include <memory>
#include <vector>

#include "engine/render/render_types.h"
#include "engine/render/shader.h"

namespace vel::bench {

class BareFloor {
 public:
  // Null when the shader does not build. `width` x `height` is the window in pixels.
  static std::unique_ptr<BareFloor> create(int width, int height, bool es);
  ~BareFloor();
  BareFloor(const BareFloor&) = delete;
  BareFloor& operator=(const BareFloor&) = delete;

  // One frame of `windows` window-fulls of pixels, `unblended` of them drawn with blending off
  // (first, as the scene's solid backgrounds come first), cleared unless the scene skipped its
  // clear; finished, wall milliseconds. Leaves GL state changed: the renderer's next beginFrame
  // sets its own again.
  double frame(double windows, double unblended, bool clear);

 private:
  BareFloor(int width, int height, std::unique_ptr<ShaderProgram> program);
  int appendQuads(double windows, int first);

  int width_, height_;
  std::unique_ptr<ShaderProgram> program_;
  int projection_ = -1, sampler_ = -1;
  unsigned texture_ = 0, vbo_ = 0, ibo_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<unsigned short> indices_;
};

}  // namespace vel::bench
