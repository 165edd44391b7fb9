#include "engine/widgets/scroll_view.h"

#include <gmock/gmock.h>

#include "tests/engine/widgets/widget_fixture.h"

namespace vel::test {
namespace {

using ::testing::ElementsAre;

// A 400 x 500 vertical view at (100, 100) onto a 400 x 2000 container, showing its top:
// the container's y is -1500, so container point (x, y) is at world (100 + x, y - 1400).
class ScrollViewTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    view = &scene->addChild(ScrollView::create({400, 500}, ScrollDirection::Vertical));
    view->setPosition(100, 100);
    view->setInnerContainerSize({400, 2000});
    button = &addButton(view->container(), {200, 1750}, events);  // world (300, 350)
  }
  float offsetY() const { return view->container().position().y; }

  ScrollView* view = nullptr;
  Button* button = nullptr;
  Events events;
};

TEST_F(ScrollViewTest, DragStartingOnAButtonScrollsAndCancelsIt) {
  EXPECT_FLOAT_EQ(offsetY(), -1500);
  down({300, 350});
  moveTo({300, 355});  // under the threshold: still the button's
  EXPECT_FALSE(view->isDragging());
  EXPECT_TRUE(button->isPressed());
  drag({300, 355}, {300, 450}, 5);
  EXPECT_TRUE(view->isDragging());
  EXPECT_FALSE(button->isPressed());
  // The content follows the finger from where it went down.
  EXPECT_FLOAT_EQ(offsetY(), -1400);
  up({300, 450});
  EXPECT_THAT(events, ElementsAre(kBegan, kMoved, kCancelled));

  // Released back over the button after a drag: still no tap.
  events.clear();
  view->stopAutoScroll();
  const float at = offsetY();
  const Vec2 onButton = button->convertToWorldSpaceAR({});
  down(onButton);
  drag(onButton, onButton + Vec2{0, -60}, 3);
  drag(onButton + Vec2{0, -60}, onButton + Vec2{0, -60}, 10);  // hold still, so it does not run on
  EXPECT_FLOAT_EQ(offsetY(), at - 60);
  up(button->convertToWorldSpaceAR({}));
  EXPECT_THAT(events, ElementsAre(kBegan, kCancelled));
}

TEST_F(ScrollViewTest, TapOnAButtonInsideIsATap) {
  down({300, 350});
  moveTo({303, 344});  // a finger's wobble
  up({303, 344});
  EXPECT_THAT(events, ElementsAre(kBegan, kMoved, kEnded));
  EXPECT_FLOAT_EQ(offsetY(), -1500);
}

TEST_F(ScrollViewTest, ButtonsOutsideTheViewCannotBeTapped) {
  view->jumpToPercentVertical(50);  // offset -750: container y 1400 is at world 750, above the view
  auto& hidden = addButton(view->container(), {200, 1400}, events);
  EXPECT_FLOAT_EQ(hidden.convertToWorldSpaceAR({}).y, 750);
  tap({300, 750});
  EXPECT_TRUE(events.empty());
  view->setClippingEnabled(false);
  tap({300, 750});
  EXPECT_THAT(events, ElementsAre(kBegan, kEnded));
}

TEST_F(ScrollViewTest, JumpToPercent) {
  struct Case {
    float percent, offset;
  };
  for (const Case& c : {Case{0, -1500}, Case{100, 0}, Case{50, -750}, Case{30, -1050}, Case{140, 0}, Case{-5, -1500}}) {
    view->jumpToPercentVertical(c.percent);
    EXPECT_FLOAT_EQ(offsetY(), c.offset) << c.percent;
  }
  view->jumpToPercentVertical(30);
  EXPECT_FLOAT_EQ(view->percentVertical(), 30);

  // Horizontal: 0 % shows the left edge, 100 % the right edge.
  auto& tray = scene->addChild(ScrollView::create({600, 230}, ScrollDirection::Horizontal));
  tray.setInnerContainerSize({1760, 230});
  EXPECT_FLOAT_EQ(tray.container().position().x, 0);
  tray.jumpToPercentHorizontal(100);
  EXPECT_FLOAT_EQ(tray.container().position().x, -1160);
  EXPECT_FLOAT_EQ(tray.percentHorizontal(), 100);
}

