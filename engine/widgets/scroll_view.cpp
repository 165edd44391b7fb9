#include "engine/widgets/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace vel {

namespace {
constexpr double kVelocityWindow = 0.1;  // seconds of finger movement a release speed is taken over
constexpr float kMinFlingSpeed = 60;     // units per second; slower releases just stop
constexpr float kMaxFlingSpeed = 6000;
constexpr float kStopSpeed = 12;
constexpr float kFriction = 2.5f;            // speed falls to e^-2.5 each second
constexpr float kOverscrollDamping = 18;     // much faster past an end, before springing back
constexpr size_t kMaxSamples = 16;

Vec2 mask(Vec2 v, Vec2 axes) { return {v.x * axes.x, v.y * axes.y}; }

float easeOut(float f) { return 1 - (1 - f) * (1 - f) * (1 - f); }
}  // namespace

std::unique_ptr<ScrollView> ScrollView::create(Size viewSize, ScrollDirection direction) {
  auto s = std::make_unique<ScrollView>();
  s->setDirection(direction);
  s->setViewSize(viewSize);
  return s;
}

ScrollView::ScrollView() {
  container_ = &addChild(Node::create());
  scheduleUpdate();
}

// --- geometry ---
void ScrollView::setViewSize(Size size) {
  setContentSize(size);
  applyInnerSize();
}

Size ScrollView::innerContainerSize() const { return container_->contentSize(); }

void ScrollView::setInnerContainerSize(Size size) {
  inner_ = size;
  applyInnerSize();
}

void ScrollView::applyInnerSize() {
  const Size view = viewSize();
  const Size s{std::max(inner_.width, view.width), std::max(inner_.height, view.height)};
  container_->setContentSize(s);
  stopAutoScroll();
  setOffset({0, view.height - s.height});
}

Vec2 ScrollView::axes() const {
  switch (direction_) {
    case ScrollDirection::Vertical: return {0, 1};
    case ScrollDirection::Horizontal: return {1, 0};
    case ScrollDirection::Both: return {1, 1};
    case ScrollDirection::None: break;
  }
  return {0, 0};
}

Vec2 ScrollView::minOffset() const {
  const Size view = viewSize(), inner = innerContainerSize();
  return {std::min(0.f, view.width - inner.width), std::min(0.f, view.height - inner.height)};
}

Vec2 ScrollView::clampOffset(Vec2 p) const {
  const Vec2 lo = minOffset();
  return {std::clamp(p.x, lo.x, 0.f), std::clamp(p.y, lo.y, 0.f)};
}

bool ScrollView::outOfBounds() const { return clampOffset(container_->position()) != container_->position(); }

void ScrollView::setOffset(Vec2 p) { container_->setPosition(p); }

// --- percentages ---
Vec2 ScrollView::offsetForPercent(Vec2 percent) const {
  const Vec2 lo = minOffset();
  const double px = std::clamp(percent.x, 0.f, 100.f), py = std::clamp(percent.y, 0.f, 100.f);
  return {static_cast<float>(lo.x * px / 100), static_cast<float>(lo.y * (100 - py) / 100)};
}

float ScrollView::percentVertical() const {
  const float lo = minOffset().y;
  return lo < 0 ? static_cast<float>((1 - static_cast<double>(container_->position().y) / lo) * 100) : 0;
}

float ScrollView::percentHorizontal() const {
  const float lo = minOffset().x;
  return lo < 0 ? static_cast<float>(static_cast<double>(container_->position().x) / lo * 100) : 0;
}

void ScrollView::jumpToPercentVertical(float percent) {
  stopAutoScroll();
  setOffset({container_->position().x, offsetForPercent({0, percent}).y});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  stopAutoScroll();
  setOffset({offsetForPercent({percent, 0}).x, container_->position().y});
}

