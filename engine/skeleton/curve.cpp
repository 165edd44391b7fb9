#include "engine/skeleton/curve.h"

#include <algorithm>

namespace vel {

Curve Curve::normalized(float nx1, float ny1, float nx2, float ny2, float t0, float v0, float t1, float v1) {
  Curve c;
  c.type = Type::Bezier;
  c.cx1 = t0 + nx1 * (t1 - t0);
  c.cy1 = v0 + ny1 * (v1 - v0);
  c.cx2 = t0 + nx2 * (t1 - t0);
  c.cy2 = v0 + ny2 * (v1 - v0);
  return c;
}

float Curve::value(float time, float t0, float v0, float t1, float v1) const {
  if (type == Type::Stepped || t1 <= t0) return time >= t1 ? v1 : v0;
  if (type == Type::Linear) return v0 + (v1 - v0) * (time - t0) / (t1 - t0);
  // Time control points outside the interval would make time non-monotonic; keep them inside.
  float x1 = std::clamp(cx1, t0, t1), x2 = std::clamp(cx2, t0, t1);
  auto bez = [](float p0, float p1, float p2, float p3, float s) {
    float r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
  };
  // Time grows with the parameter, so bisection finds it.
  float lo = 0, hi = 1;
  for (int i = 0; i < 18; ++i) {
    float mid = (lo + hi) * 0.5f;
    if (bez(t0, x1, x2, t1, mid) < time) lo = mid;
    else hi = mid;
  }
  return bez(v0, cy1, cy2, v1, (lo + hi) * 0.5f);
}

}  // namespace vel
