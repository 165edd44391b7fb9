#pragma once
// Vector paint: dots, round-ended segments, polygons and rectangles in the node's own space.
//
// Geometry is append-only: each call adds its triangles to the node's buffer and nothing drawn
// earlier is touched again, so a painting that grows by a few dots per touch move costs only the
// new pieces. Everything samples one shared disc texture (its centre is solid white), so a whole
// node goes out as one draw call per 65,536 vertices. Edges are anti-aliased by the disc's rim.
//
// Colours are straight alpha (Color4F) and are premultiplied when stored. The node's colour and
// opacity tint the paint as for any node.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/render_types.h"

namespace vel {

class Texture;

class DrawNode : public Node {
 public:
  static std::unique_ptr<DrawNode> create();
  const char* typeName() const override { return "DrawNode"; }

  void drawDot(Vec2 center, float radius, Color4F color);
  // A stroke of half-width `radius` with round caps; a zero-length segment is a dot.
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
  // Fill of a simple polygon (convex or concave, either winding; ear clipping), then an outline
  // of width `borderWidth` centred on its edges (none when the width or border alpha is 0).
  void drawPolygon(std::span<const Vec2> points, Color4F fill, float borderWidth, Color4F border);
  // Axis-aligned rectangle between two opposite corners.
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
  // Forgets all geometry; the buffers keep their capacity for the next painting.
  void clear();

  size_t vertexCount() const;
  size_t indexCount() const;
  bool empty() const { return vertexCount() == 0; }

  BlendFunc blendFunc() const { return blend_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }

  void draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) override;

  DrawNode();
  ~DrawNode() override;

 private:
  // One draw call's worth: at most Renderer::kMaxVertices vertices and kMaxIndices indices.
  struct Chunk {
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
  };
  // The chunk new geometry of this size goes into (a fresh one when the last is full).
  Chunk& room(size_t vertices, size_t indices);
  void appendQuadStrip(std::span<const Vertex> pairs);
  void fillPolygon(std::span<const Vec2> points, uint32_t color);

  std::vector<Chunk> chunks_;
  size_t usedChunks_ = 0;  // chunks_[usedChunks_..] are cleared spares
  std::vector<Vertex> tinted_;
  std::shared_ptr<Texture> disc_;
  BlendFunc blend_ = BlendFunc::normal();
};

}  // namespace vel
