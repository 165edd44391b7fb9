#include "games/arcade/skating_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/node.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/menu_scenes.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "furniture/hint.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using vel::Vec2;
constexpr Vec2 kUp{683, 193};
constexpr Vec2 kDown{88, 193};
// What the child sees: the three lanes, where obstacles enter, how far a fall slides her back.
constexpr float kLane[] = {0, 400, 600, 750};
constexpr float kObstacleEntry = 1000;
constexpr float kSlideBack = 512;
constexpr int kStoneTag = 2;
constexpr Vec2 kMiddle{384, 683};
const std::string kTap = "button_tap_5.mp3";
const std::string kFallSound = "fall_into_snow.mp3";

class SkatingGameTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 27;
    director().runWithScene(SkatingGame::createScene());
    frames(1);
  }
  static SkatingGame* game() { return layer<SkatingGame>(); }
  // The running game for a test that needs it: none fails the test.
  static SkatingGame& playing() { return running<SkatingGame>(); }
  static vel::Node& node(const std::string& name) { return scenetest::named<vel::Node>(game(), name); }
  static vel::Node& obstacle() { return node("obstacle"); }
  static vel::Node& hitBox() { return node("hitBox"); }
  static vel::SkeletonNode& girl() { return dynamic_cast<vel::SkeletonNode&>(node("girl")); }
  static float progress() { return playing().panel().getProgressValue(); }
  static int laneAt(float y) {
    for (int lane = 1; lane <= 3; ++lane)
      if (std::abs(y - kLane[lane]) < 0.5f) return lane;
    return 0;
  }
  static int girlLane() { return laneAt(girl().position().y); }
  static int obstacleLane() { return laneAt(obstacle().position().y); }
  static bool isStone() { return obstacle().tag() == kStoneTag; }
  static bool inputOn() { return director().isInputEnabled(); }

  // One press of a lane button and the 0.3 s its bounce lasts.
  void press(Vec2 button) {
    tap(button);
    wait(0.35);
  }
  void goToLane(int lane) {
    while (girlLane() < lane) press(kUp);
    while (girlLane() > lane) press(kDown);
  }
  // Steps until a new obstacle of the wanted kind has entered.
  void waitForObstacle(bool stone) {
    for (int f = 0; f < 120 * 60; ++f) {
      if (isStone() == stone && obstacle().position().x > 900 && obstacle().scale() == 1) return;
      frames(1);
    }
    FAIL() << "no " << (stone ? "stone" : "star") << " came";
  }
};

TEST_F(SkatingGameTest, LaneButtonsMoveOneLaneAndStopAtTheEdges) {
  start();
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"SkatingGame"});
  EXPECT_EQ(girl().position(), Vec2(200, 600));
  EXPECT_EQ(hitBox().position(), Vec2(250, 600));
  EXPECT_EQ(girl().currentAnimationName(), "1_Ideal");
  EXPECT_EQ(playing().hints().hand().position(), kDown) << "the hand presses the down button from the start";
  EXPECT_NEAR(obstacle().position().x, kObstacleEntry, 32.f / 6) << "a frame of scrolling in";
  EXPECT_NE(obstacleLane(), 0) << "the obstacle enters on a lane";

  struct Case {
    Vec2 button;
    int lane;
  };
  const Case presses[] = {{kUp, 3}, {kUp, 3}, {kDown, 2}, {kDown, 1}, {kDown, 1}, {kUp, 2}};
  size_t taps = 0;
  for (const Case& c : presses) {
    press(c.button);
    EXPECT_EQ(count(kTap), ++taps) << "every press gives its feedback";
    EXPECT_EQ(girlLane(), c.lane);
    EXPECT_EQ(hitBox().position(), Vec2(250, kLane[c.lane]));
    EXPECT_FLOAT_EQ(girl().position().x, 200);
  }
}

TEST_F(SkatingGameTest, APressDuringTheBounceIsIgnored) {
  start();
  tap(kUp);
  wait(0.1);
  tap(kDown);
  wait(0.05);
  tap(kUp);
  EXPECT_EQ(count(kTap), 1u);
  wait(0.3);
  EXPECT_EQ(girlLane(), 3);
  tap(kDown);
  wait(0.3);
  EXPECT_EQ(count(kTap), 2u) << "free again once the bounce is over";
  EXPECT_EQ(girlLane(), 2);
}

