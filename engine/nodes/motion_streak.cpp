/*
 * Records where the node has been and draws those points as one triangle strip that fades with
 * age. Updates age, drop and add points; drawing turns each remaining point into a left and right
 * vertex and joins neighbours with two triangles. Updates are scheduled on entering the scene, and
 * the vertex and index buffers are kept between frames to reuse their memory.
 */
#include "engine/nodes/motion_streak.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

namespace vel {
namespace {

// A trail never needs more; a caller that moves the streak without time passing cannot grow it
// without bound.
constexpr size_t kMaxPoints = 4096;

}  // namespace

MotionStreak::MotionStreak(float fadeTime, float minSegment, float strokeWidth, Color3B color, std::string textureFile)
    : fadeTime_(fadeTime > 0 ? fadeTime : 0.f),
      minSegment_(std::max(0.f, minSegment)),
      strokeWidth_(strokeWidth),
      textureFile_(std::move(textureFile)) {
  setColor(color);
}

MotionStreak::~MotionStreak() = default;

std::unique_ptr<MotionStreak> MotionStreak::create(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                                                   std::string_view textureFile) {
  return std::make_unique<MotionStreak>(fadeTime, minSegment, strokeWidth, color, std::string(textureFile));
}

void MotionStreak::setTexture(std::shared_ptr<Texture> texture) {
  texture_ = std::move(texture);
  // Marks the load as done even for a null texture, so draw does not replace the caller's choice
  // with the file.
  textureTried_ = true;
}

void MotionStreak::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void MotionStreak::update(float dt) {
  if (dt > 0) {
    for (Point& p : points_) p.age += dt;
    // All points age by the same dt and the oldest are in front, so the expired ones form a prefix
    // and the first live point ends it.
    const auto alive = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return p.age < fadeTime_; });
    points_.erase(points_.begin(), alive);
  }
  const Vec2 here = position();
  // With minSegment_ at 0 a point is added on each update, even when the node stands still.
  if (points_.empty() || points_.back().position.distance(here) >= minSegment_) {
    // The cap also keeps indices within 16 bits: 4096 points give 8192 vertices, the highest index
    // being 8191.
    if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
    points_.push_back({here, 0.f});
  }
}

void MotionStreak::draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) {
  const size_t n = points_.size();
  if (n < 2 || self.opacity == 0 || !(strokeWidth_ > 0) || fadeTime_ <= 0) return;
  if (!textureTried_) {
    // Set before loading, so a file that fails is tried once and not on every frame.
    textureTried_ = true;
    if (!textureFile_.empty()) texture_ = TextureCache::instance().addImage(textureFile_);
  }
  const Rect uv = texture_ ? texture_->uvRect() : Rect{0, 0, 1, 1};
  const float o = self.opacity / 255.f;
  const float half = strokeWidth_ * 0.5f;

  vertices_.resize(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // Across the strip: perpendicular to the direction through the neighbours.
    const Vec2 prev = points_[i > 0 ? i - 1 : i].position, next = points_[i + 1 < n ? i + 1 : i].position;
    // An end point stands in for its own missing neighbour, so the direction there comes from a
    // single segment.
    const Vec2 dir = (next - prev).normalized();
    const Vec2 across = Vec2{-dir.y, dir.x} * half;
    // At full opacity, a point aged 0.5 s with a fade time of 2 s gets 0.75.
    const float fade = std::clamp(1.f - points_[i].age / fadeTime_, 0.f, 1.f) * o;
    const uint32_t c = packColor(premultiply(self.color, fade));
    // Along the texture from the newest point (0) to the oldest (1).
    const float t = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
    const float v = uv.origin.y + uv.size.height * t;
    const Vec2 p = points_[i].position;
    vertices_[2 * i] = {p.x - across.x, p.y - across.y, uv.origin.x, v, c};
    vertices_[2 * i + 1] = {p.x + across.x, p.y + across.y, uv.origin.x + uv.size.width, v, c};
  }
  indices_.clear();
  for (size_t i = 0; i + 1 < n; ++i) {
    const auto b = static_cast<uint16_t>(2 * i);
    // Point i owns vertices 2i and 2i+1, so segment 1 becomes triangles 2,3,4 and 4,3,5, which
    // share the edge 4-3.
    for (int k : {0, 1, 2, 2, 1, 3}) indices_.push_back(static_cast<uint16_t>(b + k));
  }
  // The points are in the parent's space: undo this node's own transform.
  const Affine parentToWorld = nodeToWorld * nodeToParentTransform().inverse();
  r.drawTriangles(texture_.get(), vertices_, indices_, parentToWorld, blend_);
}

}  // namespace vel
