#include "engine/nodes/sprite.h"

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

void Sprite::draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) {
  if (!texture_ || self.opacity == 0) return;
  Size cs = contentSize();
  if (cs.width <= 0 || cs.height <= 0) return;
  Rect uv = texture_->uvRect(rect_);
  if (isFlippedX()) uv = flipUvX(uv);
  if (isFlippedY()) uv = flipUvY(uv);
  r.drawQuad(texture_.get(), nodeToWorld, {0, 0, cs.width, cs.height}, uv, tintOf(self), blend_);
}

}  // namespace vel
