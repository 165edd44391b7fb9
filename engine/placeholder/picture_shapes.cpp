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
    case PictureShape::Fruit:
      return inDisc(p, 0.5f, 0.58f, 0.38f) || inRect(p, 0.47f, 0.1f, 0.53f, 0.26f) ||
             inEllipse(p, 0.66f, 0.15f, 0.14f, 0.06f);
    case PictureShape::Banana:
      return (inDisc(p, 0.5f, 0.08f, 0.8f) && !inDisc(p, 0.5f, -0.24f, 0.82f) && p.v > 0.2f) ||
             inRect(p, 0.1f, 0.22f, 0.18f, 0.42f);
    case PictureShape::Carrot:
      return inPolygon(p, {{0.28f, 0.3f}, {0.72f, 0.3f}, {0.53f, 0.96f}, {0.47f, 0.96f}}) ||
             inEllipse(p, 0.5f, 0.3f, 0.22f, 0.07f) || inEllipse(p, 0.4f, 0.17f, 0.06f, 0.14f) ||
             inEllipse(p, 0.6f, 0.17f, 0.06f, 0.14f) || inEllipse(p, 0.5f, 0.14f, 0.06f, 0.14f);
    case PictureShape::Grapes: {
      constexpr P berries[] = {{0.3f, 0.34f}, {0.5f, 0.34f}, {0.7f, 0.34f}, {0.4f, 0.52f}, {0.6f, 0.52f},
                               {0.3f, 0.52f}, {0.7f, 0.52f}, {0.5f, 0.7f}, {0.4f, 0.86f}, {0.6f, 0.86f}};
      for (P b : berries)
        if (inDisc(p, b.u, b.v, 0.12f)) return true;
      return inRect(p, 0.47f, 0.08f, 0.53f, 0.26f);
    }
    case PictureShape::Pear:
      return inDisc(p, 0.5f, 0.68f, 0.28f) || inDisc(p, 0.5f, 0.38f, 0.17f) ||
             inPolygon(p, {{0.33f, 0.38f}, {0.67f, 0.38f}, {0.78f, 0.68f}, {0.22f, 0.68f}}) ||
             inRect(p, 0.47f, 0.08f, 0.53f, 0.24f) || inEllipse(p, 0.66f, 0.15f, 0.14f, 0.06f);
    case PictureShape::Strawberry:
      return inDisc(p, 0.35f, 0.42f, 0.2f) || inDisc(p, 0.65f, 0.42f, 0.2f) ||
             inPolygon(p, {{0.16f, 0.46f}, {0.84f, 0.46f}, {0.52f, 0.95f}, {0.48f, 0.95f}}) ||
             inEllipse(p, 0.5f, 0.22f, 0.26f, 0.08f);
    case PictureShape::Broccoli:
      return inDisc(p, 0.3f, 0.36f, 0.2f) || inDisc(p, 0.5f, 0.26f, 0.22f) || inDisc(p, 0.7f, 0.36f, 0.2f) ||
             inDisc(p, 0.5f, 0.44f, 0.2f) || inPolygon(p, {{0.38f, 0.5f}, {0.62f, 0.5f}, {0.58f, 0.95f}, {0.42f, 0.95f}});
    case PictureShape::Corn:
      return inEllipse(p, 0.5f, 0.46f, 0.2f, 0.4f) ||
             inPolygon(p, {{0.5f, 0.95f}, {0.14f, 0.45f}, {0.3f, 0.62f}}) ||
             inPolygon(p, {{0.5f, 0.95f}, {0.86f, 0.45f}, {0.7f, 0.62f}});
    case PictureShape::Peas:
      return inEllipse(p, 0.5f, 0.55f, 0.46f, 0.2f) || inRect(p, 0.86f, 0.38f, 0.92f, 0.52f);
    case PictureShape::Cherry:
      return inDisc(p, 0.3f, 0.72f, 0.2f) || inDisc(p, 0.7f, 0.72f, 0.2f) ||
             inPolygon(p, {{0.28f, 0.56f}, {0.5f, 0.1f}, {0.55f, 0.12f}, {0.33f, 0.56f}}) ||
             inPolygon(p, {{0.67f, 0.56f}, {0.5f, 0.1f}, {0.55f, 0.1f}, {0.72f, 0.56f}}) ||
             inEllipse(p, 0.66f, 0.14f, 0.14f, 0.06f);
    case PictureShape::Lemon:
      return inEllipse(p, 0.5f, 0.56f, 0.4f, 0.3f) || inDisc(p, 0.1f, 0.56f, 0.06f) || inDisc(p, 0.9f, 0.56f, 0.06f) ||
             inEllipse(p, 0.56f, 0.22f, 0.14f, 0.06f);
    case PictureShape::Potato:
      return inEllipse(p, 0.5f, 0.55f, 0.44f, 0.3f) || inDisc(p, 0.34f, 0.45f, 0.24f);
    case PictureShape::Melon:
      return inEllipse(p, 0.5f, 0.54f, 0.45f, 0.38f);
    case PictureShape::Shoe:
      return inRect(p, 0.06f, 0.55f, 0.94f, 0.82f) ||
             inPolygon(p, {{0.06f, 0.6f}, {0.1f, 0.22f}, {0.46f, 0.22f}, {0.56f, 0.46f}, {0.9f, 0.56f}});
    case PictureShape::Sock:
      return inRect(p, 0.3f, 0.06f, 0.62f, 0.62f) || inEllipse(p, 0.56f, 0.72f, 0.34f, 0.18f);
    case PictureShape::Brick:
      return inRect(p, 0.04f, 0.28f, 0.96f, 0.72f);
    case PictureShape::Key:
      return (inDisc(p, 0.26f, 0.5f, 0.22f) && !inDisc(p, 0.26f, 0.5f, 0.08f)) || inRect(p, 0.4f, 0.41f, 0.94f, 0.59f) ||
             inRect(p, 0.7f, 0.56f, 0.8f, 0.76f) || inRect(p, 0.84f, 0.56f, 0.93f, 0.8f);
    case PictureShape::Clock:
      return inDisc(p, 0.5f, 0.54f, 0.42f) || inDisc(p, 0.22f, 0.14f, 0.1f) || inDisc(p, 0.78f, 0.14f, 0.1f);
    case PictureShape::Bottle:
      return inRect(p, 0.3f, 0.36f, 0.7f, 0.96f) || inRect(p, 0.42f, 0.06f, 0.58f, 0.4f) ||
             inPolygon(p, {{0.3f, 0.4f}, {0.42f, 0.26f}, {0.58f, 0.26f}, {0.7f, 0.4f}});
    case PictureShape::Tyre:
      return inDisc(p, 0.5f, 0.5f, 0.45f) && !inDisc(p, 0.5f, 0.5f, 0.12f);
    case PictureShape::Hammer:
      return inRect(p, 0.12f, 0.1f, 0.88f, 0.34f) || inRect(p, 0.43f, 0.3f, 0.57f, 0.95f);
    case PictureShape::Cup:
      return inPolygon(p, {{0.12f, 0.25f}, {0.7f, 0.25f}, {0.64f, 0.88f}, {0.18f, 0.88f}}) ||
             (inDisc(p, 0.72f, 0.5f, 0.2f) && !inDisc(p, 0.72f, 0.5f, 0.1f));
    case PictureShape::Book:
      return inRect(p, 0.14f, 0.1f, 0.86f, 0.9f);
    case PictureShape::Ball:
      return inDisc(p, 0.5f, 0.5f, 0.45f);
    case PictureShape::Bear:
      return inDisc(p, 0.5f, 0.56f, 0.36f) || inDisc(p, 0.22f, 0.24f, 0.15f) || inDisc(p, 0.78f, 0.24f, 0.15f);
    case PictureShape::Duck:
      return inEllipse(p, 0.54f, 0.68f, 0.4f, 0.24f) || inDisc(p, 0.36f, 0.34f, 0.19f) ||
             inPolygon(p, {{0.08f, 0.32f}, {0.2f, 0.28f}, {0.22f, 0.42f}, {0.06f, 0.4f}}) ||
             inPolygon(p, {{0.86f, 0.5f}, {0.98f, 0.4f}, {0.94f, 0.66f}});
    case PictureShape::Figure:
      return inDisc(p, 0.5f, 0.2f, 0.16f) || inPolygon(p, {{0.38f, 0.36f}, {0.62f, 0.36f}, {0.72f, 0.72f}, {0.28f, 0.72f}}) ||
             inRect(p, 0.38f, 0.7f, 0.46f, 0.97f) || inRect(p, 0.54f, 0.7f, 0.62f, 0.97f) ||
             inPolygon(p, {{0.38f, 0.38f}, {0.16f, 0.2f}, {0.12f, 0.26f}, {0.36f, 0.48f}}) ||
             inPolygon(p, {{0.62f, 0.38f}, {0.84f, 0.2f}, {0.88f, 0.26f}, {0.64f, 0.48f}});
    case PictureShape::Note:
      return inEllipse(p, 0.36f, 0.78f, 0.2f, 0.14f) || inRect(p, 0.48f, 0.12f, 0.56f, 0.78f) ||
             inPolygon(p, {{0.48f, 0.1f}, {0.84f, 0.3f}, {0.82f, 0.44f}, {0.56f, 0.3f}});
    case PictureShape::Comb:
      return inRect(p, 0.03f, 0.1f, 0.97f, 0.46f) ||
             (inRect(p, 0.06f, 0.4f, 0.94f, 0.92f) && std::fmod(p.u * 16.f, 1.f) < 0.55f);
    case PictureShape::Bush:
      return inEllipse(p, 0.24f, 0.64f, 0.22f, 0.3f) || inEllipse(p, 0.5f, 0.46f, 0.28f, 0.4f) ||
             inEllipse(p, 0.76f, 0.64f, 0.22f, 0.3f) || inRect(p, 0.1f, 0.64f, 0.9f, 0.94f);
    case PictureShape::Play:
      return inDisc(p, 0.5f, 0.5f, 0.47f);
    case PictureShape::Hand:
      // The index finger points up with its tip near (0.4, 0.05), where the hint's anchor sits.
      return inDisc(p, 0.4f, 0.13f, 0.08f) || inRect(p, 0.32f, 0.13f, 0.48f, 0.6f) ||
             inEllipse(p, 0.58f, 0.68f, 0.27f, 0.25f) || inDisc(p, 0.56f, 0.5f, 0.09f) ||
             inDisc(p, 0.7f, 0.53f, 0.09f) || inDisc(p, 0.8f, 0.6f, 0.08f) ||
             inPolygon(p, {{0.34f, 0.6f}, {0.14f, 0.5f}, {0.1f, 0.58f}, {0.34f, 0.78f}}) ||
             inRect(p, 0.4f, 0.86f, 0.78f, 0.99f);
    case PictureShape::Bin:
      return inPolygon(p, {{0.14f, 0.18f}, {0.86f, 0.18f}, {0.78f, 0.97f}, {0.22f, 0.97f}}) ||
             inRect(p, 0.08f, 0.08f, 0.92f, 0.2f);
    case PictureShape::Web: {
      // Three threads through the middle and two rings of thread round it.
      const float du = p.u - 0.5f, dv = p.v - 0.5f, r = std::hypot(du, dv);
      if (r > 0.48f) return false;
      for (int k = 0; k < 3; ++k) {
        const float a = 1.0471976f * static_cast<float>(k);
        if (std::fabs(du * std::sin(a) - dv * std::cos(a)) < 0.018f) return true;
      }
      const bool outer = inStarLike(p, 6, 0.45f, 0, 0.5f, 0.5f) && !inStarLike(p, 6, 0.415f, 0, 0.5f, 0.5f);
      const bool inner = inStarLike(p, 6, 0.25f, 0, 0.5f, 0.5f) && !inStarLike(p, 6, 0.215f, 0, 0.5f, 0.5f);
      return outer || inner;
    }
    case PictureShape::Down:
      return inRect(p, 0.34f, 0.02f, 0.66f, 0.5f) || inPolygon(p, {{0.06f, 0.46f}, {0.94f, 0.46f}, {0.5f, 0.98f}});
    case PictureShape::Wing:
      // Rooted at the left edge, feathers along the bottom; a mirrored copy makes the other wing.
      return (inEllipse(p, 0.42f, 0.42f, 0.42f, 0.34f) && p.u >= 0.02f) || inDisc(p, 0.3f, 0.72f, 0.13f) ||
             inDisc(p, 0.52f, 0.68f, 0.13f) || inDisc(p, 0.74f, 0.58f, 0.13f);
  }
  return false;
}

