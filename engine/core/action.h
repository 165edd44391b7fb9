#pragma once
// Base classes of actions. Time is kept in double seconds and composites hand each child its
// exact local time, so a sequence carries unused time into its next step within the frame and
// long chains never drift.
#include <cmath>
#include <cstdint>
#include <limits>

namespace vel {

class Node;

// Two times closer than this count as equal: frame sums of float dt land within it.
inline constexpr double kTimeEpsilon = 1e-6;
inline constexpr double kForeverDuration = std::numeric_limits<double>::infinity();

class Action {
 public:
  virtual ~Action() = default;
  Action(const Action&) = delete;
  Action& operator=(const Action&) = delete;

  // Captures the target's starting state; called when the action is run (or restarted).
  virtual void startWithTarget(Node* target) { target_ = target; }
  virtual void step(double dt) = 0;
  virtual bool isDone() const = 0;
  // Called once when the action finished normally.
  virtual void stop() {}
  // Marks the action (and its children) dead: a composite stops in the middle of its step.
  virtual void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

  Node* target() const { return target_; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;
  Node* target_ = nullptr;

 private:
  friend class ActionManager;
  int tag_ = -1;
  bool cancelled_ = false;
  uint64_t addedPass_ = 0;
  Node* owner_ = nullptr;
};

// An action with a duration (zero for instants, infinite for endless repeats).
class ActionInterval : public Action {
 public:
  double duration() const { return duration_; }
  double elapsed() const { return elapsed_; }
  bool isForever() const { return std::isinf(duration_); }

  void startWithTarget(Node* target) override;
  void step(double dt) override;
  bool isDone() const override { return elapsed_ >= duration_ - kTimeEpsilon; }

  // Time since start in seconds; composites drive children through this.
  virtual void updateTime(double time);
  // Progress from 0 to 1; easing drives its inner action through this.
  virtual void update(double t) = 0;

 protected:
  explicit ActionInterval(double duration) : duration_(duration > 0 ? duration : 0) {}

 private:
  double duration_;
  double elapsed_ = 0;
};

// Runs execute() once, when its moment is reached.
class ActionInstant : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void update(double t) final;

 protected:
  ActionInstant() : ActionInterval(0) {}
  virtual void execute() = 0;

 private:
  bool fired_ = false;
};

}  // namespace vel
