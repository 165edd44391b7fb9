#pragma once
// An offscreen target of any pixel size: a framebuffer object with a colour texture and, optionally,
// its own depth+stencil buffer (clipping inside the target needs it). Draw into it between
// Renderer::beginTarget / endTarget; its texture() can then be drawn like any picture.
#include <memory>
#include <optional>
#include <string>

#include "engine/base/image.h"
#include "engine/math/geometry.h"
#include "engine/render/readback.h"
#include "engine/render/texture.h"

namespace vel {

class Renderer;

class RenderTarget {
 public:
  // Null (logged) when the size is not positive or the driver rejects the framebuffer.
  static std::unique_ptr<RenderTarget> create(int width, int height, bool withStencil = true);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Shorthands for renderer.beginTarget(*this, clear) / renderer.endTarget().
  void begin(Renderer& renderer, std::optional<Color4F> clear = std::nullopt);
  void end(Renderer& renderer);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  bool hasStencil() const { return stencil_ != 0; }
  unsigned glFramebuffer() const { return fbo_; }

  // Straight alpha, top row first. Flushes pending draws first when the target is being drawn into.
  Image readPixels();
  // Reads now, encodes on a worker; `done` runs on the main thread in a later frame. A relative
  // path goes into the writable folder.
  void savePng(const std::string& path, SaveCallback done);

 private:
  friend class Renderer;
  RenderTarget() = default;
  std::shared_ptr<Texture> texture_;
  unsigned fbo_ = 0;
  unsigned stencil_ = 0;  // renderbuffer (depth+stencil when packed is available)
  int width_ = 0, height_ = 0;
  unsigned long long generation_ = 0;
  Renderer* drawingIn_ = nullptr;  // set between beginTarget and endTarget
};

}  // namespace vel
