// The level table: one line per game, levelRow<ClassName>(), with the game's header above it.
#include "games/level_table.h"

#include "furniture/level_scene.h"
#include "games/arcade/candy_pop.h"
#include "games/arcade/fruit_ninja.h"
#include "games/arcade/planet_jump.h"
#include "games/decoration/coloring_page.h"
#include "games/decoration/sticker_wall.h"
#include "games/dressup/girl_dress_up.h"
#include "games/pretend/chat_view.h"
#include "games/pretend/love_calculator.h"
#include "games/pretend/pet_care.h"
#include "games/pretend/shop_view.h"
#include "games/puzzles/memory_game.h"
#include "games/puzzles/tic_tac_toe.h"

std::vector<LevelRow> gameLevels() {
  return {
      levelRow<Lvl_GirlDressUp>(),
      levelRow<Lvl_ChatView>(),
      levelRow<Lvl_ShopView>(),
      levelRow<PetCare>(),
      levelRow<ColoringPage>(),
      levelRow<Lvl_FruitNinja>(),
      levelRow<MemoryGame>(),
      levelRow<Lvl_StickerWall>(),
      levelRow<Lvl_LoveCalculator>(),
      levelRow<TicTacToe>(),
      levelRow<CandyPop>(),
      levelRow<PlanetJump>(),
  };
}

void installGames() { LevelRouter::install(gameLevels()); }
