#pragma once
// The games' rows for the level router, installed at start-up.
#include <vector>

#include "furniture/level_router.h"

// How many levels the game has: the router's bound and the runner's --level range. The level
// screen keeps its own button count (one more, a button that opens nothing).
inline constexpr int kGameLevelCount = 28;

// One row per game that exists, in level order.
std::vector<LevelRow> gameLevels();
// Hands gameLevels() to the router.
void installGames();
