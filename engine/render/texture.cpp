#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// Averages whole source boxes into each target pixel (straight alpha weighted by coverage, so
// clear pixels do not darken the edges).
Image shrinkToFit(const Image& src, int maxSide) {
  const double f = std::min(static_cast<double>(maxSide) / src.width, static_cast<double>(maxSide) / src.height);
  const int w = std::clamp(static_cast<int>(src.width * f), 1, maxSide);
  const int h = std::clamp(static_cast<int>(src.height * f), 1, maxSide);
  Image out = Image::blank(w, h);
  for (int y = 0; y < h; ++y) {
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * src.height / h);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * src.height / h));
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * src.width / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * src.width / w));
      double rgb[3] = {0, 0, 0}, alpha = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = src.at(sx, sy);
          for (int k = 0; k < 3; ++k) rgb[k] += p[k] * static_cast<double>(p[3]);
          alpha += p[3];
        }
      uint8_t* q = out.at(x, y);
      const double n = static_cast<double>(x1 - x0) * (y1 - y0);
      for (int k = 0; k < 3; ++k) q[k] = alpha > 0 ? static_cast<uint8_t>(std::lround(rgb[k] / alpha)) : 0;
      q[3] = static_cast<uint8_t>(std::lround(alpha / n));
    }
  }
  return out;
}

// Moves the rectangle's rows to the front of the buffer, so the picture becomes just that part.
void cropInPlace(Image& image, const PackedRect& r) {
  if (r.x == 0 && r.y == 0 && r.width == image.width && r.height == image.height) return;
  const size_t rowBytes = static_cast<size_t>(r.width) * 4;
  for (int y = 0; y < r.height; ++y) std::memmove(image.pixels.data() + y * rowBytes, image.at(r.x, r.y + y), rowBytes);
  image.width = r.width;
  image.height = r.height;
  image.pixels.resize(rowBytes * r.height);
}

Image cropped(const Image& image, const PackedRect& r) {
  Image out = Image::blank(r.width, r.height);
  const size_t rowBytes = static_cast<size_t>(r.width) * 4;
  for (int y = 0; y < r.height; ++y) std::memcpy(out.at(0, y), image.at(r.x, r.y + y), rowBytes);
  return out;
}

}  // namespace

int Texture::maxSide() {
  static unsigned long long generation = 0;
  static int side = 0;
  if (!gl::contextAlive(gl::contextGeneration())) return 0;
  if (generation != gl::contextGeneration()) {
    GLint v = 0;
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &v);
    side = v > 0 ? v : 2048;  // the least any GL ES 2 device has
    generation = gl::contextGeneration();
  }
  return side;
}

std::shared_ptr<Texture> Texture::fromImage(const Image& straight, Filter filter) {
  return create(straight, filter, {});
}

std::shared_ptr<Texture> Texture::createEmpty(Filter filter, std::string name) {
  std::shared_ptr<Texture> t(new Texture());
  t->generation_ = gl::contextGeneration();
  t->name_ = std::move(name);  // before the upload, for its warning
  gl::GenTextures(1, &t->id_);
  bindForUpload(t->id_);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  applyFilter(filter);
  return t;
}

std::shared_ptr<Texture> Texture::create(const Image& straight, Filter filter, std::string name) {
  if (straight.empty() || !gl::contextAlive(gl::contextGeneration())) return nullptr;
  std::shared_ptr<Texture> t = createEmpty(filter, std::move(name));
  t->upload(straight);
  return t;
}

std::shared_ptr<Texture> Texture::create(Image&& straight, Filter filter, std::string name) {
  if (straight.empty() || !gl::contextAlive(gl::contextGeneration())) return nullptr;
  const int limit = maxSide();
  if (limit > 0 && (straight.width > limit || straight.height > limit)) return create(straight, filter, std::move(name));
  std::shared_ptr<Texture> t = createEmpty(filter, std::move(name));
  // Cropped and premultiplied in place: a screen-sized picture is not copied once more at its upload.
  t->width_ = straight.width;
  t->height_ = straight.height;
  t->bottomUp_ = false;
  t->learnAlpha(straight);
  t->stored_ = t->storedPart();
  cropInPlace(straight, t->stored_);
  premultiplyAlpha(straight);
  t->uploadPixels(straight);
  return t;
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& path, std::string* reason) {
  auto img = loadImageFile(path, reason);
  if (!img) return nullptr;
  return create(*img, Filter::Linear, path);
}

