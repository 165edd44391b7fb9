#include "app/globals.h"

#include <gtest/gtest.h>

namespace {

// Definitions and the reset come from one list, so this checks both.
TEST(Globals, ResetRestoresTheStartOfProcessValues) {
  finalSize = 3;
  AndroidJniPackage = "x";
  whichVelmiraLevelSelected = 17;
  isExitShow = true;
  is1v1 = false;
  petcare_previous_page = 4;
  resetGlobals();

  EXPECT_EQ(finalSize, 1.0f);
  EXPECT_EQ(XSpaceToPadding, 0);
  EXPECT_EQ(YSpaceToPadding, 0);
  EXPECT_EQ(XSpaceToPaddingForPhysical, 0);
  EXPECT_EQ(YSpaceToPaddingForPhysical, 0);
  EXPECT_EQ(PhysicalDeviceSize, vel::Size(0, 0));
  EXPECT_EQ(BGMSound, 0.03f);
  EXPECT_EQ(AndroidJniPackage, "");
  EXPECT_EQ(MaxLevels, 29);
  EXPECT_EQ(whichVelmiraLevelSelected, 0);
  EXPECT_EQ(LevelScreenSelectedIndex, 0);
  EXPECT_FALSE(isExitShow);
  EXPECT_EQ(soundId, 0);
  EXPECT_EQ(isHintShow, 0);
  EXPECT_TRUE(is1v1);
  EXPECT_TRUE(is_PetCare_first_time);
  EXPECT_EQ(petcare_previous_page, 1);
  EXPECT_EQ(petcare_page_no, 0);
  EXPECT_TRUE(isHairDoFirstTime);
  EXPECT_TRUE(isCandyBoxFirstTime);
  EXPECT_TRUE(isCatchFruitsFirstTime);
  EXPECT_TRUE(isShapeMatchingFirsttime);
  EXPECT_TRUE(isGameStart);
  EXPECT_EQ(PrevAnimalPuzzleImage, 0);
}

}  // namespace
