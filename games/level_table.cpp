// The level table: one line per game, levelRow<ClassName>(), with the game's header above it.
#include "games/level_table.h"

#include "furniture/level_scene.h"
#include "games/arcade/candy_pop.h"
#include "games/arcade/catch_the_fruit_and_vegetable.h"
#include "games/arcade/fill_the_balloon.h"
#include "games/arcade/fruit_ninja.h"
#include "games/arcade/planet_jump.h"
#include "games/arcade/skating_game.h"
#include "games/decoration/coloring_page.h"
#include "games/decoration/diary_decoration.h"
#include "games/decoration/phone_case_decoration.h"
#include "games/decoration/room_decoration.h"
#include "games/decoration/sticker_wall.h"
#include "games/dressup/girl_dress_up.h"
#include "games/dressup/hair_do_design.h"
#include "games/dressup/pet_dress_up.h"
#include "games/music/musical_notes.h"
#include "games/music/musical_tiles.h"
#include "games/music/musical_tiles_2.h"
#include "games/pretend/chat_view.h"
#include "games/pretend/love_calculator.h"
#include "games/pretend/pet_care.h"
#include "games/pretend/shop_view.h"
#include "games/pretend/surprise_toy.h"
#include "games/puzzles/animal_shape_matching.h"
#include "games/puzzles/candy_in_correct_box.h"
#include "games/puzzles/doll_matching.h"
#include "games/puzzles/memory_game.h"
#include "games/puzzles/objects_matching.h"
#include "games/puzzles/tic_tac_toe.h"

std::vector<LevelRow> gameLevels() {
  return {
      levelRow<Lvl_GirlDressUp>(),
      levelRow<HairDoDesignLevel1>(),
      levelRow<Lvl_ChatView>(),
      levelRow<Lvl_ShopView>(),
      levelRow<PetCare>(),
      levelRow<RoomDecoration>(),
      levelRow<PetDressUp>(),
      levelRow<Lvl_DiaryDecoration>(),
      levelRow<Lvl_PhoneCaseDecoration>(),
      levelRow<ColoringPage>(),
      levelRow<MusicalNotes>(),
      levelRow<MusicalTiles>(),
      levelRow<MusicalTiles_2>(),
      levelRow<Lvl_FruitNinja>(),
      levelRow<DollMatching>(),
      levelRow<CandyInCorrectBox>(),
      levelRow<Lvl_AnimalShapeMatching>(),
      levelRow<MemoryGame>(),
      levelRow<SurpriseToy>(),
      levelRow<ObjectsMatching>(),
      levelRow<Lvl_StickerWall>(),
      levelRow<Lvl_LoveCalculator>(),
      levelRow<TicTacToe>(),
      levelRow<CandyPop>(),
      levelRow<PlanetJump>(),
      levelRow<FillTheBalloon>(),
      levelRow<CatchTheFruitAndVegetable>(),
      levelRow<SkatingGame>(),
  };
}

void installGames() { LevelRouter::install(gameLevels(), kGameLevelCount); }