std::shared_ptr<Texture> Texture::forRenderTarget(int width, int height) {
  if (width <= 0 || height <= 0 || !gl::contextAlive(gl::contextGeneration())) return nullptr;
  std::shared_ptr<Texture> t(new Texture());
  t->generation_ = gl::contextGeneration();
  t->width_ = width;
  t->height_ = height;
  t->content_ = {0, 0, width, height};
  t->stored_ = t->content_;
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
    page_->leave(*this);
  } else if (id_ && gl::contextAlive(generation_)) {
    gl::DeleteTextures(1, &id_);
  }
}

AlphaBounds alphaBoundsOf(const Image& straight) {
  const int w = straight.width, h = straight.height;
  AlphaBounds r;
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
  r.opaque = opaque;
  if (x1 < 0) return r;
  x0 = std::max(x0 - 1, 0);
  y0 = std::max(y0 - 1, 0);
  x1 = std::min(x1 + 2, w);
  y1 = std::min(y1 + 2, h);
  r.content = {x0, y0, x1 - x0, y1 - y0};
  return r;
}

std::optional<PicturePart> cutToContent(const Image& straight) {
  const AlphaBounds b = alphaBoundsOf(straight);
  const PackedRect& c = b.content;
  if (c.width <= 0 || c.height <= 0 || (c.width == straight.width && c.height == straight.height)) return std::nullopt;
  PicturePart part{cropped(straight, c), c, straight.width, straight.height, b.opaque};
  premultiplyAlpha(part.pixels);
  return part;
}

void Texture::learnAlpha(const Image& straight) {
  const AlphaBounds b = alphaBoundsOf(straight);
  opaque_ = b.opaque;
  content_ = b.content;
}

std::shared_ptr<Texture> Texture::fromPart(const PicturePart& part, std::string name) {
  if (part.pixels.empty() || !gl::contextAlive(gl::contextGeneration())) return nullptr;
  const int limit = maxSide();
  if (limit > 0 && (part.pixels.width > limit || part.pixels.height > limit)) return nullptr;
  std::shared_ptr<Texture> t = createEmpty(Filter::Linear, std::move(name));
  t->width_ = part.width;
  t->height_ = part.height;
  t->bottomUp_ = false;
  t->opaque_ = part.opaque;
  t->content_ = part.where;
  t->stored_ = part.where;
  t->uploadPixels(part.pixels);
  return t;
}

PackedRect Texture::storedPart() const {
  if (bottomUp_ || content_.width <= 0 || content_.height <= 0) return {0, 0, width_, height_};
  return content_;
}

size_t Texture::gpuBytes() const {
  if (page_) return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
  return static_cast<size_t>(stored_.area()) * 4;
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
  width_ = straight.width;
  height_ = straight.height;
  bottomUp_ = false;
  learnAlpha(straight);
  stored_ = storedPart();
  const bool whole = stored_ == PackedRect{0, 0, width_, height_};
  // A GPU shows a picture beyond its limit as black (or not at all); smaller is the lesser loss.
  const int limit = maxSide();
  const bool tooLarge = limit > 0 && (stored_.width > limit || stored_.height > limit);
  Image pre = whole ? straight : cropped(straight, stored_);
  if (tooLarge) pre = shrinkToFit(pre, limit);
  if (tooLarge)
    log::warn(log::format("texture: %s is %d x %d pixels, more than this GPU's %d per side; drawn from %d x %d",
                          name_.empty() ? "a picture" : name_.c_str(), straight.width, straight.height, limit,
                          pre.width, pre.height));
  premultiplyAlpha(pre);
  // Sizes stay in picture pixels: texture coordinates are fractions of the stored part, so sprites
  // and sheets address a smaller copy the same way.
  uploadPixels(pre);
}

void Texture::uploadPixels(const Image& premultiplied) {
  bindForUpload(id_);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, premultiplied.width, premultiplied.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 premultiplied.pixels.data());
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
  if (!page_) {
    if (stored_.width <= 0 || stored_.height <= 0 || bottomUp_) return {0, 0, 1, 1};
    const float sw = static_cast<float>(stored_.width), sh = static_cast<float>(stored_.height);
    return {-stored_.x / sw, -stored_.y / sh, width_ / sw, height_ / sh};
  }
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
  const PackedRect st = stored_.width > 0 && stored_.height > 0 ? stored_ : PackedRect{0, 0, width_, height_};
  const float sw = static_cast<float>(st.width), sh = static_cast<float>(st.height);
  float u0 = (px.minX() - st.x) / sw, u1 = (px.maxX() - st.x) / sw;
  float vTop = (px.minY() - st.y) / sh, vBottom = (px.maxY() - st.y) / sh;  // picture rows, top = 0
  if (bottomUp_) {
    vTop = 1.f - vTop;
    vBottom = 1.f - vBottom;
  }
  return {u0, vBottom, u1 - u0, vTop - vBottom};
}

}  // namespace vel
