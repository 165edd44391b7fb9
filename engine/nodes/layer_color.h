#pragma once
// A layer filled with one colour: the node's colour and opacity, over its content size (the design
// size unless changed).
#include <memory>

#include "engine/core/scene.h"
#include "engine/render/render_types.h"

namespace vel {

class LayerColor : public Layer {
 public:
  static std::unique_ptr<LayerColor> create(Color4B color);
  static std::unique_ptr<LayerColor> create(Color4B color, Size size);
  const char* typeName() const override { return "LayerColor"; }

  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }

  void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) override;

 private:
  BlendFunc blend_ = BlendFunc::normal();
};

}  // namespace vel
