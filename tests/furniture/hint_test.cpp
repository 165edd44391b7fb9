// Hand and arrow hints: gestures, their reset rule and parking.
#include "furniture/hint.h"

#include "engine/nodes/sprite.h"
#include "tests/furniture/furniture_fixture.h"

namespace furniture_test {
namespace {

class HintTest : public FurnitureTest {
 protected:
  void SetUp() override {
    FurnitureTest::SetUp();
    hints = &startLevel().hints();
  }
  // Far outside any screen, whatever its margins.
  static bool parked(const vel::Node& n) {
    // The bounds lie 100000 units beyond each edge of the 768 x 1366 screen, and both axes must be
    // outside.
    const vel::Vec2 p = n.position();
    return (p.x < -100000 || p.x > 100768) && (p.y < -100000 || p.y > 101366);
  }
  // Allows half a unit either way, because a check may fall a frame past the moment it aims at. On
  // failure it prints where the node really is.
  static ::testing::AssertionResult at(const vel::Node& n, vel::Vec2 p) {
    vel::Vec2 d = n.position() - p;
    if (std::abs(d.x) < 0.5f && std::abs(d.y) < 0.5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << n.position().x << ", " << n.position().y << ")";
  }
  Hint* hints = nullptr;
};

TEST_F(HintTest, EverythingStartsParkedAndTheHandPointsWithItsFingertip) {
  vel::Sprite& hand = hints->hand();
  EXPECT_EQ(hand.fileName(), "HandHint_1.png");
  EXPECT_FLOAT_EQ(hand.rotation(), -45);
  EXPECT_EQ(hand.anchorPoint(), vel::Vec2(0.3898f, 0.81538f));
  EXPECT_TRUE(parked(hand));
  vel::Sprite& pressed = hints->pressedHand();
  EXPECT_EQ(pressed.fileName(), "HandHint_2.png");
  // As a child of the hand, the overlay follows its moves and scale, so the hints need only show
  // or hide it.
  EXPECT_EQ(pressed.parent(), &hand);
  EXPECT_EQ(pressed.position(), vel::Vec2(hand.contentSize().width / 2 - 1, hand.contentSize().height / 2));
  EXPECT_FALSE(pressed.isVisible());
  for (int i = 0; i < Hint::kArrowCount; ++i) {
    ASSERT_NE(hints->arrow(i), nullptr);
    EXPECT_TRUE(parked(*hints->arrow(i))) << i;
    EXPECT_EQ(hints->arrow(i)->anchorPoint(), vel::Vec2(0.5f, 0)) << i;
  }
  EXPECT_EQ(hints->arrow(31), nullptr);
  EXPECT_EQ(hints->arrow(-1), nullptr);
}

TEST_F(HintTest, ArrowWaitsItsDelayThenBobsTwentyUnitsWithATwoSecondPeriod) {
  const vel::Vec2 p(300, 500);
  hints->ShowArrowHint(2, p);
  run(1.95);
  EXPECT_TRUE(parked(*hints->arrow(0))) << "nothing for 2 s";
  run(0.05);
  EXPECT_TRUE(at(*hints->arrow(0), p));
  run(1);
  EXPECT_TRUE(at(*hints->arrow(0), p + vel::Vec2(0, 20)));
  // At 1.5 s into the bob the arrow is half-way down again, at 10 of its 20 units.
  run(0.5);
  EXPECT_TRUE(at(*hints->arrow(0), p + vel::Vec2(0, 10)));
  run(0.5);
  EXPECT_TRUE(at(*hints->arrow(0), p));
  run(6);
  EXPECT_TRUE(at(*hints->arrow(0), p)) << "whole periods later it is back at p";
  hints->HideArrowHint();
  EXPECT_TRUE(parked(*hints->arrow(0)));
  // Waiting on shows that the bob was stopped too; one still running would bring the arrow back.
  run(1);
  EXPECT_TRUE(parked(*hints->arrow(0)));
}

TEST_F(HintTest, MultiArrowsAreIndependent) {
  hints->ShowMultiArrowHint(3, {100, 100});
  hints->ShowMultiArrowHint(1.0f, 7, {200, 200});
  hints->ShowMultiArrowHint(31, {1, 1});  // out of range: ignored
  step();
  EXPECT_NEAR(hints->arrow(3)->position().y, 100, 1);
  EXPECT_TRUE(parked(*hints->arrow(7)));
  // With the step above this makes 121 frames. Arrow 3 is one frame into its second bob, 0.33
  // units up and within the tolerance. Arrow 7 waited 60 frames and is one frame past its peak,
  // hence the 1/60 taken off below.
  run(2);
  EXPECT_TRUE(at(*hints->arrow(3), {100, 100}));
  EXPECT_NEAR(hints->arrow(7)->position().y, 200 + 20 * (1 - 1 / 60.f), 1);
  hints->HideMultiArrowHint(3);
  EXPECT_TRUE(parked(*hints->arrow(3)));
  EXPECT_FALSE(parked(*hints->arrow(7)));
  hints->ShowArrowHint(0, {50, 50});
  hints->HideAllMultiArrowHint();
  run(0.5);
  EXPECT_TRUE(parked(*hints->arrow(7)));
  EXPECT_FALSE(parked(*hints->arrow(0))) << "arrow 0 is not one of the multi-arrows";
}

TEST_F(HintTest, PressHintReplacesARunningDragAndRestartsTheOverlayHidden) {
  const vel::Vec2 from(100, 300), to(600, 300), press(384, 820);
  hints->OneWayHint(0, from, to);
  // The shrink takes 0.5 s and the drag 2 s, so one second of dragging puts the hand near x = 350.
  run(1.5);  // shrunk, half-way along the drag, finger down
  EXPECT_GT(hints->hand().position().x, from.x + 50);
  EXPECT_TRUE(hints->pressedHand().isVisible());

  hints->pressHint(0.5f, press);
  // The new hint has a delay of its own, so the hand must leave the screen at once and get back
  // the scale the drag had shrunk.
  EXPECT_TRUE(parked(hints->hand()));
  EXPECT_FALSE(hints->pressedHand().isVisible());
  EXPECT_FLOAT_EQ(hints->hand().scale(), 1);
  run(0.45);
  EXPECT_TRUE(parked(hints->hand()));
  EXPECT_FALSE(hints->pressedHand().isVisible());
  run(0.1);
  EXPECT_TRUE(at(hints->hand(), press));
  EXPECT_TRUE(hints->pressedHand().isVisible());
  // Now 1.05 s after the call and 0.55 s after the press began, so the overlay has just gone off.
  run(0.5);
  EXPECT_FALSE(hints->pressedHand().isVisible()) << "the press blinks every half second";
  EXPECT_NEAR(hints->hand().scale(), 0.9f, 0.02f);
  // These 4 s outlast a full drag cycle of 3 s (shrink, drag, grow), so a drag still running would
  // move the hand away at some check.
  for (int i = 0; i < 8; ++i) {
    run(0.5);
    EXPECT_TRUE(at(hints->hand(), press)) << "the drag is gone";
  }
}

TEST_F(HintTest, OneWayAndTwoWayDrags) {
  const vel::Vec2 a(100, 300), b(500, 300);
  hints->OneWayHint(1, a, b);
  run(1.05);
  EXPECT_TRUE(at(hints->hand(), a));
  EXPECT_TRUE(hints->pressedHand().isVisible());
  // That makes 3.55 s: 1 s delay, 0.5 s shrink and 2 s drag end at 3.5 s, and the hand then grows
  // at b until 4 s.
  run(2.5);  // shrink 0.5 s, drag 2 s
  EXPECT_TRUE(at(hints->hand(), b));
  EXPECT_FALSE(hints->pressedHand().isVisible()) << "the finger lifts at the end of the drag";
  run(0.5);
  EXPECT_TRUE(at(hints->hand(), a)) << "jumps back after growing again";
  EXPECT_TRUE(hints->pressedHand().isVisible());

  // Called while the one-way hint still runs, so it also has to replace that one.
  hints->TwoWayHint(0, a, b);
  // Still shrinking. Here the overlay waits for the shrink to end, while the one-way hint showed
  // it from the start.
  run(0.4);
  EXPECT_TRUE(at(hints->hand(), a));
  EXPECT_FALSE(hints->pressedHand().isVisible());
  run(0.15);
  EXPECT_TRUE(hints->pressedHand().isVisible());
  run(1.95);
  EXPECT_TRUE(at(hints->hand(), b));
  // 4.5 s in, the hand has dragged back to a instead of jumping, so the finger never lifts.
  run(2);
  EXPECT_TRUE(at(hints->hand(), a));
  EXPECT_TRUE(hints->pressedHand().isVisible()) << "stays shown";
  hints->HideHandHint();
  EXPECT_TRUE(parked(hints->hand()));
  EXPECT_FALSE(hints->pressedHand().isVisible());
}

TEST_F(HintTest, HideallHintParksEverythingWhateverWasRunning) {
  hints->ShowArrowHint(0, {10, 10});
  hints->ShowMultiArrowHint(5, {20, 20});
  // Its delay of 3 s is not over when everything is hidden after 1 s, so a hint that is still
  // waiting is covered too.
  hints->ShowMultiArrowHint(3.0f, 30, {30, 30});
  hints->TwoWayHint(0, {100, 100}, {200, 200});
  run(1);
  hints->HideallHint();
  // The first pass checks at once, the second 5 s later, when the 3 s delay would have run out.
  for (double wait : {0.0, 5.0}) {
    run(wait);
    for (int i = 0; i < Hint::kArrowCount; ++i) {
      EXPECT_TRUE(parked(*hints->arrow(i))) << i;
      EXPECT_EQ(hints->arrow(i)->numberOfRunningActions(), 0u) << i;
    }
    EXPECT_TRUE(parked(hints->hand()));
    EXPECT_EQ(hints->hand().numberOfRunningActions(), 0u);
    EXPECT_FALSE(hints->pressedHand().isVisible());
    EXPECT_EQ(hints->pressedHand().numberOfRunningActions(), 0u);
  }
}

}  // namespace
}  // namespace furniture_test