TEST_F(SkatingGameTest, AStoneInHerLaneMakesHerFallAndSlideBack) {
  start();
  waitForObstacle(true);
  goToLane(obstacleLane());
  float stoneX = 0, backgroundX = 0;
  for (int f = 0; f < 10 * 60 && count(kFallSound) == 0; ++f) {
    stoneX = obstacle().position().x;
    backgroundX = node("background1").position().x;
    frames(1);
  }
  ASSERT_EQ(count(kFallSound), 1u);
  EXPECT_EQ(girl().currentAnimationName(), "2_Fall Down");
  EXPECT_FALSE(inputOn());
  // The last frame before the fall, give or take one scrolling step.
  wait(0.6);
  EXPECT_NEAR(obstacle().position().x, stoneX + kSlideBack, 32) << "the stone is 512 ahead again";
  EXPECT_NEAR(node("background1").position().x, backgroundX + kSlideBack, 32);
  const float fellAt = obstacle().position().x - kSlideBack;
  wait(0.5);
  EXPECT_EQ(girl().currentAnimationName(), "4_Get up");
  EXPECT_FALSE(inputOn());
  wait(1);
  EXPECT_EQ(girl().currentAnimationName(), "1_Ideal");
  EXPECT_TRUE(inputOn());
  EXPECT_LT(obstacle().position().x, fellAt + kSlideBack) << "skating on";

  // Staying in its lane, she falls over it again.
  for (int f = 0; f < 5 * 60 && count(kFallSound) == 1; ++f) frames(1);
  EXPECT_EQ(count(kFallSound), 2u);
}

TEST_F(SkatingGameTest, AStarInHerLaneIsCollectedWithoutStopping) {
  start();
  waitForObstacle(false);
  EXPECT_EQ(scenetest::named<vel::Node>(node("obstacle"), "shadow").scale(), 0) << "no shadow under a star";
  EXPECT_NE(obstacle().rotation(), 0) << "the star spins";
  goToLane(obstacleLane());
  const size_t bursts = playing().particles().childCount();
  for (int f = 0; f < 10 * 60 && obstacle().scale() != 0; ++f) frames(1);
  ASSERT_FLOAT_EQ(obstacle().scale(), 0);
  EXPECT_LT(obstacle().position().x, 1) << "collected stars wait off to the left";
  const Vec2 collectedAt = obstacle().position();
  frames(2);
  EXPECT_EQ(playing().particles().childCount(), bursts + 1);
  ASSERT_EQ(scenetest::SceneFixture::bursts().size(), 1u);
  EXPECT_TRUE(scenetest::SceneFixture::bursts()[0].small());
  EXPECT_NEAR(scenetest::SceneFixture::bursts()[0].at.y, kLane[girlLane()], 0.5) << "over the star, in her lane";
  EXPECT_LT(scenetest::SceneFixture::bursts()[0].at.x, collectedAt.x + 400) << "where the star was";
  EXPECT_EQ(count(kFallSound), 0u);
  EXPECT_TRUE(inputOn());
  // It comes back as a new obstacle once it has scrolled off.
  for (int f = 0; f < 2 * 60 && obstacle().scale() == 0; ++f) frames(1);
  EXPECT_FLOAT_EQ(obstacle().scale(), 1);
  EXPECT_NEAR(obstacle().position().x, kObstacleEntry, 32);
  if (isStone()) {
    EXPECT_FLOAT_EQ(obstacle().rotation(), 0);
  }
  EXPECT_FLOAT_EQ(scenetest::named<vel::Node>(node("obstacle"), "shadow").scale(), isStone() ? 1 : 0);
}

// Each panel is drawn over the one before it, so its clouds and bushes must lie wholly inside
// it: a cloud on the seam would be cut off by the next panel.
TEST_F(SkatingGameTest, ThePanelsSitSideBySideAndHoldTheirCloudsAndBushesWhole) {
  start();
  vel::Node& first = node("background1");
  vel::Node& second = node("background2");
  const vel::Size size = first.contentSize();
  EXPECT_FLOAT_EQ(second.position().x, first.position().x + size.width);
  EXPECT_FLOAT_EQ(second.position().y, first.position().y);
  for (vel::Node* panel : {&first, &second}) {
    ASSERT_EQ(panel->childCount(), 5u);
    for (const auto& child : panel->children()) {
      const vel::Rect box = child->boundingBox();
      EXPECT_GE(box.minX(), 0) << panel->name();
      EXPECT_LE(box.maxX(), size.width) << panel->name();
      EXPECT_GE(box.minY(), 0) << panel->name();
      EXPECT_LE(box.maxY(), size.height) << panel->name();
    }
  }
}

