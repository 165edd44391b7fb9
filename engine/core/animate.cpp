/*
 * Picks the frame to show from elapsed time. Construction turns the frames' delay units into start
 * times within one loop; updateTime folds the time into that loop, finds the last frame already
 * started and hands it to show, which touches the node only on a change.
 */
#include "engine/core/animate.h"

#include <cmath>
#include <limits>

#include "engine/core/node.h"

namespace vel {

Animation Animation::fromNames(const std::vector<std::string>& names, float delayPerFrame, unsigned loops) {
  Animation a;
  for (const auto& n : names) a.frames.push_back({n, 1});
  a.delayPerUnit = delayPerFrame;
  a.loops = loops;
  return a;
}

double Animation::loopDuration() const {
  double units = 0;
  for (const auto& f : frames) units += f.delayUnits;
  return units * delayPerUnit;
}

std::unique_ptr<Animate> Animate::create(Animation animation) {
  // Zero loops count as one. Four frames of 0.1 s with 2 loops last 0.8 s.
  if (animation.loops == 0) animation.loops = 1;
  double loop = animation.loopDuration();
  double d = animation.loops == std::numeric_limits<unsigned>::max() ? kForeverDuration : loop * animation.loops;
  return std::unique_ptr<Animate>(new Animate(std::move(animation), d));
}

Animate::Animate(Animation animation, double duration)
    : ActionInterval(duration), animation_(std::move(animation)), loopDuration_(animation_.loopDuration()) {
  double t = 0;
  for (const auto& f : animation_.frames) {
    starts_.push_back(t);
    t += f.delayUnits * animation_.delayPerUnit;
  }
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  original_ = target->displayFrame();
  // Matches no frame index, so the first show after a start always writes, even for frame 0.
  shown_ = static_cast<size_t>(-1);
}

void Animate::show(size_t frame) {
  if (frame == shown_) return;
  shown_ = frame;
  target_->setDisplayFrame(animation_.frames[frame].name);
}

void Animate::updateTime(double time) {
  if (starts_.empty()) return;
  // Without this, the end of a finite run would fold back to 0 and flash the first frame.
  if (!isForever() && time >= duration() - kTimeEpsilon) {
    show(starts_.size() - 1);
    return;
  }
  double within = loopDuration_ > 0 ? std::fmod(time, loopDuration_) : 0;
  // Rounding can leave a time just short of the loop's end; that counts as the start of the next
  // loop.
  if (loopDuration_ - within <= kTimeEpsilon) within = 0;
  size_t i = 0;
  while (i + 1 < starts_.size() && starts_[i + 1] <= within + kTimeEpsilon) ++i;
  show(i);
}

void Animate::update(double t) {
  // An endless animation has no meaningful fraction of its duration, so only updateTime moves it.
  if (!isForever()) updateTime(t * duration());
}

void Animate::stop() {
  if (animation_.restoreOriginalFrame && target_) target_->setDisplayFrame(original_);
}

}  // namespace vel
