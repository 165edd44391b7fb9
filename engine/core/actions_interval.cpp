/*
 * Turns a progress value t into property values on the target node. Starting an action records the
 * node's current state, and each update computes the new value from that record and t, so
 * startWithTarget has to run before update. Moves, jumps and RotateBy also remember what they last
 * wrote, to tell their own change from someone else's. Scale, RotateTo, fade and tint write
 * absolute values and override other changes to the same property.
 */
#include "engine/core/actions_interval.h"

#include <cmath>

#include "engine/core/node.h"

namespace vel {

namespace {
float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }
// Works in double so that b below a gives a negative step instead of wrapping, then rounds: 255 to
// 0 at t = 0.5 is 127.5, stored as 128.
uint8_t lerpByte(uint8_t a, uint8_t b, double t) {
  return static_cast<uint8_t>(std::lround(a + (static_cast<double>(b) - a) * t));
}
}  // namespace

// --- MoveBy / MoveTo ---
std::unique_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
  return std::unique_ptr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Both start equal, so the first update sees no outside movement.
  start_ = previous_ = target->position();
}

void MoveBy::update(double t) {
  // Whatever moved the node since our last frame shifts our path by the same amount.
  start_ += target_->position() - previous_;
  Vec2 p{start_.x + static_cast<float>(delta_.x * t), start_.y + static_cast<float>(delta_.y * t)};
  target_->setPosition(p);
  // Must be exactly what was written; otherwise the next update would count this action's own step
  // as outside movement and add it twice.
  previous_ = p;
}

std::unique_ptr<MoveTo> MoveTo::create(float duration, Vec2 position) {
  return std::unique_ptr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Worked out at each start, so a restarted action heads for the same end_ from wherever the node
  // is then. Movement by others during the run still shifts the end point.
  delta_ = end_ - target->position();
}

// --- JumpBy / JumpTo ---
std::unique_ptr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
  return std::unique_ptr<JumpBy>(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->position();
}

void JumpBy::update(double t) {
  // Position within the current hop. With 2 jumps, t = 0.25 gives 0.5, the middle of the first
  // hop; at t = 1 it is 0, so the node lands with no height left over.
  double frac = std::fmod(t * jumps_, 1.0);
  // The parabola 4f(1 - f) is 0 at both ends of a hop and 1 in its middle, so height_ is the peak
  // above the straight path.
  double y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
  double x = delta_.x * t;
  start_ += target_->position() - previous_;
  Vec2 p{start_.x + static_cast<float>(x), start_.y + static_cast<float>(y)};
  target_->setPosition(p);
  previous_ = p;
}

std::unique_ptr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
  return std::unique_ptr<JumpTo>(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = end_ - target->position();
}

// --- ScaleTo / ScaleBy ---
std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }
std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
  return std::unique_ptr<ScaleTo>(new ScaleTo(duration, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->scaleX();
  startY_ = target->scaleY();
}

void ScaleTo::update(double t) { target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t)); }

std::unique_ptr<ScaleBy> ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }
std::unique_ptr<ScaleBy> ScaleBy::create(float duration, float fx, float fy) {
  return std::unique_ptr<ScaleBy>(new ScaleBy(duration, fx, fy));
}

void ScaleBy::startWithTarget(Node* target) {
  // Has to come first: it reads the start scales that the end values are multiplied from. A node
  // at 2 with factor 1.5 ends at 3.
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

// --- RotateTo / RotateBy ---
std::unique_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
  return std::unique_ptr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->rotation();
  // Brings the turn into -180..180. From 350 to 10 the difference is -340, which becomes +20, so
  // the node ends at 370, the same direction as 10. An exact half turn keeps its sign.
  diff_ = std::fmod(end_ - start_, 360.f);
  if (diff_ > 180) diff_ -= 360;
  if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(double t) { target_->setRotation(lerp(start_, start_ + diff_, t)); }

std::unique_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
  return std::unique_ptr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->rotation();
}

void RotateBy::update(double t) {
  // The angle is not reduced here, so a turn of 720 degrees really makes two rounds, on top of any
  // rotation others added.
  start_ += target_->rotation() - previous_;
  float r = start_ + static_cast<float>(angle_ * t);
  target_->setRotation(r);
  previous_ = r;
}

// --- FadeTo / TintTo / DelayTime ---
std::unique_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
  return std::unique_ptr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->opacity();
}

void FadeTo::update(double t) { target_->setOpacity(lerpByte(from_, to_, t)); }

std::unique_ptr<TintTo> TintTo::create(float duration, Color3B color) {
  return std::unique_ptr<TintTo>(new TintTo(duration, color));
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->color();
}

void TintTo::update(double t) {
  target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

std::unique_ptr<DelayTime> DelayTime::create(float duration) {
  return std::unique_ptr<DelayTime>(new DelayTime(duration));
}

}  // namespace vel
