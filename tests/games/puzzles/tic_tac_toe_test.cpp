#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/label.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "engine/render/renderer.h"
#include "engine/nodes/drawable_defaults.h"
#include "furniture/particle.h"
#include "games/puzzles/tic_tac_toe.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

// The game state the tree does not show.
struct TicTacToeProbe {
  static bool gameOver(const TicTacToe& g) { return g.gameOver_; }
  static int winner(const TicTacToe& g) { return g.winner_; }
  static bool crossToMove(const TicTacToe& g) { return g.crossToMove_; }
};

namespace {

using vel::Vec2;

// What the child sees: the nine cells row by row from the top left, the middle, the label's place.
constexpr Vec2 kCell[9] = {{118, 826}, {349, 824}, {618, 830}, {106, 581}, {359, 588},
                           {615, 590}, {123, 336}, {363, 338}, {627, 342}};
constexpr Vec2 kMiddle{384, 683};
constexpr float kLabelY = 80;
constexpr double kComputerAfter = 0.25;
constexpr double kBurstAfter = 0.5;
constexpr double kBlinkHalf = 0.5;

class TicTacToeTest : public scenetest::SceneFixture {
 protected:
  void start(bool twoPlayers) {
    is1v1 = twoPlayers;
    director().runWithScene(TicTacToe::createScene());
    frames(1);
  }
  static TicTacToe& game() { return running<TicTacToe>(); }
  static bool isGameOver() { return TicTacToeProbe::gameOver(game()); }
  // 0 none (tie), 1 cross, 2 circle.
  static int winner() { return TicTacToeProbe::winner(game()); }
  static bool isCrossToMove() { return TicTacToeProbe::crossToMove(game()); }
  static vel::Sprite& cellMark(int i) { return scenetest::named<vel::Sprite>(game(), "cell_" + std::to_string(i)); }
  // -1 - i empty, 1 cross, 2 circle.
  static int cellTag(int i) { return cellMark(i).tag(); }
  static vel::Sprite& crossShadow() { return scenetest::named<vel::Sprite>(game(), "cross_shadow"); }
  static vel::Sprite& circleShadow() { return scenetest::named<vel::Sprite>(game(), "circle_shadow"); }
  static vel::Sprite& singlePlayerButton(const TicTacToe& g = game()) {
    return scenetest::named<vel::Sprite>(g, "single_player");
  }
  static vel::Sprite& twoPlayerButton(const TicTacToe& g) { return scenetest::named<vel::Sprite>(g, "two_player"); }
  static vel::DrawNode& winLine() { return scenetest::named<vel::DrawNode>(game(), "win_line"); }
  static vel::Label& resultLabel() { return scenetest::named<vel::Label>(game(), "result"); }
  void play(int cell) { tap(kCell[cell]); }
  void playAll(const std::vector<int>& cells) {
    for (int c : cells) play(c);
  }
  static int marks(int tag) {
    int n = 0;
    for (int i = 0; i < 9; ++i) n += cellTag(i) == tag ? 1 : 0;
    return n;
  }
  // The level's burst, once, over the middle.
  ::testing::AssertionResult celebrated() const {
    const auto big = burstsOf("LevelCompleteParticle.plist");
    if (big.size() != 1 || !burstsOf("EventCompleteParticle.plist").empty())
      return ::testing::AssertionFailure() << big.size() << " level bursts, " << burstsOf("EventCompleteParticle.plist").size() << " small";
    if (big[0].at != kMiddle) return ::testing::AssertionFailure() << "at " << big[0].at.x << "," << big[0].at.y;
    return ::testing::AssertionSuccess();
  }
};

struct WinCase {
  const char* name;
  std::vector<int> moves;  // cross first, then turn about
  int winner;
  const char* log;
  const char* text;
};

class TicTacToeWinTest : public TicTacToeTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(TicTacToeWinTest, TwoPlayersWinOnTheLineAndAFreshBoardFollows) {
  const WinCase& c = GetParam();
  start(true);
  playAll(c.moves);
  frames(1);
  const double won = now() - 1.0 / 60;  // the line is seen in the frame after the last mark

  EXPECT_TRUE(isGameOver());
  EXPECT_EQ(winner(), c.winner);
  EXPECT_EQ(logCount(c.log), 1u);
  EXPECT_FALSE(winLine().empty());
  EXPECT_EQ(resultLabel().text(), c.text);
  EXPECT_TRUE(resultLabel().hasOutline());
  EXPECT_EQ(resultLabel().outlineColor(), vel::Color4B(255, 255, 255, 255));
  EXPECT_EQ(count("winningLevel.mp3"), 1u);
  EXPECT_EQ(count("fail.mp3"), 0u);