// Dodging every stone, the run fills the bar 5 per background panel: twenty panels reach 100,
// the finish line passes and the level starts again through black.
TEST_F(SkatingGameTest, TwentyPanelsReachTheFinishAndTheLevelStartsAgain) {
  start();
  SkatingGame* first = game();
  float last = 0;
  int panels = 0;
  for (int f = 0; f < 200 * 60 && progress() < 100; ++f) {
    if (isStone() && obstacleLane() == girlLane() && obstacle().position().x > 450)
      press(girlLane() == 1 ? kUp : kDown);
    frames(1);
    if (progress() != last) {
      EXPECT_FLOAT_EQ(progress(), last + 5);
      last = progress();
      ++panels;
    }
  }
  ASSERT_FLOAT_EQ(progress(), 100);
  EXPECT_EQ(panels, 20);
  EXPECT_EQ(count(kFallSound), 0u);

  wait(0.2);
  EXPECT_FALSE(inputOn());
  EXPECT_FLOAT_EQ(obstacle().scale(), 0);
  EXPECT_GT(obstacle().position().x, 1e9f);
  vel::Node& line = node("finishLine");
  EXPECT_FLOAT_EQ(line.scale(), 1);
  const float lineX = line.position().x;
  const size_t bursts = first->particles().childCount();
  wait(3.1);
  EXPECT_TRUE(scenetest::SceneFixture::burstsOf("LevelCompleteParticle.plist").empty()) << "not before 3.5 s";
  wait(0.3);
  EXPECT_LT(line.position().x, lineX - 900) << "the finish line passes";
  EXPECT_EQ(first->particles().childCount(), bursts + 1) << "the level-complete burst at 3.5 s";
  ASSERT_EQ(scenetest::SceneFixture::burstsOf("LevelCompleteParticle.plist").size(), 1u);
  EXPECT_EQ(scenetest::SceneFixture::burstsOf("LevelCompleteParticle.plist")[0].at, kMiddle);
  wait(0.5);
  EXPECT_EQ(game(), nullptr) << "fading through black";
  wait(2.1);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  EXPECT_FLOAT_EQ(progress(), 0);
  EXPECT_FLOAT_EQ(node("finishLine").scale(), 0);
}

// The instruction is spoken half a second in, only while the hint flag is set, and clears it.
TEST_F(SkatingGameTest, TheInstructionIsSpokenOnlyWhenTheHintFlagIsSet) {
  for (int flag : {1, 0}) {
    SCOPED_TRACE(flag);
    host->clearCalls();
    isHintShow = flag;
    start();
    EXPECT_EQ(isHintShow, 0);
    wait(0.4);
    EXPECT_TRUE(hostCalls("PlayTextToSpeech").empty());
    wait(0.2);
    const auto speech = hostCalls("PlayTextToSpeech");
    ASSERT_EQ(speech.size(), flag ? 1u : 0u);
    if (flag) {
      EXPECT_EQ(speech[0].args.at(0), "Tap on Arrow Button to Move Girl");
    }
  }
}

// The child opens the exit pop-up just before the finish and the restart falls due behind it:
// the new level is not built (no screen report, "rectads" stays true) until No; Yes drops it.
TEST_F(SkatingGameTest, ARestartDueBehindTheExitPopUpWaitsForTheAnswer) {
  constexpr Vec2 kYes{247, 214};
  constexpr Vec2 kNo{518, 214};
  MenuScenes::setLevelScreenFactory([] {
    auto s = vel::Scene::create();
    s->setName("LevelScreen");
    return s;
  });
  for (bool answerNo : {true, false}) {
    SCOPED_TRACE(answerNo ? "No" : "Yes");
    start();
    SkatingGame* first = game();
    for (int f = 0; f < 200 * 60 && progress() < 95; ++f) {
      if (isStone() && obstacleLane() == girlLane() && obstacle().position().x > 450)
        press(girlLane() == 1 ? kUp : kDown);
      frames(1);
    }
    ASSERT_FLOAT_EQ(progress(), 95);
    director().keyPressed(vel::KeyCode::Back);
    director().keyReleased(vel::KeyCode::Back);
    frames(1);
    ASSERT_TRUE(isExitShow);
    host->clearCalls();
    for (int f = 0; f < 120 * 60 && progress() < 100; ++f) frames(1);
    ASSERT_FLOAT_EQ(progress(), 100) << "she skates on behind the pop-up";
    wait(8);  // the restart was due 6 s after the finish
    EXPECT_EQ(game(), first);
    EXPECT_TRUE(isExitShow);
    EXPECT_TRUE(vel::KeyValueStore(dir.file("store.json")).getBool("rectads", false));
    EXPECT_TRUE(hostCalls("storeScreenName").empty()) << "no scene the child cannot see is reported";

    tap(answerNo ? kNo : kYes);
    wait(3);
    if (answerNo) {
      ASSERT_NE(game(), nullptr);
      EXPECT_NE(game(), first);
      EXPECT_EQ(hostCalls("storeScreenName").size(), 1u);
      EXPECT_FALSE(vel::KeyValueStore(dir.file("store.json")).getBool("rectads", true));
    } else {
      EXPECT_EQ(director().runningScene()->name(), "LevelScreen");
      EXPECT_TRUE(hostCalls("storeScreenName").empty());
    }
  }
  MenuScenes::setLevelScreenFactory({});
}

}  // namespace