// The second colour's part of each shape; always inside the shape.
bool inAccent(PictureShape shape, P p) {
  switch (shape) {
    case PictureShape::Fruit:
    case PictureShape::Pear:
      return inEllipse(p, 0.66f, 0.15f, 0.14f, 0.06f);
    case PictureShape::Banana:
      return inRect(p, 0.1f, 0.22f, 0.18f, 0.42f);
    case PictureShape::Carrot:
      return p.v < 0.27f;
    case PictureShape::Strawberry:
      return inEllipse(p, 0.5f, 0.22f, 0.26f, 0.08f);
    case PictureShape::Grapes:
      return inRect(p, 0.47f, 0.08f, 0.53f, 0.26f);
    case PictureShape::Broccoli:
      return p.v > 0.55f;
    case PictureShape::Corn:
      return !inEllipse(p, 0.5f, 0.46f, 0.2f, 0.4f);
    case PictureShape::Peas:
      return inDisc(p, 0.26f, 0.55f, 0.1f) || inDisc(p, 0.5f, 0.55f, 0.1f) || inDisc(p, 0.74f, 0.55f, 0.1f);
    case PictureShape::Cherry:
    case PictureShape::Lemon:
      return p.v < 0.3f && !inDisc(p, 0.3f, 0.72f, 0.2f) && !inDisc(p, 0.7f, 0.72f, 0.2f);
    case PictureShape::Potato:
      return inDisc(p, 0.34f, 0.46f, 0.035f) || inDisc(p, 0.6f, 0.62f, 0.035f) || inDisc(p, 0.72f, 0.48f, 0.03f);
    case PictureShape::Melon:
      return std::fmod(p.u * 5.f + 0.1f, 1.f) < 0.3f;
    case PictureShape::Shoe:
      return p.v > 0.74f;
    case PictureShape::Sock:
      return inRect(p, 0.3f, 0.06f, 0.62f, 0.2f);
    case PictureShape::Brick:
      return std::fabs(p.v - 0.5f) < 0.025f || (p.v < 0.5f && std::fabs(p.u - 0.5f) < 0.02f) ||
             (p.v > 0.5f && (std::fabs(p.u - 0.28f) < 0.02f || std::fabs(p.u - 0.72f) < 0.02f));
    case PictureShape::Clock:
      return inDisc(p, 0.5f, 0.54f, 0.34f) && !inRect(p, 0.48f, 0.3f, 0.52f, 0.56f) &&
             !inRect(p, 0.48f, 0.52f, 0.7f, 0.56f);
    case PictureShape::Bottle:
      return inRect(p, 0.3f, 0.56f, 0.7f, 0.76f);
    case PictureShape::Tyre:
      return inDisc(p, 0.5f, 0.5f, 0.26f);
    case PictureShape::Hammer:
      return p.v > 0.34f;
    case PictureShape::Book:
      return inRect(p, 0.7f, 0.14f, 0.82f, 0.86f);
    case PictureShape::Ball:
      return std::fabs(p.v - 0.5f - 0.12f * std::sin((p.u - 0.5f) * 6.f)) < 0.08f;
    case PictureShape::Bear:
      return inEllipse(p, 0.5f, 0.7f, 0.15f, 0.11f) || inDisc(p, 0.22f, 0.24f, 0.07f) || inDisc(p, 0.78f, 0.24f, 0.07f);
    case PictureShape::Duck:
      return inPolygon(p, {{0.08f, 0.32f}, {0.2f, 0.28f}, {0.22f, 0.42f}, {0.06f, 0.4f}});
    case PictureShape::Figure:
      return inDisc(p, 0.5f, 0.21f, 0.11f);
    case PictureShape::Bush:
      return inDisc(p, 0.3f, 0.5f, 0.035f) || inDisc(p, 0.55f, 0.3f, 0.035f) || inDisc(p, 0.7f, 0.62f, 0.035f) ||
             inDisc(p, 0.45f, 0.72f, 0.035f);
    case PictureShape::Play:
      return inPolygon(p, {{0.38f, 0.26f}, {0.76f, 0.5f}, {0.38f, 0.74f}});
    case PictureShape::Bin:
      return inRect(p, 0.08f, 0.08f, 0.92f, 0.2f) || std::fabs(p.u - 0.36f) < 0.02f || std::fabs(p.u - 0.5f) < 0.02f ||
             std::fabs(p.u - 0.64f) < 0.02f;
    default:
      return false;
  }
}

