#pragma once
// Cuts textured triangles by a clipping polygon (convex or not) in skeleton space.
#include <cstdint>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/skeleton/skeleton_draw_data.h"

namespace vel {

class TriangleClipper {
 public:
  // Takes the polygon's outline; false when it encloses nothing.
  bool begin(const std::vector<Vec2>& polygon);
  void end() { pieces_.clear(); }
  bool active() const { return !pieces_.empty(); }

  // Appends the parts of triangles (indices into `vertices`) inside the polygon to `out`,
  // indices counted from `base` (the first vertex appended).
  void clip(const std::vector<SkeletonVertex>& vertices, const uint16_t* indices, size_t indexCount,
            std::vector<SkeletonVertex>& outVertices, std::vector<uint16_t>& outIndices, uint32_t base) const;

 private:
  struct Piece {
    Vec2 a, b, c;  // counter-clockwise
    float x0, y0, x1, y1;
  };
  std::vector<Piece> pieces_;
  mutable std::vector<Vec2> poly_, next_;
};

}  // namespace vel
