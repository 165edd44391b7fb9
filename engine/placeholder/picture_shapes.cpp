#include "engine/placeholder/picture_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <span>

namespace vel {
namespace {

// Shapes live in a unit square, u to the right and v down.
struct P {
  float u, v;
};

bool inEllipse(P p, float cu, float cv, float ru, float rv) {
  const float a = (p.u - cu) / ru, b = (p.v - cv) / rv;
  return a * a + b * b <= 1;
}
bool inDisc(P p, float cu, float cv, float r) { return inEllipse(p, cu, cv, r, r); }
bool inRect(P p, float u0, float v0, float u1, float v1) { return p.u >= u0 && p.u <= u1 && p.v >= v0 && p.v <= v1; }

// Even-odd rule, so either winding works.
bool inPolygon(P p, std::span<const P> poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P a = poly[i], b = poly[j];
    if ((a.v > p.v) != (b.v > p.v) && p.u < (b.u - a.u) * (p.v - a.v) / (b.v - a.v) + a.u) in = !in;
  }
  return in;
}
bool inPolygon(P p, std::initializer_list<P> poly) { return inPolygon(p, std::span<const P>(poly.begin(), poly.size())); }

// Regular polygon or star: `corners` tips, every other vertex at `inner` of the radius.
bool inStarLike(P p, int corners, float radius, float inner, float cu, float cv) {
  std::array<P, 20> poly{};
  const int n = inner > 0 ? corners * 2 : corners;
  for (int i = 0; i < n; ++i) {
    const float r = (inner > 0 && i % 2 == 1) ? radius * inner : radius;
    const float a = -1.5707963f + 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    poly[static_cast<size_t>(i)] = {cu + r * std::cos(a), cv + r * std::sin(a)};
  }
  return inPolygon(p, std::span<const P>(poly.data(), static_cast<size_t>(n)));
}

bool inside(PictureShape shape, P p) {
  switch (shape) {
    case PictureShape::Circle:
      return inDisc(p, 0.5f, 0.5f, 0.48f);
    case PictureShape::Star:
      return inStarLike(p, 5, 0.5f, 0.42f, 0.5f, 0.54f);
    case PictureShape::Heart:
      return inDisc(p, 0.29f, 0.34f, 0.23f) || inDisc(p, 0.71f, 0.34f, 0.23f) ||
             inPolygon(p, {{0.075f, 0.42f}, {0.5f, 0.36f}, {0.925f, 0.42f}, {0.5f, 0.94f}});
    case PictureShape::House:
      return inRect(p, 0.15f, 0.45f, 0.85f, 0.96f) || inPolygon(p, {{0.03f, 0.5f}, {0.5f, 0.05f}, {0.97f, 0.5f}});
    case PictureShape::Fish:
      return inEllipse(p, 0.42f, 0.5f, 0.38f, 0.25f) || inPolygon(p, {{0.66f, 0.5f}, {0.98f, 0.24f}, {0.98f, 0.76f}});
    case PictureShape::Square:
      return inRect(p, 0.06f, 0.06f, 0.94f, 0.94f);
    case PictureShape::Triangle:
      return inPolygon(p, {{0.5f, 0.05f}, {0.97f, 0.9f}, {0.03f, 0.9f}});
    case PictureShape::Diamond:
      return inPolygon(p, {{0.5f, 0.02f}, {0.86f, 0.5f}, {0.5f, 0.98f}, {0.14f, 0.5f}});
    case PictureShape::Hexagon:
      return inStarLike(p, 6, 0.49f, 0, 0.5f, 0.5f);
    case PictureShape::Moon:
      return inDisc(p, 0.46f, 0.5f, 0.46f) && !inDisc(p, 0.68f, 0.38f, 0.36f);
    case PictureShape::Cloud:
      return inDisc(p, 0.26f, 0.6f, 0.2f) || inDisc(p, 0.5f, 0.46f, 0.27f) || inDisc(p, 0.75f, 0.6f, 0.2f) ||
             inRect(p, 0.26f, 0.6f, 0.75f, 0.8f);
    case PictureShape::Flower: {
      if (inDisc(p, 0.5f, 0.5f, 0.2f)) return true;
      for (int i = 0; i < 6; ++i) {
        const float a = 1.0471976f * static_cast<float>(i);
        if (inDisc(p, 0.5f + 0.3f * std::cos(a), 0.5f + 0.3f * std::sin(a), 0.18f)) return true;
      }
      return false;
    }
    case PictureShape::Tree:
      return inRect(p, 0.41f, 0.62f, 0.59f, 0.98f) || inDisc(p, 0.5f, 0.37f, 0.34f);
    case PictureShape::Apple:
      return inDisc(p, 0.37f, 0.58f, 0.3f) || inDisc(p, 0.63f, 0.58f, 0.3f) || inRect(p, 0.47f, 0.08f, 0.53f, 0.32f) ||
             inEllipse(p, 0.65f, 0.16f, 0.12f, 0.055f);
    case PictureShape::Egg:
      return inEllipse(p, 0.5f, 0.56f, 0.37f, p.v < 0.56f ? 0.52f : 0.42f);  // narrower at the top
    case PictureShape::Cross:
      return inRect(p, 0.34f, 0.04f, 0.66f, 0.96f) || inRect(p, 0.04f, 0.34f, 0.96f, 0.66f);
    case PictureShape::Arrow:
      return inRect(p, 0.03f, 0.37f, 0.58f, 0.63f) || inPolygon(p, {{0.52f, 0.12f}, {0.98f, 0.5f}, {0.52f, 0.88f}});
    case PictureShape::Drop:
      return inDisc(p, 0.5f, 0.65f, 0.31f) || inPolygon(p, {{0.5f, 0.02f}, {0.77f, 0.5f}, {0.23f, 0.5f}});
    case PictureShape::Mushroom:
      return (p.v <= 0.5f && inEllipse(p, 0.5f, 0.5f, 0.47f, 0.42f)) || inRect(p, 0.36f, 0.46f, 0.64f, 0.94f);
    case PictureShape::Butterfly:
      return inEllipse(p, 0.28f, 0.34f, 0.24f, 0.21f) || inEllipse(p, 0.72f, 0.34f, 0.24f, 0.21f) ||
             inEllipse(p, 0.32f, 0.7f, 0.18f, 0.16f) || inEllipse(p, 0.68f, 0.7f, 0.18f, 0.16f) ||
             inEllipse(p, 0.5f, 0.52f, 0.06f, 0.34f);
    case PictureShape::Car:
      return inRect(p, 0.03f, 0.45f, 0.97f, 0.74f) ||
             inPolygon(p, {{0.22f, 0.46f}, {0.34f, 0.2f}, {0.66f, 0.2f}, {0.8f, 0.46f}}) ||
             inDisc(p, 0.26f, 0.76f, 0.12f) || inDisc(p, 0.74f, 0.76f, 0.12f);
  }
  return false;
}

constexpr std::array<std::string_view, 21> kNames = {
    "circle", "star",  "heart",  "house", "fish",  "square", "triangle", "diamond",  "hexagon",   "moon", "cloud",
    "flower", "tree",  "apple",  "egg",   "cross", "arrow",  "drop",     "mushroom", "butterfly", "car",
};

}  // namespace

