/*
 * Steps running actions once per update and lets their callbacks add or remove actions during that
 * pass. A node and its ActionTarget entry point at each other, so finding a node's actions needs
 * no search. Removal empties slots and marks entries dead; sweep compacts the vectors later,
 * outside the stepping loops, so the indexes and raw pointers used there stay valid. Actions
 * removed during a pass wait in graveyard_ until it ends.
 */
#include "engine/core/action_manager.h"

#include <algorithm>

#include "engine/core/node.h"

namespace vel {

ActionManager::~ActionManager() { clear(); }

Action& ActionManager::addAction(std::unique_ptr<Action> action, Node& target) {
  ActionTarget* entry = target.actionTarget_;
  if (!entry) {
    targets_.push_back(std::make_unique<ActionTarget>());
    entry = targets_.back().get();
    entry->node = &target;
    target.actionTarget_ = entry;
  }
  Action& ref = *action;
  ref.owner_ = &target;
  // update raises pass_ to at least 1 before stepping, so 0 marks an action that may step in the
  // very next pass.
  ref.addedPass_ = updating_ ? pass_ : 0;
  entry->actions.push_back(std::move(action));
  ref.startWithTarget(&target);
  return ref;
}

void ActionManager::discard(std::unique_ptr<Action>& slot) {
  if (!slot) return;
  // Cancelled first, so a composite still on the call stack sees the flag and leaves its step.
  slot->cancel();
  // The action may be on the call stack right now (its own callback removed it).
  if (updating_) graveyard_.push_back(std::move(slot));
  slot.reset();
  dirty_ = true;
}

void ActionManager::retire(ActionTarget& entry) {
  // Keeps an entry from being counted twice in deadTargets_, which targetCount() subtracts.
  if (entry.dead) return;
  entry.dead = true;
  if (entry.node) entry.node->actionTarget_ = nullptr;
  entry.node = nullptr;
  ++deadTargets_;
  dirty_ = true;
}

void ActionManager::removeAllActionsFromTarget(Node& target) {
  ActionTarget* entry = target.actionTarget_;
  if (!entry) return;
  for (auto& slot : entry->actions) discard(slot);
  retire(*entry);
  // Outside a pass, reclaim dead entries once they are half of all (amortised O(1)).
  if (!updating_ && deadTargets_ > 64 && deadTargets_ * 2 > targets_.size()) sweep();
}

void ActionManager::removeAction(const Action& action) {
  // Reads the action itself, so the caller's reference must still be alive.
  Node* owner = action.owner_;
  if (!owner || !owner->actionTarget_) return;
  for (auto& slot : owner->actionTarget_->actions)
    if (slot.get() == &action) {
      discard(slot);
      return;
    }
}

void ActionManager::removeActionByTag(int tag, Node& target) {
  if (!target.actionTarget_) return;
  for (auto& slot : target.actionTarget_->actions)
    if (slot && slot->tag() == tag) {
      discard(slot);
      return;
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node& target) {
  if (!target.actionTarget_) return;
  for (auto& slot : target.actionTarget_->actions)
    if (slot && slot->tag() == tag) discard(slot);
}

Action* ActionManager::actionByTag(int tag, const Node& target) const {
  if (!target.actionTarget_) return nullptr;
  for (auto& slot : target.actionTarget_->actions)
    if (slot && slot->tag() == tag) return slot.get();
  return nullptr;
}

size_t ActionManager::numberOfRunningActions(const Node& target) const {
  if (!target.actionTarget_) return 0;
  return static_cast<size_t>(std::count_if(target.actionTarget_->actions.begin(), target.actionTarget_->actions.end(),
                                           [](const auto& a) { return a != nullptr; }));
}

void ActionManager::update(double dt) {
  ++pass_;
  updating_ = true;
  // Indexes and a size read anew each time, because a callback may append to either vector. A
  // target added during the pass is reached here, but its actions carry the current pass number
  // and are skipped.
  for (size_t i = 0; i < targets_.size(); ++i) {
    ActionTarget* entry = targets_[i].get();
    if (entry->dead || !entry->node->isActive()) continue;
    for (size_t j = 0; j < entry->actions.size(); ++j) {
      Action* a = entry->actions[j].get();
      if (!a || a->addedPass_ == pass_) continue;
      a->step(dt);
      // Tested before the node is touched: a retired entry has a null node.
      if (entry->dead) break;
      // The step may have emptied this slot; an action removed that way gets no stop().
      if (entry->actions[j].get() == a && a->isDone()) {
        a->stop();
        if (entry->actions[j].get() == a) discard(entry->actions[j]);
      }
      // A callback may have deactivated the node; its remaining actions then wait with their
      // elapsed time unchanged.
      if (entry->dead || !entry->node->isActive()) break;
    }
  }
  updating_ = false;
  graveyard_.clear();
  if (dirty_) sweep();
}

void ActionManager::sweep() {
  for (auto& entry : targets_) {
    if (entry->dead) continue;
    std::erase_if(entry->actions, [](const auto& a) { return !a; });
    if (entry->actions.empty()) retire(*entry);
  }
  std::erase_if(targets_, [](const auto& e) { return e->dead; });
  // Reset last, since retire() above changes both fields.
  deadTargets_ = 0;
  dirty_ = false;
}

void ActionManager::clear() {
  // Nodes are unlinked before the entries are freed, so none keeps a pointer to a destroyed entry.
  for (auto& entry : targets_)
    if (entry->node) entry->node->actionTarget_ = nullptr;
  targets_.clear();
  graveyard_.clear();
  deadTargets_ = 0;
  dirty_ = false;
}

}  // namespace vel
