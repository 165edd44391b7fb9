// The level table: one row per game scene, added with the game. A row is
//   {level, "ClassName", &ClassName::createScene},
// with the game's header included above it.
#include "furniture/level_router.h"
#include "games/decoration/ColoringPage.h"
#include "games/dressup/Lvl_GirlDressUp.h"
#include "games/arcade/Lvl_FruitNinja.h"
#include "games/decoration/Lvl_StickerWall.h"
#include "games/pretend/Lvl_ChatView.h"
#include "games/pretend/Lvl_LoveCalculator.h"
#include "games/pretend/PetCare.h"
#include "games/puzzles/MemoryGame.h"
#include "games/puzzles/TicTacToe.h"

std::vector<LevelRow> levelTable() {
  return {
      {1, "Lvl_GirlDressUp", &Lvl_GirlDressUp::createScene},
      {3, "Lvl_ChatView", &Lvl_ChatView::createScene},
      {6, "PetCare", &PetCare::createScene},
      {10, "ColoringPage", &ColoringPage::createScene},
      {16, "Lvl_FruitNinja", &Lvl_FruitNinja::createScene},
      {17, "MemoryGame", &MemoryGame::createScene},
      {20, "Lvl_StickerWall", &Lvl_StickerWall::createScene},
      {22, "Lvl_LoveCalculator", &Lvl_LoveCalculator::createScene},
      {28, "TicTacToe", &TicTacToe::createScene},
  };
}