constexpr std::array<std::string_view, 57> kNames = {
    "circle", "star",   "heart",  "house",  "fish",  "square", "triangle", "diamond",    "hexagon",  "moon",
    "cloud",  "flower", "tree",   "apple",  "egg",   "cross",  "arrow",    "drop",       "mushroom", "butterfly",
    "car",    "fruit",  "banana", "carrot", "grapes", "pear",  "strawberry", "broccoli", "corn",     "peas",
    "cherry", "lemon",  "potato", "melon",  "shoe",  "sock",   "brick",    "key",        "clock",    "bottle",
    "tyre",   "hammer", "cup",    "book",   "ball",  "bear",   "duck",     "figure",     "note",     "comb",
    "bush",   "play",   "hand",   "bin",   "web",   "down",   "wing",
};
static_assert(kNames.size() == static_cast<size_t>(PictureShape::Wing) + 1);

}  // namespace

std::optional<Color4B> shapeAccent(PictureShape shape) {
  constexpr Color4B leaf{76, 175, 80, 255}, white{255, 255, 255, 255}, dark{52, 52, 60, 255};
  switch (shape) {
    case PictureShape::Fruit: case PictureShape::Pear: case PictureShape::Carrot: case PictureShape::Strawberry:
    case PictureShape::Grapes: case PictureShape::Corn: case PictureShape::Cherry: case PictureShape::Lemon:
      return leaf;
    case PictureShape::Broccoli: return Color4B{168, 214, 110, 255};
    case PictureShape::Peas: return Color4B{170, 226, 120, 255};
    case PictureShape::Melon: return Color4B{46, 125, 50, 255};
    case PictureShape::Banana: case PictureShape::Potato: return Color4B{110, 80, 50, 255};
    case PictureShape::Shoe: case PictureShape::Tyre: return dark;
    case PictureShape::Hammer: return Color4B{150, 104, 64, 255};
    case PictureShape::Sock: case PictureShape::Bottle: return Color4B{220, 224, 228, 255};
    case PictureShape::Brick: return Color4B{222, 210, 196, 255};
    case PictureShape::Clock: return Color4B{255, 236, 170, 255};
    case PictureShape::Book: case PictureShape::Ball: case PictureShape::Play:
      return white;
    case PictureShape::Bear: return Color4B{240, 208, 168, 255};
    case PictureShape::Duck: return Color4B{255, 150, 40, 255};
    case PictureShape::Figure: return Color4B{246, 207, 174, 255};
    case PictureShape::Bush: return Color4B{230, 60, 80, 255};
    case PictureShape::Bin: return Color4B{70, 80, 92, 255};
    default: return std::nullopt;
  }
}