std::optional<PictureShape> pictureShapeFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<PictureShape>(i);
  return std::nullopt;
}

ShapeField shapeField(PictureShape shape, int width, int height) {
  ShapeField f;
  f.width = width;
  f.height = height;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  f.coverage.assign(n, 0.f);
  f.depth.assign(n, 0.f);
  const float side = static_cast<float>(std::min(width, height));
  const float ox = (static_cast<float>(width) - side) * 0.5f, oy = (static_cast<float>(height) - side) * 0.5f;
  auto test = [&](float x, float y) { return inside(shape, {(x - ox) / side, (y - oy) / side}); };

  std::vector<uint8_t> in(n, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      in[static_cast<size_t>(y) * width + x] = test(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);

  // Only pixels on the edge (a neighbour differs) are sampled finer.
  auto at = [&](int x, int y) -> uint8_t {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return in[static_cast<size_t>(y) * width + x];
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t c = at(x, y);
      const bool edge = at(x - 1, y) != c || at(x + 1, y) != c || at(x, y - 1) != c || at(x, y + 1) != c;
      float cov = c;
      if (edge) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits += test(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4,
                         static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4);
        cov = static_cast<float>(hits) / 16.f;
      }
      f.coverage[static_cast<size_t>(y) * width + x] = cov;
    }

  // Two-pass 3-4 chamfer distance to the nearest outside pixel (the picture's border counts as outside).
  constexpr int kFar = 1 << 28;
  std::vector<int> d(n);
  for (size_t i = 0; i < n; ++i) d[i] = in[i] ? kFar : 0;
  auto get = [&](int x, int y) { return (x < 0 || y < 0 || x >= width || y >= height) ? 0 : d[static_cast<size_t>(y) * width + x]; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int& v = d[static_cast<size_t>(y) * width + x];
      if (!v) continue;
      v = std::min({v, get(x - 1, y) + 3, get(x, y - 1) + 3, get(x - 1, y - 1) + 4, get(x + 1, y - 1) + 4});
    }
  for (int y = height - 1; y >= 0; --y)
    for (int x = width - 1; x >= 0; --x) {
      int& v = d[static_cast<size_t>(y) * width + x];
      if (!v) continue;
      v = std::min({v, get(x + 1, y) + 3, get(x, y + 1) + 3, get(x + 1, y + 1) + 4, get(x - 1, y + 1) + 4});
    }
  for (size_t i = 0; i < n; ++i) f.depth[i] = static_cast<float>(d[i]) / 3.f;
  return f;
}

}  // namespace vel
