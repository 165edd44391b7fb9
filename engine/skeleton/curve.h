#pragma once
// How one animated value moves from a key to the next.
#include <cstdint>

namespace vel {

struct Curve {
  enum class Type : uint8_t { Linear, Stepped, Bezier };
  Type type = Type::Linear;
  // Bezier control points in absolute (time, value) space between the two keys.
  float cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;

  // Control points given as fractions of the key interval (the older files' form).
  static Curve normalized(float nx1, float ny1, float nx2, float ny2, float t0, float v0, float t1, float v1);

  // Value at `time` for keys (t0, v0) and (t1, v1), t0 <= time <= t1.
  float value(float time, float t0, float v0, float t1, float v1) const;
};

}  // namespace vel
