#pragma once
// Angles and 2 x 2 maps shared by posing and the constraints (degrees, counter-clockwise).
#include <cmath>

#include "engine/math/geometry.h"
#include "engine/skeleton/skeleton_data.h"

namespace vel::bonemath {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.f;
constexpr float kRadToDeg = 180.f / kPi;

// Into (-180, 180].
inline float wrapDegrees(float d) {
  if (!std::isfinite(d)) return 0;
  d = std::fmod(d + 180.f, 360.f);
  if (d < 0) d += 360.f;
  return d - 180.f;
}

inline Affine rotationCcw(float rad) {
  float c = std::cos(rad), s = std::sin(rad);
  return {c, s, -s, c, 0, 0};
}

inline Affine linearOf(const Affine& m) { return {m.a, m.b, m.c, m.d, 0, 0}; }

inline float xAngle(const Affine& m) { return std::atan2(m.b, m.a) * kRadToDeg; }

inline Affine localLinear(float rotation, float scaleX, float scaleY, float shearX, float shearY) {
  float rx = (rotation + shearX) * kDegToRad;
  float ry = (rotation + 90.f + shearY) * kDegToRad;
  return {std::cos(rx) * scaleX, std::sin(rx) * scaleX, std::cos(ry) * scaleY, std::sin(ry) * scaleY, 0, 0};
}

// The part of the parent's world map a bone with this inherit mode takes.
inline Affine inheritedLinear(const Affine& p, BoneInherit inherit) {
  Affine parentLinear = linearOf(p);
  switch (inherit) {
    case BoneInherit::Normal: return parentLinear;
    case BoneInherit::OnlyTranslation: return {};
    case BoneInherit::NoRotationOrReflection: {
      // Keep the parent's scale and shear, drop its rotation and any mirroring.
      Affine q = rotationCcw(-std::atan2(p.b, p.a)) * parentLinear;
      if (q.d < 0) {
        q.c = -q.c;
        q.d = -q.d;
      }
      return q;
    }
    case BoneInherit::NoScale:
    case BoneInherit::NoScaleOrReflection: {
      Affine r = rotationCcw(std::atan2(p.b, p.a));
      if (inherit == BoneInherit::NoScale && p.a * p.d - p.b * p.c < 0) r = r * Affine::scaling(1, -1);
      return r;
    }
  }
  return parentLinear;
}

// Local values whose localLinear is `m` (shear kept on the y axis only).
inline void decompose(const Affine& m, float& rotation, float& scaleX, float& scaleY, float& shearX, float& shearY) {
  scaleX = std::hypot(m.a, m.b);
  rotation = scaleX > 0 ? std::atan2(m.b, m.a) * kRadToDeg : 0.f;
  shearX = 0;
  float det = m.a * m.d - m.b * m.c;
  float ly = std::hypot(m.c, m.d);
  scaleY = det < 0 ? -ly : ly;
  if (ly > 0) {
    float ry = std::atan2(m.d / scaleY, m.c / scaleY) * kRadToDeg;
    shearY = wrapDegrees(ry - rotation - 90.f);
  } else {
    shearY = 0;
  }
}

}  // namespace vel::bonemath
