// Timing and stacking rules of actions: exact to the frame, remainders carried, "By" actions add up.
#include <string>

#include "engine/core/actions.h"
#include "tests/engine/core/core_fixture.h"

namespace vel::test {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ActionTiming : public CoreTest {};

// "Wait d, then X" fires in the first frame at or after d, at any frame rate; a chain of
// waits never drifts, because each step hands its unused time to the next.
TEST_F(ActionTiming, SequenceCarriesRemainderIntoNextStep) {
  // expectedFrame counts from 1: it is the number of steps taken when the callback runs.
  struct Case { float dt; std::vector<float> waits; int expectedFrame; };
  const Case cases[] = {
      {1.f / 60, {0.5f}, 30},
      {1.f / 30, {0.5f}, 15},
      {0.1f, {0.25f}, 3},                                  // 0.3 is the first frame past 0.25
      {1.f / 60, std::vector<float>(20, 0.05f), 60},       // 20 x 0.05 = 1 s, not 20 x 4 frames
      {0.1f, std::vector<float>(10, 0.05f), 5},            // two steps end inside each frame
      {1.f / 60, std::vector<float>(100, 1.f / 60), 100},  // one step per frame, no slip
  };
  for (const auto& c : cases) {
    // Each case needs a fresh director and scene, so that no action is left over from the case
    // before. SetUp also renews `scene`, which add() uses.
    Director::resetInstance();
    SetUp();
    // The callback captures `frame` by reference and so stores the number of the step that is
    // running when it fires. A value of -1 means it has not fired.
    int firedAt = -1, frame = 0;
    ActionList steps;
    for (float w : c.waits) steps.push_back(DelayTime::create(w));
    steps.push_back(CallFunc::create([&] { firedAt = frame; }));
    add().runAction(Sequence::create(std::move(steps)));
    // The five spare frames let a late callback be reported with its real frame number, and they
    // end the loop if it never fires.
    for (frame = 1; frame <= c.expectedFrame + 5 && firedAt < 0; ++frame) step(1, c.dt);
    EXPECT_EQ(firedAt, c.expectedFrame) << "dt " << c.dt << ", " << c.waits.size() << " waits";
  }
}

// Each callback checks the effect of the instant before it, so a wrong order puts '?' in the
// trace. The 0.1 s delay ends the first frame's run at "abc", and six more frames of 1/60 s are
// enough to reach 'd'.
TEST_F(ActionTiming, InstantsInsideASequenceRunInOrderInOneFrame) {
  Node& n = add();
  std::string trace;
  n.runAction(Sequence::create(CallFunc::create([&] { trace += 'a'; }), Place::create({5, 6}),
                               CallFunc::create([&] { trace += n.position() == Vec2(5, 6) ? 'b' : '?'; }),
                               Hide::create(), CallFunc::create([&] { trace += n.isVisible() ? '?' : 'c'; }),
                               DelayTime::create(0.1f), CallFunc::create([&] { trace += 'd'; })));
  step();
  EXPECT_EQ(trace, "abc");
  step(6);
  EXPECT_EQ(trace, "abcd");
  EXPECT_EQ(n.numberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, MoveByAndJumpByInASpawnAddUp) {
  Node& n = add();
  n.setPosition(100, 100);
  n.runAction(Spawn::create(MoveBy::create(1, {200, 0}), JumpBy::create(1, {0, -50}, 300, 1)));
  step(30);
  // Half way: x has gone half of 200, y is at the top of the arc (300) plus half of -50.
  EXPECT_NEAR(n.position().x, 200, 0.01);
  // Start 100, plus the full arc of 300, minus 25 for half of the -50 drop gives 375.
  EXPECT_NEAR(n.position().y, 100 + 300 - 25, 0.01);
  step(30);
  EXPECT_NEAR(n.position().x, 300, 0.01);
  EXPECT_NEAR(n.position().y, 50, 0.01);
}

// Both targets are turned into distances from the starting point (0, -400): 600 and 300 along x.
// They add up to 900, so the node ends at neither target. Half way, x is 450 and y is -400 + 1000
// = 600.
TEST_F(ActionTiming, MoveToAndJumpToTogetherAddTheirDisplacements) {
  Node& n = add();
  n.setPosition(0, -400);
  n.runAction(Spawn::create(MoveTo::create(3, {600, -400}), JumpTo::create(3, {300, -400}, 1000, 1)));
  step(90);
  EXPECT_NEAR(n.position().x, 450, 0.05);
  EXPECT_NEAR(n.position().y, 600, 0.05);  // top of the arc
  step(90);
  EXPECT_NEAR(n.position().x, 900, 0.05);
  EXPECT_NEAR(n.position().y, -400, 0.05);
}

// The second move starts 30 frames in and lasts 30, so both end on frame 60. If either wrote
// absolute positions, it would wipe out the other's share.
TEST_F(ActionTiming, MoveByStartedWhileAnotherMoveRunsBothTakeEffect) {
  Node& n = add();
  n.runAction(MoveBy::create(1, {100, 0}));
  step(30);
  n.runAction(MoveBy::create(0.5f, {0, 40}));
  step(30);
  EXPECT_NEAR(n.position().x, 100, 0.01);
  EXPECT_NEAR(n.position().y, 40, 0.01);
}

TEST_F(ActionTiming, RepeatMinusOneAsUnsignedRunsForever) {
  Node& n = add();
  int runs = 0;
  auto once = Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++runs; }));
  // -1 converts to the largest unsigned value, which callers pass to mean no limit. Both the
  // repeat and the animation below must still be running after a minute.
  n.runAction(Repeat::create(std::move(once), static_cast<unsigned>(-1)));
  Node& anim = add();
  Animation a = Animation::fromNames({"p1.png", "p2.png"}, 0.1f, static_cast<unsigned>(-1));
  anim.runAction(Animate::create(a));
  step(60 * 60);  // one minute
  // 3600 frames of 1/60 s make 60 s, and 60 / 0.1 = 600 runs. Losing the remainder at each loop
  // would lower the count.
  EXPECT_EQ(runs, 600);
  EXPECT_EQ(n.numberOfRunningActions(), 1u);
  EXPECT_EQ(anim.numberOfRunningActions(), 1u);
  EXPECT_EQ(anim.displayFrame(), "p1.png");  // 3600 frames = 360 s / 0.2 s loops, exactly at a loop start
}

