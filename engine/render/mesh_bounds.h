#pragma once
// Whether a mesh lands anywhere on its target, so a submission wholly outside can be dropped.
#include <algorithm>
#include <span>

#include "engine/math/geometry.h"

namespace vel {

// True when every vertex (anything with x and y), placed by m, lies beyond one edge of a target
// of logical size s.
template <class V>
bool wholeOutside(std::span<const V> vertices, const Affine& m, Size s) {
  float x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  for (const V& in : vertices) {
    const Vec2 p = m.apply({in.x, in.y});
    if (x1 < x0) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
    }
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return x1 < 0 || y1 < 0 || x0 > s.width || y0 > s.height;
}

// The bounding box of `n` placed vertices (anything with x and y), in their own units.
struct MeshBox {
  float x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // empty while x1 < x0
};

template <class V>
MeshBox boxOf(const V* v, int n) {
  MeshBox b;
  for (int i = 0; i < n; ++i) {
    if (i == 0) b = {v[0].x, v[0].y, v[0].x, v[0].y};
    b.x0 = std::min(b.x0, v[i].x);
    b.x1 = std::max(b.x1, v[i].x);
    b.y0 = std::min(b.y0, v[i].y);
    b.y1 = std::max(b.y1, v[i].y);
  }
  return b;
}

}  // namespace vel
