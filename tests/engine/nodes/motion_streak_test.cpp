#include "engine/nodes/motion_streak.h"

#include <gtest/gtest.h>

#include "tests/engine/nodes/fx_support.h"

namespace vel {
namespace {

using test::FxTest;
using test::nearRgb;
using test::pixelAt;

class MotionStreakTest : public FxTest {
 protected:
  MotionStreak& add(Color3B color) {
    return scene_->addChild(MotionStreak::create(1, 3, 8, color, ""));
  }
};

TEST_F(MotionStreakTest, DrawsWhereItMovedInItsColourAndResetClearsIt) {
  MotionStreak& s = add({255, 0, 0});
  s.setPosition(8, 32);
  step(1.f / 60);
  EXPECT_EQ(test::FxTest::litPixels(render()), 0);  // a single point is no stroke yet
  s.setPosition(56, 32);
  step(1.f / 60);
  ASSERT_EQ(s.pointCount(), 2u);

  // The trail stays where it was traced although the node now sits at its end.
  Image img = render();
  for (int x : {10, 32, 54}) EXPECT_TRUE(nearRgb(pixelAt(img, x, 32), {255, 0, 0}, 6)) << x;
  EXPECT_TRUE(nearRgb(pixelAt(img, 32, 35), {255, 0, 0}, 6));
  EXPECT_TRUE(nearRgb(pixelAt(img, 32, 38), {0, 0, 0}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 4, 32), {0, 0, 0}));

  s.setColor({0, 0, 255});
  EXPECT_TRUE(nearRgb(pixelAt(render(), 32, 32), {0, 0, 255}, 6));

  s.reset();
  EXPECT_EQ(s.pointCount(), 0u);
  EXPECT_EQ(test::FxTest::litPixels(render()), 0);
}

TEST_F(MotionStreakTest, AddsPointsPastTheMinimumSegmentAndFadesThemOut) {
  MotionStreak& s = add(Color3B::white());
  s.setPosition(10, 32);
  step(1.f / 60);
  s.setPosition(12, 32);  // closer than the minimum segment
  step(1.f / 60);
  EXPECT_EQ(s.pointCount(), 1u);
  s.setPosition(40, 32);
  step(1.f / 60);
  EXPECT_EQ(s.pointCount(), 2u);

  // Half-way through the fade time the older end is dimmer than the newer one.
  step(0.5f);
  s.setPosition(44, 32);
  step(1.f / 60);
  Image img = render();
  const int older = pixelAt(img, 14, 32)[0], newer = pixelAt(img, 42, 32)[0];
  EXPECT_GT(older, 40);
  EXPECT_LT(older, 200);
  EXPECT_GT(newer, older + 40);

  step(1.1f);  // every point is older than the fade time now
  EXPECT_LE(s.pointCount(), 1u);
  EXPECT_EQ(test::FxTest::litPixels(render()), 0);
}

}  // namespace
}  // namespace vel
