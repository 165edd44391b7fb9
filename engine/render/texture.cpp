#include "engine/render/texture.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/image_io.h"
#include "engine/render/texture_atlas.h"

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
  t->content_ = {0, 0, width, height};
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
  if (page_) {
    page_->packer().release(slot_);
  } else if (id_ && gl::contextAlive(generation_)) {
    gl::DeleteTextures(1, &id_);
  }
}

void Texture::learnAlpha(const Image& straight) {
  const int w = straight.width, h = straight.height;
  bool opaque = w > 0 && h > 0;
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = straight.at(0, y);
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x) {
      const uint8_t a = row[x * 4 + 3];
      if (a != 255) opaque = false;
      if (a != 0) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first < 0) continue;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  opaque_ = opaque;
  if (x1 < 0) {
    content_ = {};
    return;
  }
  x0 = std::max(x0 - 1, 0);
  y0 = std::max(y0 - 1, 0);
  x1 = std::min(x1 + 2, w);
  y1 = std::min(y1 + 2, h);
  content_ = {x0, y0, x1 - x0, y1 - y0};
}

void Texture::upload(const Image& straight) {
  if (straight.empty() || !gl::contextAlive(generation_)) return;
  if (page_) {
    TextureAtlas::instance().replace(*this, straight);
    return;
  }
  uploadOwn(straight);
}

void Texture::uploadOwn(const Image& straight) {
  Image pre = straight;
  premultiplyAlpha(pre);
  width_ = pre.width;
  height_ = pre.height;
  bottomUp_ = false;
  learnAlpha(straight);
  bindForUpload(id_);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pre.pixels.data());
}

void Texture::setFilter(Filter filter) {
  if (!gl::contextAlive(generation_)) return;
  if (page_) {
    // Pages filter linearly; the picture's edge padding is only right for that.
    if (filter == Filter::Linear) return;
    TextureAtlas::instance().detach(*this);
    if (page_) return;
  }
  bindForUpload(id_);
  applyFilter(filter);
}

Rect Texture::glUvBounds() const {
  if (!page_) return {0, 0, 1, 1};
  const float s = static_cast<float>(page_->size());
  return {static_cast<float>(slot_.x + pad_) / s, static_cast<float>(slot_.y + pad_) / s, width_ / s, height_ / s};
}

Rect Texture::uvRect(const Rect& px) const {
  if (width_ <= 0 || height_ <= 0) return {0, 0, 1, 1};
  if (page_) {
    const float s = static_cast<float>(page_->size());
    const float ox = static_cast<float>(slot_.x + pad_), oy = static_cast<float>(slot_.y + pad_);
    const float u0 = (ox + px.minX()) / s, u1 = (ox + px.maxX()) / s;
    const float vTop = (oy + px.minY()) / s, vBottom = (oy + px.maxY()) / s;
    return {u0, vBottom, u1 - u0, vTop - vBottom};
  }
  float u0 = px.minX() / width_, u1 = px.maxX() / width_;
  float vTop = px.minY() / height_, vBottom = px.maxY() / height_;  // picture rows, top = 0
  if (bottomUp_) {
    vTop = 1.f - vTop;
    vBottom = 1.f - vBottom;
  }
  return {u0, vBottom, u1 - u0, vTop - vBottom};
}

}  // namespace vel