bool shapeFillsPicture(PictureShape shape) {
  return shape == PictureShape::Comb || shape == PictureShape::Bush || shape == PictureShape::Bin ||
         shape == PictureShape::Down || shape == PictureShape::Wing;
}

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
  const bool fills = shapeFillsPicture(shape);
  const float side = static_cast<float>(std::min(width, height));
  const float sw = fills ? static_cast<float>(width) : side, sh = fills ? static_cast<float>(height) : side;
  const float ox = (static_cast<float>(width) - sw) * 0.5f, oy = (static_cast<float>(height) - sh) * 0.5f;
  auto unit = [&](float x, float y) { return P{(x - ox) / sw, (y - oy) / sh}; };
  auto test = [&](float x, float y) { return inside(shape, unit(x, y)); };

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
  if (shapeAccent(shape)) {
    f.accent.assign(n, 0.f);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y) * width + x;
        if (!in[i] && f.coverage[i] <= 0) continue;
        int hits = 0;
        for (int sy = 0; sy < 2; ++sy)
          for (int sx = 0; sx < 2; ++sx)
            hits += inAccent(shape, unit(static_cast<float>(x) + 0.25f + 0.5f * sx, static_cast<float>(y) + 0.25f + 0.5f * sy));
        f.accent[i] = static_cast<float>(hits) / 4.f;
      }
  }
  return f;
}

}  // namespace vel
