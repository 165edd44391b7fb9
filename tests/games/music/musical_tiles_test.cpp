#include "games/music/musical_tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/sprite.h"
#include "tests/games/game_scene_fixture.h"

namespace {

using scenetest::named;

// The board as the player sees it: 14 rows of 5 tiles overlapping by 7, play in columns 2 to 4,
// the first tap on row 3, a coloured tile tagged 10.
constexpr int kRows = 14, kColumns = 5, kFirstPlay = 2, kLastPlay = 4, kStartRow = 3, kColoured = 10;
constexpr float kTileW = 262, kTileH = 240;
constexpr float kStep = kTileH - 7;
// Times: input comes back 2 s after the start and 0.5 s after each good tap (the column's
// slide); a wrong tap restarts the level 1.2 s later.
constexpr double kInputOn = 2, kSlide = 0.5, kRestart = 1.2;
constexpr double kFrame = 1.0 / 60;

class MusicalTilesTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 13;
    director().runWithScene(MusicalTiles::createScene());
    frames(1);
  }
  // Through the reveal, with input back on.
  void startAndReveal() {
    start();
    wait(kInputOn + 0.1);
  }
  static MusicalTiles* game() { return layer<MusicalTiles>(); }
  static vel::Sprite& tile(int row, int column) {
    return named<vel::Sprite>(game(), "tile_" + std::to_string(row) + "_" + std::to_string(column));
  }
  static vel::Sprite& sticker(int row, int column) { return named<vel::Sprite>(tile(row, column), "sticker"); }
  static int colouredColumn(int row) {
    for (int c = 1; c <= kColumns; ++c)
      if (tile(row, c).tag() == kColoured) return c;
    return 0;
  }
  static int plainColumn(int row) {
    for (int c = kFirstPlay; c <= kLastPlay; ++c)
      if (tile(row, c).tag() != kColoured) return c;
    return 0;
  }
  static bool pulses(int row) {
    const int c = colouredColumn(row);
    return c != 0 && sticker(row, c).numberOfRunningActions() > 0;
  }
  // Taps the coloured tile of `row` and lets the column settle.
  void playRow(int row) {
    const int c = colouredColumn(row);
    ASSERT_NE(c, 0) << "row " << row << " has no coloured tile";
    tap(tile(row, c).position());
    wait(kSlide + 0.05);
  }
  size_t screens() const { return hostCalls("storeScreenName").size(); }
};

TEST_F(MusicalTilesTest, RevealsRowsThreeToFourteenThenTakesTapsAfterTwoSeconds) {
  start();
  // Every row but the first two has exactly one coloured tile, always in a playing column.
  for (int b = 1; b <= kRows; ++b) {
    int coloured = 0;
    for (int c = 1; c <= kColumns; ++c) {
      const vel::Sprite& t = tile(b, c);
      EXPECT_FLOAT_EQ(t.position().x, (kTileW - 7) * c - 1.5f * kTileW + 12.5f);
      EXPECT_FLOAT_EQ(t.position().y, (kTileH - 7) * b - 1.5f * kTileH + 12.5f);
      if (t.tag() == kColoured) {
        ++coloured;
        EXPECT_GE(c, 2);
        EXPECT_LE(c, 4);
        EXPECT_EQ(t.fileName().rfind("MT_ColoringTiles_", 0), 0u) << t.fileName();
      }
    }
    EXPECT_EQ(coloured, b >= 3 ? 1 : 0) << "row " << b;
  }
  // Input stays off through the reveal: a tap then is lost.
  tap(tile(3, colouredColumn(3)).position());
  EXPECT_EQ(countPrefix("MN_Notes_"), 0u);
  wait(kInputOn);
  EXPECT_TRUE(director().isInputEnabled());
  EXPECT_TRUE(pulses(3));
  EXPECT_FLOAT_EQ(tile(14, colouredColumn(14)).scale(), 1);
}

