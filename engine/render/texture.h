#pragma once
// A GL texture owned by value semantics (move-only, shared through std::shared_ptr by the cache).
// Pixels are premultiplied on upload. Texture rows may be stored top-first (pictures) or bottom-first
// (render targets); uvRect() is the one place that knows, so callers always think in picture space.
#include <memory>
#include <optional>
#include <string>

#include "engine/base/image.h"
#include "engine/math/geometry.h"
#include "engine/render/atlas_packer.h"

namespace vel {

class TexturePage;

// Where a straight-alpha picture has any alpha, grown by one texel (so linear filtering at its
// border reads a clear texel), and whether every texel is opaque. Any thread.
struct AlphaBounds {
  PackedRect content;  // empty for a wholly clear picture
  bool opaque = false;
};
AlphaBounds alphaBoundsOf(const Image& straight);

// A picture cut down to its content on a worker, ready for Texture::fromPart on the main thread.
struct PicturePart {
  Image pixels;       // premultiplied, just the content rectangle
  PackedRect where;   // its place in the whole picture
  int width = 0, height = 0;  // the whole picture
  bool opaque = false;
};
// The straight-alpha picture's content alone when that is smaller than the whole, else nothing.
// Any thread: the premultiplying is done here too, off the main thread.
std::optional<PicturePart> cutToContent(const Image& straight);

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  enum class Filter { Linear, Nearest };

  // Uploads a straight-alpha picture (premultiplying a copy). Null without a GL context or for an
  // empty picture.
  static std::shared_ptr<Texture> fromImage(const Image& straight, Filter filter = Filter::Linear);
  // A texture of its own holding a cut-down picture, as fromImage would hold the whole one. Null
  // without a GL context, or when the part is beyond this GPU's size (give the whole picture then).
  static std::shared_ptr<Texture> fromPart(const PicturePart& part, std::string name = {});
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
  // A texture on an atlas page moves to a texture of its own for a filter other than linear.
  void setFilter(Filter filter);

  unsigned glId() const { return id_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  bool premultiplied() const { return true; }
  bool rowsBottomUp() const { return bottomUp_; }
  // Every texel fully opaque (known from the picture when it was uploaded): drawn at full opacity
  // with the normal blend, it may be drawn with blending off.
  bool opaque() const { return opaque_; }
  // On a shared atlas page (see texture_atlas.h); glId() is then the page's.
  bool inAtlas() const { return page_ != nullptr; }
  // The whole picture's place in the GL texture as uv: origin at its top-left texel corner, size to
  // its bottom-right ({0, 0, 1, 1} for a texture of its own). For meshes whose uvs are 0..1 over
  // the picture: u' = origin.x + u * size.width, likewise v.
  Rect glUvBounds() const;
  // The part of the picture with any alpha, grown by one texel so linear filtering at its border
  // still reads the transparent texels around it; picture pixels, origin top-left. Outside it the
  // picture samples as transparent black, so drawing may leave it out (Sprite does).
  const PackedRect& contentRect() const { return content_; }
  // What the GPU keeps of the picture: a texture of its own holds only its content rectangle
  // (sampling beyond it reads the rectangle's transparent edge, as the margin would have read),
  // a page slot the whole picture. Bytes of the picture's share (a page slot's padding aside).
  size_t gpuBytes() const;

  // Texture coordinates for a sub-rectangle given in picture pixels (origin top-left, as in sprite
  // sheets), in the form drawQuad takes: origin = uv at the quad's bottom-left corner, size = step to
  // its top-right corner (negative components flip).
  // On an atlas page the rectangle is mapped into the page: callers never see the difference.
  Rect uvRect(const Rect& picturePixels) const;
  Rect uvRect() const { return uvRect({0, 0, static_cast<float>(width_), static_cast<float>(height_)}); }

  // The file this came from or the cache key; informational.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

 private:
  friend class TextureAtlas;
  friend class TexturePage;
  Texture() = default;
  static std::shared_ptr<Texture> create(const Image& straight, Filter filter, std::string name);
  // The same, using up the picture (premultiplied in place).
  static std::shared_ptr<Texture> create(Image&& straight, Filter filter, std::string name);
  static std::shared_ptr<Texture> createEmpty(Filter filter, std::string name);
  // A GL texture of its own, filled with the picture (premultiplying a copy).
  void uploadOwn(const Image& straight);
  // The GL texture's whole store, from premultiplied pixels (the stored part, or a smaller copy).
  void uploadPixels(const Image& premultiplied);
  // opaque_ and content_ from the picture's alpha.
  void learnAlpha(const Image& straight);
  // The part of a picture of its own worth uploading: its content, or all of it (flipped rows).
  PackedRect storedPart() const;

  unsigned id_ = 0;
  int width_ = 0, height_ = 0;
  bool bottomUp_ = false;
  bool opaque_ = false;
  PackedRect content_;
  PackedRect stored_;  // picture pixels the GL texture (of its own) holds
  std::shared_ptr<TexturePage> page_;  // set: id_ is the page's, slot_ is ours on it
  PackedRect slot_;                  // padded slot on the page
  int pad_ = 0;
  unsigned long long generation_ = 0;
  std::string name_;
};

// Flip helpers for the uv form above.
constexpr Rect flipUvX(Rect uv) { return {uv.origin.x + uv.size.width, uv.origin.y, -uv.size.width, uv.size.height}; }
constexpr Rect flipUvY(Rect uv) { return {uv.origin.x, uv.origin.y + uv.size.height, uv.size.width, -uv.size.height}; }

}  // namespace vel
