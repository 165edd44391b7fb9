// Timers: exact rates at any frame rate, counts, delays, and changes made from callbacks.
#include <string>

#include "engine/core/actions.h"
#include "tests/engine/core/core_fixture.h"

namespace vel::test {
namespace {

class SchedulerTest : public CoreTest {};

// An interval shorter than a frame fires as many times as fit, so fires per second do not
// depend on the frame rate.
TEST_F(SchedulerTest, ShortIntervalFiresAsOftenAsItFitsAtAnyFrameRate) {
  // One second is simulated in the rows, whatever the frame time. At 1/60 s a frame holds about
  // 2.8 intervals of 0.006 s, so the remainder must carry over to reach 166; dropping it would
  // give 2 a frame, or 120.
  struct Case { float interval; float dt; int frames; int expected; };
  const Case cases[] = {
      {0.006f, 1.f / 60, 60, 166},   // 1 s / 0.006 s
      {0.006f, 1.f / 30, 30, 166},
      {0.006f, 1.f / 120, 120, 166},
      {0.1f, 1.f / 60, 60, 10},
      {0.f, 1.f / 60, 60, 60},       // zero interval: once per frame
  };
  for (const auto& c : cases) {
    // SetUp runs once per test, so each row renews the Director itself and no timer of an earlier
    // row is left running.
    Director::resetInstance();
    SetUp();
    int fired = 0;
    add().schedule([&](float) { ++fired; }, c.interval, "t");
    step(c.frames, c.dt);
    EXPECT_EQ(fired, c.expected) << "interval " << c.interval << " dt " << c.dt;
  }
}

TEST_F(SchedulerTest, RepeatCountsExtraRunsAfterDelay) {
  Node& n = add();
  std::vector<int> frames;
  int frame = 0;
  // A repeat count of 2 means three runs. At 60 frames a second they land on frames 30, 45 and 60.
  n.schedule([&](float) { frames.push_back(frame); }, 0.25f, 2, 0.5f, "t");  // at 0.5, 0.75, 1.0
  // The loop advances the variable the callback reads, and runs on to frame 120 so that a fourth
  // run would be noticed.
  for (frame = 1; frame <= 120; ++frame) step();
  EXPECT_EQ(frames, (std::vector<int>{30, 45, 60}));
  EXPECT_FALSE(n.isScheduled("t"));
}

TEST_F(SchedulerTest, ScheduleOnceFiresOnceAtItsDelay) {
  int firedAt = -1, count = 0, frame = 0;
  add().scheduleOnce([&](float) { firedAt = frame; ++count; }, 0.5f, "once");
  // 90 frames are 1.5 s, enough for a repeating half-second timer to fire three times.
  for (frame = 1; frame <= 90; ++frame) step();
  EXPECT_EQ(firedAt, 30);
  EXPECT_EQ(count, 1);
}

TEST_F(SchedulerTest, CallbackMayUnscheduleItselfAndScheduleOthers) {
  Node& n = add();
  int a = 0, b = 0;
  n.schedule([&](float) {
    if (++a == 3) {
      // The timer drops itself while its own callback is still running.
      n.unschedule("a");
      n.schedule([&](float) { ++b; }, 0, "b");  // starts counting next frame
    }
  }, 0.f, "a");
  step(3);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 0);
  step(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);
}

TEST_F(SchedulerTest, ReschedulingTheSameKeyReplacesIt) {
  Node& n = add();
  int first = 0, second = 0;
  n.schedule([&](float) { ++first; }, 0.f, "k");
  // Replaces the first callback before any frame has run; if both were kept, first would reach 3
  // as well.
  n.schedule([&](float) { ++second; }, 0.f, "k");
  step(3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 3);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenTimersThenActions) {
  struct Probe : Node {
    std::string* trace;
    char c;
    Probe(std::string* t, char ch) : trace(t), c(ch) {}
    void update(float) override { *trace += c; }
  };
  std::string trace;
  auto& late = scene->addChild(std::make_unique<Probe>(&trace, 'L'));
  auto& early = scene->addChild(std::make_unique<Probe>(&trace, 'E'));
  // The node added first gets the higher priority value, so "EL" can't come from the order of
  // adding.
  late.scheduleUpdate(5);
  early.scheduleUpdate(-5);
  early.scheduleOnce([&](float) { trace += 'T'; }, 0, "t");
  early.runAction(CallFunc::create([&] { trace += 'A'; }));
  step();
  EXPECT_EQ(trace, "ELTA");
}

TEST_F(SchedulerTest, PausedTargetKeepsItsTimeUntilResumed) {
  Node& n = add();
  int fired = 0;
  n.schedule([&](float) { ++fired; }, 0.5f, "t");
  n.runAction(MoveBy::create(1, {60, 0}));
  // 15 frames bring the timer to 0.25 s. The paused second adds nothing, and 15 more frames
  // complete 0.5 s, so it fires exactly once.
  step(15);
  n.pause();
  step(60);
  EXPECT_EQ(fired, 0);
  EXPECT_NEAR(n.position().x, 15, 1e-3);
  n.resume();
  step(15);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(n.position().x, 30, 1e-3);
}

TEST_F(SchedulerTest, KeyOwnedTimersOutliveScenes) {
  int fired = 0;
  // Registered under a key with no node, so replacing the scene doesn't stop it. The callback
  // refers to a local variable, so it must be unscheduled before the test ends.
  director().scheduler().schedule([&](float) { ++fired; }, 0.f, Scheduler::kRepeatForever, 0, "service");
  step(2);
  director().replaceScene(Scene::create());
  step(2);
  EXPECT_EQ(fired, 4);
  director().scheduler().unschedule("service");
  step();
  EXPECT_EQ(fired, 4);
}

}  // namespace
}  // namespace vel::test