TEST_F(MusicalTilesTest, ACorrectTapPlaysANoteMovesTheColumnAndTheHighlight) {
  startAndReveal();
  // A coloured tile of a later row does nothing.
  tap(tile(5, colouredColumn(5)).position());
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(director().isInputEnabled());

  const int c = colouredColumn(3);
  const float before = tile(3, c).position().y;
  tap(tile(3, c).position());

  EXPECT_EQ(countPrefix("MN_Notes_"), 1u);
  EXPECT_EQ(count("wrong_item.mp3"), 0u);
  EXPECT_EQ(tile(3, c).opacity(), 50);
  EXPECT_FLOAT_EQ(named<vel::Sprite>(tile(3, c), "effect").scale(), 1);
  // The pulse stopped mid-squeeze would leave the sticker squashed.
  EXPECT_EQ(sticker(3, c).numberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(sticker(3, c).scaleX(), 1);
  EXPECT_FLOAT_EQ(sticker(3, c).scaleY(), 1);
  EXPECT_TRUE(pulses(4));
  EXPECT_FALSE(director().isInputEnabled());

  wait(kSlide + 0.05);
  EXPECT_TRUE(director().isInputEnabled());
  EXPECT_NEAR(tile(3, c).position().y, before - kStep, 0.01);

  // The played row's plain tiles and its coloured tile now do nothing.
  tap(tile(3, plainColumn(3)).position());
  tap(tile(3, c).position());
  wait(kRestart + 0.2);
  EXPECT_EQ(countPrefix("MN_Notes_"), 1u);
  EXPECT_EQ(count("wrong_item.mp3"), 0u);
  EXPECT_EQ(screens(), 1u);
}

TEST_F(MusicalTilesTest, TwentyCorrectTapsKeepTheColumnContiguous) {
  startAndReveal();
  for (int k = 0; k < 20; ++k) {
    const int row = (kStartRow - 1 + k) % kRows + 1;
    playRow(row);
    EXPECT_TRUE(pulses(row % kRows + 1)) << "tap " << k;
  }
  EXPECT_EQ(countPrefix("MN_Notes_"), 20u);
  EXPECT_EQ(count("wrong_item.mp3"), 0u);
  EXPECT_EQ(screens(), 1u);

  // Each row is level and the rows stand one above the other in their cyclic order, starting at
  // the row that goes back to the top next.
  std::vector<float> ys;
  for (int b = 1; b <= kRows; ++b) {
    for (int c = 2; c <= kColumns; ++c) EXPECT_FLOAT_EQ(tile(b, c).position().y, tile(b, 1).position().y);
    ys.push_back(tile(b, 1).position().y);
  }
  const auto lowest = std::min_element(ys.begin(), ys.end()) - ys.begin();
  for (int k = 1; k < kRows; ++k) {
    const size_t below = static_cast<size_t>((lowest + k - 1) % kRows);
    const size_t above = static_cast<size_t>((lowest + k) % kRows);
    EXPECT_NEAR(ys[above] - ys[below], kStep, 0.01) << "rows " << below + 1 << " and " << above + 1;
  }
  // Every row still to play holds its coloured tile; the recycled rows got fresh ones.
  const int next = (kStartRow - 1 + 20) % kRows + 1;
  for (int b = next, k = 0; k < 10; ++k, b = b % kRows + 1) EXPECT_NE(colouredColumn(b), 0) << "row " << b;
}

TEST_F(MusicalTilesTest, APlainTileOfAnUnplayedRowFailsAndRestartsOnceAfterItsDelay) {
  startAndReveal();
  const int c = plainColumn(5);
  tap(tile(5, c).position());
  EXPECT_EQ(count("wrong_item.mp3"), 1u);
  EXPECT_EQ(tile(5, c).fileName(), "MT_WrongTile.png");
  EXPECT_FALSE(director().isInputEnabled());
  wait(0.1);
  EXPECT_FLOAT_EQ(tile(5, c).scale(), 0);
  wait(0.2);
  EXPECT_FLOAT_EQ(tile(5, c).scale(), 1);

  MusicalTiles* old = game();
  wait(kRestart - 0.4);
  EXPECT_EQ(game(), old);
  wait(0.2);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), old);
  EXPECT_EQ(screens(), 2u);
  wait(3);
  EXPECT_EQ(screens(), 2u);
}

