#include "games/puzzles/animal_shape_matching.h"

#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/nodes/clipping_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/exit_pop_up.h"
#include "furniture/hint.h"
#include "furniture/settings_panel.h"
#include "furniture/particle.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using scenetest::burstPoints;
using scenetest::named;
using vel::Vec2;
using Game = Lvl_AnimalShapeMatching;

// What the child sees: the four animals, the shelf by shape, a piece 20 above where it rests.
constexpr int kSlots = 4;
constexpr Vec2 kSlot[] = {{}, {215, 985}, {560, 985}, {215, 630}, {560, 630}};
constexpr Vec2 kShelf[] = {{}, {130, 240}, {300, 240}, {470, 240}, {640, 240}};
constexpr Vec2 kLift{0, 20};
constexpr Vec2 kMiddle{384, 683};
constexpr double kBurstAfter = 0.5;
constexpr const char* kSpoken = "Match Correct Shape with correct Animal";
constexpr const char* kPick = "button_tap_1.mp3";
constexpr const char* kWrong = "SV_WrongPin.mp3";

class AnimalShapeMatchingTest : public scenetest::SceneFixture {
 protected:
  void start() {
    director().runWithScene(Game::createScene());
    frames(1);
  }
  static Game* game() { return layer<Game>(); }
  // The running game for a test that needs it: none fails the test.
  static Game& playing() { return running<Game>(); }
  static vel::Sprite& piece(int k) { return named<vel::Sprite>(playing(), "piece" + std::to_string(k)); }
  static vel::Node& pieceAnimal(int k) { return named<vel::Node>(playing(), "pieceAnimal" + std::to_string(k)); }
  static vel::Sprite& outline(int k) { return named<vel::Sprite>(playing(), "outline" + std::to_string(k)); }
  static Vec2 hole(int slot) { return kSlot[slot] + kLift; }

  // Finger `id` takes piece k and lets go at `to`, moving in a few frames.
  void drag(int k, Vec2 to, int id = 0) {
    const Vec2 from = piece(k).position() + Vec2{5, -5};
    const vel::TouchPoint down{id, from};
    director().touchesBegan({&down, 1});
    frames(1);
    for (int i = 1; i <= 5; ++i) {
      const vel::TouchPoint p{id, from + (to - from) * (static_cast<float>(i) / 5)};
      director().touchesMoved({&p, 1});
      frames(1);
    }
    const vel::TouchPoint up{id, to};
    director().touchesEnded({&up, 1});
    frames(1);
  }
  size_t centreBursts() const {
    size_t n = 0;
    for (Vec2 p : burstPoints(playing().particles())) n += p == kMiddle ? 1 : 0;
    return n;
  }
};

TEST_F(AnimalShapeMatchingTest, FourPiecesInPlaceCelebrateOnceAndNewAnimalsFollow) {
  isShapeMatchingFirsttime = true;
  start();
  wait(1.2);
  const auto speech = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(speech.size(), 1u);
  EXPECT_EQ(speech[0].args.front(), kSpoken);
  EXPECT_NE(playing().hints().hand().position(), Hint::kParkedAt);

  for (int k = 1; k <= kSlots; ++k) {
    drag(k, hole(k));
    wait(0.6);
    EXPECT_EQ(piece(k).position(), hole(k)) << k;
    EXPECT_EQ(pieceAnimal(k).position(), hole(k)) << k;
    EXPECT_EQ(piece(k).opacity(), 254) << k;
    EXPECT_EQ(outline(k).opacity(), 0) << k;
  }
  EXPECT_EQ(count(kPick), 4u);
  EXPECT_EQ(count(kWrong), 0u);
  EXPECT_FALSE(isShapeMatchingFirsttime);

  // The level's burst once, however many frames pass before the restart.
  Game* solved = game();
  wait(1.5);
  EXPECT_EQ(centreBursts(), 1u);
  EXPECT_EQ(game(), solved);
  wait(2.0);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), solved);
  wait(1.5);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);  // not again until chosen anew
  EXPECT_EQ(playing().hints().hand().position(), Hint::kParkedAt);
}

