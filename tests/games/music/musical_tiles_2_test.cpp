#include "games/music/musical_tiles_2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "tests/games/game_scene_fixture.h"

namespace {

using Game = MusicalTiles_2;
using scenetest::named;

// Eight tiles down four lanes; the tile to tap next is tagged 10, the others -1; the background's
// tag is 50 while a stray tap should sound wrong.
constexpr int kTiles = 8, kExpected = 10, kOther = -1, kStrayWrong = 50;
constexpr float kLanes[] = {75, 275, 475, 675};
bool isLane(float x) { return std::find(std::begin(kLanes), std::end(kLanes), x) != std::end(kLanes); }

class MusicalTiles2Test : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 14;
    director().runWithScene(Game::createScene());
    frames(1);
  }
  static Game* game() { return layer<Game>(); }
  static vel::Sprite& tile(int i) { return named<vel::Sprite>(game(), "tile_" + std::to_string(i)); }
  static vel::Sprite& background() { return named<vel::Sprite>(game(), "background"); }
  static float shadowScale(int i) { return named<vel::Node>(tile(i), "shadow").scale(); }
  // Waits until tile i has fallen to `y` or below (at most `limit` seconds).
  void fallTo(int i, float y, double limit = 10) {
    for (int f = 0; f < limit * 60 && tile(i).position().y > y; ++f) frames(1);
  }
  size_t missSpeech() const {
    size_t n = 0;
    for (const auto& c : hostCalls("PlayTextToSpeech"))
      n += c.args == std::vector<std::string>{"Oh! you missed it"} ? 1 : 0;
    return n;
  }
  std::vector<float> heights() const {
    std::vector<float> ys;
    for (int i = 1; i <= kTiles; ++i) ys.push_back(tile(i).position().y);
    return ys;
  }
  // A point of the background that no tile covers (below the back button).
  static vel::Vec2 emptySpot() {
    for (float y = 1150; y > 50; y -= 25)
      for (float x : {75.f, 275.f, 475.f, 675.f}) {
        bool free = true;
        for (int i = 1; i <= kTiles; ++i) free = free && !tile(i).boundingBox().containsPoint({x, y});
        if (free) return {x, y};
      }
    ADD_FAILURE() << "no empty spot";
    return {};
  }
  // Lets tile i fall into view and taps it.
  void tapWhenVisible(int i) {
    fallTo(i, 1100);
    tap(tile(i).position());
  }
};

TEST_F(MusicalTiles2Test, TilesStackUpFromTheFirstAndFallFiveHundredUnitsASecond) {
  start();
  EXPECT_FLOAT_EQ(tile(1).position().y, 1000 - 50.f / 6);
  for (int i = 2; i <= kTiles; ++i) {
    const vel::Sprite& below = tile(i - 1);
    const vel::Sprite& self = tile(i);
    EXPECT_NEAR(self.position().y - below.position().y,
                below.contentSize().height / 2 + self.contentSize().height / 2 + 5, 0.01)
        << i;
    EXPECT_TRUE(isLane(self.position().x)) << self.position().x;
  }
  EXPECT_EQ(tile(1).tag(), kExpected);
  EXPECT_EQ(background().tag(), kStrayWrong);
  const float y0 = tile(1).position().y;
  wait(1);
  EXPECT_NEAR(tile(1).position().y, y0 - 500, 1);
}

TEST_F(MusicalTiles2Test, TilesTappedInOrderPlayANoteEachAndATileOutOfTurnIsSilent) {
  start();
  fallTo(3, 1100);
  tap(tile(3).position());
  EXPECT_EQ(countPrefix("MN_Notes_"), 0u);
  EXPECT_EQ(tile(1).tag(), kExpected);
  EXPECT_EQ(tile(3).tag(), kOther);
  // The stray-tap sound it set off was cut at once.
  EXPECT_EQ(vel::AudioEngine::instance().liveEffectCount(), 0);

  for (int i = 1; i <= 3; ++i) {
    tap(tile(i).position());
    EXPECT_EQ(countPrefix("MN_Notes_"), static_cast<size_t>(i));
    EXPECT_FLOAT_EQ(shadowScale(i), 1);
    EXPECT_EQ(tile(i % kTiles + 1).tag(), kExpected);
    EXPECT_EQ(tile(i).tag(), kOther);
  }
  // Tapping a tile already played does nothing more.
  tap(tile(3).position());
  EXPECT_EQ(countPrefix("MN_Notes_"), 3u);
}

