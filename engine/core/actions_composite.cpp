/*
 * Builds actions out of other actions: one after another, side by side, or repeated. The inherited
 * step calls updateTime, which converts the composite's time into local time for its children and
 * updates and stops them as their ends pass. One call can finish several children, so a long frame
 * skips none. Progress only moves forward: a smaller time does not reopen a finished child, and
 * only startWithTarget resets it. Callbacks may cancel the composite, hence the cancelled() tests
 * after child calls.
 */
#include "engine/core/actions_composite.h"

#include <algorithm>

namespace vel {

namespace {
ActionList withoutNulls(ActionList list) {
  std::erase_if(list, [](const auto& a) { return !a; });
  return list;
}
}  // namespace

// --- Sequence ---
std::unique_ptr<Sequence> Sequence::create(ActionList steps) {
  steps = withoutNulls(std::move(steps));
  // One endless step makes the sum infinite, and the sequence then counts as endless too. An empty
  // list gives 0.
  double total = 0;
  for (auto& s : steps) total += s->duration();
  return std::unique_ptr<Sequence>(new Sequence(std::move(steps), total));
}

Sequence::Sequence(ActionList steps, double duration) : ActionInterval(duration), steps_(std::move(steps)) {
  // Steps of 1, 0.5 and 2 seconds get the starts 0, 1 and 1.5.
  double t = 0;
  for (auto& s : steps_) {
    starts_.push_back(t);
    t += s->duration();
  }
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
  if (!steps_.empty()) {
    steps_[0]->startWithTarget(target);
    currentStarted_ = true;
  }
}

void Sequence::updateTime(double time) {
  while (current_ < steps_.size()) {
    ActionInterval& s = *steps_[current_];
    // Later steps start only when reached, so they capture the target as the earlier steps left
    // it.
    if (!currentStarted_) {
      s.startWithTarget(target_);
      currentStarted_ = true;
    }
    // With steps of 1 and 0.5 seconds, time 1.2 ends the first at exactly 1, then starts the
    // second and gives it 0.2, all in this call.
    double local = time - starts_[current_];
    if (local < s.duration() - kTimeEpsilon) {
      s.updateTime(std::max(0.0, local));
      return;
    }
    s.updateTime(s.duration());
    if (cancelled()) return;
    s.stop();
    if (cancelled()) return;
    ++current_;
    currentStarted_ = false;
  }
}

void Sequence::update(double t) {
  // An endless action has no end to take a fraction of, and 0 times infinity is NaN, so progress
  // is ignored.
  if (!isForever()) updateTime(t * duration());
}

void Sequence::cancel() {
  ActionInterval::cancel();
  // Passed down so that a nested composite, which tests its own flag, stops as well.
  for (auto& s : steps_) s->cancel();
}

// --- Spawn ---
std::unique_ptr<Spawn> Spawn::create(ActionList actions) {
  actions = withoutNulls(std::move(actions));
  double longest = 0;
  for (auto& a : actions) longest = std::max(longest, a->duration());
  return std::unique_ptr<Spawn>(new Spawn(std::move(actions), longest));
}

// actions_ is declared before finished_, so it is already filled when its size is read; the
// parameter has been moved from by then.
Spawn::Spawn(ActionList actions, double duration)
    : ActionInterval(duration), actions_(std::move(actions)), finished_(actions_.size(), false) {}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  std::fill(finished_.begin(), finished_.end(), false);
  for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::updateTime(double time) {
  for (size_t i = 0; i < actions_.size(); ++i) {
    // Skipping finished children keeps stop() from being called again while longer ones run on.
    if (finished_[i]) continue;
    ActionInterval& a = *actions_[i];
    if (time < a.duration() - kTimeEpsilon) {
      a.updateTime(std::max(0.0, time));
      if (cancelled()) return;
      continue;
    }
    a.updateTime(a.duration());
    if (cancelled()) return;
    a.stop();
    if (cancelled()) return;
    finished_[i] = true;
  }
}

void Spawn::update(double t) {
  if (!isForever()) updateTime(t * duration());
}

void Spawn::cancel() {
  ActionInterval::cancel();
  for (auto& a : actions_) a->cancel();
}

// --- Repeat ---
std::unique_ptr<Repeat> Repeat::create(std::unique_ptr<ActionInterval> inner, unsigned times) {
  if (!inner) return nullptr;
  double d = times == kForever ? kForeverDuration : inner->duration() * times;
  return std::unique_ptr<Repeat>(new Repeat(std::move(inner), times, d));
}

Repeat::Repeat(std::unique_ptr<ActionInterval> inner, unsigned times, double duration)
    : ActionInterval(duration), inner_(std::move(inner)), times_(times) {}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  done_ = 0;
  runStart_ = 0;
  inner_->startWithTarget(target);
  innerStarted_ = true;
}

// With an inner duration of 0.4, time 1.0 completes two runs, moves runStart_ to 0.8 and gives the
// third run 0.2.
void Repeat::updateTime(double time) {
  const bool forever = times_ == kForever;
  const double d = inner_->duration();
  bool ranZeroLength = false;
  while (forever || done_ < times_) {
    if (!innerStarted_) {
      inner_->startWithTarget(target_);
      innerStarted_ = true;
    }
    if (d <= kTimeEpsilon) {
      // An endless repeat of something instant would never end the frame: once per frame.
      if (forever && ranZeroLength) return;
      ranZeroLength = true;
    } else {
      double local = time - runStart_;
      if (local < d - kTimeEpsilon) {
        inner_->updateTime(std::max(0.0, local));
        return;
      }
    }
    inner_->updateTime(d);
    if (cancelled()) return;
    inner_->stop();
    if (cancelled()) return;
    ++done_;
    runStart_ += d;
    innerStarted_ = false;
  }
}

void Repeat::update(double t) {
  if (!isForever()) updateTime(t * duration());
}

void Repeat::cancel() {
  ActionInterval::cancel();
  inner_->cancel();
}

}  // namespace vel
