#pragma once
// Sequence, Spawn and Repeat. Each child gets its exact local time, so time a step does not
// use flows into the next one in the same frame.
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/action.h"

namespace vel {

using ActionList = std::vector<std::unique_ptr<ActionInterval>>;

class Sequence : public ActionInterval {
 public:
  static std::unique_ptr<Sequence> create(ActionList steps);
  template <class... A>
  static std::unique_ptr<Sequence> create(std::unique_ptr<A>... steps) {
    ActionList list;
    list.reserve(sizeof...(A));
    (list.push_back(std::move(steps)), ...);
    return create(std::move(list));
  }
  void startWithTarget(Node* target) override;
  void updateTime(double time) override;
  void update(double t) override;
  void cancel() override;

 private:
  Sequence(ActionList steps, double duration);
  ActionList steps_;
  std::vector<double> starts_;
  size_t current_ = 0;
  bool currentStarted_ = false;
};

class Spawn : public ActionInterval {
 public:
  static std::unique_ptr<Spawn> create(ActionList actions);
  template <class... A>
  static std::unique_ptr<Spawn> create(std::unique_ptr<A>... actions) {
    ActionList list;
    list.reserve(sizeof...(A));
    (list.push_back(std::move(actions)), ...);
    return create(std::move(list));
  }
  void startWithTarget(Node* target) override;
  void updateTime(double time) override;
  void update(double t) override;
  void cancel() override;

 private:
  Spawn(ActionList actions, double duration);
  ActionList actions_;
  std::vector<bool> finished_;
};

// Runs its inner action `times` times. The largest count (what -1 becomes as unsigned)
// means for ever; so does RepeatForever.
class Repeat : public ActionInterval {
 public:
  static constexpr unsigned kForever = std::numeric_limits<unsigned>::max();
  static std::unique_ptr<Repeat> create(std::unique_ptr<ActionInterval> inner, unsigned times);
  void startWithTarget(Node* target) override;
  void updateTime(double time) override;
  void update(double t) override;
  void cancel() override;
  unsigned times() const { return times_; }
  uint64_t completedRuns() const { return done_; }

 private:
  Repeat(std::unique_ptr<ActionInterval> inner, unsigned times, double duration);
  std::unique_ptr<ActionInterval> inner_;
  unsigned times_;
  uint64_t done_ = 0;
  double runStart_ = 0;
  bool innerStarted_ = false;
};

struct RepeatForever {
  static std::unique_ptr<Repeat> create(std::unique_ptr<ActionInterval> inner) {
    return Repeat::create(std::move(inner), Repeat::kForever);
  }
};

}  // namespace vel
