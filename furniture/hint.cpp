#include "furniture/hint.h"

#include "engine/core/actions.h"
#include "engine/nodes/sprite.h"
#include "toolkit/drawable_helpers.h"

namespace {

using vel::DelayTime;
using vel::MoveBy;
using vel::Place;
using vel::ScaleTo;
using vel::Sequence;

// "For as long as the scene lives".
constexpr unsigned kRepeated = 1000000;
constexpr float kBob = 20;

std::unique_ptr<vel::ActionInterval> repeated(std::unique_ptr<vel::ActionInterval> step) {
  return vel::Repeat::create(std::move(step), kRepeated);
}

std::unique_ptr<vel::ActionInterval> bob() {
  return Sequence::create(MoveBy::create(1, {0, kBob}), MoveBy::create(1, {0, -kBob}));
}

}  // namespace

Hint::Hint() = default;

std::unique_ptr<Hint> Hint::create() {
  auto hint = std::make_unique<Hint>();
  hint->build();
  return hint;
}

void Hint::build() {
  setName("Hint");
  hand_ = &createSprite(*this, "HandHint_1.png", 1, 1, kParkedAt);
  hand_->setRotation(-45);
  hand_->setAnchorPoint({0.3898f, 0.81538f});  // the fingertip
  const vel::Size h = hand_->contentSize();
  pressed_ = &createSprite(*hand_, "HandHint_2.png", 1, 1, {h.width / 2 - 1, h.height / 2});
  pressed_->setVisible(false);
  for (auto& a : arrows_) {
    a = &createSprite(*this, "hint-arrow.png", 1, 1, kParkedAt);
    a->setAnchorPoint({0.5f, 0});  // the tip end sits on the marked point
  }
}

vel::Sprite* Hint::arrow(int index) const {
  return index >= 0 && index < kArrowCount ? arrows_[static_cast<size_t>(index)] : nullptr;
}

void Hint::park(vel::Node& node) {
  node.stopAllActions();
  node.setPosition(kParkedAt);
}

void Hint::resetHand() {
  park(*hand_);
  pressed_->stopAllActions();
  pressed_->setVisible(false);
  hand_->setScale(handScale_);
}

// --- arrows ---

void Hint::ShowArrowHint(float delay, vel::Vec2 point) {
  vel::Sprite& a = *arrows_[0];
  a.stopAllActions();
  a.runAction(Sequence::create(DelayTime::create(delay), Place::create(point), repeated(bob())));
}

void Hint::HideArrowHint() { park(*arrows_[0]); }

void Hint::ShowMultiArrowHint(int index, vel::Vec2 point) {
  vel::Sprite* a = arrow(index);
  if (!a) return;
  a->stopAllActions();
  a->runAction(vel::RepeatForever::create(Sequence::create(Place::create(point), bob())));
}

void Hint::ShowMultiArrowHint(float delay, int index, vel::Vec2 point) {
  vel::Sprite* a = arrow(index);
  if (!a) return;
  a->stopAllActions();
  a->runAction(Sequence::create(DelayTime::create(delay), repeated(Sequence::create(Place::create(point), bob()))));
}

void Hint::HideMultiArrowHint(int index) {
  if (vel::Sprite* a = arrow(index)) park(*a);
}

void Hint::HideAllMultiArrowHint() {
  for (int i = 1; i < kArrowCount; ++i) park(*arrows_[static_cast<size_t>(i)]);
}

// --- hand ---

void Hint::pressHint(float delay, vel::Vec2 point) {
  resetHand();
  const float s = handScale_;
  hand_->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(point),
      repeated(Sequence::create(ScaleTo::create(0.5f, 0.9f * s), ScaleTo::create(0.5f, s)))));
  pressed_->runAction(Sequence::create(
      DelayTime::create(delay), repeated(Sequence::create(vel::Show::create(), DelayTime::create(0.5f),
                                                          vel::Hide::create(), DelayTime::create(0.5f)))));
}

void Hint::OneWayHint(float delay, vel::Vec2 from, vel::Vec2 to) {
  resetHand();
  const float s = handScale_;
  hand_->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(from),
      repeated(Sequence::create(ScaleTo::create(0.5f, 0.9f * s), vel::MoveTo::create(2, to), ScaleTo::create(0.5f, s),
                                Place::create(from)))));
  pressed_->runAction(Sequence::create(
      DelayTime::create(delay), repeated(Sequence::create(vel::Show::create(), DelayTime::create(2.5f),
                                                          vel::Hide::create(), DelayTime::create(0.5f)))));
}

void Hint::TwoWayHint(float delay, vel::Vec2 a, vel::Vec2 b) {
  resetHand();
  hand_->runAction(Sequence::create(
      DelayTime::create(delay), Place::create(a), ScaleTo::create(0.5f, 0.9f * handScale_),
      repeated(Sequence::create(vel::MoveTo::create(2, b), vel::MoveTo::create(2, a)))));
  pressed_->runAction(Sequence::create(DelayTime::create(delay + 0.5f), vel::Show::create()));
}

void Hint::HideHandHint() { resetHand(); }

void Hint::HideallHint() {
  for (vel::Sprite* a : arrows_) park(*a);
  park(*hand_);
  pressed_->stopAllActions();
  pressed_->setVisible(false);
}
