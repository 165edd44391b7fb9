/*
 * Steps the director by hand in small fixed frames and compares a node's scale, shown picture and
 * number of running actions with what is expected at given game times. The fixture gives each test
 * a fresh director with one node in a running scene, and time moves only when a test steps it. The
 * jelly helpers share one table and one loop; the picture helpers are checked through
 * displayFrame.
 */
#include "toolkit/action_helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace {

// Step ends fall on whole frames: 0.1 s is 24 frames, 0.2 s is 48 and 0.5 / 3 s is 40, so a scale
// can be read right where a step ends.
constexpr float kFrame = 1.0f / 240;

class ActionHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vel::Director::resetInstance();
    auto s = vel::Scene::create();
    node = &s->addChild(vel::Node::create());
    director().runWithScene(std::move(s));
    director().mainLoopStep(0);
  }
  void TearDown() override { vel::Director::resetInstance(); }

  static vel::Director& director() { return vel::Director::instance(); }
  // Stops at the first frame at or past t; the tolerance keeps rounding in the summed time from
  // costing an extra frame.
  void runUntil(double t) {
    while (director().totalTime() < t - 1e-9) director().mainLoopStep(kFrame);
  }
  void expectScale(float sx, float sy) const {
    EXPECT_NEAR(node->scaleX(), sx, 1e-3);
    EXPECT_NEAR(node->scaleY(), sy, 1e-3);
  }

  vel::Node* node = nullptr;
};

struct Jelly {
  const char* name;
  std::function<void(vel::Node&)> run;
  float delay;
  float stepTime;
  std::vector<vel::Vec2> stepEnds;  // scale at the end of each step
};

// The delay and step time restate what the arguments in run must lead to: 0.5 s over the three
// steps of "smart simple" is 0.5 / 3 each, and 1 s over the five of "smart double" is 0.2 each,
// after a wait of 2 s. The 123 given to "simple" must not delay it.
const std::vector<Jelly>& jellies() {
  static const std::vector<Jelly> j = {
      {"simple", [](vel::Node& n) { ActionSimpleJelly(n, 0.6f, 123); }, 0, 0.2f,
       {{0.95f, 1.05f}, {1.05f, 0.95f}, {1, 1}}},
      {"smart simple", [](vel::Node& n) { ActionSmartSimpleJelly(n, 0.9f, 0.5f, 0); }, 0, 0.5f / 3,
       {{0.9f, 1.1f}, {1.1f, 0.9f}, {1, 1}}},
      {"double", [](vel::Node& n) { ActionDoubleJelly(n, 0.5f, 0); }, 0, 0.1f,
       {{1.2f, 1.2f}, {1, 1.2f}, {1.2f, 1}, {1, 1.2f}, {1, 1}}},
      {"smart double", [](vel::Node& n) { ActionSmartDoubleJelly(n, 0, 1.0f, 2.0f); }, 2.0f, 0.2f,
       {{1.2f, 1.2f}, {1, 1.2f}, {1.2f, 1}, {1, 1.2f}, {1, 1}}},
  };
  return j;
}

TEST_F(ActionHelpersTest, JelliesStepThroughTheirScalesAndEndAtOneFromAnyStart) {
  const vel::Vec2 starts[] = {{1, 1}, {0.5f, 0.5f}, {2.3f, 2.3f}, {0.7f, 1.4f}};
  for (const Jelly& j : jellies()) {
    // One table serves all the starts, so the scales must be absolute, not factors: from 2.3 x 2.3
    // the simple jelly still ends its first step at 0.95 x 1.05.
    for (vel::Vec2 start : starts) {
      SCOPED_TRACE(testing::Message() << j.name << " from " << start.x << " x " << start.y);
      node->setScale(start.x, start.y);
      const double t0 = director().totalTime();
      j.run(*node);
      if (j.delay > 0) {
        runUntil(t0 + j.delay - 0.01);
        expectScale(start.x, start.y);  // untouched while waiting
      }
      for (size_t i = 0; i < j.stepEnds.size(); ++i) {
        runUntil(t0 + j.delay + j.stepTime * static_cast<double>(i + 1));
        expectScale(j.stepEnds[i].x, j.stepEnds[i].y);
      }
      runUntil(director().totalTime() + 0.05);
      EXPECT_EQ(node->numberOfRunningActions(), 0u);
      EXPECT_EQ(node->scaleX(), 1.0f);
      EXPECT_EQ(node->scaleY(), 1.0f);
    }
  }
}

TEST_F(ActionHelpersTest, JellyRunsBesideTheNodesOtherActions) {
  node->runAction(vel::MoveBy::create(1, {100, 0}));
  ActionSmartSimpleJelly(*node, 0.9f, 0.5f, 0);
  EXPECT_EQ(node->numberOfRunningActions(), 2u);
  runUntil(1);
  EXPECT_NEAR(node->position().x, 100, 1e-3);
  expectScale(1, 1);
}

// Notes a picture only when it differs from the last one noted, so two equal neighbours would
// count as one. A second loop still shows, since it goes from the last picture back to the first.
std::vector<std::string> framesShown(vel::Node& node, double until) {
  std::vector<std::string> shown;
  while (vel::Director::instance().totalTime() < until - 1e-9) {
    vel::Director::instance().mainLoopStep(kFrame);
    if (shown.empty() || shown.back() != node.displayFrame()) shown.push_back(node.displayFrame());
  }
  return shown;
}

TEST_F(ActionHelpersTest, AnimateFromAPrefixShowsTheNumberedFilesInOrder) {
  auto a = rActionAnimate("PC_Dog_", 3, 0.1f, 2);
  EXPECT_NEAR(a->duration(), 0.6, 1e-6);
  node->runAction(std::move(a));
  EXPECT_EQ(framesShown(*node, 0.7),
            (std::vector<std::string>{"PC_Dog_1.png", "PC_Dog_2.png", "PC_Dog_3.png", "PC_Dog_1.png",
                                      "PC_Dog_2.png", "PC_Dog_3.png"}));
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionHelpersTest, AnimateFromNamesUsesElementsOneToCount) {
  const std::vector<std::string> names{"never.png", "a.png", "b.png", "c.png"};
  node->runAction(rActionAnimate(names, 2, 0.1f, 1));
  EXPECT_EQ(framesShown(*node, 0.3), (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(ActionHelpersTest, MinusOneLoopsPlaysForEver) {
  auto a = rActionAnimate("Star", 2, 0.1f, -1);
  EXPECT_EQ(a->animation().loops, std::numeric_limits<unsigned>::max());
  EXPECT_TRUE(a->isForever());
  node->runAction(std::move(a));
  // One pass takes 0.2 s, so this is about 150 loops.
  runUntil(30);
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

// Each change lasts 0.01 s, so the pair ends at 0.02 s; the checks sit on both sides of that. The
// second change alters nothing on screen but must still let the sequence reach its callback.
TEST_F(ActionHelpersTest, TextureChangeTwiceWithTheSameFileStillCompletes) {
  bool done = false;
  auto change = rActionTextureChange("ProgressBarPrincess.png");
  EXPECT_NEAR(change->duration(), 0.01, 1e-6);
  node->runAction(vel::Sequence::create(std::move(change), rActionTextureChange("ProgressBarPrincess.png"),
                                        vel::CallFunc::create([&] { done = true; })));
  runUntil(0.015);
  EXPECT_FALSE(done);
  runUntil(0.025);
  EXPECT_TRUE(done);
  EXPECT_EQ(node->displayFrame(), "ProgressBarPrincess.png");
}

}  // namespace
