#pragma once
// Level numbers to game scenes. The rows start from the level table (level_table.cpp), one row
// per game that exists; tests and tools may set rows of their own on top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"

struct LevelRow {
  int level = 0;
  std::string name;  // the scene's class name
  std::function<std::unique_ptr<vel::Scene>()> create;
};

// The game rows, defined in level_table.cpp.
std::vector<LevelRow> levelTable();

class LevelRouter {
 public:
  static constexpr int kLevelCount = 28;

  // Null for a level without a game (yet).
  static const LevelRow* find(int level);
  // Every row in level order.
  static std::vector<const LevelRow*> rows();
  // Adds the row or replaces the one with its level.
  static void set(LevelRow row);
  // Back to the level table alone.
  static void reset();
  // No rows at all (tests, tools).
  static void clear();

  // For level <= 28 asks the host for an interstitial first; then, for a level from 1 to 28
  // with a game, fades to a fresh scene of it in 0.3 s. Level 19 sets isShapeMatchingFirsttime
  // before its scene is built. Anything else changes nothing.
  static void route(int level);
};
