#pragma once
// Resource folders, relative to the resource root. Assets are loaded by bare file name and the
// first folder in this order that holds the file wins.
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 44> kResourceFolders{{
    "Sounds",
    "Game Test Buttons",
    "Particles",
    "CommonHelpers",
    "CommonImages",
    "HintImages",
    "Telbrin",
    "Telbrin/GirlDressUp",
    "Telbrin/DiaryDecoration",
    "Telbrin/FruitNinja",
    "Telbrin/LoveCalculator",
    "Telbrin/PhoneCaseDecoration",
    "Telbrin/StickerWall",
    "Telbrin/ChatView",
    "Telbrin/ShopView",
    "Telbrin/AnimalShapeMatching",
    "Telbrin/TelbrinPartical",
    "Telbrin/TelbrinSounds",
    "Quosel",
    "Quosel/MusicalTiles_2",
    "Quosel/MusicalTitles",  // sic: holds the musical tiles game
    "Quosel/SoundsQuosel",
    "Quosel/AnimalMatching",
    "Quosel/ColoringPage",
    "Quosel/MusicalNotes",
    "Quosel/ObjectsMatching",
    "Quosel/PlanetJump",
    "Quosel/RoomDecoration",
    "Quosel/CandyPop",
    "Quosel/ExitPopUp",
    "Quosel/LoadingScreen",
    "Quosel/MainScreen",
    "Quosel/MemoryGame",
    "Quosel/SkatingGame",
    "Orvane",
    "Orvane/TicTacToe",
    "Orvane/SurpriseToy",
    "Orvane/CatchTheFruit",
    "Orvane/CandyInCorrectBox",
    "Orvane/PetCare",
    "Orvane/PetDressUp",
    "Orvane/HairDoDesign",
    "Orvane/LevelScreen",
    "Orvane/FillTheBalloon",
}};

// Appends the resource folders to the engine's current search paths.
void registerResourceSearchPaths();
