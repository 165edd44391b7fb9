#include "games/puzzles/candy_in_correct_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/nodes/sprite.h"
#include "furniture/exit_pop_up.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using scenetest::burstPoints;
using scenetest::named;
using vel::Vec2;
using Game = CandyInCorrectBox;

// What the child sees: the boxes in ring order, the queue from the bottom up, the middle.
constexpr int kBoxes = 6;
constexpr Vec2 kBox[kBoxes] = {{124, 955}, {124, 620}, {124, 287}, {644, 287}, {644, 620}, {644, 955}};
constexpr Vec2 kSlot[6] = {{385, 286}, {385, 500}, {385, 710}, {385, 920}, {385, 1130}, {385, 1340}};
constexpr Vec2 kMiddle{384, 683};
constexpr uint8_t kEmpty = 100;
constexpr uint8_t kFilled = 255;
constexpr double kLightsAfter = 0.5;
constexpr double kSparkleAfter = 0.25;
constexpr const char* kPick = "toolPickUp.mp3";
constexpr const char* kBack = "fallingTools.mp3";

class CandyInCorrectBoxTest : public scenetest::SceneFixture {
 protected:
  void start() {
    director().runWithScene(Game::createScene());
    frames(1);
    wait(1.4);  // the queue has fallen in
  }
  static Game* game() { return layer<Game>(); }
  // The running game for a test that needs it: none fails the test.
  static Game& playing() { return running<Game>(); }
  static vel::Sprite& box(int i) { return named<vel::Sprite>(playing(), "box" + std::to_string(i)); }
  static vel::Sprite& boxCandy(int i) { return named<vel::Sprite>(playing(), "boxCandy" + std::to_string(i)); }
  static vel::Sprite& queue(int k) { return named<vel::Sprite>(playing(), "queue" + std::to_string(k)); }
  static int boxOf(int kind) {
    for (int i = 0; i < kBoxes; ++i)
      if (box(i).tag() == kind) return i;
    return -1;
  }
  static int wrongBoxFor(int kind) { return box(0).tag() == kind ? 1 : 0; }
  // Finger 0 down on the bottom candy, moved in steps to `to`, up there.
  void dragBottom(Vec2 to) {
    const Vec2 from = queue(0).position();
    down(from);
    frames(1);
    for (int i = 1; i <= 8; ++i) {
      move(from + (to - from) * (static_cast<float>(i) / 8));
      frames(1);
    }
    up(to);
    frames(1);
  }
  // The bottom candy into its own box, and the queue and boxes moving on.
  void dropOne() {
    dragBottom(kBox[boxOf(queue(0).tag())]);
    wait(1.9);
  }
  static float progress() { return playing().panel().getProgressValue(); }
};

TEST_F(CandyInCorrectBoxTest, TwentyDropsFillTheBarExactlyAndTheLevelStartsAgain) {
  start();
  // The first six candies are the six boxes' kinds, each once.
  std::array<bool, 6> seen{};
  for (int k = 0; k < 6; ++k) {
    const int b = boxOf(queue(k).tag());
    ASSERT_GE(b, 0) << k;
    EXPECT_FALSE(seen[static_cast<size_t>(b)]) << k;
    seen[static_cast<size_t>(b)] = true;
    EXPECT_EQ(queue(k).position(), kSlot[k]);
  }
  EXPECT_FALSE(queue(5).isVisible());

  Game* first = game();
  for (int n = 1; n <= 19; ++n) {
    dropOne();
    ASSERT_EQ(game(), first) << n;
    EXPECT_FLOAT_EQ(progress(), 5.f * static_cast<float>(n)) << n;
    ASSERT_GE(boxOf(queue(0).tag()), 0) << "every new candy belongs in a box";
  }
  dragBottom(kBox[boxOf(queue(0).tag())]);
  EXPECT_EQ(progress(), 100.f);
  EXPECT_EQ(count(kPick), 20u);
  wait(0.9);
  for (Vec2 p : burstPoints(playing().particles())) EXPECT_NE(p, kMiddle) << "the level's burst waits 1 s";
  wait(0.2);
  EXPECT_EQ(burstPoints(playing().particles()).back(), kMiddle);
  ASSERT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 1u);
  EXPECT_EQ(burstsOf("LevelCompleteParticle.plist")[0].at, kMiddle);
  EXPECT_EQ(burstsOf("EventCompleteParticle.plist").size(), 20u);
  // Over: the next candy cannot be taken.
  wait(0.8);
  dragBottom({384, 900});
  EXPECT_EQ(count(kPick), 20u);
  wait(0.7);
  EXPECT_EQ(game(), first) << "the new level waits 3 s";
  wait(0.5);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
}

