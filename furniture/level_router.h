#pragma once
// Level numbers to game scenes. The games install their level table at start-up (the way the
// menus install their factories), one row per game that exists; tests and tools may set rows
// of their own on top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"

struct LevelRow {
  int level = 0;
  std::string name;  // the scene's class name
  std::function<std::unique_ptr<vel::Scene>()> create;
  // Pictures a build picks among at random: no list can say which (the picture lists leave them
  // out; the scene prepares its pick itself, all at once). Empty when it picks none.
  std::function<std::vector<std::string>()> randomPictures{};
};

class LevelRouter {
 public:
  // Null for a level without a game (yet).
  static const LevelRow* find(int level);
  // Every row in level order.
  static std::vector<const LevelRow*> rows();
  // Adds the row or replaces the one with its level.
  static void set(LevelRow row);
  // The game rows the router starts from (and goes back to on reset), and how many levels the
  // game has (the bound of route); rows set on top stay.
  static void install(std::vector<LevelRow> table, int levelCount);
  // The installed level count; 0 before install.
  static int levelCount();
  // Back to the installed table alone.
  static void reset();
  // No rows at all (tests, tools).
  static void clear();

  // For a level up to levelCount() asks the host for an interstitial first; then, for a level
  // from 1 to levelCount() with a game, fades to a fresh scene of it in 0.3 s. Level 19 sets isShapeMatchingFirsttime
  // before its scene is built. Anything else changes nothing.
  static void route(int level);
};
