// Path constraints: bones placed along a path attachment's cubic curves at a position and spacing.
#include <algorithm>
#include <cmath>

#include "engine/skeleton/bone_math.h"
#include "engine/skeleton/skeleton.h"

namespace vel {
namespace {

using namespace bonemath;

constexpr int kSegments = 16;  // straight pieces per curve for measuring length

Vec2 bezier(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, float s) {
  float r = 1 - s;
  return p0 * (r * r * r) + c1 * (3 * r * r * s) + c2 * (3 * r * s * s) + p1 * (s * s * s);
}

Vec2 bezierTangent(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 p1, float s) {
  float r = 1 - s;
  return (c1 - p0) * (3 * r * r) + (c2 - c1) * (6 * r * s) + (p1 - c2) * (3 * s * s);
}

// The path as a polyline with the length walked at each point.
struct Walk {
  std::vector<Vec2> points;
  std::vector<float> at;  // cumulative length
  // Without constant speed: the curves, and the file's length at the end of each.
  const std::vector<Vec2>* controls = nullptr;
  const std::vector<float>* curveLengths = nullptr;

  float total() const {
    if (curveLengths) return curveLengths->back();
    return at.empty() ? 0.f : at.back();
  }

  // Point and direction (degrees) at `s` along the path; past an open end the end's direction continues.
  void sample(float s, bool closed, Vec2& p, float& angle) const {
    if (curveLengths) {
      sampleCurves(s, closed, p, angle);
      return;
    }
    const size_t n = points.size();
    float len = total();
    if (n < 2 || len <= 0) {
      p = n ? points[0] : Vec2{};
      angle = 0;
      return;
    }
    if (closed) {
      s = std::fmod(s, len);
      if (s < 0) s += len;
    }
    size_t k = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), s) - at.begin());
    k = std::clamp<size_t>(k, 1, n - 1);
    Vec2 a = points[k - 1], b = points[k];
    float seg = at[k] - at[k - 1];
    float f = seg > 0 ? (s - at[k - 1]) / seg : 0.f;
    p = a + (b - a) * f;
    angle = std::atan2(b.y - a.y, b.x - a.x) * kRadToDeg;
  }

  // The file's lengths pick the curve; within it the curve's own parameter moves evenly.
  void sampleCurves(float s, bool closed, Vec2& p, float& angle) const {
    const std::vector<Vec2>& v = *controls;
    const std::vector<float>& lengths = *curveLengths;
    const size_t vc = v.size(), n = lengths.size();
    float len = lengths.back();
    if (closed && len > 0) {
      s = std::fmod(s, len);
      if (s < 0) s += len;
    }
    size_t k = static_cast<size_t>(std::lower_bound(lengths.begin(), lengths.end(), s) - lengths.begin());
    k = std::min(k, n - 1);
    float start = k ? lengths[k - 1] : 0.f, span = lengths[k] - start;
    float t = span > 0 ? (s - start) / span : 0.f;
    Vec2 p0 = v[3 * k + 1], c1 = v[3 * k + 2], c2 = v[(3 * k + 3) % vc], p1 = v[(3 * k + 4) % vc];
    float inside = std::clamp(t, 0.f, 1.f);
    Vec2 d = bezierTangent(p0, c1, c2, p1, inside);
    p = bezier(p0, c1, c2, p1, inside);
    float dl = std::hypot(d.x, d.y);
    // Past an open end, straight on along the end's direction.
    if (t != inside && dl > 0) p += d * ((t - inside) * span / dl);
    angle = std::atan2(d.y, d.x) * kRadToDeg;
  }
};

}  // namespace

