/*
 * Fills the node's content rectangle with one quad, tinted by the node's colour and opacity as
 * they stand at draw time.
 */
#include "engine/nodes/layer_color.h"

#include "engine/nodes/sprite.h"
#include "engine/render/renderer.h"

namespace vel {

std::unique_ptr<LayerColor> LayerColor::create(Color4B color) {
  auto l = std::make_unique<LayerColor>();
  // The colour's alpha goes into the node's opacity, so later fades of the opacity act on the fill
  // too.
  l->setColor({color.r, color.g, color.b});
  l->setOpacity(color.a);
  return l;
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color, Size size) {
  auto l = create(color);
  l->setContentSize(size);
  return l;
}

void LayerColor::draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) {
  const Size cs = contentSize();
  if (self.opacity == 0 || cs.width <= 0 || cs.height <= 0) return;
  r.drawQuad(nullptr, nodeToWorld, {0, 0, cs.width, cs.height}, {0, 0, 1, 1}, tintOf(self), blend_);
}

}  // namespace vel