TEST_F(AnimalShapeMatchingTest, APieceOnAnotherAnimalFliesBackWithTheWrongSound) {
  isShapeMatchingFirsttime = false;
  start();
  const Vec2 shelf = piece(1).position();
  drag(1, hole(2));
  EXPECT_EQ(count(kWrong), 1u);
  // Still flying back: no new drag starts, with this piece or another.
  drag(2, hole(2));
  EXPECT_EQ(count(kPick), 1u);
  wait(0.6);
  EXPECT_EQ(piece(1).position(), shelf);
  EXPECT_EQ(pieceAnimal(1).position(), shelf);
  EXPECT_EQ(piece(1).opacity(), 255);
  drag(1, {384, 800});  // nowhere near a slot
  EXPECT_EQ(count(kWrong), 2u);
}

TEST_F(AnimalShapeMatchingTest, APlacedPieceCannotBeTakenAgain) {
  start();
  drag(3, hole(3));
  wait(0.6);
  drag(3, {384, 400});
  // The count stays at the one pick from the first drag, so the second touch never started a drag.
  EXPECT_EQ(count(kPick), 1u);
  EXPECT_EQ(piece(3).position(), hole(3));
}

TEST_F(AnimalShapeMatchingTest, TapsWithoutAMoveLeaveThePieceAtItsRestingDepth) {
  start();
  const int resting[] = {piece(4).localZOrder(), pieceAnimal(4).localZOrder(), outline(4).localZOrder()};
  for (int i = 0; i < 6; ++i) {
    tap(piece(4).position());
    wait(0.6);
  }
  EXPECT_EQ(count(kWrong), 6u);
  EXPECT_EQ(piece(4).localZOrder(), resting[0]);
  EXPECT_EQ(pieceAnimal(4).localZOrder(), resting[1]);
  EXPECT_EQ(outline(4).localZOrder(), resting[2]);
  // And a real drag still works afterwards.
  drag(4, hole(4));
  wait(0.6);
  EXPECT_EQ(piece(4).opacity(), 254);
}

TEST_F(AnimalShapeMatchingTest, ASecondFingerCannotTakeAPieceFromTheFirst) {
  start();
  const vel::TouchPoint first{0, piece(1).position()};
  director().touchesBegan({&first, 1});
  frames(1);
  const vel::TouchPoint second{1, piece(2).position()};
  director().touchesBegan({&second, 1});
  frames(1);
  const vel::TouchPoint moved{1, {384, 700}};
  director().touchesMoved({&moved, 1});
  frames(1);
  // One pick sound after two touches means the second finger was refused at touch down, and its
  // move must not carry piece 2 along either.
  EXPECT_EQ(count(kPick), 1u);
  EXPECT_NE(piece(2).position(), moved.location);
  // The first finger still owns its drag after the interference and can finish it in a single jump
  // to the hole.
  const vel::TouchPoint dragged{0, hole(1)};
  director().touchesMoved({&dragged, 1});
  frames(1);
  director().touchesEnded({&dragged, 1});
  frames(1);
  wait(0.6);
  EXPECT_EQ(piece(1).opacity(), 254);
}

