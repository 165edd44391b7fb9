/*
 * Defines the shared globals and resets them from a single list of type, name and start value. The
 * list is expanded twice, once into definitions and once into assignments, so a new entry gets
 * both. Its extern declaration in the header is still written by hand.
 */
#include "app/globals.h"

// One list gives both the definitions and the reset, so the two cannot drift apart.
#define VELMIRA_GLOBALS(X)                  \
  X(float, finalSize, 1.0f)                 \
  X(float, XSpaceToPadding, 0.0f)           \
  X(float, YSpaceToPadding, 0.0f)           \
  X(float, XSpaceToPaddingForPhysical, 0.0f) \
  X(float, YSpaceToPaddingForPhysical, 0.0f) \
  X(vel::Size, PhysicalDeviceSize, vel::Size(0, 0)) \
  X(float, BGMSound, 0.03f)                 \
  X(std::string, AndroidJniPackage, std::string()) \
  X(int, MaxLevels, 29)                     \
  X(int, whichVelmiraLevelSelected, 0)      \
  X(int, LevelScreenSelectedIndex, 0)       \
  X(bool, isExitShow, false)                \
  X(int, soundId, 0)                        \
  X(int, isHintShow, 0)                     \
  X(bool, is1v1, true)                      \
  X(bool, is_PetCare_first_time, true)      \
  X(int, petcare_previous_page, 1)          \
  X(int, petcare_page_no, 0)                \
  X(bool, isHairDoFirstTime, true)          \
  X(bool, isCandyBoxFirstTime, true)        \
  X(bool, isCatchFruitsFirstTime, true)     \
  X(bool, isShapeMatchingFirsttime, true)   \
  X(bool, isGameStart, true)                \
  X(int, PrevAnimalPuzzleImage, 0)

// The BGMSound entry becomes "float BGMSound = 0.03f;".
#define VELMIRA_DEFINE(type, name, value) type name = value;
VELMIRA_GLOBALS(VELMIRA_DEFINE)
#undef VELMIRA_DEFINE

void resetGlobals() {
// The type is dropped on purpose: with it each line would declare a local that shadows the global,
// and the reset would change nothing.
#define VELMIRA_RESET(type, name, value) name = value;
  VELMIRA_GLOBALS(VELMIRA_RESET)
#undef VELMIRA_RESET
}
