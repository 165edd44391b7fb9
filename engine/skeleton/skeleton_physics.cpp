// Physics constraints: a damped spring that lets a bone lag behind its animated position and
// angle (hair, ears, tails). At rest, with no wind or gravity, the pose is the animated one.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/bone_math.h"
#include "engine/skeleton/skeleton.h"

namespace vel {
namespace {

using namespace bonemath;

constexpr int kMaxStepsPerFrame = 8;  // a long stall does not simulate seconds at once

}  // namespace

void Skeleton::applyPhysics(size_t i, float dt) {
  const PhysicsConstraintData& d = data_->physics[i];
  PhysicsConstraint& c = physics_[i];
  if (!c.active) return;
  size_t bi = static_cast<size_t>(d.bone);
  Affine w = bones_[bi].world;
  const float len = data_->bones[bi].length * std::hypot(w.a, w.b);
  const Vec2 tip = w.apply({data_->bones[bi].length, 0});
  if (!c.started) {
    c.started = true;
    c.lastX = w.tx;
    c.lastY = w.ty;
    c.lastTipX = tip.x;
    c.lastTipY = tip.y;
  }
  const float step = d.step > 0 ? d.step : 1.f / 60;
  c.remaining = std::min(c.remaining + std::max(dt, 0.f), step * kMaxStepsPerFrame);
  int steps = static_cast<int>(c.remaining / step);
  if (steps > 0) {
    c.remaining -= static_cast<float>(steps) * step;
    // The animated movement since the last frame, shared over the steps; `limit` caps its speed.
    float maxMove = d.limit * step;
    auto share = [&](float v) { return std::clamp(v / static_cast<float>(steps), -maxMove, maxMove); };
    float mx = share(w.tx - c.lastX), my = share(w.ty - c.lastY);
    float tx = share(tip.x - c.lastTipX - (w.tx - c.lastX)), ty = share(tip.y - c.lastTipY - (w.ty - c.lastY));
    const float damp = std::pow(std::clamp(c.damping, 0.f, 1.f), 60 * step);
    const float dir = xAngle(w) * kDegToRad;
    const float ux = std::cos(dir), uy = std::sin(dir);
    for (int s = 0; s < steps; ++s) {
      // Inertia leaves that share of the movement behind; the spring pulls it back.
      c.offsetX -= mx * c.inertia;
      c.offsetY -= my * c.inertia;
      c.velocityX += (-c.offsetX * c.strength + c.wind) * c.massInverse * step;
      c.velocityY += (-c.offsetY * c.strength - c.gravity) * c.massInverse * step;
      c.velocityX *= damp;
      c.velocityY *= damp;
      c.offsetX += c.velocityX * step;
      c.offsetY += c.velocityY * step;
      if (len > 1e-4f) {
        // Movement of the base across the bone turns it the other way; so do wind and gravity.
        float across = (-(mx + tx) * uy + (my + ty) * ux) / len;
        c.rotateOffset -= across * c.inertia * kRadToDeg;
        float torque = (-c.wind * uy - c.gravity * ux) / len * kRadToDeg;
        c.rotateVelocity += (-c.rotateOffset * c.strength + torque) * c.massInverse * step;
        c.rotateVelocity *= damp;
        c.rotateOffset += c.rotateVelocity * step;
        // Movement along the bone squashes or stretches it the other way.
        float along = ((mx + tx) * ux + (my + ty) * uy) / len;
        c.scaleOffset -= along * c.inertia;
        c.scaleVelocity += -c.scaleOffset * c.strength * c.massInverse * step;
        c.scaleVelocity *= damp;
        c.scaleOffset += c.scaleVelocity * step;
      }
    }
  }
  c.lastX = w.tx;
  c.lastY = w.ty;
  c.lastTipX = tip.x;
  c.lastTipY = tip.y;
  const float m = c.mix;
  if (m <= 0) return;
  bool changed = false;
  if (d.x != 0 || d.y != 0) {
    w.tx += c.offsetX * d.x * m;
    w.ty += c.offsetY * d.y * m;
    changed = true;
  }
  if (d.scaleX != 0 && c.scaleOffset != 0) {
    float s = std::max(0.01f, 1 + c.scaleOffset * d.scaleX * m);
    w.a *= s;
    w.b *= s;
    changed = true;
  }
  if (d.shearX != 0 && c.rotateOffset != 0) {
    // Only the bone's own axis bends; the axis across it stays.
    float r = c.rotateOffset * d.shearX * m * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    float a = w.a, b = w.b;
    w.a = a * cs - b * sn;
    w.b = a * sn + b * cs;
    changed = true;
  }
  if (d.rotate != 0 && c.rotateOffset != 0) {
    Affine r = rotationCcw(c.rotateOffset * d.rotate * m * kDegToRad) * linearOf(w);
    r.tx = w.tx;
    r.ty = w.ty;
    w = r;
    changed = true;
  }
  if (!changed) return;
  setWorldAndApplied(bi, w);
  updateWorldFrom(bi);
}

}  // namespace vel
