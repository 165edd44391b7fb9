/*
 * Draws a textured rectangle, cut down to the picture's visible content where the blend mode
 * allows it. Both ways of setting a picture end in adopt(), which resets the texture rect and
 * content size to the whole picture, so a partial rect has to be set after the picture. draw()
 * trims in picture space, maps the result into the content box, and mirrors both the quad and its
 * texture coordinates for flips.
 */
#include "engine/nodes/sprite.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace vel {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }
Sprite::~Sprite() = default;

std::unique_ptr<Sprite> Sprite::create(std::string_view fileName) {
  auto s = std::make_unique<Sprite>();
  if (!fileName.empty()) s->setTexture(fileName);
  return s;
}

std::unique_ptr<Sprite> Sprite::createEmpty() { return std::make_unique<Sprite>(); }

std::unique_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
  auto s = std::make_unique<Sprite>();
  s->setTexture(std::move(texture));
  return s;
}

void Sprite::onDisplayFrameChanged() {
  const std::string& name = displayFrame();
  adopt(name.empty() ? nullptr : TextureCache::instance().addImage(name));
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
  // Clears the name without loading anything: the frame is only a name.
  if (!displayFrame().empty()) setDisplayFrame({});
  // Must come last, because clearing the frame name goes through onDisplayFrameChanged(), which
  // drops the texture for an empty name.
  adopt(std::move(texture));
}

void Sprite::adopt(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  Size s = texture_ ? texture_->size() : Size{};
  rect_ = {0, 0, s.width, s.height};
  setContentSize(s);
}

void Sprite::setTextureRect(const Rect& picturePixels) {
  rect_ = picturePixels;
  setContentSize(picturePixels.size);
}

namespace {

// A texel of zero adds nothing and keeps the destination under these destination factors.
bool zeroKeepsDestination(BlendFunc b) {
  return b.dst == BlendFactor::One || b.dst == BlendFactor::OneMinusSrcAlpha || b.dst == BlendFactor::OneMinusSrcColor;
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
  const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
  // Clamped so that rectangles that do not meet give size 0 instead of a negative one.
  return {x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f)};
}

}  // namespace

void Sprite::draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) {
  if (!texture_ || self.opacity == 0) return;
  Size cs = contentSize();
  if (cs.width <= 0 || cs.height <= 0 || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  Rect shown = rect_;
  Rect local{0, 0, cs.width, cs.height};
  if (zeroKeepsDestination(blend_) && !r.transparentTexelsMatter()) {
    // Leave out the picture's transparent margin: it would only cost fill.
    const PackedRect& c = texture_->contentRect();
    shown = intersect(rect_, {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.width),
                              static_cast<float>(c.height)});
    // The chosen part is all margin, so there is nothing to draw.
    if (shown.size.width <= 0 || shown.size.height <= 0) return;
    if (!(shown == rect_)) {
      // Picture rows run down, node y runs up; flips mirror the quad inside the content box.
      const float sx = cs.width / rect_.size.width, sy = cs.height / rect_.size.height;
      float x0 = (shown.minX() - rect_.minX()) * sx, x1 = (shown.maxX() - rect_.minX()) * sx;
      // For a picture 100 high shown at 100, rows 10 to 40 become y 60 to 90; a vertical flip then
      // makes that 10 to 40.
      float y0 = cs.height - (shown.maxY() - rect_.minY()) * sy, y1 = cs.height - (shown.minY() - rect_.minY()) * sy;
      // The pair holds both new values before either is assigned, so x0 can be overwritten
      // although the new x1 depends on its old value.
      if (isFlippedX()) std::tie(x0, x1) = std::pair(cs.width - x1, cs.width - x0);
      if (isFlippedY()) std::tie(y0, y1) = std::pair(cs.height - y1, cs.height - y0);
      local = {x0, y0, x1 - x0, y1 - y0};
    }
  }
  Rect uv = texture_->uvRect(shown);
  if (isFlippedX()) uv = flipUvX(uv);
  if (isFlippedY()) uv = flipUvY(uv);
  r.drawQuad(texture_.get(), nodeToWorld, local, uv, tintOf(self), blend_);
}

}  // namespace vel
