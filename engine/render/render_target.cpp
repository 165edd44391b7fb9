/*
 * Builds a framebuffer object around a colour texture, with a stencil buffer when one is asked for
 * and accepted. create() puts back the framebuffer binding it found, whether or not the new one is
 * complete. Drawing goes through the Renderer's beginTarget and endTarget, while readPixels() and
 * savePng() read the result back at once, the latter leaving the PNG encoding to a worker.
 */
#include "engine/render/render_target.h"

#include "engine/base/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/renderer.h"

namespace vel {
namespace {

// Returns the renderbuffer or 0; leaves the framebuffer with it attached.
GLuint attachStencil(int w, int h) {
  GLuint rb = 0;
  gl::GenRenderbuffers(1, &rb);
  gl::BindRenderbuffer(GL_RENDERBUFFER, rb);
  bool packed = gl::hasExtension("GL_OES_packed_depth_stencil") || gl::hasExtension("GL_EXT_packed_depth_stencil") ||
                gl::hasExtension("GL_ARB_framebuffer_object");
  if (packed) {
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
    // One buffer serves both attachments here; the plain stencil buffer below is attached only as
    // stencil.
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
  } else {
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
  }
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
  gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
  return rb;
}

// Acts on the bound framebuffer, and zeroing the caller's `rb` makes hasStencil() false.
void detachStencil(GLuint& rb) {
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  gl::DeleteRenderbuffers(1, &rb);
  rb = 0;
}

}  // namespace

std::unique_ptr<RenderTarget> RenderTarget::create(int width, int height, bool withStencil) {
  if (width <= 0 || height <= 0) {
    log::warn(log::format("render target: bad size %d x %d", width, height));
    return nullptr;
  }
  auto tex = Texture::forRenderTarget(width, height);
  if (!tex) return nullptr;
  std::unique_ptr<RenderTarget> rt(new RenderTarget());
  rt->texture_ = std::move(tex);
  rt->width_ = width;
  rt->height_ = height;
  rt->generation_ = gl::contextGeneration();

  GLint previous = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  gl::GenFramebuffers(1, &rt->fbo_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, rt->fbo_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->texture_->glId(), 0);
  if (withStencil) {
    rt->stencil_ = attachStencil(width, height);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log::warn("render target: stencil buffer refused; clipping inside it is off");
      detachStencil(rt->stencil_);
    }
  }
  // Checked again after the stencil may have been dropped: colour alone can still be complete.
  GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::warn(log::format("render target: framebuffer incomplete (0x%x)", status));
    // `rt` goes out of scope here, so its destructor frees the names generated so far.
    return nullptr;
  }
  return rt;
}

RenderTarget::~RenderTarget() {
  // GL names die with their context; in a later one the same numbers could belong to other
  // objects.
  if (!gl::contextAlive(generation_)) return;
  if (stencil_) gl::DeleteRenderbuffers(1, &stencil_);
  if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
}

void RenderTarget::begin(Renderer& renderer, std::optional<Color4F> clear) { renderer.beginTarget(*this, clear); }

void RenderTarget::end(Renderer& renderer) { renderer.endTarget(); }

Image RenderTarget::readPixels() {
  if (drawingIn_) drawingIn_->flush();
  return readFramebufferPixels(fbo_, width_, height_);
}

void RenderTarget::savePng(const std::string& path, SaveCallback done) {
  // The pixels are copied before this returns, so later draws do not change the saved picture.
  savePngAsync(readPixels(), path, std::move(done));
}

}  // namespace vel
