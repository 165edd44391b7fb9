/*
 * Measures how much of a convex polygon lies within a rectangle starting at the origin. A polygon
 * that is fully inside goes straight to the area formula; others are cut against the left, right,
 * lower-y and upper-y edges in turn. The passes alternate between two fixed arrays, so nothing is
 * allocated.
 */
#include "engine/render/coverage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vel {
namespace {

constexpr size_t kMaxPoints = 16;  // a triangle or quad clipped by four edges stays well below
using Poly = std::array<Vec2, kMaxPoints>;

float shoelace(const Poly& p, size_t n) {
  // The sum's sign depends on the winding; taking the absolute value at the end makes both
  // directions give the same area.
  float twice = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2& a = p[i];
    const Vec2& b = p[(i + 1) % n];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) * 0.5f;
}

// Keeps the side where inside(p) >= 0; `at` is where the edge a-b crosses.
template <typename Inside, typename Cross>
size_t clipEdge(const Poly& in, size_t n, Poly& out, Inside inside, Cross at) {
  size_t m = 0;
  // One round can write two points, so the loop stops while there is still room for both.
  for (size_t i = 0; i < n && m + 2 <= kMaxPoints; ++i) {
    const Vec2& a = in[i];
    const Vec2& b = in[(i + 1) % n];
    const bool ina = inside(a) >= 0, inb = inside(b) >= 0;
    if (ina) out[m++] = a;
    // The ends lie on different sides here, so their coordinates across the edge differ and the
    // division in `at` is never by zero.
    if (ina != inb) out[m++] = at(a, b);
  }
  return m;
}

}  // namespace

float clippedArea(std::span<const Vec2> polygon, Size size) {
  const size_t n0 = std::min(polygon.size(), kMaxPoints);
  if (n0 < 3) return 0;
  Poly a{}, b{};
  std::copy_n(polygon.begin(), n0, a.begin());
  bool inside = true;
  for (size_t i = 0; i < n0; ++i) {
    const Vec2& p = a[i];
    if (p.x < 0 || p.y < 0 || p.x > size.width || p.y > size.height) inside = false;
  }
  if (inside) return shoelace(a, n0);

  const float w = size.width, h = size.height;
  auto crossX = [](float x) {
    return [x](const Vec2& p, const Vec2& q) { return Vec2{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
  };
  auto crossY = [](float y) {
    return [y](const Vec2& p, const Vec2& q) { return Vec2{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
  };
  // Each pass needs the point count of the one before. A 10 x 10 square from x = -5 to 5 comes out
  // of this pass as 5 x 10, area 50. After four passes the result is back in `a`.
  size_t n = clipEdge(a, n0, b, [](const Vec2& p) { return p.x; }, crossX(0));
  n = clipEdge(b, n, a, [w](const Vec2& p) { return w - p.x; }, crossX(w));
  n = clipEdge(a, n, b, [](const Vec2& p) { return p.y; }, crossY(0));
  n = clipEdge(b, n, a, [h](const Vec2& p) { return h - p.y; }, crossY(h));
  return n >= 3 ? shoelace(a, n) : 0;
}

}  // namespace vel
