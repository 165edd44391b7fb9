#pragma once
// A node that is an offscreen picture: nodes are drawn into it between begin() and end(), and it
// shows the result (through sprite(), which is drawn in its place) or saves it as a PNG file.
//
// Drawing into it works inside or outside a frame: visitNode() draws the subtree right away, so a
// touch handler can capture the scene. Target units are pixels, origin bottom-left; a node is drawn
// with its world transform (world units are taken as target pixels) unless a transform is given.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/node.h"
#include "engine/nodes/sprite.h"
#include "engine/render/readback.h"

namespace vel {

class RenderTarget;

class RenderTexture : public Node {
 public:
  // Null (logged) for a non-positive size or a refused framebuffer. The stencil buffer (with
  // depth) lets clipping nodes work inside the picture.
  static std::unique_ptr<RenderTexture> create(int widthPixels, int heightPixels, bool withDepthStencil = false);
  ~RenderTexture() override;
  const char* typeName() const override { return "RenderTexture"; }

  // Without a renderer argument these use defaultRenderer(); they do nothing when there is none.
  // Without a clear colour the old contents stay (painting on top).
  void begin(Renderer& r, std::optional<Color4F> clear = std::nullopt);
  void begin(std::optional<Color4F> clear = std::nullopt);
  void end();
  bool isDrawing() const { return drawingWith_ != nullptr; }
  // Inside begin/end: draws `node` and its subtree now, with the world transform of its parent
  // (or `parentToTarget`) and the node's own transform.
  void visitNode(Node& node);
  void visitNode(Node& node, const Affine& parentToTarget);
  // begin with `color`, end.
  void clear(Color4F color);
  void clear(Renderer& r, Color4F color);

  // The picture as a sprite (picture right way up); drawn as this node's content.
  Sprite& sprite() const { return *sprite_; }
  RenderTarget& target() const { return *target_; }
  int pixelWidth() const;
  int pixelHeight() const;

  // Straight alpha, top row first.
  Image readPixels();
  // PNG with alpha; a relative name goes into the writable folder. `done` runs on the main thread in a
  // later frame with the full path (and false when writing failed).
  void saveToFile(const std::string& fileName, SaveCallback done);

  void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) override;

 private:
  RenderTexture(std::unique_ptr<RenderTarget> target);
  std::unique_ptr<RenderTarget> target_;
  std::unique_ptr<Sprite> sprite_;
  Renderer* drawingWith_ = nullptr;
};

}  // namespace vel
