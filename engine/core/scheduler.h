#pragma once
// Per-frame updates (by priority) and timers. Callbacks belong to a node (and die with it) or
// to a string key (services without a node). Timers keep exact time: an interval shorter than
// a frame fires as often in that frame as it fits, so the rate never depends on the frame rate.
// Anything scheduled during the pass starts counting in the next frame.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

class Node;

class Scheduler {
 public:
  using Callback = std::function<void(float)>;
  // `repeat` counts the runs after the first one.
  static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // First run after `delay` if it is positive, otherwise after `interval`; then every
  // `interval` (0: every frame). Scheduling an existing key replaces it.
  void schedule(Callback cb, Node& target, float interval, unsigned repeat, float delay, std::string key);
  void schedule(Callback cb, float interval, unsigned repeat, float delay, std::string key);
  void unschedule(std::string_view key, const Node& target);
  void unschedule(std::string_view key);
  // Timers and the update of this node.
  void unscheduleAllForTarget(Node& target);
  bool isScheduled(std::string_view key, const Node& target) const;
  bool isScheduled(std::string_view key) const;

  // Lower priority runs first; equal priorities in the order scheduled.
  void scheduleUpdate(Node& target, int priority);
  void scheduleUpdate(Callback cb, int priority, std::string key);
  void unscheduleUpdate(Node& target);
  void unscheduleUpdate(std::string_view key);

  void pauseTarget(Node& target);
  void resumeTarget(Node& target);

  // Updates first, then timers.
  void update(float dt);
  void clear();
  size_t timerCount() const;

 private:
  struct Timer {
    Node* node = nullptr;
    std::string key;
    Callback cb;
    double interval = 0, delay = 0;
    unsigned repeat = 0;
    double elapsed = 0, nextFire = 0;
    uint64_t fired = 0, addedPass = 0;
    bool dead = false;
  };
  struct UpdateEntry {
    Node* node = nullptr;
    std::string key;
    Callback cb;
    int priority = 0;
    uint64_t order = 0;
    bool dead = false;
  };

  void addTimer(std::unique_ptr<Timer> t);
  void kill(Timer& t);
  void kill(UpdateEntry& u);
  void advance(Timer& t, double dt);
  void insertUpdate(std::unique_ptr<UpdateEntry> u);
  void sweep();

  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<std::unique_ptr<UpdateEntry>> updates_;
  std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;
  bool updating_ = false;
  bool dirty_ = false;
  uint64_t pass_ = 0;
  uint64_t order_ = 0;
};

}  // namespace vel