TEST_F(ScrollViewTest, ScrollToPercentOverTimeLandsExactly) {
  for (bool attenuated : {false, true}) {
    view->jumpToPercentVertical(100);  // offset 0
    view->scrollToPercentVertical(30, 2.0f, attenuated);  // to -1050
    step(60);
    if (attenuated) EXPECT_LT(offsetY(), -525 - 100) << "eases out: well past halfway at half time";
    else EXPECT_NEAR(offsetY(), -525, 0.05) << "linear: halfway at half time";
    EXPECT_TRUE(view->isAutoScrolling());
    step(60);
    EXPECT_EQ(offsetY(), -1050);
    EXPECT_FALSE(view->isAutoScrolling());
    step(30);
    EXPECT_EQ(offsetY(), -1050);
  }
}

TEST_F(ScrollViewTest, PulledPastAnEndItSpringsBack) {
  // At the top already: pulling the content down goes past the end, with resistance.
  down({300, 300});
  drag({300, 300}, {300, 100}, 4);
  drag({300, 100}, {300, 100}, 10);
  EXPECT_LT(offsetY(), -1500);
  EXPECT_GT(offsetY(), -1700);
  up({300, 100});
  step(30);
  EXPECT_EQ(offsetY(), -1500);

  // Without bounce it stops at the end.
  view->setBounceEnabled(false);
  down({300, 300});
  drag({300, 300}, {300, 100}, 4);
  EXPECT_EQ(offsetY(), -1500);
  up({300, 100});
  EXPECT_EQ(offsetY(), -1500);
}

TEST_F(ScrollViewTest, FlickRunsOnAndSlowsDown) {
  down({300, 200});
  drag({300, 200}, {300, 400}, 10);  // 1200 units a second
  up({300, 400});
  const float released = offsetY();
  EXPECT_GT(released, -1300);  // the release frame already ran on a little
  step(10);
  const float early = offsetY() - released;
  EXPECT_GT(early, 50);
  step(10);
  const float later = offsetY() - released - early;
  EXPECT_GT(later, 0);
  EXPECT_LT(later, early);
  step(300);
  EXPECT_FALSE(view->isAutoScrolling());
  const float rest = offsetY();
  step(10);
  EXPECT_EQ(offsetY(), rest);
  EXPECT_LE(rest, 0);

  // A drag that stops before the finger lifts does not run on.
  view->jumpToPercentVertical(0);
  down({300, 200});
  drag({300, 200}, {300, 400}, 10);
  drag({300, 400}, {300, 400}, 12);
  up({300, 400});
  step(10);
  EXPECT_FLOAT_EQ(offsetY(), -1300);
}

TEST_F(ScrollViewTest, TouchDisabledViewDoesNotScroll) {
  view->setTouchEnabled(false);
  down({300, 200});
  drag({300, 200}, {300, 400}, 5);
  up({300, 400});
  EXPECT_FLOAT_EQ(offsetY(), -1500);
  // Its buttons still work.
  tap({300, 350});
  EXPECT_THAT(events, ElementsAre(kBegan, kEnded));
}

TEST_F(ScrollViewTest, InputSwitchedOffMidDragLeavesNothingStuck) {
  down({300, 200});
  drag({300, 200}, {300, 300}, 3);
  director().setInputEnabled(false);
  step();
  director().setInputEnabled(true);
  EXPECT_FALSE(view->isDragging());
  down({300, 200});
  drag({300, 200}, {300, 300}, 3);
  EXPECT_TRUE(view->isDragging());
  up({300, 300});
}

}  // namespace
}  // namespace vel::test
