#include "engine/nodes/draw_node.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/nodes/paint_disc.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace vel {
namespace {

// The disc's centre texel: solid white, used by fills.
constexpr float kMid = 0.5f;

Vertex vert(Vec2 p, float u, float v, uint32_t color) { return {p.x, p.y, u, v, color}; }

uint32_t storedColor(Color4F straight) { return packColor(premultiply(straight)); }

// Scales every channel of a packed premultiplied colour by its factor (0..1).
uint32_t modulate(uint32_t c, const float f[4]) {
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    const float ch = static_cast<float>((c >> (8 * k)) & 0xffu) * f[k];
    out |= static_cast<uint32_t>(ch + 0.5f) << (8 * k);
  }
  return out;
}

float signedArea(std::span<const Vec2> p) {
  float a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].cross(p[i]);
  return a * 0.5f;
}

// Inside or on the edges of the counter-clockwise triangle abc.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return (b - a).cross(p - a) >= 0 && (c - b).cross(p - b) >= 0 && (a - c).cross(p - c) >= 0;
}

}  // namespace

DrawNode::DrawNode() = default;
DrawNode::~DrawNode() = default;

std::unique_ptr<DrawNode> DrawNode::create() { return std::make_unique<DrawNode>(); }

DrawNode::Chunk& DrawNode::room(size_t vertices, size_t indices) {
  if (usedChunks_ > 0) {
    Chunk& last = chunks_[usedChunks_ - 1];
    if (last.vertices.size() + vertices <= static_cast<size_t>(Renderer::kMaxVertices) &&
        last.indices.size() + indices <= static_cast<size_t>(Renderer::kMaxIndices))
      return last;
  }
  if (usedChunks_ == chunks_.size()) chunks_.emplace_back();
  return chunks_[usedChunks_++];
}

size_t DrawNode::vertexCount() const {
  size_t n = 0;
  for (size_t i = 0; i < usedChunks_; ++i) n += chunks_[i].vertices.size();
  return n;
}

size_t DrawNode::indexCount() const {
  size_t n = 0;
  for (size_t i = 0; i < usedChunks_; ++i) n += chunks_[i].indices.size();
  return n;
}

void DrawNode::clear() {
  for (size_t i = 0; i < usedChunks_; ++i) {
    chunks_[i].vertices.clear();
    chunks_[i].indices.clear();
  }
  usedChunks_ = 0;
}

// Consecutive vertex pairs (lower edge, upper edge) joined by quads.
void DrawNode::appendQuadStrip(std::span<const Vertex> pairs) {
  const size_t quads = pairs.size() / 2 - 1;
  Chunk& c = room(pairs.size(), quads * 6);
  const auto base = static_cast<uint16_t>(c.vertices.size());
  c.vertices.insert(c.vertices.end(), pairs.begin(), pairs.end());
  for (size_t q = 0; q < quads; ++q) {
    const auto i = static_cast<uint16_t>(base + 2 * q);
    const uint16_t idx[6] = {i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2),
                             static_cast<uint16_t>(i + 2), static_cast<uint16_t>(i + 1),
                             static_cast<uint16_t>(i + 3)};
    c.indices.insert(c.indices.end(), idx, idx + 6);
  }
}

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) {
  if (!(radius > 0) || color.a <= 0) return;
  const uint32_t c = storedColor(color);
  const Vec2 dx{radius, 0}, dy{0, radius};
  const Vertex pairs[4] = {vert(center - dx - dy, 0, 0, c), vert(center - dx + dy, 0, 1, c),
                           vert(center + dx - dy, 1, 0, c), vert(center + dx + dy, 1, 1, c)};
  appendQuadStrip(pairs);
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
  if (!(radius > 0) || color.a <= 0) return;
  const Vec2 axis = to - from;
  if (axis.lengthSquared() < 1e-12f) return drawDot(from, radius, color);
  const uint32_t c = storedColor(color);
  const Vec2 e = axis.normalized() * radius;  // along the stroke
  const Vec2 n{-e.y, e.x};                     // across it
  // Cap, body, cap: the caps show the disc's halves, the body its middle column.
  const Vec2 stations[4] = {from - e, from, to, to + e};
  const float us[4] = {0, kMid, kMid, 1};
  Vertex pairs[8];
  for (int i = 0; i < 4; ++i) {
    pairs[2 * i] = vert(stations[i] - n, us[i], 0, c);
    pairs[2 * i + 1] = vert(stations[i] + n, us[i], 1, c);
  }
  appendQuadStrip(pairs);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
  const Vec2 pts[4] = {origin, {destination.x, origin.y}, destination, {origin.x, destination.y}};
  drawPolygon(pts, color, 0, color);
}

