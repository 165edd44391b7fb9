#include "toolkit/motion.h"

#include <utility>

#include "engine/core/node.h"

void after(vel::Node& node, float delay, std::function<void()> fn) {
  node.runAction(vel::Sequence::create(vel::DelayTime::create(delay), vel::CallFunc::create(std::move(fn))));
}

std::unique_ptr<vel::ActionInterval> bounce(const Bounce& how) {
  vel::ActionList steps;
  steps.push_back(vel::ScaleTo::create(how.step, how.squash));
  if (how.hold > 0) steps.push_back(vel::DelayTime::create(how.hold));
  steps.push_back(vel::ScaleTo::create(how.step, 1));
  return vel::Sequence::create(std::move(steps));
}

void bounce(vel::Node& node, const Bounce& how) { node.runAction(bounce(how)); }
