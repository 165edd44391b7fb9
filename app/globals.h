#pragma once
// The game state every scene shares. Plain globals on purpose: everything runs on the main
// thread and they live for the whole process; only the level screen resets some of them.
#include <string>

#include "engine/math/geometry.h"

// Screen fitting (set once at start-up).
extern float finalSize;
extern float XSpaceToPadding;
extern float YSpaceToPadding;
extern float XSpaceToPaddingForPhysical;
extern float YSpaceToPaddingForPhysical;
extern vel::Size PhysicalDeviceSize;

extern float BGMSound;
// Class path of the host activity, "<package>/AppActivity".
extern std::string AndroidJniPackage;

extern int MaxLevels;
// -1 main screen, 0 level screen, 1-28 the level being played.
extern int whichVelmiraLevelSelected;
extern int LevelScreenSelectedIndex;
extern bool isExitShow;
extern int soundId;
extern int isHintShow;

// Per-game state kept across scene restarts.
extern bool is1v1;
extern bool is_PetCare_first_time;
extern int petcare_previous_page;
extern int petcare_page_no;
extern bool isHairDoFirstTime;
extern bool isCandyBoxFirstTime;
extern bool isCatchFruitsFirstTime;
extern bool isShapeMatchingFirsttime;
extern bool isGameStart;
extern int PrevAnimalPuzzleImage;

// Puts every global back to its start-of-process value (tests, automation restarts).
void resetGlobals();
