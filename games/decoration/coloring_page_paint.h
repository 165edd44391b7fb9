#pragma once
// The colouring page's paint. Fresh strokes go into a small draw node; once it holds a few
// hundred pieces (and whenever the finger lifts) they are drawn once into a picture the size of
// the page and the draw node starts empty again. A frame then costs one picture and at most a
// few hundred pieces, however much has been painted.
//
// Baking must not change a pixel. So the picture is the window's size, pixel for pixel (the same
// projection, hence the same rasterisation), shows only its part under the page, and starts as a
// copy of what the window shows under the paint (the underlay): every stroke is blended onto the
// very same values as on screen. Both live in the page's clipping node, under the line art.
#include <cstddef>

#include "engine/math/geometry.h"

namespace vel {
class Node;
class DrawNode;
class RenderTexture;
}  // namespace vel

class ColoringPaint {
 public:
  static constexpr size_t kBakeAfter = 256;

  // Adds the picture (z -1) and the draw node (z 0) to `holder`; `page` is the area that can
  // show paint, in holder's space; `underlay` (drawn before the holder, opaque) what lies under it.
  ColoringPaint(vel::Node& holder, vel::Rect page, vel::Node* underlay);
  ColoringPaint(const ColoringPaint&) = delete;
  ColoringPaint& operator=(const ColoringPaint&) = delete;

  void dot(vel::Vec2 at, float radius, vel::Color4F color);
  void segment(vel::Vec2 from, vel::Vec2 to, float radius, vel::Color4F color);
  // Everything painted goes.
  void clear();
  // The page's paintable area changed (another drawing); call after clear().
  void setPage(vel::Rect page);
  // Draws the fresh strokes into the picture and empties the draw node. Without a renderer the
  // strokes simply stay in the draw node.
  void bake();

  vel::DrawNode& strokes() const { return *strokes_; }
  // Null until the first bake.
  vel::RenderTexture* baked() const { return baked_; }
  // Pieces in the draw node, and pieces ever painted since the last clear.
  size_t freshPieces() const { return fresh_; }
  size_t totalPieces() const { return total_; }

 private:
  void added();
  bool makePicture();
  // Picture pixels for a node drawn under `parent`.
  vel::Affine toPicture(const vel::Node* parent) const;

  vel::Node& holder_;
  vel::Rect page_;
  vel::Node* underlay_;
  vel::Vec2 windowOrigin_;  // world point of the window's bottom-left corner (picture pixel 0, 0)
  vel::DrawNode* strokes_ = nullptr;
  vel::RenderTexture* baked_ = nullptr;
  bool bakedEmpty_ = true;
  size_t fresh_ = 0;
  size_t total_ = 0;
};
