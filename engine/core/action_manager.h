#pragma once
// Runs every action of every node. Actions are grouped per target node, so stopping a node's
// actions costs only that node's own actions. Targets step in the order they first got an
// action; an action added during the pass first steps in the next frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/action.h"

namespace vel {

class Node;

struct ActionTarget {
  Node* node = nullptr;
  std::vector<std::unique_ptr<Action>> actions;  // empty slots are removed actions
  bool dead = false;
};

class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  Action& addAction(std::unique_ptr<Action> action, Node& target);
  void removeAllActionsFromTarget(Node& target);
  void removeAction(const Action& action);
  void removeActionByTag(int tag, Node& target);
  void removeAllActionsByTag(int tag, Node& target);
  Action* actionByTag(int tag, const Node& target) const;
  size_t numberOfRunningActions(const Node& target) const;
  size_t targetCount() const { return targets_.size() - deadTargets_; }

  void update(double dt);
  // Drops everything and detaches every node (director reset).
  void clear();

 private:
  void discard(std::unique_ptr<Action>& slot);
  void retire(ActionTarget& entry);
  void sweep();

  std::vector<std::unique_ptr<ActionTarget>> targets_;
  std::vector<std::unique_ptr<Action>> graveyard_;  // removed while a pass may still use them
  bool updating_ = false;
  bool dirty_ = false;
  uint64_t pass_ = 0;
  size_t deadTargets_ = 0;
};

}  // namespace vel