TEST_F(MusicalTiles2Test, TheEmptyBackgroundSoundsWrongOnceAfterEachGoodTap) {
  start();
  wait(0.5);
  tap(emptySpot());
  tap(emptySpot());
  EXPECT_EQ(count("wrong_item.mp3"), 1u);
  tapWhenVisible(1);
  wait(0.6);  // the first wrong sound is over
  tap(emptySpot());
  tap(emptySpot());
  EXPECT_EQ(count("wrong_item.mp3"), 2u);
}

TEST_F(MusicalTiles2Test, AMissedTileFreezesTheGameUntilTheNextTap) {
  start();
  fallTo(1, -100, 5);
  // Where the tiles stood when the miss stopped them (to within a frame's fall).
  std::vector<float> frozen = heights();
  for (int f = 0; f < 7 && missSpeech() == 0; ++f) {
    frozen = heights();
    frames(1);
  }
  EXPECT_EQ(missSpeech(), 1u);

  // The tiles rise 500 units, the background blinks white, red, white, red, white.
  std::vector<vel::Color3B> tints;
  for (int k = 0; k < 5; ++k) {
    tints.push_back(background().color());
    wait(0.1);
  }
  const std::vector<float> risen = heights();
  for (size_t i = 0; i < risen.size(); ++i)
    EXPECT_NEAR(risen[i] - frozen[i], 500, 500.f / 60 + 0.5f) << "tile " << i + 1;
  const vel::Color3B red{255, 0, 0}, white = vel::Color3B::white();
  EXPECT_EQ(tints, (std::vector<vel::Color3B>{white, red, white, red, white}));
  // The hand presses where the missed tile stands now.
  wait(0.3);
  const vel::Sprite& hand = running<Game>().hints().hand();
  EXPECT_NEAR(hand.position().x, tile(1).position().x + 20, 0.01);
  EXPECT_NEAR(hand.position().y, risen[0], 10);

  // Frozen: nothing moves, nothing is said again, for as long as nobody taps.
  wait(5);
  EXPECT_EQ(heights(), risen);
  EXPECT_EQ(missSpeech(), 1u);

  // Any tap on the background starts the fall again, at the usual speed.
  tap(emptySpot());
  EXPECT_EQ(count("wrong_item.mp3"), 1u);
  EXPECT_LT(hand.position().x, -10000);
  const float y = tile(1).position().y;
  wait(0.5);
  EXPECT_NEAR(tile(1).position().y, y - 250, 10);
}

TEST_F(MusicalTiles2Test, RepeatedMissesNeitherSpeedUpTheFallNorDoubleTheChecks) {
  start();
  for (int miss = 1; miss <= 3; ++miss) {
    SCOPED_TRACE(miss);
    fallTo(1, -100, 5);
    frames(7);
    EXPECT_EQ(missSpeech(), static_cast<size_t>(miss));
    wait(1);
    // Restart with taps on both the background and a tile that is not the expected one.
    tap(tile(2).position());
    tap(emptySpot());
    const float y = tile(1).position().y;
    wait(0.5);
    EXPECT_NEAR(tile(1).position().y, y - 250, 10);
  }
}

TEST_F(MusicalTiles2Test, TappingTheMissedTileRestartsTheFallWithItsNote) {
  start();
  fallTo(1, -100, 5);
  wait(1);
  tap(tile(1).position());
  EXPECT_EQ(countPrefix("MN_Notes_"), 1u);
  EXPECT_EQ(tile(2).tag(), kExpected);
  const float y = tile(2).position().y;
  wait(0.5);
  EXPECT_NEAR(tile(2).position().y, y - 250, 10);
}

