#pragma once
// The games' rows for the level router, installed at start-up.
#include <vector>

#include "furniture/level_router.h"

// One row per game that exists, in level order.
std::vector<LevelRow> gameLevels();
// Hands gameLevels() to the router.
void installGames();
