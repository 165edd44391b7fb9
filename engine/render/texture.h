#pragma once
// A GL texture owned by value semantics (move-only, shared through std::shared_ptr by the cache).
// Pixels are premultiplied on upload. Texture rows may be stored top-first (pictures) or bottom-first
// (render targets); uvRect() is the one place that knows, so callers always think in picture space.
#include <memory>
#include <string>

#include "engine/base/image.h"
#include "engine/math/geometry.h"

namespace vel {

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  enum class Filter { Linear, Nearest };

  // Uploads a straight-alpha picture (premultiplying a copy). Null without a GL context or for an
  // empty picture.
  static std::shared_ptr<Texture> fromImage(const Image& straight, Filter filter = Filter::Linear);
  // Reads a picture file (PNG, JPEG) from a full path; on failure `reason` says why.
  static std::shared_ptr<Texture> fromFile(const std::string& path, std::string* reason = nullptr);
  // GL_MAX_TEXTURE_SIZE of the current context. A larger picture is uploaded scaled down to fit
  // (with one warning), keeping its size in picture pixels, so it draws where and as large as asked.
  static int maxSide();
  // An empty texture the GPU renders into, rows bottom-first.
  static std::shared_ptr<Texture> forRenderTarget(int width, int height);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Replaces the contents (size may change), e.g. a label re-rendering its text.
  void upload(const Image& straight);
  void setFilter(Filter filter);

  unsigned glId() const { return id_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  bool premultiplied() const { return true; }
  bool rowsBottomUp() const { return bottomUp_; }

  // Texture coordinates for a sub-rectangle given in picture pixels (origin top-left, as in sprite
  // sheets), in the form drawQuad takes: origin = uv at the quad's bottom-left corner, size = step to
  // its top-right corner (negative components flip).
  Rect uvRect(const Rect& picturePixels) const;
  Rect uvRect() const { return uvRect({0, 0, static_cast<float>(width_), static_cast<float>(height_)}); }

  // The file this came from or the cache key; informational.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  Texture() = default;
  static std::shared_ptr<Texture> create(const Image& straight, Filter filter, std::string name);
  unsigned id_ = 0;
  int width_ = 0, height_ = 0;
  bool bottomUp_ = false;
  unsigned long long generation_ = 0;
  std::string name_;
};

// Flip helpers for the uv form above.
constexpr Rect flipUvX(Rect uv) { return {uv.origin.x + uv.size.width, uv.origin.y, -uv.size.width, uv.size.height}; }
constexpr Rect flipUvY(Rect uv) { return {uv.origin.x, uv.origin.y + uv.size.height, uv.size.width, -uv.size.height}; }

}  // namespace vel
