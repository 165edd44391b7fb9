#include "app/screen_fit.h"

#include <gtest/gtest.h>

#include "app/globals.h"

namespace {

struct FitCase {
  float width, height;
  float ratio;  // rounded as the fitting compares it
  float finalSize, xPadding, yPadding, xPhysical, yPhysical;
};

// Padding values as single-precision arithmetic gives them.
const FitCase kCases[] = {
    {1080, 1920, 1.78f, 1.40625f, 0, 0, 0, 0},                         // 16:9 reference
    {1080, 1918, 1.78f, 1.40625f, 0, 0, 0, 0},                         // rounds onto the reference
    {1536, 2048, 1.33f, 2048.0f / 1366, 128.25f, 0, 192.2811f, 0},     // 4:3 tablet: height decides
    {1200, 2033, 1.69f, 2033.0f / 1366, 19.14807f, 0, 28.49782f, 0},   // just below 1.7
    {1200, 2039, 1.70f, 1.5625f, 0, -30.52002f, 0, -47.68753f},        // 1.70: width decides, cropped
    {1200, 2048, 1.71f, 1.5625f, 0, -27.64001f, 0, -43.18752f},        // 1.71: cropped
    {1080, 2340, 2.17f, 1.40625f, 0, 149, 0, 209.53125f},              // tall phone
    {1000, 1000, 0.0f, 1000.0f / 768, 0, 0, 0, 0},                     // square counts as the reference
    {2048, 1536, 1.33f, 1536.0f / 1366, 526.66669f, 0, 592.21082f, 0}, // landscape 4:3
    {1920, 1080, 1.78f, 2.5f, 0, -467, 0, -1167.5f},                   // landscape 16:9 misses 0.56
};

TEST(ScreenFit, MatchesTheFittingTable) {
  for (const FitCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_FLOAT_EQ(roundedAspectRatio(c.width, c.height), c.ratio);
    const ScreenFit fit = fitScreen(c.width, c.height);
    EXPECT_FLOAT_EQ(fit.finalSize, c.finalSize);
    EXPECT_NEAR(fit.xPadding, c.xPadding, 1e-3);
    EXPECT_NEAR(fit.yPadding, c.yPadding, 1e-3);
    EXPECT_NEAR(fit.xPaddingPhysical, c.xPhysical, 1e-3);
    EXPECT_NEAR(fit.yPaddingPhysical, c.yPhysical, 1e-3);
  }
}

TEST(ScreenFit, ApplyingSetsTheGlobals) {
  resetGlobals();
  applyScreenFit(1536, 2048);
  EXPECT_EQ(PhysicalDeviceSize, vel::Size(1536, 2048));
  EXPECT_FLOAT_EQ(finalSize, 2048.0f / 1366);
  EXPECT_FLOAT_EQ(XSpaceToPadding, 128.25f);
  EXPECT_NEAR(XSpaceToPaddingForPhysical, 192.2811f, 1e-3);
  EXPECT_EQ(YSpaceToPadding, 0);
  EXPECT_EQ(YSpaceToPaddingForPhysical, 0);
  resetGlobals();
}

TEST(ScreenFit, WindowWithoutAreaKeepsTheDefaults) {
  const ScreenFit fit = fitScreen(0, 0);
  EXPECT_EQ(fit.finalSize, 1.0f);
  EXPECT_EQ(fit.xPadding, 0);
  EXPECT_EQ(fit.yPadding, 0);
}

}  // namespace
