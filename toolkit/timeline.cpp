#include "toolkit/timeline.h"

#include <utility>

Timeline& Timeline::at(double time, std::unique_ptr<vel::ActionInterval> step) {
  if (time > now_ + vel::kTimeEpsilon) steps_.push_back(vel::DelayTime::create(static_cast<float>(time - now_)));
  now_ = std::max(now_, time) + step->duration();
  steps_.push_back(std::move(step));
  return *this;
}

Timeline& Timeline::at(double time, std::function<void()> call) {
  if (time > now_ + vel::kTimeEpsilon) {
    steps_.push_back(vel::DelayTime::create(static_cast<float>(time - now_)));
    now_ = time;
  }
  steps_.push_back(vel::CallFunc::create(std::move(call)));
  return *this;
}

std::unique_ptr<vel::ActionInterval> Timeline::build() { return vel::Sequence::create(std::move(steps_)); }