TEST_F(MusicalTiles2Test, OnlyTappedTilesComeBackAboveTheStackOnceBelowMinusTwoHundred) {
  start();
  tapWhenVisible(1);
  fallTo(1, -190, 5);
  EXPECT_GT(tile(1).position().y, -200);
  // No recycle above -200.
  EXPECT_LT(tile(1).position().y, 0);
  fallTo(1, -200, 1);
  frames(7);
  // Back on top of tile 8, touching it, fresh and falling.
  const vel::Sprite& top = tile(8);
  EXPECT_NEAR(tile(1).position().y - top.position().y,
              top.contentSize().height / 2 + tile(1).contentSize().height / 2, 0.01);
  EXPECT_FALSE(shadowScale(1) > 0);
  EXPECT_EQ(tile(1).tag(), kOther);
  EXPECT_EQ(tile(2).tag(), kExpected);
  EXPECT_EQ(missSpeech(), 0u);

  // Tile 2 is never tapped: it is missed, not recycled.
  fallTo(2, -100, 5);
  frames(7);
  EXPECT_EQ(missSpeech(), 1u);
  EXPECT_GT(tile(2).position().y, -100);
  EXPECT_LT(tile(2).position().y, 500);
}

TEST_F(MusicalTiles2Test, PlayedInTurnForAMinuteItNeverStopsAndRecycledTilesUseEveryLaneAndType) {
  start();
  int expected = 1;
  size_t taps = 0;
  std::set<float> lanes;
  std::set<std::string> pictures;
  std::vector<float> last = heights();
  int recycled = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    // A recycled tile comes back just above the tile before it in the loop: 5 apart, but
    // tile 1 right on top of tile 8.
    const std::vector<float> ys = heights();
    for (int i = 1; i <= kTiles; ++i) {
      if (ys[static_cast<size_t>(i - 1)] < last[static_cast<size_t>(i - 1)] + 100) continue;
      ++recycled;
      const vel::Sprite& self = tile(i);
      const vel::Sprite& below = tile(i == 1 ? kTiles : i - 1);
      const float gap = i == 1 ? 0 : 5;
      EXPECT_NEAR(self.position().y - below.position().y,
                  below.contentSize().height / 2 + self.contentSize().height / 2 + gap, 0.5f)
          << "tile " << i;
    }
    last = ys;
    vel::Sprite& t = tile(expected);
    if (t.position().y < 600 && t.position().y > 0) {
      EXPECT_TRUE(isLane(t.position().x)) << t.position().x;
      lanes.insert(t.position().x);
      pictures.insert(t.fileName());
      tap(t.position());
      ++taps;
      expected = expected % kTiles + 1;
    } else {
      frames(1);
    }
  }
  EXPECT_EQ(missSpeech(), 0u);
  EXPECT_EQ(countPrefix("MN_Notes_"), taps);
  EXPECT_GT(taps, 3u * kTiles) << "tiles were recycled several times";
  EXPECT_GE(recycled, static_cast<int>(taps) - kTiles);
  EXPECT_EQ(lanes, std::set<float>(std::begin(kLanes), std::end(kLanes)));
  EXPECT_EQ(pictures, (std::set<std::string>{"MT_2_Tile1.png", "MT_2_Tile2.png", "MT_2_Tile3.png"}));
}

TEST_F(MusicalTiles2Test, EveryDealPutsEachTileInALaneAndTheDealsUseAllFour) {
  std::set<float> lanes;
  for (unsigned seed = 1; seed <= 10; ++seed) {
    vel::Random::seed(seed);
    start();
    for (int i = 1; i <= kTiles; ++i) {
      EXPECT_TRUE(isLane(tile(i).position().x)) << "seed " << seed << " tile " << i;
      lanes.insert(tile(i).position().x);
    }
  }
  EXPECT_EQ(lanes, std::set<float>(std::begin(kLanes), std::end(kLanes)));
}

TEST_F(MusicalTiles2Test, SaysTapOnTileHalfASecondInOnlyWhileTheHintFlagIsSet) {
  isHintShow = 1;
  const double started = now();
  start();
  wait(0.45);
  EXPECT_TRUE(spoken().empty());
  wait(0.1);
  ASSERT_EQ(utterances().size(), 1u);
  EXPECT_EQ(utterances()[0].text, "Tap on tile");
  EXPECT_NEAR(utterances()[0].time - started, 0.5, 2.0 / 60);
  EXPECT_EQ(isHintShow, 0);
  start();
  wait(1);
  EXPECT_EQ(spoken().size(), 1u);
}

}  // namespace
