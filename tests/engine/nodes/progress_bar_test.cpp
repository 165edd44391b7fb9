/*
 * Checks which part of a picture a progress bar shows, both as a fraction of the picture and as
 * pixels on screen. The change rate picks the axes that shrink with the percentage, and the
 * midpoint is the spot they shrink towards. The bar is a small cached picture scaled up, so sample
 * points lie well away from its edges. The last test drives the percentage through actions stepped
 * by the director.
 */
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "engine/nodes/progress_bar.h"
#include "tests/engine/nodes/drawable_support.h"

namespace vel {
namespace {

using test::nearRgb;
using test::pixelAt;

class ProgressBarTest : public test::DrawableTest {
 protected:
  // A white 8 x 8 picture shown as a 32 x 32 bar over 16..48 on both axes.
  ProgressBar& addBar() {
    // Caching the picture under this name first lets the bar find it without an image file.
    cachePicture("bar.png", 8, 8, {255, 255, 255, 255});
    auto& bar = scene_->addChild(ProgressBar::create("bar.png"));
    bar.setPosition(32, 32);
    bar.setScale(4);
    return bar;
  }
};

TEST_F(ProgressBarTest, HalfFilledBarLightsTheHalfItsDirectionSays) {
  struct Case {
    const char* name;
    Vec2 rate, midpoint;
    bool bl, br, tl, tr;  // quadrant centres of the bar
  };
  // The midpoint counts only on an axis with a rate: both left-to-right rows have x 0 and differ
  // in y, yet light the same half.
  const Case cases[] = {
      {"top to bottom", {0, 1}, {1, 1}, false, false, true, true},
      {"bottom to top", {0, 1}, {1, 0}, true, true, false, false},
      {"left to right", {1, 0}, {0, 1}, true, false, true, false},
      {"right to left", {1, 0}, {1, 1}, false, true, false, true},
      {"left to right, loading screen", {1, 0}, {0, 0}, true, false, true, false},
  };
  ProgressBar& bar = addBar();
  bar.setPercentage(50);
  auto lit = [](const Image& img, int x, int y) { return pixelAt(img, x, y)[0] > 128; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bar.setBarChangeRate(c.rate);
    bar.setMidpoint(c.midpoint);
    Image img = render();
    EXPECT_EQ(lit(img, 24, 24), c.bl);
    EXPECT_EQ(lit(img, 40, 24), c.br);
    EXPECT_EQ(lit(img, 24, 40), c.tl);
    EXPECT_EQ(lit(img, 40, 40), c.tr);
    EXPECT_FALSE(lit(img, 12, 32) || lit(img, 52, 32)) << "nothing outside the picture";
  }
}

TEST_F(ProgressBarTest, ShownPartFollowsPercentage) {
  ProgressBar& bar = addBar();
  bar.setBarChangeRate({1, 0});
  bar.setMidpoint({0, 1});
  struct Case {
    float percentage, shown;
  };
  // Values beyond 0..100 are held to the ends, so 150 shows the whole bar and -5 none of it.
  const Case cases[] = {{0, 0}, {25, 0.25f}, {100, 1}, {150, 1}, {-5, 0}};
  for (const auto& c : cases) {
    bar.setPercentage(c.percentage);
    Rect f = bar.shownFraction();
    EXPECT_FLOAT_EQ(f.size.width, c.shown) << c.percentage;
    EXPECT_FLOAT_EQ(f.minX(), 0);
    EXPECT_FLOAT_EQ(f.size.height, 1) << "a rate of 0 keeps the axis whole";
  }
  // A quarter of the 32 pixel bar is 16..24, so x 20 is lit and x 28 is dark.
  bar.setPercentage(25);
  Image img = render();
  EXPECT_TRUE(nearRgb(pixelAt(img, 20, 32), {255, 255, 255}));
  EXPECT_TRUE(nearRgb(pixelAt(img, 28, 32), {0, 0, 0}));
  // The default settings shrink towards the centre on both axes.
  bar.setBarChangeRate({1, 1});
  bar.setMidpoint({0.5f, 0.5f});
  // Each axis keeps 0.25 and the remaining 0.75 is split by the midpoint: 0.75 * 0.5 = 0.375 lies
  // before the shown part.
  EXPECT_EQ(bar.shownFraction(), Rect(0.375f, 0.375f, 0.25f, 0.25f));
  EXPECT_EQ(bar.sprite().fileName(), "bar.png");
  EXPECT_EQ(bar.contentSize(), Size(8, 8));
}

TEST_F(ProgressBarTest, ProgressFromToAnimatesThePercentage) {
  ProgressBar& bar = addBar();
  bar.runAction(ProgressFromTo::create(1, 20, 100));
  step();
  // The tolerance covers one frame of progress, 80 / 60 or about 1.3.
  EXPECT_NEAR(bar.percentage(), 20, 2);
  // Frame 30 is half of the one second run: 20 + 80 / 2 = 60.
  step(29);
  EXPECT_NEAR(bar.percentage(), 60, 2);
  step(40);
  EXPECT_FLOAT_EQ(bar.percentage(), 100);
  EXPECT_EQ(bar.numberOfRunningActions(), 0u);
  // Repeated for ever it starts from its first value again.
  bar.runAction(RepeatForever::create(ProgressFromTo::create(0.5f, 0, 100)));
  // One and a half passes of 0.5 s, hence 50 again; a frame is worth about 3.3 here.
  step(45);  // 0.75 s
  EXPECT_NEAR(bar.percentage(), 50, 4);
  // On a node that is no bar it does nothing.
  auto& other = scene_->addChild(Node::create());
  other.runAction(ProgressFromTo::create(0.1f, 0, 100));
  // Ten frames outlast the 0.1 s action, so it must have ended normally.
  step(10);
  EXPECT_EQ(other.numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace vel
