/*
 * Turns frame deltas into elapsed time and that into progress from 0 to 1. A step reaching the end
 * passes the exact duration, and zero-length actions go straight to 1.
 */
#include "engine/core/action.h"

#include <algorithm>

namespace vel {

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

void ActionInterval::step(double dt) {
  elapsed_ += dt;
  updateTime(isDone() ? duration_ : std::max(0.0, elapsed_));
}

void ActionInterval::updateTime(double time) {
  update(duration_ > 0 ? std::clamp(time / duration_, 0.0, 1.0) : 1.0);
}

void ActionInstant::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Cleared on each start, so a repeated instant executes again.
  fired_ = false;
}

void ActionInstant::update(double) {
  if (fired_) return;
  fired_ = true;
  execute();
}

}  // namespace vel