  // The board is closed: no more marks, no more sounds.
  for (int i = 0; i < 9; ++i) play(i);
  EXPECT_EQ(marks(1) + marks(2), static_cast<int>(c.moves.size()));
  EXPECT_EQ(countPrefix("button_tap"), c.moves.size());

  wait(1);
  EXPECT_TRUE(celebrated());
  EXPECT_EQ(countPrefix("particles_"), 1u);
  // The result show ends back where it started, at full size.
  wait(3.25 - 1 + 0.1);
  EXPECT_FLOAT_EQ(resultLabel().scale(), 1);
  EXPECT_FLOAT_EQ(resultLabel().position().y, kLabelY);

  TicTacToe* old = &game();
  const double end = director().totalTime();
  while (director().totalTime() < end + 2 && director().transition() == nullptr) frames(1);
  ASSERT_NE(director().transition(), nullptr);
  EXPECT_NEAR(now() - won, 4.0, 2.0 / 60) << "a fresh board 4 s after the end, not sooner";
  wait(0.6);
  ASSERT_NE(layer<TicTacToe>(), nullptr);
  EXPECT_NE(layer<TicTacToe>(), old);
  EXPECT_EQ(marks(1) + marks(2), 0);
  EXPECT_TRUE(isCrossToMove());
  EXPECT_FALSE(isGameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TicTacToeWinTest,
    ::testing::Values(WinCase{"TopRow", {0, 3, 1, 4, 2}, 1, "Win Horizontal", "Player 1 wins - cross"},
                      WinCase{"MiddleRowCircle", {0, 3, 1, 4, 8, 5}, 2, "Win Horizontal", "Player 2 wins - circle"},
                      WinCase{"MiddleColumn", {1, 0, 4, 2, 7}, 1, "Win vertical", "Player 1 wins - cross"},
                      WinCase{"Diagonal", {0, 1, 4, 2, 8}, 1, "Win slant", "Player 1 wins - cross"},
                      WinCase{"AntiDiagonalCircle", {0, 2, 1, 4, 5, 6}, 2, "Win slant2", "Player 2 wins - circle"}),
    [](const ::testing::TestParamInfo<WinCase>& param) { return std::string(param.param.name); });

// What the player sees of a win: the line itself drawn through the three cells (and nowhere
// else), the result label rising 500 above its place and coming back.
TEST_F(TicTacToeTest, TheWinningLineJoinsItsCellsAndTheResultRises) {
  struct Case {
    std::vector<int> moves;
    int a, c, off;  // the line's end cells and a cell it does not cross
  };
  for (const Case& k : {Case{{0, 3, 1, 4, 2}, 0, 2, 4}, Case{{1, 0, 4, 2, 7}, 1, 7, 3},
                        Case{{0, 1, 4, 2, 8}, 0, 8, 6}, Case{{0, 2, 1, 4, 5, 6}, 2, 6, 0}}) {
    SCOPED_TRACE(k.a * 10 + k.c);
    start(true);
    playAll(k.moves);
    frames(1);
    const double won = director().totalTime();
    ASSERT_TRUE(isGameOver());
    for (const auto& child : game().children()) child->setVisible(child.get() == &winLine());
    vel::Renderer& r = *scenetest::SceneGLEnvironment::renderer();
    vel::renderScene(r, *director().runningScene(), {1, 1, 1, 1});
    const vel::Image img = r.readFramebuffer();
    auto dark = [&](vel::Vec2 p) {
      const uint8_t* px = img.at(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
      return px[0] < 80 && px[1] < 80 && px[2] < 80;
    };
    const vel::Vec2 a = kCell[k.a], c = kCell[k.c];
    for (float t : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) EXPECT_TRUE(dark(a + (c - a) * t)) << t;
    EXPECT_FALSE(dark(kCell[k.off]));
    for (const auto& child : game().children()) child->setVisible(true);

    wait(0.75 - (director().totalTime() - won));
    EXPECT_NEAR(resultLabel().position().y, kLabelY + 500, 1);
  }
}

TEST_F(TicTacToeTest, TheOpponentAndTheModeUnderlineFollowTheMode) {
  for (bool twoPlayers : {true, false}) {
    SCOPED_TRACE(twoPlayers);
    start(twoPlayers);
    wait(0.6);
    std::vector<std::string> at1131;
    int underlinedX = 0, underlines = 0;
    for (const auto& child : game().children()) {
      auto* sprite = dynamic_cast<vel::Sprite*>(child.get());
      if (!sprite || !sprite->isVisible()) continue;
      if (sprite->position() == vel::Vec2(508, 1131)) at1131.push_back(sprite->fileName());
      if (sprite->fileName() == "TTC_dot-line.png") {
        ++underlines;
        underlinedX = static_cast<int>(sprite->position().x);
      }
    }
    EXPECT_EQ(at1131, std::vector<std::string>{twoPlayers ? "TTC_user2.png" : "TTC_monitor.png"});
    EXPECT_EQ(underlines, 1);
    EXPECT_EQ(underlinedX, twoPlayers ? 498 : 269) << "the underline marks the mode being played";
  }
}

TEST_F(TicTacToeTest, FullBoardWithoutALineIsATieAtTheNextCheck) {
  start(true);
  // X O X / X O O / O X X
  playAll({0, 1, 2, 4, 3, 5, 7, 6, 8});
  ASSERT_LT(director().totalTime(), 1.9);
  wait(1.9 - director().totalTime());
  EXPECT_FALSE(isGameOver()) << "the full-board check starts 2 s after the board";
  wait(0.2);
  EXPECT_TRUE(isGameOver());
  EXPECT_EQ(winner(), 0);
  EXPECT_EQ(resultLabel().text(), "MATCH TIE");
  EXPECT_EQ(count("fail.mp3"), 1u);
  EXPECT_EQ(count("winningLevel.mp3"), 0u);
  EXPECT_TRUE(winLine().empty());
  for (const char* line : {"Win Horizontal", "Win vertical", "Win slant", "Win slant2"}) EXPECT_EQ(logCount(line), 0u);
  wait(1);
  EXPECT_TRUE(celebrated());
}

TEST_F(TicTacToeTest, ALineOnTheLastMoveIsAWinNotATie) {
  start(true);
  wait(2.2);  // the full-board check is already running
  // X O X / X O O / X X O: the ninth mark fills the board and the left column.
  playAll({0, 1, 2, 4, 3, 5, 7, 8, 6});
  wait(1);
  EXPECT_EQ(winner(), 1);
  EXPECT_EQ(resultLabel().text(), "Player 1 wins - cross");
  EXPECT_EQ(logCount("Win vertical"), 1u);
  EXPECT_EQ(count("fail.mp3"), 0u);
  EXPECT_EQ(count("winningLevel.mp3"), 1u);
}

TEST_F(TicTacToeTest, TwoPlayersTouchingATakenCellChangesNothing) {
  start(true);
  play(4);
  ASSERT_EQ(cellTag(4), 1);
  const size_t taps = count("button_tap (3).mp3");
  play(4);  // the circle's turn, on the cross
  EXPECT_EQ(cellTag(4), 1);
  EXPECT_EQ(marks(2), 0);
  EXPECT_EQ(count("button_tap (3).mp3"), taps) << "no sound either";
  EXPECT_FALSE(isCrossToMove()) << "still the circle's turn";
}

TEST_F(TicTacToeTest, SinglePlayerIgnoresTouchesWhileTheComputerThinks) {
  start(false);
  play(0);
  EXPECT_EQ(cellTag(0), 1);
  EXPECT_FALSE(isCrossToMove());
  EXPECT_TRUE(circleShadow().isVisible()) << "the circle's shadow blinks on";
  EXPECT_FALSE(crossShadow().isVisible());

  // Within the computer's 0.25 s: a free cell and the taken one.
  play(8);
  play(0);
  EXPECT_EQ(marks(1), 1);
  EXPECT_EQ(marks(2), 0);
  EXPECT_EQ(count("button_tap (3).mp3"), 1u);

  wait(0.25);
  EXPECT_EQ(marks(1), 1);
  EXPECT_EQ(marks(2), 1);
  EXPECT_TRUE(isCrossToMove());
  EXPECT_FALSE(circleShadow().isVisible());
}

TEST_F(TicTacToeTest, SinglePlayerGameRunsToItsEnd) {
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    vel::Random::seed(seed);
    start(false);
    for (int guard = 0; guard < 200 && !isGameOver(); ++guard) {
      if (isCrossToMove()) {
        for (int i = 0; i < 9; ++i)
          if (cellTag(i) < 0) {
            play(i);
            break;
          }
      }
      frames(30);
    }
    ASSERT_TRUE(isGameOver());
    const int crosses = marks(1), circles = marks(2);
    // A cross that completes a line ends the game before the computer answers.
    if (winner() == 1) {
      EXPECT_EQ(circles, crosses - 1);
    }
    if (winner() == 2) {
      EXPECT_EQ(circles, crosses);
      EXPECT_EQ(resultLabel().text(), "Computer wins - circle");
    }
    if (winner() == 0) {
      EXPECT_EQ(crosses + circles, 9);
    }
    wait(5);
    ASSERT_NE(layer<TicTacToe>(), nullptr);
    EXPECT_EQ(marks(1) + marks(2), 0);
  }
}

TEST_F(TicTacToeTest, ModeButtonsRebuildTheBoardAtOnce) {
  start(false);
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"TicTacToy"});
  play(4);
  TicTacToe* old = &game();
  tap(singlePlayerButton(*old).position());  // already single-player
  EXPECT_EQ(layer<TicTacToe>(), old);
  EXPECT_EQ(count("button_tap_new (22).mp3"), 0u);