void ScrollView::jumpToPercentBothDirection(Vec2 percent) {
  stopAutoScroll();
  setOffset(offsetForPercent(percent));
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
  startGlide({container_->position().x, offsetForPercent({0, percent}).y}, seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
  startGlide({offsetForPercent({percent, 0}).x, container_->position().y}, seconds, attenuated);
}

void ScrollView::scrollToPercentBothDirection(Vec2 percent, float seconds, bool attenuated) {
  startGlide(offsetForPercent(percent), seconds, attenuated);
}

void ScrollView::startGlide(Vec2 to, float seconds, bool attenuated) {
  stopAutoScroll();
  if (seconds <= 0) {
    setOffset(to);
    return;
  }
  glide_ = Glide{container_->position(), to, seconds, 0, attenuated};
}

void ScrollView::stopAutoScroll() {
  glide_.reset();
  inertia_ = false;
  velocity_ = {};
}

// --- motion ---
void ScrollView::update(float dt) {
  clock_ += dt;
  // Fingers forgotten by the dispatcher (input switched off) never send their end.
  if (finger_ && !isFingerDown(*finger_)) {
    finger_.reset();
    dragging_ = false;
    settle();
  }
  if (dragging_) return;
  if (glide_) {
    Glide& g = *glide_;
    g.elapsed += dt;
    const float f = static_cast<float>(std::min(1.0, g.elapsed / g.seconds));
    if (f >= 1) {
      const Vec2 to = g.to;
      glide_.reset();
      setOffset(to);
      return;
    }
    setOffset(g.from + (g.to - g.from) * (g.attenuated ? easeOut(f) : f));
  } else if (inertia_) {
    runInertia(dt);
  }
}

void ScrollView::runInertia(float dt) {
  const Vec2 lo = minOffset();
  const Size view = viewSize();
  Vec2 p = container_->position();
  auto axis = [&](float& pos, float& v, float low, float extent) {
    pos += v * dt;
    if (pos >= low && pos <= 0) {
      v *= std::exp(-kFriction * dt);
      return;
    }
    if (!bounce_) {
      pos = std::clamp(pos, low, 0.f);
      v = 0;
      return;
    }
    v *= std::exp(-kOverscrollDamping * dt);
    const float limit = extent / 2;
    if (pos > limit || pos < low - limit) {
      pos = std::clamp(pos, low - limit, limit);
      v = 0;
    }
  };
  const Vec2 ax = axes();
  if (ax.x > 0) axis(p.x, velocity_.x, lo.x, view.width);
  if (ax.y > 0) axis(p.y, velocity_.y, lo.y, view.height);
  setOffset(p);
  if (velocity_.length() < kStopSpeed) {
    inertia_ = false;
    velocity_ = {};
    settle();
  }
}

void ScrollView::settle() {
  if (!outOfBounds()) return;
  const Vec2 target = clampOffset(container_->position());
  if (bounce_) startGlide(target, kBounceSeconds, true);
  else setOffset(target);
}

void ScrollView::dragBy(Vec2 delta) {
  const Vec2 lo = minOffset();
  const Size view = viewSize();
  // The part of a move beyond an end counts half, up to half the view past it.
  auto axis = [this](float pos, float d, float low, float extent) {
    float next = pos + d;
    if (!bounce_) return std::clamp(next, low, 0.f);
    if (d > 0 && next > 0) next = pos >= 0 ? pos + d / 2 : next / 2;
    else if (d < 0 && next < low) next = pos <= low ? pos + d / 2 : low + (next - low) / 2;
    return std::clamp(next, low - extent / 2, extent / 2);
  };
  Vec2 p = container_->position();
  const Vec2 ax = axes();
  if (ax.x > 0) p.x = axis(p.x, delta.x, lo.x, view.width);
  if (ax.y > 0) p.y = axis(p.y, delta.y, lo.y, view.height);
  setOffset(p);
}

// --- fingers ---
bool ScrollView::begin(const Touch& t, bool viaChild) {
  if (finger_) {
    // A finger forgotten while input was off may come back with its id.
    if (*finger_ != t.id && isFingerDown(*finger_)) return false;
    finger_.reset();
    dragging_ = false;
  }
  if (!isTouchEnabled()) return false;
  finger_ = t.id;
  viaChild_ = viaChild;
  dragging_ = false;
  startLocal_ = lastLocal_ = convertToNodeSpace(t.location);
  samples_.clear();
  record(startLocal_);
  // A finger on the view catches whatever was moving.
  stopAutoScroll();
  return true;
}

void ScrollView::move(const Touch& t, Widget* child) {
  const Vec2 local = convertToNodeSpace(t.location);
  record(local);
  const Vec2 ax = axes();
  if (!dragging_) {
    if (mask(local - startLocal_, ax).length() <= kDragThreshold) return;
    dragging_ = true;
    stopAutoScroll();
    if (child) child->takeOverTouch(t);
  }
  // The first dragging move catches up on the way from the start, so the content stays under the finger.
  dragBy(mask(local - lastLocal_, ax));
  lastLocal_ = local;
}

void ScrollView::end(const Touch& t) {
  finger_.reset();
  if (!dragging_) {
    settle();
    return;
  }
  dragging_ = false;
  record(convertToNodeSpace(t.location));
  Vec2 v = releaseVelocity();
  if (v.length() > kMaxFlingSpeed) v = v.normalized() * kMaxFlingSpeed;
  if (v.length() >= kMinFlingSpeed) {
    velocity_ = v;
    inertia_ = true;
  } else {
    settle();
  }
}

void ScrollView::record(Vec2 local) {
  // Several moves in one frame share its time: keep the latest place.
  if (!samples_.empty() && samples_.back().time == clock_) {
    samples_.back().at = local;
    return;
  }
  samples_.push_back({clock_, local});
  if (samples_.size() > kMaxSamples) samples_.erase(samples_.begin());
}

Vec2 ScrollView::releaseVelocity() const {
  if (samples_.size() < 2) return {};
  const Sample& last = samples_.back();
  const Sample* first = &last;
  for (const Sample& s : samples_)
    if (last.time - s.time <= kVelocityWindow) {
      first = &s;
      break;
    }
  const double span = last.time - first->time;
  if (span <= 0) return {};
  return mask((last.at - first->at) / static_cast<float>(span), axes());
}

bool ScrollView::touchBegan(const Touch& t) { return hitTest(t.location) && begin(t, false); }
void ScrollView::touchMoved(const Touch& t) {
  if (owns(t, false)) move(t, nullptr);
}
void ScrollView::touchEnded(const Touch& t) {
  if (owns(t, false)) end(t);
}
void ScrollView::touchCancelled(const Touch& t) {
  if (owns(t, false)) end(t);
}

void ScrollView::interceptTouch(TouchEventType type, Widget& sender, const Touch& t) {
  switch (type) {
    case TouchEventType::Began:
      if (hitTest(t.location)) begin(t, true);
      break;
    case TouchEventType::Moved:
      if (owns(t, true)) move(t, &sender);
      break;
    case TouchEventType::Ended:
    case TouchEventType::Cancelled:
      if (owns(t, true)) end(t);
      break;
  }
}

bool ScrollView::showsChildrenAt(Vec2 worldPoint) const {
  if (!clipping_) return true;
  const Size s = viewSize();
  return hitsArea(worldPoint, {0, 0, s.width, s.height});
}

// --- drawing ---
void ScrollView::visit(Renderer& r, const Affine& parentToWorld, const VisitState& parent) {
  const Size s = viewSize();
  if (!clipping_ || !isVisible()) {
    Node::visit(r, parentToWorld, parent);
    return;
  }
  // The children show only inside the view's rectangle: the scissor box while it stays
  // axis-aligned (no stencil work at all), else the rectangle as a stencil.
  const Affine world = parentToWorld * nodeToParentTransform();
  if (Renderer::rectClipFits(world)) {
    r.beginRectClip(world, {0, 0, s.width, s.height});
    Node::visit(r, parentToWorld, parent);
    r.endRectClip();
    return;
  }
  r.beginClip(-1);
  r.drawQuad(nullptr, world, {0, 0, s.width, s.height}, {0, 0, 1, 1}, {1, 1, 1, 1});
  r.beginClipContent();
  Node::visit(r, parentToWorld, parent);
  r.endClip();
}

}  // namespace vel
