#include "engine/skeleton/clipping.h"

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

bool TriangleClipper::begin(const std::vector<Vec2>& polygon) {
  pieces_.clear();
  std::vector<Vec2> ring = polygon;
  if (ring.size() < 3) return false;
  float area = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Vec2& p = ring[i];
    const Vec2& q = ring[(i + 1) % ring.size()];
    area += p.x * q.y - q.x * p.y;
  }
  if (std::fabs(area) < 1e-6f) return false;
  if (area < 0) std::reverse(ring.begin(), ring.end());
  // Ear clipping: each ear is a convex piece; a polygon of n points gives n - 2.
  std::vector<size_t> idx(ring.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  size_t guard = idx.size() * idx.size() + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool cut = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      size_t ip = idx[(i + idx.size() - 1) % idx.size()], ic = idx[i], in = idx[(i + 1) % idx.size()];
      Vec2 a = ring[ip], b = ring[ic], c = ring[in];
      if (cross(a, b, c) <= 0) continue;  // reflex corner
      bool empty = true;
      for (size_t k : idx)
        if (k != ip && k != ic && k != in && insideTriangle(ring[k], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      pieces_.push_back({a, b, c, 0, 0, 0, 0});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
      break;
    }
    if (!cut) break;  // self-intersecting outline: keep the pieces found
  }
  if (idx.size() == 3 && cross(ring[idx[0]], ring[idx[1]], ring[idx[2]]) > 0)
    pieces_.push_back({ring[idx[0]], ring[idx[1]], ring[idx[2]], 0, 0, 0, 0});
  for (Piece& p : pieces_) {
    p.x0 = std::min({p.a.x, p.b.x, p.c.x});
    p.y0 = std::min({p.a.y, p.b.y, p.c.y});
    p.x1 = std::max({p.a.x, p.b.x, p.c.x});
    p.y1 = std::max({p.a.y, p.b.y, p.c.y});
  }
  return !pieces_.empty();
}

void TriangleClipper::clip(const std::vector<SkeletonVertex>& vertices, const uint16_t* indices, size_t indexCount,
                           std::vector<SkeletonVertex>& outVertices, std::vector<uint16_t>& outIndices,
                           uint32_t base) const {
  for (size_t t = 0; t + 2 < indexCount; t += 3) {
    const SkeletonVertex& v0 = vertices[indices[t]];
    const SkeletonVertex& v1 = vertices[indices[t + 1]];
    const SkeletonVertex& v2 = vertices[indices[t + 2]];
    Vec2 p0{v0.x, v0.y}, p1{v1.x, v1.y}, p2{v2.x, v2.y};
    float det = cross(p0, p1, p2);
    if (std::fabs(det) < 1e-12f) continue;
    float tx0 = std::min({p0.x, p1.x, p2.x}), tx1 = std::max({p0.x, p1.x, p2.x});
    float ty0 = std::min({p0.y, p1.y, p2.y}), ty1 = std::max({p0.y, p1.y, p2.y});
    for (const Piece& piece : pieces_) {
      if (tx1 < piece.x0 || tx0 > piece.x1 || ty1 < piece.y0 || ty0 > piece.y1) continue;
      // Sutherland-Hodgman against the piece's three edges.
      poly_ = {p0, p1, p2};
      const Vec2 edges[3][2] = {{piece.a, piece.b}, {piece.b, piece.c}, {piece.c, piece.a}};
      for (const auto& e : edges) {
        next_.clear();
        for (size_t k = 0; k < poly_.size(); ++k) {
          Vec2 s = poly_[k], q = poly_[(k + 1) % poly_.size()];
          float ds = cross(e[0], e[1], s), dq = cross(e[0], e[1], q);
          if (ds >= 0) next_.push_back(s);
          if ((ds >= 0) != (dq >= 0)) next_.push_back(s + (q - s) * (ds / (ds - dq)));
        }
        poly_.swap(next_);
        if (poly_.size() < 3) break;
      }
      if (poly_.size() < 3) continue;
      if (outVertices.size() - base + poly_.size() > 65535) return;  // indices are 16-bit
      auto first = static_cast<uint16_t>(outVertices.size() - base);
      for (const Vec2& p : poly_) {
        // Barycentric weights in the source triangle give the uv.
        float w1 = cross(p0, p, p2) / det;
        float w2 = cross(p0, p1, p) / det;
        float w0 = 1 - w1 - w2;
        outVertices.push_back({p.x, p.y, v0.u * w0 + v1.u * w1 + v2.u * w2, v0.v * w0 + v1.v * w1 + v2.v * w2});
      }
      for (size_t k = 1; k + 1 < poly_.size(); ++k) {
        outIndices.push_back(first);
        outIndices.push_back(static_cast<uint16_t>(first + k));
        outIndices.push_back(static_cast<uint16_t>(first + k + 1));
      }
    }
  }
}

}  // namespace vel
