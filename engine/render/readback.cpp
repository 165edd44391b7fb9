/*
 * Reads a framebuffer into a straight-alpha picture on the calling thread, and saves a picture as
 * PNG on a worker, with the result handed back through MainThreadQueue.
 */
#include "engine/render/readback.h"

#include <memory>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/gl_api.h"
#include "engine/render/image_io.h"

namespace vel {

Image readFramebufferPixels(unsigned fbo, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  GLint previous = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
  Image img = Image::blank(width, height);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  flipRows(img);  // GL returns the bottom row first
  // Targets hold premultiplied colour but a PNG holds straight: red 64 at alpha 128 becomes (64 *
  // 255 + 64) / 128 = 128.
  unpremultiplyAlpha(img);
  return img;
}

std::string resolveWritablePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  // Joined as is, so any separator must come from writablePath().
  return Files::instance().writablePath() + path;
}

void savePngAsync(Image straight, const std::string& path, SaveCallback done) {
  std::string full = resolveWritablePath(path);
  struct Outcome {
    bool ok = false;
    std::string reason;
  };
  // Shared by both lambdas; the job has written it before its completion is queued, so it needs no
  // lock of its own.
  auto outcome = std::make_shared<Outcome>();
  auto image = std::make_shared<Image>(std::move(straight));
  MainThreadQueue::instance().runAsync(
      [image, full, outcome] { outcome->ok = savePngFile(*image, full, &outcome->reason); },
      [outcome, full, done = std::move(done)] {
        // Why, for the log; the caller owns the one warning (and hands nothing over).
        if (!outcome->ok) log::info("image: cannot write " + full + ": " + outcome->reason);
        if (done) done(outcome->ok, full);
      });
}

}  // namespace vel
