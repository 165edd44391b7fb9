// Triangles cut by convex and concave clipping polygons, over many random shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/skeleton/clipping.h"

namespace vel {
namespace {

bool insidePolygon(Vec2 p, const std::vector<Vec2>& poly, float eps) {
  // On an edge (within eps) counts as inside.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    Vec2 a = poly[j], b = poly[i];
    Vec2 ab = b - a, ap = p - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
    Vec2 q = a + ab * t;
    if (std::hypot(p.x - q.x, p.y - q.y) < eps) return true;
  }
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 &a = poly[i], &b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

float area(const std::vector<SkeletonVertex>& v, const std::vector<uint16_t>& idx) {
  float sum = 0;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const SkeletonVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
    sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
  }
  return sum;
}

TEST(TriangleClipper, QuadCutInTwoByAHalfPlaneMask) {
  TriangleClipper clip;
  ASSERT_TRUE(clip.begin({{-30, -30}, {0, -30}, {0, 30}, {-30, 30}}));
  std::vector<SkeletonVertex> quad = {{-20, -10, 0, 1}, {-20, 10, 0, 0}, {20, 10, 1, 0}, {20, -10, 1, 1}};
  const uint16_t idx[6] = {0, 1, 2, 2, 3, 0};
  std::vector<SkeletonVertex> out;
  std::vector<uint16_t> outIdx;
  clip.clip(quad, idx, 6, out, outIdx, 0);
  EXPECT_NEAR(area(out, outIdx), 400, 1e-2f);
  for (const SkeletonVertex& v : out) {
    EXPECT_LE(v.x, 1e-4f);
    EXPECT_NEAR(v.u, (v.x + 20) / 40, 1e-5f);  // uvs carried over
    EXPECT_NEAR(v.v, (10 - v.y) / 20, 1e-5f);
  }
  // Degenerate outlines clip nothing in.
  EXPECT_FALSE(clip.begin({{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_FALSE(clip.begin({{0, 0}, {1, 1}}));
}

TEST(TriangleClipper, RandomStarsAndTrianglesStayInsideAndKeepTheirUvs) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0, 1);
    // A star-shaped (often concave) outline around the origin, either winding.
    std::vector<Vec2> poly;
    int n = 3 + static_cast<int>(unit(rng) * 9);
    for (int i = 0; i < n; ++i) {
      float a = 6.2831853f * (static_cast<float>(i) + 0.5f * unit(rng)) / static_cast<float>(n);
      float r = 20 + 60 * unit(rng);
      poly.push_back({r * std::cos(a), r * std::sin(a)});
    }
    if (seed % 2) std::reverse(poly.begin(), poly.end());
    TriangleClipper clip;
    ASSERT_TRUE(clip.begin(poly));
    std::vector<SkeletonVertex> tri;
    for (int k = 0; k < 3; ++k) {
      float x = -100 + 200 * unit(rng), y = -100 + 200 * unit(rng);
      tri.push_back({x, y, x / 100, y / 100});
    }
    const uint16_t idx[3] = {0, 1, 2};
    std::vector<SkeletonVertex> out;
    std::vector<uint16_t> outIdx;
    clip.clip(tri, idx, 3, out, outIdx, 0);
    for (const SkeletonVertex& v : out) {
      EXPECT_TRUE(insidePolygon({v.x, v.y}, poly, 1e-2f)) << v.x << "," << v.y;
      EXPECT_NEAR(v.u, v.x / 100, 1e-4f);
      EXPECT_NEAR(v.v, v.y / 100, 1e-4f);
    }
    EXPECT_LE(area(out, outIdx), area(tri, {0, 1, 2}) + 1e-2f);
    // A point well inside both the triangle and the outline is covered by the output.
    for (int probe = 0; probe < 20; ++probe) {
      float s = unit(rng), t = unit(rng);
      if (s + t > 1) { s = 1 - s; t = 1 - t; }
      Vec2 p{tri[0].x + (tri[1].x - tri[0].x) * s + (tri[2].x - tri[0].x) * t,
             tri[0].y + (tri[1].y - tri[0].y) * s + (tri[2].y - tri[0].y) * t};
      if (!insidePolygon(p, poly, -1) ) continue;
      bool nearEdge = false;
      for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) nearEdge |= insidePolygon(p, {poly[j], poly[i]}, 0.5f);
      if (nearEdge) continue;
      bool covered = false;
      for (size_t i = 0; i + 2 < outIdx.size() && !covered; i += 3)
        covered = insidePolygon(p, {{out[outIdx[i]].x, out[outIdx[i]].y}, {out[outIdx[i + 1]].x, out[outIdx[i + 1]].y},
                                    {out[outIdx[i + 2]].x, out[outIdx[i + 2]].y}}, 1e-3f);
      EXPECT_TRUE(covered) << p.x << "," << p.y;
    }
  }
}

}  // namespace
}  // namespace vel