TEST_F(MusicalTilesTest, OneTouchOverSeveralPlainTilesFailsOnlyTheFirst) {
  startAndReveal();
  // The point, among the corners where tiles overlap, that the most plain unplayed tiles cover.
  vel::Vec2 best;
  int most = 0;
  for (int b = 4; b <= 6; ++b)
    for (int c = 2; c <= 3; ++c) {
      const vel::Vec2 corner = tile(b, c).position() + vel::Vec2(kTileW / 2 - 3.5f, kTileH / 2 - 3.5f);
      int covered = 0;
      for (int rb = b; rb <= b + 1; ++rb)
        for (int rc = c; rc <= c + 1; ++rc)
          covered += tile(rb, rc).tag() != kColoured ? 1 : 0;
      if (covered > most) {
        most = covered;
        best = corner;
      }
    }
  ASSERT_GE(most, 2);
  tap(best);

  int wrong = 0;
  for (int b = 1; b <= kRows; ++b)
    for (int c = 1; c <= kColumns; ++c) wrong += tile(b, c).fileName() == "MT_WrongTile.png" ? 1 : 0;
  EXPECT_EQ(wrong, 1);
  EXPECT_EQ(count("wrong_item.mp3"), 1u);
  wait(kRestart + 2);
  EXPECT_EQ(screens(), 2u);
}

TEST_F(MusicalTilesTest, SpeaksTheInstructionOnlyWhileTheHintFlagIsSet) {
  isHintShow = 1;
  startAndReveal();
  ASSERT_EQ(utterances().size(), 1u);
  EXPECT_EQ(utterances()[0].text, "Tap on tile to start game");
  EXPECT_NEAR(utterances()[0].time, 0.5, 2 * kFrame) << "half a second after the scene was built";
  EXPECT_EQ(isHintShow, 0);

  tap(tile(6, plainColumn(6)).position());
  wait(kRestart + 1);
  EXPECT_EQ(screens(), 2u);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);
}

TEST_F(MusicalTilesTest, TheBackKeyOpensTheExitPopUpAndNoGivesTheBoardBack) {
  startAndReveal();
  pressBack();
  ASSERT_NE(exitPopUp(), nullptr);
  EXPECT_TRUE(isExitShow);
  // While the pop-up is open the board takes no taps.
  tap(tile(3, colouredColumn(3)).position());
  tap(tile(5, plainColumn(5)).position());
  EXPECT_EQ(countPrefix("MN_Notes_"), 0u);
  EXPECT_EQ(count("wrong_item.mp3"), 0u);
  ASSERT_TRUE(answerExit(false));
  EXPECT_EQ(exitPopUp(), nullptr);
  playRow(3);
  EXPECT_EQ(countPrefix("MN_Notes_"), 1u);
}

TEST_F(MusicalTilesTest, AGoodTapSparklesOnItsTileAndInputComesBackAfterTheSlide) {
  startAndReveal();
  const int c = colouredColumn(3);
  const vel::Vec2 at = tile(3, c).position();
  const double tapped = now();
  tap(at);
  ASSERT_EQ(bursts().size(), 1u);
  EXPECT_TRUE(bursts()[0].is("VelmiraFullColorstars.plist"));
  EXPECT_EQ(bursts()[0].at, at);
  EXPECT_NEAR(bursts()[0].time, tapped, 2 * kFrame);
  wait(kSlide - (now() - tapped) - kFrame);
  EXPECT_FALSE(director().isInputEnabled()) << "input back before the slide ended";
  wait(2 * kFrame);
  EXPECT_TRUE(director().isInputEnabled());
}

TEST_F(MusicalTilesTest, EveryNoteComesUpAndNoOther) {
  startAndReveal();
  std::set<std::string> heard;
  for (int k = 0; k < 60; ++k) {
    const size_t before = sounds.size();
    playRow((kStartRow - 1 + k) % kRows + 1);
    ASSERT_EQ(sounds.size(), before + 1) << "tap " << k;
    heard.insert(sounds.back());
  }
  std::set<std::string> notes;
  for (int n = 1; n <= 6; ++n) notes.insert("MN_Notes_" + std::to_string(n) + ".mp3");
  EXPECT_EQ(heard, notes);
}

TEST_F(MusicalTilesTest, EveryDealPutsOneColouredTileInAPlayingColumnOfRowsThreeToFourteen) {
  std::set<int> columns;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    vel::Random::seed(seed);
    start();
    for (int b = 1; b <= kRows; ++b) {
      int coloured = 0;
      for (int c = 1; c <= kColumns; ++c)
        if (tile(b, c).tag() == kColoured) {
          ++coloured;
          columns.insert(c);
          EXPECT_TRUE(c >= kFirstPlay && c <= kLastPlay) << "seed " << seed << " row " << b << " column " << c;
        }
      EXPECT_EQ(coloured, b >= 3 ? 1 : 0) << "seed " << seed << " row " << b;
    }
  }
  EXPECT_EQ(columns, (std::set<int>{2, 3, 4}));
}

}  // namespace