  tap(twoPlayerButton(*old).position());
  ASSERT_NE(layer<TicTacToe>(), nullptr);
  EXPECT_NE(layer<TicTacToe>(), old);
  EXPECT_EQ(director().transition(), nullptr);
  EXPECT_TRUE(is1v1);
  EXPECT_EQ(count("button_tap_new (22).mp3"), 1u);
  EXPECT_EQ(marks(1) + marks(2), 0);

  // Two players: the circle is placed by touch, not by the computer.
  play(4);
  wait(0.5);
  EXPECT_EQ(marks(2), 0);
  play(0);
  EXPECT_EQ(cellTag(0), 2);

  tap(singlePlayerButton().position());
  EXPECT_FALSE(is1v1);
  EXPECT_EQ(marks(1) + marks(2), 0);
}

TEST_F(TicTacToeTest, CellTouchAreasDoNotOverlap) {
  start(true);
  for (int a = 0; a < 9; ++a)
    for (int b = a + 1; b < 9; ++b)
      EXPECT_FALSE(cellMark(a).boundingBox().intersectsRect(cellMark(b).boundingBox())) << a << " " << b;
}

// The mark shows where it was tapped, in its own picture and colour, with its stroke; then the
// other side's shadow blinks half a second on, half a second off, and the mover's is gone.
TEST_F(TicTacToeTest, EachMarkShowsOnItsCellAndTheOtherShadowBlinks) {
  start(true);
  EXPECT_TRUE(crossShadow().isVisible());
  EXPECT_FALSE(circleShadow().isVisible());
  struct Mark {
    int cell;
    const char* picture;
    const char* stroke;
    vel::Color3B tint;
  };
  for (const Mark& m : {Mark{4, "TTC_white-cross.png", "TTC_cross_stroke.png", {157, 242, 127}},
                        Mark{0, "TTC_white-circle.png", "TTC_circle_stroke.png", {255, 218, 55}}}) {
    SCOPED_TRACE(m.picture);
    play(m.cell);
    const vel::Sprite& mark = cellMark(m.cell);
    EXPECT_EQ(mark.position(), kCell[m.cell]);
    EXPECT_EQ(mark.fileName(), m.picture);
    EXPECT_EQ(mark.color(), m.tint);
    EXPECT_EQ(mark.opacity(), 255);
    EXPECT_FLOAT_EQ(mark.scale(), 1);
    const auto strokes = scenetest::spritesShowing(game(), m.stroke);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0]->position(), kCell[m.cell]);
    EXPECT_EQ(strokes[0]->opacity(), 255);
    const bool cross = m.cell == 4;
    vel::Sprite& waiting = cross ? circleShadow() : crossShadow();
    vel::Sprite& moved = cross ? crossShadow() : circleShadow();
    for (int half = 0; half < 4; ++half) {
      EXPECT_EQ(waiting.isVisible(), half % 2 == 0) << "half second " << half;
      EXPECT_FALSE(moved.isVisible());
      wait(kBlinkHalf);
    }
  }
}

