/*
 * Runs updates and then timers in one pass per frame, and keeps a count or flag on each node that
 * mirrors its live entries. Unscheduling only marks an entry dead; it is erased at once when no
 * pass is running, otherwise after the pass. During a pass new updates wait in a pending list,
 * while new timers join the main list stamped with the pass number. Nodes are held as raw
 * pointers, so a node must be unscheduled before it is destroyed.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/node.h"

namespace vel {

Scheduler::~Scheduler() { clear(); }

void Scheduler::addTimer(std::unique_ptr<Timer> t) {
  t->nextFire = t->delay > 0 ? t->delay : t->interval;
  // pass_ is at least 1 while updating, so the 0 given between passes never matches and such a
  // timer counts from the very next pass.
  t->addedPass = updating_ ? pass_ : 0;
  if (t->node) ++t->node->timerCount_;
  timers_.push_back(std::move(t));
}

void Scheduler::schedule(Callback cb, Node& target, float interval, unsigned repeat, float delay, std::string key) {
  // Must run before the key is moved away. A replaced timer starts again from zero.
  unschedule(key, target);
  auto t = std::make_unique<Timer>();
  t->node = &target;
  t->key = std::move(key);
  t->cb = std::move(cb);
  t->interval = std::max(0.f, interval);
  t->delay = std::max(0.f, delay);
  t->repeat = repeat;
  addTimer(std::move(t));
}

void Scheduler::schedule(Callback cb, float interval, unsigned repeat, float delay, std::string key) {
  unschedule(key);
  auto t = std::make_unique<Timer>();
  t->key = std::move(key);
  t->cb = std::move(cb);
  t->interval = std::max(0.f, interval);
  t->delay = std::max(0.f, delay);
  t->repeat = repeat;
  addTimer(std::move(t));
}

// The node's count drops here, not in the sweep, so it covers live timers only and lets lookups
// for a node without timers return early.
void Scheduler::kill(Timer& t) {
  if (t.dead) return;
  t.dead = true;
  if (t.node) --t.node->timerCount_;
  dirty_ = true;
}

void Scheduler::kill(UpdateEntry& u) {
  if (u.dead) return;
  u.dead = true;
  if (u.node) u.node->hasUpdate_ = false;
  dirty_ = true;
}

void Scheduler::unschedule(std::string_view key, const Node& target) {
  if (target.timerCount_ == 0) return;
  for (auto& t : timers_)
    if (!t->dead && t->node == &target && t->key == key) kill(*t);
  if (!updating_) sweep();
}

void Scheduler::unschedule(std::string_view key) {
  for (auto& t : timers_)
    if (!t->dead && !t->node && t->key == key) kill(*t);
  if (!updating_) sweep();
}

void Scheduler::unscheduleAllForTarget(Node& target) {
  if (target.timerCount_ > 0)
    for (auto& t : timers_)
      if (t->node == &target) kill(*t);
  if (target.hasUpdate_) unscheduleUpdate(target);
  if (!updating_ && dirty_) sweep();
}

bool Scheduler::isScheduled(std::string_view key, const Node& target) const {
  if (target.timerCount_ == 0) return false;
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const auto& t) { return !t->dead && t->node == &target && t->key == key; });
}

bool Scheduler::isScheduled(std::string_view key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const auto& t) { return !t->dead && !t->node && t->key == key; });
}

void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> u) {
  // Order numbers only grow, so a new entry lands behind its equals: priority 0 added to 0, 0, 5
  // takes the third place.
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), u, [](const auto& a, const auto& b) {
    return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
  });
  updates_.insert(pos, std::move(u));
}

void Scheduler::scheduleUpdate(Node& target, int priority) {
  if (target.hasUpdate_) unscheduleUpdate(target);
  auto u = std::make_unique<UpdateEntry>();
  u->node = &target;
  u->priority = priority;
  u->order = ++order_;
  target.hasUpdate_ = true;
  if (updating_) pendingUpdates_.push_back(std::move(u));
  else insertUpdate(std::move(u));
}

void Scheduler::scheduleUpdate(Callback cb, int priority, std::string key) {
  unscheduleUpdate(key);
  auto u = std::make_unique<UpdateEntry>();
  u->key = std::move(key);
  u->cb = std::move(cb);
  u->priority = priority;
  u->order = ++order_;
  if (updating_) pendingUpdates_.push_back(std::move(u));
  else insertUpdate(std::move(u));
}

void Scheduler::unscheduleUpdate(Node& target) {
  if (!target.hasUpdate_) return;
  // An update scheduled during the running pass is still in the pending list.
  for (auto* list : {&updates_, &pendingUpdates_})
    for (auto& u : *list)
      if (!u->dead && u->node == &target) kill(*u);
  if (!updating_) sweep();
}

void Scheduler::unscheduleUpdate(std::string_view key) {
  for (auto* list : {&updates_, &pendingUpdates_})
    for (auto& u : *list)
      if (!u->dead && !u->node && u->key == key) kill(*u);
  if (!updating_) sweep();
}

void Scheduler::pauseTarget(Node& target) { target.pause(); }
void Scheduler::resumeTarget(Node& target) { target.resume(); }

void Scheduler::advance(Timer& t, double dt) {
  t.elapsed += dt;
  // Catches up within one frame: a fresh timer with interval 0.1 and a frame of 0.25 fires twice
  // and leaves nextFire at 0.3.
  while (!t.dead && t.elapsed >= t.nextFire - kTimeEpsilon) {
    const bool first = t.fired == 0;
    float arg = static_cast<float>(t.interval > 0 ? (first && t.delay > 0 ? t.delay : t.interval) : dt);
    // With repeat 2 the third run brings fired to 3, which ends the timer.
    ++t.fired;
    // Dead before the call, so the callback may schedule the same key again.
    if (t.repeat != kRepeatForever && t.fired > t.repeat) kill(t);
    t.cb(arg);
    // Reading t is still valid after the callback unscheduled it, because the sweep waits for the
    // end of the pass.
    if (t.dead || (t.node && !t.node->isActive())) return;
    // A zero interval would never move nextFire past elapsed, so the loop has to be left here.
    if (t.interval <= 0) {
      t.nextFire = t.elapsed;  // every frame, once
      return;
    }
    t.nextFire += t.interval;
  }
}

void Scheduler::update(float dt) {
  ++pass_;
  updating_ = true;
  for (size_t i = 0; i < updates_.size(); ++i) {
    UpdateEntry& u = *updates_[i];
    if (u.dead) continue;
    if (u.node) {
      if (u.node->isActive()) u.node->update(dt);
    } else if (u.cb) {
      u.cb(dt);
    }
  }
  // Indexed because a callback may append timers and reallocate the list; each Timer stays put on
  // the heap, so the reference holds.
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer& t = *timers_[i];
    if (t.dead || t.addedPass == pass_ || (t.node && !t.node->isActive())) continue;
    advance(t, dt);
  }
  updating_ = false;
  for (auto& u : pendingUpdates_)
    if (!u->dead) insertUpdate(std::move(u));
  // The moved entries are null now and sweep dereferences each one, so the list must be emptied
  // first.
  pendingUpdates_.clear();
  if (dirty_) sweep();
}

void Scheduler::sweep() {
  std::erase_if(timers_, [](const auto& t) { return t->dead; });
  std::erase_if(updates_, [](const auto& u) { return u->dead; });
  std::erase_if(pendingUpdates_, [](const auto& u) { return u->dead; });
  dirty_ = false;
}

// Also resets the counts and flags on the nodes, so those that live on claim no registrations. It
// writes through the stored pointers, so these nodes must still exist.
void Scheduler::clear() {
  for (auto& t : timers_)
    if (t->node) t->node->timerCount_ = 0;
  for (auto* list : {&updates_, &pendingUpdates_})
    for (auto& u : *list)
      if (u->node) u->node->hasUpdate_ = false;
  timers_.clear();
  updates_.clear();
  pendingUpdates_.clear();
  dirty_ = false;
}

size_t Scheduler::timerCount() const {
  return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->dead; }));
}

}  // namespace vel
