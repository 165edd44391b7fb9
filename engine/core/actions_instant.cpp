/*
 * Each action makes its whole change in one execute() call, either running a stored function or
 * altering target_. The target is used without a null check, so it must be set before execute()
 * runs. The factories call new themselves because make_unique cannot reach the private
 * constructors.
 */
#include "engine/core/actions_instant.h"

#include "engine/core/node.h"

namespace vel {

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
  return std::unique_ptr<CallFunc>(new CallFunc(std::move(fn)));
}
void CallFunc::execute() {
  // Calling an empty std::function throws, so an action created without one does nothing instead.
  if (fn_) fn_();
}

std::unique_ptr<Show> Show::create() { return std::unique_ptr<Show>(new Show()); }
void Show::execute() { target_->setVisible(true); }

std::unique_ptr<Hide> Hide::create() { return std::unique_ptr<Hide>(new Hide()); }
void Hide::execute() { target_->setVisible(false); }

std::unique_ptr<Place> Place::create(Vec2 position) { return std::unique_ptr<Place>(new Place(position)); }
void Place::execute() { target_->setPosition(position_); }

std::unique_ptr<FlipX> FlipX::create(bool flipped) { return std::unique_ptr<FlipX>(new FlipX(flipped)); }
void FlipX::execute() { target_->setFlippedX(flipped_); }

std::unique_ptr<FlipY> FlipY::create(bool flipped) { return std::unique_ptr<FlipY>(new FlipY(flipped)); }
void FlipY::execute() { target_->setFlippedY(flipped_); }

std::unique_ptr<RemoveSelf> RemoveSelf::create() { return std::unique_ptr<RemoveSelf>(new RemoveSelf()); }
void RemoveSelf::execute() { target_->removeFromParent(); }

}  // namespace vel
