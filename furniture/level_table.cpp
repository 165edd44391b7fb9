// The level table: one row per game scene, added with the game. A row is
//   {level, "ClassName", &ClassName::createScene},
// with the game's header included above it.
#include "furniture/level_router.h"

std::vector<LevelRow> levelTable() {
  return {
  };
}
