/*
 * Shows part of a sprite's picture in proportion to a percentage, and lets timed actions drive
 * that percentage. The setters clamp their input, shownFraction() turns the clamped values into a
 * box in the unit square, and draw() maps that one box twice: to texture coordinates and to a
 * local quad. The two actions look up their bar in startWithTarget() and write to it through
 * setPercentage() from update().
 */
#include "engine/nodes/progress_bar.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace vel {
namespace {

// One axis of the shown box: [lo, hi] within [0, 1].
void fitAxis(float mid, float half, float& lo, float& hi) {
  // With mid 0 and half 0.25 the box starts as -0.25 to 0.25 and is pushed to 0 to 0.5: the length
  // survives and only the place changes.
  lo = mid - half;
  hi = mid + half;
  if (lo < 0) {
    hi -= lo;
    lo = 0;
  }
  if (hi > 1) {
    lo -= hi - 1;
    hi = 1;
  }
  // half is at most 0.5 here, so the length can pass 1 only through rounding; this keeps such a
  // box from starting below 0.
  lo = std::max(lo, 0.f);
}

}  // namespace

ProgressBar::ProgressBar(std::unique_ptr<Sprite> sprite) {
  setAnchorPoint({0.5f, 0.5f});
  setSprite(std::move(sprite));
}
ProgressBar::~ProgressBar() = default;

std::unique_ptr<ProgressBar> ProgressBar::create(std::unique_ptr<Sprite> sprite) {
  return std::make_unique<ProgressBar>(std::move(sprite));
}

std::unique_ptr<ProgressBar> ProgressBar::create(std::string_view fileName) {
  return create(Sprite::create(fileName));
}

void ProgressBar::setSprite(std::unique_ptr<Sprite> sprite) {
  // Null becomes an empty sprite, so sprite_ can be dereferenced without a check elsewhere.
  sprite_ = sprite ? std::move(sprite) : Sprite::createEmpty();
  setContentSize(sprite_->contentSize());
}

void ProgressBar::setPercentage(float p) { percentage_ = std::clamp(p, 0.f, 100.f); }
void ProgressBar::setMidpoint(Vec2 m) { midpoint_ = {std::clamp(m.x, 0.f, 1.f), std::clamp(m.y, 0.f, 1.f)}; }
void ProgressBar::setBarChangeRate(Vec2 r) { rate_ = {std::clamp(r.x, 0.f, 1.f), std::clamp(r.y, 0.f, 1.f)}; }

Rect ProgressBar::shownFraction() const {
  const float f = percentage_ / 100.f;
  float x0, x1, y0, y1;
  fitAxis(midpoint_.x, 0.5f * ((1 - rate_.x) + rate_.x * f), x0, x1);
  fitAxis(midpoint_.y, 0.5f * ((1 - rate_.y) + rate_.y * f), y0, y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressBar::draw(Renderer& r, const Affine& nodeToWorld, const VisitState& self) {
  const auto& tex = sprite_->texture();
  if (!tex || self.opacity == 0) return;
  const Rect f = shownFraction();
  if (f.size.width <= 0 || f.size.height <= 0) return;
  const Size cs = contentSize();
  const Rect tr = sprite_->textureRect();
  // The same box in picture pixels (x right, y down), mirrored where the sprite is flipped.
  float u0 = sprite_->isFlippedX() ? 1 - f.maxX() : f.minX();
  // y runs up but picture rows run down: a bottom strip with y from 0 to 0.3 starts at row
  // fraction 0.7, or at 0 when flipped.
  float v0 = sprite_->isFlippedY() ? f.minY() : 1 - f.maxY();
  Rect uv = tex->uvRect({tr.minX() + u0 * tr.size.width, tr.minY() + v0 * tr.size.height, f.size.width * tr.size.width,
                         f.size.height * tr.size.height});
  if (sprite_->isFlippedX()) uv = flipUvX(uv);
  if (sprite_->isFlippedY()) uv = flipUvY(uv);
  const Rect local{f.minX() * cs.width, f.minY() * cs.height, f.size.width * cs.width, f.size.height * cs.height};
  VisitState s = self;
  // Both tints multiply as 0 to 255 values, computed in int: 128 with 128 gives 64.
  s.color = {static_cast<uint8_t>(s.color.r * sprite_->color().r / 255), static_cast<uint8_t>(s.color.g * sprite_->color().g / 255),
             static_cast<uint8_t>(s.color.b * sprite_->color().b / 255)};
  s.opacity = static_cast<uint8_t>(s.opacity * sprite_->opacity() / 255);
  r.drawQuad(tex.get(), nodeToWorld, local, uv, tintOf(s), sprite_->blendFunc());
}

// --- actions ---

std::unique_ptr<ProgressFromTo> ProgressFromTo::create(float duration, float from, float to) {
  return std::unique_ptr<ProgressFromTo>(new ProgressFromTo(duration, from, to));
}

void ProgressFromTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  bar_ = dynamic_cast<ProgressBar*>(target);
}

void ProgressFromTo::update(double t) {
  if (bar_) bar_->setPercentage(from_ + (to_ - from_) * static_cast<float>(t));
}

std::unique_ptr<ProgressTo> ProgressTo::create(float duration, float to) {
  return std::unique_ptr<ProgressTo>(new ProgressTo(duration, to));
}

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  bar_ = dynamic_cast<ProgressBar*>(target);
  // Read at the start rather than at creation, so the run begins from whatever the bar shows by
  // then.
  if (bar_) from_ = bar_->percentage();
}

void ProgressTo::update(double t) {
  if (bar_) bar_->setPercentage(from_ + (to_ - from_) * static_cast<float>(t));
}

}  // namespace vel
