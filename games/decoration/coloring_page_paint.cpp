#include "games/decoration/coloring_page_paint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/director.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/drawable_defaults.h"
#include "engine/nodes/render_texture.h"
#include "engine/render/texture.h"

ColoringPaint::ColoringPaint(vel::Node& holder, vel::Rect page, vel::Node* underlay)
    : holder_(holder), page_(page), underlay_(underlay) {
  strokes_ = &holder_.addChild(vel::DrawNode::create(), 0);
}

void ColoringPaint::dot(vel::Vec2 at, float radius, vel::Color4F color) {
  strokes_->drawDot(at, radius, color);
  added();
}

void ColoringPaint::segment(vel::Vec2 from, vel::Vec2 to, float radius, vel::Color4F color) {
  strokes_->drawSegment(from, to, radius, color);
  added();
}

void ColoringPaint::added() {
  ++fresh_;
  ++total_;
  if (fresh_ >= kBakeAfter) bake();
}

void ColoringPaint::clear() {
  strokes_->clear();
  fresh_ = 0;
  total_ = 0;
  if (baked_ && !bakedEmpty_) baked_->clear({0, 0, 0, 0});
  bakedEmpty_ = true;
}

void ColoringPaint::setPage(vel::Rect page) {
  if (page.origin == page_.origin && page.size == page_.size) return;
  page_ = page;
  // Made again at the next bake, to the new size.
  if (baked_) holder_.removeChild(*baked_);
  baked_ = nullptr;
  bakedEmpty_ = true;
}

vel::Affine ColoringPaint::toPicture(const vel::Node* parent) const {
  const vel::Affine toWorld = parent ? parent->nodeToWorldTransform() : vel::Affine::identity();
  return vel::Affine::translation(-windowOrigin_.x, -windowOrigin_.y) * toWorld;
}

bool ColoringPaint::makePicture() {
  // World units are window pixels (the design size is the window's).
  const vel::Director& d = vel::Director::instance();
  windowOrigin_ = d.visibleOrigin();
  const int w = static_cast<int>(std::lround(d.visibleSize().width));
  const int h = static_cast<int>(std::lround(d.visibleSize().height));
  auto picture = vel::RenderTexture::create(w, h);
  if (!picture) return false;
  picture->clear({0, 0, 0, 0});
  // One texel on one pixel: filtering could only blend in a neighbour.
  picture->sprite().texture()->setFilter(vel::Texture::Filter::Nearest);

  // Only the whole pixels under the page are shown, at world scale 1.
  const vel::Affine toWorld = holder_.nodeToWorldTransform();
  const vel::Rect world = toWorld.applyRect(page_);
  const float x0 = std::clamp(std::floor(world.minX() - windowOrigin_.x), 0.f, static_cast<float>(w));
  const float y0 = std::clamp(std::floor(world.minY() - windowOrigin_.y), 0.f, static_cast<float>(h));
  const float x1 = std::clamp(std::ceil(world.maxX() - windowOrigin_.x), x0, static_cast<float>(w));
  const float y1 = std::clamp(std::ceil(world.maxY() - windowOrigin_.y), y0, static_cast<float>(h));
  picture->sprite().setTextureRect({x0, static_cast<float>(h) - y1, x1 - x0, y1 - y0});
  picture->setAnchorPoint({0, 0});
  picture->setPosition(toWorld.inverse().apply(windowOrigin_ + vel::Vec2(x0, y0)));
  const float worldScale = std::hypot(toWorld.a, toWorld.b);
  picture->setScale(worldScale > 0 ? 1 / worldScale : 1);
  baked_ = &holder_.addChild(std::move(picture), -1);
  return true;
}

void ColoringPaint::bake() {
  if (strokes_->empty() || !vel::defaultRenderer()) return;
  if (!baked_ && !makePicture()) return;
  baked_->begin();
  if (bakedEmpty_ && underlay_) baked_->visitNode(*underlay_, toPicture(underlay_->parent()));
  baked_->visitNode(*strokes_, toPicture(&holder_));
  baked_->end();
  bakedEmpty_ = false;
  strokes_->clear();
  fresh_ = 0;
}
