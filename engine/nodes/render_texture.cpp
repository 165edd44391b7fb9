/*
 * Redirects node drawing into an offscreen target and shows that target's texture through a sprite
 * of its own. begin() stores the renderer in drawingWith_, visitNode() draws through it, and end()
 * closes the target and clears the pointer, so that pointer is what marks a drawing as open.
 * draw() is separate: it shows the picture in the normal scene pass.
 */
#include "engine/nodes/render_texture.h"

#include "engine/base/log.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"

namespace vel {

// target_ is declared before sprite_ and so is initialised first; the sprite's texture is read
// from target_, not from the moved-from parameter.
RenderTexture::RenderTexture(std::unique_ptr<RenderTarget> target)
    : target_(std::move(target)), sprite_(Sprite::createWithTexture(target_->texture())) {
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(target_->size());
  sprite_->setAnchorPoint({0, 0});
}

RenderTexture::~RenderTexture() {
  // Closes a drawing left open, so the renderer is not left pointed at a target about to be
  // destroyed; the renderer must still exist here.
  if (drawingWith_) end();
}

std::unique_ptr<RenderTexture> RenderTexture::create(int w, int h, bool withDepthStencil) {
  auto target = RenderTarget::create(w, h, withDepthStencil);
  if (!target) return nullptr;
  return std::unique_ptr<RenderTexture>(new RenderTexture(std::move(target)));
}

int RenderTexture::pixelWidth() const { return target_->pixelWidth(); }
int RenderTexture::pixelHeight() const { return target_->pixelHeight(); }

void RenderTexture::begin(Renderer& r, std::optional<Color4F> clear) {
  if (drawingWith_) {
    log::warnOnce("render-texture.begin", "render texture: begin while already drawing");
    return;
  }
  drawingWith_ = &r;
  // The clear colour is premultiplied first, so half-transparent white (1, 1, 1, 0.5) clears to
  // (0.5, 0.5, 0.5, 0.5).
  r.beginTarget(*target_, clear ? std::optional<Color4F>(premultiply(*clear)) : std::nullopt);
}

void RenderTexture::begin(std::optional<Color4F> clear) {
  if (Renderer* r = defaultRenderer()) {
    begin(*r, clear);
  } else {
    log::warnOnce("render-texture.renderer", "render texture: no renderer installed; nothing drawn");
  }
}

void RenderTexture::end() {
  if (!drawingWith_) return;
  drawingWith_->endTarget();
  drawingWith_ = nullptr;
}

void RenderTexture::visitNode(Node& node) {
  const Node* p = node.parent();
  visitNode(node, p ? p->nodeToWorldTransform() : Affine::identity());
}

void RenderTexture::visitNode(Node& node, const Affine& parentToTarget) {
  if (!drawingWith_) {
    log::warnOnce("render-texture.visit", "render texture: visit outside begin/end");
    return;
  }
  node.visit(*drawingWith_, parentToTarget, VisitState{});
}

void RenderTexture::clear(Color4F color) {
  begin(color);
  end();
}

void RenderTexture::clear(Renderer& r, Color4F color) {
  begin(r, color);
  end();
}

Image RenderTexture::readPixels() { return target_->readPixels(); }

void RenderTexture::saveToFile(const std::string& fileName, SaveCallback done) {
  target_->savePng(fileName, std::move(done));
}

void RenderTexture::draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) {
  if (drawingWith_) return;  // a picture cannot show itself while it is being drawn
  // The sprite is no child, so it is handed this node's transform and state directly.
  sprite_->draw(r, nodeToWorld, self);
}

}  // namespace vel
