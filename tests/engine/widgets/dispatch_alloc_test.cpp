// A finger moving over a scroll view of ten buttons costs no heap allocation per frame once the
// dispatcher has seen the scene: the listener order is kept, the working lists reused. Its own
// binary, because it replaces operator new to count (on this thread only: GL threads allocate).
#include <gtest/gtest.h>

#include <span>

#include "engine/widgets/scroll_view.h"
#include "tests/engine/widgets/widget_fixture.h"
#include "tests/support/counting_new.h"

namespace vel::test {
namespace {

class DispatchAllocTest : public WidgetTest, public ::testing::WithParamInterface<bool> {
 protected:
  // A scene-wide listener like every game scene's, over a 400 x 500 view at (184, 400) with ten
  // buttons one every 120 units along it.
  void SetUp() override {
    WidgetTest::SetUp();
    auto& all = scene->addEventListener(TouchAllAtOnceListener::create());
    all.onTouchesBegan = all.onTouchesMoved = all.onTouchesEnded = [this](std::span<const Touch>, Event&) { ++heard; };
    const bool horizontal = GetParam();
    view = &scene->addChild(
        ScrollView::create({400, 500}, horizontal ? ScrollDirection::Horizontal : ScrollDirection::Vertical));
    view->setPosition(184, 400);
    view->setInnerContainerSize(horizontal ? Size{1200, 500} : Size{400, 1200});
    for (int i = 0; i < 10; ++i) {
      Button& b = view->container().addChild(Button::create("btn.png"));
      b.setPosition(horizontal ? Vec2{60.f + 120 * i, 250} : Vec2{200, 60.f + 120 * i});
      b.setTouchCallback([this](Button&, TouchEventType) { ++buttonEvents; });  // a log would allocate
      buttons.push_back(&b);
    }
    step();
  }
  // Vertical: the finger drags the view up and down. Horizontal: it slides across the first
  // button's short side, so the button keeps it and the view never scrolls.
  void moveOnce() {
    const float t = static_cast<float>(frame++ % 40);
    const float swing = t < 20 ? t : 40 - t;
    moveTo(GetParam() ? Vec2{244, 640 + swing} : Vec2{384, 650 + 8 * swing});
  }

  ScrollView* view = nullptr;
  std::vector<Button*> buttons;
  int buttonEvents = 0;
  int heard = 0;
  int frame = 0;
};

TEST_P(DispatchAllocTest, MovingFingerAllocatesNothingInTheSteadyState) {
  down(GetParam() ? Vec2{244, 650} : Vec2{384, 650});
  for (int i = 0; i < 100; ++i) moveOnce();
  const float scrolledTo = view->container().position().y;
  startCountingAllocations();
  for (int i = 0; i < 100; ++i) moveOnce();
  EXPECT_EQ(stopCountingAllocations(), 0) << "allocations in 100 frames";

  const int before = buttonEvents;
  moveOnce();
  EXPECT_EQ(heard, 0) << "the widgets swallow the finger";
  if (GetParam()) {
    EXPECT_TRUE(buttons[0]->isPressed()) << "the button still holds the finger";
    EXPECT_EQ(buttonEvents, before + 1);
  } else {
    EXPECT_NE(view->container().position().y, scrolledTo) << "the view still follows the finger";
    EXPECT_EQ(buttonEvents, before) << "its button was cancelled when the drag began";
  }
}

INSTANTIATE_TEST_SUITE_P(Views, DispatchAllocTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "AcrossAButton" : "Dragging"; });

}  // namespace
}  // namespace vel::test