TEST_F(AnimalShapeMatchingTest, TheExitPopUpMidDragDropsThePieceHomeAndPlayGoesOn) {
  whichVelmiraLevelSelected = 19;  // in a game the back key asks first
  start();
  const Vec2 shelf = piece(2).position();
  down(shelf);
  frames(1);
  move({384, 800});
  frames(1);
  director().keyPressed(vel::KeyCode::Back);
  director().keyReleased(vel::KeyCode::Back);
  frames(2);
  ASSERT_TRUE(isExitShow);
  EXPECT_EQ(count(kWrong), 1u) << "the pop-up ended the finger: a drop away from its hole";
  up({384, 800});  // unseen by the scene
  wait(1.5);
  EXPECT_EQ(piece(2).position(), shelf);
  EXPECT_EQ(count(kWrong), 1u);
  ExitPopUp* popUp = playing().panel().exitPopUp();
  ASSERT_NE(popUp, nullptr);
  tap(popUp->noButton().position());
  wait(1.0);
  ASSERT_FALSE(isExitShow);
  drag(2, hole(2));
  wait(0.6);
  EXPECT_EQ(piece(2).opacity(), 254);
}

// Each placed piece sparkles over its own animal half a second after the drop; only the fourth
// brings the level's burst.
TEST_F(AnimalShapeMatchingTest, NoLevelCelebrationBeforeTheFourthPiece) {
  start();
  for (int k = 1; k <= kSlots; ++k) {
    const size_t before = burstPoints(playing().particles()).size();
    drag(k, hole(k));
    wait(kBurstAfter - 0.1);
    EXPECT_EQ(burstPoints(playing().particles()).size(), before) << "piece " << k << " sparkled early";
    wait(0.15);
    const auto bursts = burstPoints(playing().particles());
    ASSERT_EQ(bursts.size(), before + 1) << k;
    EXPECT_EQ(bursts.back(), kSlot[k]) << k;
    if (k < kSlots) {
      wait(2.0);
      EXPECT_EQ(centreBursts(), 0u) << "after piece " << k;
      EXPECT_EQ(burstPoints(playing().particles()).size(), before + 1) << k;
    }
  }
  // The fourth piece lands 0.5 s after its drop; the level's burst follows 0.5 s after that.
  wait(kBurstAfter - 0.2);
  EXPECT_EQ(centreBursts(), 0u);
  wait(0.3);
  EXPECT_EQ(centreBursts(), 1u);
  const auto big = burstsOf("LevelCompleteParticle.plist");
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(big[0].at, kMiddle);
  EXPECT_EQ(burstsOf("EventCompleteParticle.plist").size(), 4u);
}

// Wherever the draw puts the shapes, each piece rests above its own shape's place on the shelf,
// and the four pieces take the four places.
TEST_F(AnimalShapeMatchingTest, EveryDrawFillsTheShelfOnePiecePerPlace) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    vel::Random::seed(seed);
    const auto scene = Game::createScene();  // built, never drawn: the draw is all that counts
    bool taken[kSlots + 1] = {};
    for (int k = 1; k <= kSlots; ++k) {
      const Vec2 at = named<vel::Sprite>(*scene, "piece" + std::to_string(k)).position();
      int place = 0;
      for (int p = 1; p <= kSlots; ++p) place = at == kShelf[p] + kLift ? p : place;
      ASSERT_NE(place, 0) << "seed " << seed << " piece " << k << " at " << at.x << "," << at.y;
      EXPECT_FALSE(taken[place]) << "seed " << seed;
      taken[place] = true;
      EXPECT_EQ(named<vel::Sprite>(*scene, "outline" + std::to_string(k)).position(), at) << seed;
    }
  }
}

// The hand shows the way from piece 2 to its animal one second in; the voice comes at 0.5 s.
TEST_F(AnimalShapeMatchingTest, TheFirstVisitHintRunsFromPieceTwoToItsAnimal) {
  isShapeMatchingFirsttime = true;
  start();
  const Vec2 from = piece(2).position();
  wait(0.4);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 0u);
  wait(0.2);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);
  EXPECT_GT(playing().hints().hand().position().distance(from), 100000.f) << "the hand waits 1 s";
  wait(0.45);
  EXPECT_EQ(playing().hints().hand().position(), from);
  wait(2.6);  // pressed, moved for 2 s
  EXPECT_EQ(playing().hints().hand().position(), kSlot[2]);
}

}  // namespace
