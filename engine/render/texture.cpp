#include "engine/render/texture.h"

#include "engine/base/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/image_io.h"

namespace vel {
namespace {

void applyFilter(Texture::Filter f) {
  GLint v = f == Texture::Filter::Linear ? GL_LINEAR : GL_NEAREST;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, v);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, v);
}

// Binding goes through unit 0 and leaves it bound; the renderer re-binds before drawing.
void bindForUpload(unsigned id) {
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, id);
}

}  // namespace

std::shared_ptr<Texture> Texture::fromImage(const Image& straight, Filter filter) {
  if (straight.empty() || !gl::contextAlive(gl::contextGeneration())) return nullptr;
  std::shared_ptr<Texture> t(new Texture());
  t->generation_ = gl::contextGeneration();
  gl::GenTextures(1, &t->id_);
  bindForUpload(t->id_);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  applyFilter(filter);
  t->upload(straight);
  return t;
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& path) {
  auto img = loadImageFile(path);
  if (!img) return nullptr;
  auto t = fromImage(*img);
  if (t) t->setName(path);
  return t;
}

std::shared_ptr<Texture> Texture::forRenderTarget(int width, int height) {
  if (width <= 0 || height <= 0 || !gl::contextAlive(gl::contextGeneration())) return nullptr;
  std::shared_ptr<Texture> t(new Texture());
  t->generation_ = gl::contextGeneration();
  t->width_ = width;
  t->height_ = height;
  t->bottomUp_ = true;
  gl::GenTextures(1, &t->id_);
  bindForUpload(t->id_);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  applyFilter(Filter::Linear);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  return t;
}

Texture::~Texture() {
  if (id_ && gl::contextAlive(generation_)) gl::DeleteTextures(1, &id_);
}

void Texture::upload(const Image& straight) {
  if (straight.empty() || !gl::contextAlive(generation_)) return;
  Image pre = straight;
  premultiplyAlpha(pre);
  width_ = pre.width;
  height_ = pre.height;
  bottomUp_ = false;
  bindForUpload(id_);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pre.pixels.data());
}

void Texture::setFilter(Filter filter) {
  if (!gl::contextAlive(generation_)) return;
  bindForUpload(id_);
  applyFilter(filter);
}

Rect Texture::uvRect(const Rect& px) const {
  if (width_ <= 0 || height_ <= 0) return {0, 0, 1, 1};
  float u0 = px.minX() / width_, u1 = px.maxX() / width_;
  float vTop = px.minY() / height_, vBottom = px.maxY() / height_;  // picture rows, top = 0
  if (bottomUp_) {
    vTop = 1.f - vTop;
    vBottom = 1.f - vBottom;
  }
  return {u0, vBottom, u1 - u0, vTop - vBottom};
}

}  // namespace vel
