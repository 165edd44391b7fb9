// IK and transform constraints: they change the constrained bones' applied pose after the
// animated pose is in world space.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/bone_math.h"
#include "engine/skeleton/skeleton.h"

namespace vel {
namespace {

using namespace bonemath;

constexpr float kTiny = 1e-4f;

// `m` turned by `deg` about its origin.
Affine turned(const Affine& m, float deg) {
  Affine r = rotationCcw(deg * kDegToRad) * linearOf(m);
  r.tx = m.tx;
  r.ty = m.ty;
  return r;
}

float axisLength(float x, float y) { return std::hypot(x, y); }

}  // namespace

void Skeleton::applyIk(size_t i) {
  const IkConstraintData& d = data_->ik[i];
  const IkConstraint& c = ik_[i];
  if (!c.active || c.mix <= 0) return;
  const Affine& target = bones_[static_cast<size_t>(d.target)].world;
  const Vec2 t{target.tx, target.ty};

  if (d.bones.size() == 1) {
    size_t bi = static_cast<size_t>(d.bones[0]);
    Affine w = bones_[bi].world;
    Vec2 to{t.x - w.tx, t.y - w.ty};
    float dist = std::hypot(to.x, to.y);
    if (dist > kTiny) w = turned(w, wrapDegrees(std::atan2(to.y, to.x) * kRadToDeg - xAngle(w)) * c.mix);
    float len = data_->bones[bi].length * axisLength(w.a, w.b);
    if (len > kTiny && ((c.compress && dist < len) || (c.stretch && dist > len))) {
      float s = (dist / len - 1) * c.mix + 1;
      w.a *= s;
      w.b *= s;
      if (d.uniform) {
        w.c *= s;
        w.d *= s;
      }
    }
    setWorldAndApplied(bi, w);
    updateWorldFrom(bi);
    return;
  }

  // Two bones: the parent turns so that the child's tip reaches the target, bending one way.
  size_t pi = static_cast<size_t>(d.bones[0]), ci = static_cast<size_t>(d.bones[1]);
  Affine pw = bones_[pi].world;
  const Affine& cw = bones_[ci].world;
  Vec2 p{pw.tx, pw.ty};
  Vec2 elbowVec{cw.tx - p.x, cw.ty - p.y};
  float l1 = std::hypot(elbowVec.x, elbowVec.y);
  float l2 = data_->bones[ci].length * axisLength(cw.a, cw.b);
  Vec2 to{t.x - p.x, t.y - p.y};
  float dist = std::hypot(to.x, to.y);
  if (l1 < kTiny || dist < kTiny) return;
  float reach = l1 + l2;
  float d2 = dist;
  float stretch = 1;
  if (c.stretch && dist > reach && reach > kTiny) {
    stretch = (dist / reach - 1) * c.mix + 1;
    d2 = reach;
  } else {
    float s = c.softness;
    if (s > 0 && dist > reach - s) d2 = reach - s + s * (1 - std::exp(-(dist - (reach - s)) / s));
    d2 = std::clamp(d2, std::fabs(l1 - l2), reach);
  }
  float cosA = d2 > kTiny ? (l1 * l1 + d2 * d2 - l2 * l2) / (2 * l1 * d2) : 1.f;
  float bend = std::acos(std::clamp(cosA, -1.f, 1.f)) * kRadToDeg;
  float toAngle = std::atan2(to.y, to.x) * kRadToDeg;
  // The child may sit off the parent's axis: turn the line to the elbow, not the axis.
  float elbowOffset = std::atan2(elbowVec.y, elbowVec.x) * kRadToDeg - xAngle(pw);
  float parentAngle = toAngle - static_cast<float>(c.bendDirection) * bend - elbowOffset;
  pw = turned(pw, wrapDegrees(parentAngle - xAngle(pw)) * c.mix);
  if (stretch != 1) {
    pw.a *= stretch;
    pw.b *= stretch;
    if (d.uniform) {
      pw.c *= stretch;
      pw.d *= stretch;
    }
  }
  setWorldAndApplied(pi, pw);
  updateWorldFrom(pi);
  // Where the child's tip should be: the target, or short of it where softness slows it.
  Vec2 aim = stretch != 1 || d2 == dist ? t : Vec2{p.x + to.x / dist * d2, p.y + to.y / dist * d2};
  Affine w = bones_[ci].world;
  Vec2 fromElbow{aim.x - w.tx, aim.y - w.ty};
  if (std::hypot(fromElbow.x, fromElbow.y) > kTiny) {
    w = turned(w, wrapDegrees(std::atan2(fromElbow.y, fromElbow.x) * kRadToDeg - xAngle(w)) * c.mix);
    setWorldAndApplied(ci, w);
    updateWorldFrom(ci);
  }
}

void Skeleton::applyTransform(size_t i) {
  const TransformConstraintData& d = data_->transform[i];
  const TransformConstraint& c = transform_[i];
  if (!c.active) return;
  const Bone& tb = bones_[static_cast<size_t>(d.target)];
  const Affine& t = tb.world;
  size_t first = bones_.size();
  for (int bi : d.bones) {
    size_t b = static_cast<size_t>(bi);
    first = std::min(first, b);
    Bone& bone = bones_[b];
    if (d.local) {
      if (!d.relative) {
        bone.arotation += wrapDegrees(tb.arotation + d.offsetRotation - bone.arotation) * c.mixRotate;
        bone.ax += (tb.ax + d.offsetX - bone.ax) * c.mixX;
        bone.ay += (tb.ay + d.offsetY - bone.ay) * c.mixY;
        bone.ascaleX += (tb.ascaleX - bone.ascaleX + d.offsetScaleX) * c.mixScaleX;
        bone.ascaleY += (tb.ascaleY - bone.ascaleY + d.offsetScaleY) * c.mixScaleY;
        bone.ashearY += wrapDegrees(tb.ashearY + d.offsetShearY - bone.ashearY) * c.mixShearY;
      } else {
        bone.arotation += (tb.arotation + d.offsetRotation) * c.mixRotate;
        bone.ax += (tb.ax + d.offsetX) * c.mixX;
        bone.ay += (tb.ay + d.offsetY) * c.mixY;
        bone.ascaleX *= (tb.ascaleX - 1 + d.offsetScaleX) * c.mixScaleX + 1;
        bone.ascaleY *= (tb.ascaleY - 1 + d.offsetScaleY) * c.mixScaleY + 1;
        bone.ashearY += (tb.ashearY + d.offsetShearY) * c.mixShearY;
      }
      dirty_[b] = 1;
      continue;
    }
    Affine w = bone.world;
    const float targetShear = std::atan2(t.d, t.c) * kRadToDeg - xAngle(t);
    if (!d.relative) {
      if (c.mixRotate != 0) w = turned(w, wrapDegrees(xAngle(t) - xAngle(w) + d.offsetRotation) * c.mixRotate);
      Vec2 to = t.apply({d.offsetX, d.offsetY});
      w.tx += (to.x - w.tx) * c.mixX;
      w.ty += (to.y - w.ty) * c.mixY;
      if (float s = axisLength(w.a, w.b); c.mixScaleX != 0 && s > kTiny) {
        float f = (s + (axisLength(t.a, t.b) - s + d.offsetScaleX) * c.mixScaleX) / s;
        w.a *= f;
        w.b *= f;
      }
      if (float s = axisLength(w.c, w.d); c.mixScaleY != 0 && s > kTiny) {
        float f = (s + (axisLength(t.c, t.d) - s + d.offsetScaleY) * c.mixScaleY) / s;
        w.c *= f;
        w.d *= f;
      }
      if (c.mixShearY != 0) {
        float by = std::atan2(w.d, w.c) * kRadToDeg;
        float shear = by - xAngle(w);
        float ny = (by + wrapDegrees(targetShear - shear + d.offsetShearY) * c.mixShearY) * kDegToRad;
        float s = axisLength(w.c, w.d);
        w.c = std::cos(ny) * s;
        w.d = std::sin(ny) * s;
      }
    } else {
      if (c.mixRotate != 0) w = turned(w, wrapDegrees(xAngle(t) + d.offsetRotation) * c.mixRotate);
      Vec2 by = t.apply({d.offsetX, d.offsetY});
      w.tx += by.x * c.mixX;
      w.ty += by.y * c.mixY;
      float fx = (axisLength(t.a, t.b) - 1 + d.offsetScaleX) * c.mixScaleX + 1;
      float fy = (axisLength(t.c, t.d) - 1 + d.offsetScaleY) * c.mixScaleY + 1;
      w.a *= fx;
      w.b *= fx;
      w.c *= fy;
      w.d *= fy;
      if (c.mixShearY != 0) {
        float ny = std::atan2(w.d, w.c) + (targetShear - 90.f + d.offsetShearY) * c.mixShearY * kDegToRad;
        float s = axisLength(w.c, w.d);
        w.c = std::cos(ny) * s;
        w.d = std::sin(ny) * s;
      }
    }
    setWorldAndApplied(b, w);
  }
  if (first < bones_.size()) updateWorldFrom(first);
}

}  // namespace vel