TEST_F(ActionTiming, FiniteRepeatRunsExactlyItsCountCarryingTime) {
  Node& n = add();
  // One round lasts 0.5 s and moves the node by (0, 5). Three rounds take 1.5 s, or 90 frames, and
  // end at y 15, so the action must still run after 89 frames and be gone after 90.
  n.runAction(Repeat::create(Sequence::create(MoveBy::create(0.25f, {10, 0}), MoveBy::create(0.25f, {-10, 5})), 3));
  step(89);
  EXPECT_EQ(n.numberOfRunningActions(), 1u);
  step(1);
  EXPECT_EQ(n.numberOfRunningActions(), 0u);
  EXPECT_NEAR(n.position().x, 0, 1e-3);
  EXPECT_NEAR(n.position().y, 15, 1e-3);
}

TEST_F(ActionTiming, AnimateShowsFramesInOrderAndRestoresTheFirst) {
  Node& n = add();
  n.setDisplayFrame("idle.png");
  Animation a = Animation::fromNames({"a.png", "b.png", "c.png"}, 0.1f, 2);
  a.restoreOriginalFrame = true;
  n.runAction(Animate::create(a));
  std::vector<std::string> seen;
  // Two loops of three 0.1 s frames take 36 steps; 40 leaves room to see the original frame come
  // back. Only changes are stored, so a picture held for several steps appears once.
  for (int i = 0; i < 40; ++i) {
    step();
    if (seen.empty() || seen.back() != n.displayFrame()) seen.push_back(n.displayFrame());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a.png", "b.png", "c.png", "a.png", "b.png", "c.png", "idle.png"}));
}

TEST_F(ActionTiming, ActionStartedDuringTheActionPassFirstStepsNextFrame) {
  Node& a = add();
  Node& b = add();
  // The new action must wait a frame even though its node was added after the one that starts it.
  // One step of the move is 60 / 60 = 1 unit.
  a.runAction(CallFunc::create([&] { b.runAction(MoveBy::create(1, {60, 0})); }));
  step();
  EXPECT_EQ(b.position().x, 0);
  step();
  EXPECT_NEAR(b.position().x, 1, 1e-4);
}

TEST_F(ActionTiming, TagsStopAndCount) {
  Node& n = add();
  n.runAction(DelayTime::create(1))->setTag(7);
  n.runAction(DelayTime::create(1))->setTag(7);
  n.runAction(DelayTime::create(1))->setTag(8);
  EXPECT_EQ(n.numberOfRunningActions(), 3u);
  // Stops a single action even when several share the tag, so one with tag 7 is left for
  // stopAllActionsByTag.
  n.stopActionByTag(7);
  EXPECT_EQ(n.numberOfRunningActions(), 2u);
  EXPECT_NE(n.actionByTag(7), nullptr);
  n.stopAllActionsByTag(7);
  EXPECT_EQ(n.actionByTag(7), nullptr);
  n.stopAllActions();
  EXPECT_EQ(n.numberOfRunningActions(), 0u);
}

TEST(Easing, CurvesStartAtZeroAndEndAtOne) {
  // Walks the enum by value up to ElasticInOut, so a curve placed after that one would go
  // untested.
  for (int c = 0; c <= static_cast<int>(EaseCurve::ElasticInOut); ++c) {
    auto curve = static_cast<EaseCurve>(c);
    EXPECT_NEAR(ease(curve, 0, 0), 0, 1e-9) << c;
    EXPECT_NEAR(ease(curve, 1, 0), 1, 1e-9) << c;
  }
  EXPECT_LT(ease(EaseCurve::BackIn, 0.2, 0), 0);   // pulls back first
  EXPECT_GT(ease(EaseCurve::BackOut, 0.8, 0), 1);  // overshoots
  // The last argument is the exponent for this curve: 0.5 to the power 3 is 0.125.
  EXPECT_NEAR(ease(EaseCurve::In, 0.5, 3), 0.125, 1e-9);
}

TEST_F(ActionTiming, EasedSequenceKeepsItsTotalTime) {
  Node& n = add();
  bool done = false;
  // With rate 1 the easing is linear, so the inner sequence keeps its pace. The callback at its
  // very end must fire on frame 30 (0.5 s), neither earlier nor lost in the wrapping.
  n.runAction(EaseIn::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { done = true; })), 1));
  step(29);
  EXPECT_FALSE(done);
  step(1);
  EXPECT_TRUE(done);
  EXPECT_NEAR(n.position().x, 10, 1e-4);
}

}  // namespace
}  // namespace vel::test