void Skeleton::applyPath(size_t i) {
  const PathConstraintData& d = data_->path[i];
  const PathConstraint& c = path_[i];
  if (!c.active || (c.mixRotate <= 0 && c.mixX <= 0 && c.mixY <= 0)) return;
  const Slot& slot = slots_[static_cast<size_t>(d.target)];
  if (slot.attachment < 0) return;
  const Attachment& att = data_->attachments[static_cast<size_t>(slot.attachment)];
  if (att.type != Attachment::Type::Path || att.vertexCount < 6) return;
  std::vector<Vec2> v;
  attachmentVertices(d.target, att, v);
  const size_t vc = v.size();
  const size_t curves = att.closed ? vc / 3 : vc / 3 - 1;
  Walk walk;
  walk.points.reserve(curves * kSegments + 1);
  walk.points.push_back(v[1]);
  walk.at.push_back(0);
  for (size_t k = 0; k < curves; ++k) {
    Vec2 p0 = v[3 * k + 1], c1 = v[3 * k + 2], c2 = v[(3 * k + 3) % vc], p1 = v[(3 * k + 4) % vc];
    for (int s = 1; s <= kSegments; ++s) {
      Vec2 q = bezier(p0, c1, c2, p1, static_cast<float>(s) / kSegments);
      Vec2 last = walk.points.back();
      walk.at.push_back(walk.at.back() + std::hypot(q.x - last.x, q.y - last.y));
      walk.points.push_back(q);
    }
  }
  if (!att.constantSpeed && att.lengths.size() == curves && curves > 0 && att.lengths.back() > 0) {
    walk.controls = &v;
    walk.curveLengths = &att.lengths;
  }
  const float total = walk.total();

  // Where each bone starts along the path, and where the next one would.
  const size_t n = d.bones.size();
  std::vector<float> along(n + 1);
  float sumLengths = 0;
  for (int b : d.bones) sumLengths += data_->bones[static_cast<size_t>(b)].length;
  along[0] = d.positionMode == PathPositionMode::Percent ? c.position * total : c.position;
  for (size_t k = 0; k < n; ++k) {
    size_t b = static_cast<size_t>(d.bones[k]);
    const Affine& w = bones_[b].world;
    float boneLen = data_->bones[b].length * std::hypot(w.a, w.b);
    float gap = 0;
    switch (d.spacingMode) {
      case PathSpacingMode::Length: gap = boneLen + c.spacing; break;
      case PathSpacingMode::Fixed: gap = c.spacing; break;
      case PathSpacingMode::Percent: gap = c.spacing * total; break;
      case PathSpacingMode::Proportional:
        gap = sumLengths > 0 ? c.spacing * total * data_->bones[b].length / sumLengths : 0.f;
        break;
    }
    along[k + 1] = along[k] + gap;
  }

  size_t first = bones_.size();
  for (size_t k = 0; k < n; ++k) {
    size_t b = static_cast<size_t>(d.bones[k]);
    first = std::min(first, b);
    Vec2 p, next;
    float angle = 0, nextAngle = 0;
    walk.sample(along[k], att.closed, p, angle);
    Affine w = bones_[b].world;
    w.tx += (p.x - w.tx) * c.mixX;
    w.ty += (p.y - w.ty) * c.mixY;
    if (d.rotateMode != PathRotateMode::Tangent) {
      walk.sample(along[k + 1], att.closed, next, nextAngle);
      float dx = next.x - p.x, dy = next.y - p.y;
      if (std::hypot(dx, dy) > 1e-4f) angle = std::atan2(dy, dx) * kRadToDeg;
      float len = data_->bones[b].length * std::hypot(w.a, w.b);
      if (d.rotateMode == PathRotateMode::ChainScale && len > 1e-4f) {
        float f = (std::hypot(dx, dy) / len - 1) * c.mixRotate + 1;
        w.a *= f;
        w.b *= f;
      }
    }
    if (c.mixRotate != 0) {
      float turn = wrapDegrees(angle + d.offsetRotation - xAngle(w)) * c.mixRotate * kDegToRad;
      Affine r = rotationCcw(turn) * linearOf(w);
      r.tx = w.tx;
      r.ty = w.ty;
      w = r;
    }
    setWorldAndApplied(b, w);
  }
  if (first < bones_.size()) updateWorldFrom(first);
}

}  // namespace vel
