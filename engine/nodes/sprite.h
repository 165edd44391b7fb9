#pragma once
// A textured quad node. The picture comes by bare file name through the texture cache (a
// generated placeholder when no search folder holds it); the content size is the picture's.
//
// The display frame (Node::setDisplayFrame) is the picture's file name: frame animations and
// setTexture() both go through it, so swapping pictures keeps every other property of the node.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/node.h"
#include "engine/render/render_types.h"

namespace vel {

class Texture;

class Sprite : public Node {
 public:
  // An empty name gives an empty sprite.
  static std::unique_ptr<Sprite> create(std::string_view fileName);
  // No texture and size 0; it still places, scales and parents like any node.
  static std::unique_ptr<Sprite> createEmpty();
  static std::unique_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);
  Sprite();
  ~Sprite() override;
  const char* typeName() const override { return "Sprite"; }

  // New picture by name; the content size and texture rect become the new picture's.
  void setTexture(std::string_view fileName) { setDisplayFrame(std::string(fileName)); }
  // A texture made elsewhere (render targets); fileName() becomes empty.
  void setTexture(std::shared_ptr<Texture> texture);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // The picture's file name as asked for; empty for empty sprites and code-made textures.
  const std::string& fileName() const { return displayFrame(); }

  // Part of the picture shown, in picture pixels (origin top-left); sets the content size.
  void setTextureRect(const Rect& picturePixels);
  const Rect& textureRect() const { return rect_; }

  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }

  void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) override;

 protected:
  void onDisplayFrameChanged() override;

 private:
  void adopt(std::shared_ptr<Texture> texture);

  std::shared_ptr<Texture> texture_;
  Rect rect_;
  BlendFunc blend_ = BlendFunc::normal();
};

// Premultiplied vertex colour for a node's displayed tint and opacity.
inline Color4F tintOf(const VisitState& s) { return premultiply(s.color, s.opacity / 255.f); }

}  // namespace vel