void DrawNode::fillPolygon(std::span<const Vec2> points, uint32_t color) {
  const size_t n = points.size();
  if (n < 3 || n > static_cast<size_t>(Renderer::kMaxVertices)) return;
  Chunk& c = room(n, (n - 2) * 3);
  const auto base = static_cast<uint16_t>(c.vertices.size());
  for (Vec2 p : points) c.vertices.push_back(vert(p, kMid, kMid, color));

  // Ear clipping over a counter-clockwise ring of indices; O(n^2), fine for hand-made shapes.
  std::vector<uint16_t> ring(n);
  const bool ccw = signedArea(points) >= 0;
  for (size_t i = 0; i < n; ++i) ring[i] = static_cast<uint16_t>(ccw ? i : n - 1 - i);
  auto emit = [&](uint16_t a, uint16_t b, uint16_t d) {
    for (uint16_t k : {a, b, d}) c.indices.push_back(static_cast<uint16_t>(base + k));
  };
  size_t guard = 0;
  for (size_t i = 0; ring.size() > 3;) {
    const size_t m = ring.size();
    const uint16_t ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
    const Vec2 a = points[ia], b = points[ib], d = points[ic];
    bool ear = (b - a).cross(d - b) > 0;
    for (size_t k = 0; ear && k < m; ++k) {
      const uint16_t q = ring[k];
      if (q != ia && q != ib && q != ic && inTriangle(points[q], a, b, d)) ear = false;
    }
    if (ear) {
      emit(ia, ib, ic);
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
      guard = 0;
      continue;  // the next candidate moved into slot i
    }
    i = (i + 1) % m;
    if (++guard > m) {
      // Self-touching or degenerate outline: finish with a fan rather than loop.
      for (size_t k = 1; k + 1 < ring.size(); ++k) emit(ring[0], ring[k], ring[k + 1]);
      return;
    }
  }
  emit(ring[0], ring[1], ring[2]);
}

void DrawNode::drawPolygon(std::span<const Vec2> points, Color4F fill, float borderWidth, Color4F border) {
  if (fill.a > 0) fillPolygon(points, storedColor(fill));
  if (borderWidth > 0 && border.a > 0 && points.size() >= 2) {
    for (size_t i = 0; i < points.size(); ++i) {
      drawSegment(points[i], points[(i + 1) % points.size()], borderWidth * 0.5f, border);
      if (points.size() == 2) break;
    }
  }
}

void DrawNode::draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) {
  if (usedChunks_ == 0 || self.opacity == 0) return;
  if (!disc_) disc_ = paintDiscTexture();
  const bool plain = self.opacity == 255 && self.color == Color3B::white();
  // Vertex uvs are 0..1 over the disc, which may sit on a shared atlas page (or be held cropped).
  const Rect ub = disc_ ? disc_->glUvBounds() : Rect{0, 0, 1, 1};
  const bool onPage = !(ub == Rect{0, 0, 1, 1});
  const float o = self.opacity / 255.f;
  const float f[4] = {self.color.r / 255.f * o, self.color.g / 255.f * o, self.color.b / 255.f * o, o};
  for (size_t i = 0; i < usedChunks_; ++i) {
    const Chunk& c = chunks_[i];
    if (c.indices.empty()) continue;
    std::span<const Vertex> v = c.vertices;
    if (!plain || onPage) {
      tinted_.resize(c.vertices.size());
      std::transform(c.vertices.begin(), c.vertices.end(), tinted_.begin(), [&](Vertex x) {
        if (!plain) x.color = modulate(x.color, f);
        if (onPage) {
          x.u = ub.origin.x + x.u * ub.size.width;
          x.v = ub.origin.y + x.v * ub.size.height;
        }
        return x;
      });
      v = tinted_;
    }
    r.drawTriangles(disc_.get(), v, c.indices, nodeToWorld, blend_);
  }
}

}  // namespace vel