TEST_F(CandyInCorrectBoxTest, ACandyLetGoOverAWrongBoxOrNowhereFliesBack) {
  start();
  const int kind = queue(0).tag();
  dragBottom(kBox[wrongBoxFor(kind)]);
  EXPECT_EQ(count(kBack), 1u);
  EXPECT_EQ(progress(), 0);
  // Still flying: it cannot be taken.
  down(queue(0).position());
  frames(1);
  up(queue(0).position());
  frames(1);
  EXPECT_EQ(count(kPick), 1u);
  wait(0.6);
  EXPECT_EQ(queue(0).position(), kSlot[0]);
  EXPECT_EQ(queue(0).tag(), kind);
  dragBottom({384, 900});
  EXPECT_EQ(count(kBack), 2u);
  EXPECT_EQ(count(kPick), 2u);
}

TEST_F(CandyInCorrectBoxTest, BoxesTurnTogetherWithTheirFilledStateAndTheQueueMovesDown) {
  start();
  for (int round = 0; round < 3; ++round) {
    std::array<int, 6> before{}, above{};
    for (int i = 0; i < 6; ++i) before[static_cast<size_t>(i)] = box(i).tag();
    for (int k = 0; k < 5; ++k) above[static_cast<size_t>(k)] = queue(k + 1).tag();
    const int kind = queue(0).tag();
    dropOne();

    const int shift = box(1).tag() == before[0] ? 1 : 5;  // one place on, or one place back
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(box((i + shift) % 6).tag(), before[static_cast<size_t>(i)]) << round;
      EXPECT_EQ(boxCandy(i).tag(), box(i).tag());
    }
    // The box holding the kind just dropped is full; so it stays as it turns.
    EXPECT_EQ(boxCandy(boxOf(kind)).opacity(), 255) << round;
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(queue(k).tag(), above[static_cast<size_t>(k)]) << round;
      EXPECT_EQ(queue(k).position(), kSlot[k]);
    }
  }
  // The first three candies are three different kinds: three boxes full, the rest empty.
  int full = 0;
  for (int i = 0; i < 6; ++i) {
    full += boxCandy(i).opacity() == kFilled ? 1 : 0;
    EXPECT_TRUE(boxCandy(i).opacity() == kFilled || boxCandy(i).opacity() == kEmpty) << i;
  }
  EXPECT_EQ(full, 3);
}

TEST_F(CandyInCorrectBoxTest, ACandyInItsBoxCannotBeTakenOutAgain) {
  start();
  const int b = boxOf(queue(0).tag());
  dragBottom(kBox[b]);
  wait(0.55);  // resting in the box, before the queue moves on
  const Vec2 inBox = queue(0).position();
  EXPECT_EQ(inBox, (kBox[b] + Vec2{0, -10}));
  down(inBox);
  frames(1);
  move({384, 700});
  frames(1);
  up({384, 700});
  frames(1);
  EXPECT_EQ(count(kPick), 1u);
  EXPECT_EQ(queue(0).position(), inBox);
}

TEST_F(CandyInCorrectBoxTest, TheInstructionIsSpokenOnlyOnTheFirstVisit) {
  isCandyBoxFirstTime = true;
  start();
  ASSERT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);
  EXPECT_EQ(hostCalls("PlayTextToSpeech")[0].args.front(), "Put candy in the correct box");
  EXPECT_FALSE(isCandyBoxFirstTime);
  const Vec2 target = kBox[boxOf(queue(0).tag())];
  wait(0.2);  // the hand starts at 1.5 s
  EXPECT_EQ(playing().hints().hand().position(), kSlot[0]);
  wait(2.55);  // pressed, then 2 s on the way
  EXPECT_EQ(playing().hints().hand().position(), target);
  director().replaceScene(Game::createScene());
  wait(1.0);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);
}

