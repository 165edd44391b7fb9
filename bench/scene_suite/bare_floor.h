#pragma once
// The bare-GL floor a scene's frame is held against: a minimal loop that clears the window and
// draws the same number of pixels as the scene's frame did, as full-window textured quads (the
// last one cut to the leftover fraction) with the normal blend, then waits for the GPU. What the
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

  // One frame of `windows` window-fulls of pixels, finished; wall milliseconds. Leaves GL state
  // changed: the renderer's next beginFrame sets its own again.
  double frame(double windows);

 private:
  BareFloor(int width, int height, std::unique_ptr<ShaderProgram> program);

  int width_, height_;
  std::unique_ptr<ShaderProgram> program_;
  int projection_ = -1, sampler_ = -1;
  unsigned texture_ = 0, vbo_ = 0, ibo_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<unsigned short> indices_;
};

}  // namespace vel::bench