// The computer plays no strategy: over many seeds its answer to the middle lands on each of the
// other eight cells, never on a taken one, a quarter of a second after the cross.
TEST_F(TicTacToeTest, TheComputerAnswersOnAnyFreeCellAfterAQuarterSecond) {
  int landed[9] = {};
  for (unsigned seed = 1; seed <= 80; ++seed) {
    vel::Random::seed(seed);
    start(false);
    play(4);
    wait(kComputerAfter - 3.0 / 60);  // the cross went in a frame before the lift; a frame's leeway
    ASSERT_EQ(marks(2), 0) << "seed " << seed << ": the computer answered early";
    wait(3.0 / 60);
    ASSERT_EQ(marks(2), 1) << "seed " << seed;
    EXPECT_EQ(cellTag(4), 1);
    for (int i = 0; i < 9; ++i) landed[i] += cellTag(i) == 2 ? 1 : 0;
  }
  EXPECT_EQ(landed[4], 0);
  for (int i = 0; i < 9; ++i) {
    if (i != 4) {
      EXPECT_GE(landed[i], 3) << "cell " << i << " of 80 answers";
    }
  }
}

// The level's burst waits half a second after the line.
TEST_F(TicTacToeTest, TheWinBurstComesHalfASecondAfterTheLine) {
  start(true);
  playAll({0, 3, 1, 4, 2});
  const double won = now();
  wait(kBurstAfter - 0.1);
  EXPECT_TRUE(bursts().empty());
  wait(0.2);
  EXPECT_TRUE(celebrated());
  ASSERT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 1u);
  EXPECT_NEAR(burstsOf("LevelCompleteParticle.plist")[0].time - won, kBurstAfter, 2.0 / 60);
}

}  // namespace