TEST_F(CandyInCorrectBoxTest, TheExitPopUpMidDragSendsTheCandyBackAndPlayGoesOn) {
  whichVelmiraLevelSelected = 24;  // in a game the back key asks first
  start();
  down(queue(0).position());
  frames(1);
  move({384, 800});
  frames(1);
  director().keyPressed(vel::KeyCode::Back);
  director().keyReleased(vel::KeyCode::Back);
  frames(2);
  ASSERT_TRUE(isExitShow);
  up({384, 800});  // unseen by the scene
  wait(1.5);
  EXPECT_EQ(queue(0).position(), kSlot[0]);
  ExitPopUp* popUp = playing().panel().exitPopUp();
  ASSERT_NE(popUp, nullptr);
  tap(popUp->noButton().position());
  wait(1.0);
  ASSERT_FALSE(isExitShow);
  dropOne();
  EXPECT_FLOAT_EQ(progress(), 5);
}

// Six boxes where the child sees them, each showing its own kind dimmed; a candy that lands in
// its box lights that box's candy half a second later and sparkles over the box, and no other.
TEST_F(CandyInCorrectBoxTest, TheBoxCandyLightsWhenItsCandyLands) {
  start();
  for (int i = 0; i < kBoxes; ++i) {
    EXPECT_EQ(box(i).position(), kBox[i]) << i;
    EXPECT_EQ(box(i).fileName(), "CICB_side-boxes.png");
    EXPECT_EQ(boxCandy(i).fileName(), "CICB_candy" + std::to_string(box(i).tag() + 1) + ".png") << i;
    EXPECT_EQ(boxCandy(i).opacity(), kEmpty) << i;
  }
  EXPECT_EQ(queue(0).fileName(), "CICB_candy" + std::to_string(queue(0).tag() + 1) + ".png");
  const int b = boxOf(queue(0).tag());
  ASSERT_GE(b, 0);
  const size_t bursts = burstPoints(playing().particles()).size();
  // Drops happen while the finger moves, as soon as the candy touches its box: time from there.
  const Vec2 from = queue(0).position();
  down(from);
  frames(1);
  for (int i = 1; i <= 30 && queue(0).tag() != -1; ++i) {
    move(from + (kBox[b] - from) * (static_cast<float>(i) / 30));
    frames(1);
  }
  ASSERT_EQ(queue(0).tag(), -1) << "never dropped";
  up(kBox[b]);
  wait(kSparkleAfter - 0.1);
  EXPECT_EQ(burstPoints(playing().particles()).size(), bursts);
  wait(0.15);
  ASSERT_EQ(burstPoints(playing().particles()).size(), bursts + 1);
  EXPECT_EQ(burstPoints(playing().particles()).back(), kBox[b]);
  wait(kLightsAfter - kSparkleAfter - 0.1);
  EXPECT_EQ(boxCandy(b).opacity(), kEmpty) << "lit before the candy landed";
  wait(0.1);
  EXPECT_EQ(boxCandy(b).opacity(), kFilled);
  for (int i = 0; i < kBoxes; ++i) {
    if (i != b) {
      EXPECT_EQ(boxCandy(i).opacity(), kEmpty) << i;
    }
  }
}

// Over many draws: six different kinds in the boxes, and the first six candies are those six.
TEST_F(CandyInCorrectBoxTest, EveryDrawQueuesEachBoxKindOnce) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    vel::Random::seed(seed);
    const auto scene = Game::createScene();
    std::array<int, kBoxes> kinds{};
    for (int i = 0; i < kBoxes; ++i) {
      kinds[static_cast<size_t>(i)] = named<vel::Sprite>(*scene, "box" + std::to_string(i)).tag();
      EXPECT_TRUE(kinds[static_cast<size_t>(i)] >= 0 && kinds[static_cast<size_t>(i)] <= 12) << seed;
    }
    std::array<int, kBoxes> queued{};
    for (int k = 0; k < 6; ++k) queued[static_cast<size_t>(k)] = named<vel::Sprite>(*scene, "queue" + std::to_string(k)).tag();
    std::sort(kinds.begin(), kinds.end());
    std::sort(queued.begin(), queued.end());
    EXPECT_EQ(std::adjacent_find(kinds.begin(), kinds.end()), kinds.end()) << "seed " << seed;
    EXPECT_EQ(queued, kinds) << "seed " << seed;
  }
}

}  // namespace
