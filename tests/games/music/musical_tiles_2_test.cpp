#include "games/music/musical_tiles_2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/audio/audio_engine.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "tests/games/game_scene_fixture.h"

namespace {

using Game = MusicalTiles_2;
constexpr int kTiles = Game::kTiles;

class MusicalTiles2Test : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = Game::kLevel.level;
    director().runWithScene(Game::createScene());
    frames(1);
  }
  static Game* game() { return layer<Game>(); }
  static vel::Sprite& tile(int i) {
    auto* s = dynamic_cast<vel::Sprite*>(game()->childByName("tile_" + std::to_string(i)));
    EXPECT_NE(s, nullptr) << i;
    return *s;
  }
  static vel::Sprite& background() { return *dynamic_cast<vel::Sprite*>(game()->childByName("background")); }
  static float shadowScale(int i) { return tile(i).childByName("shadow")->scale(); }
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
    const float x = self.position().x;
    EXPECT_TRUE(x == 75 || x == 275 || x == 475 || x == 675) << x;
  }
  EXPECT_EQ(tile(1).tag(), Game::kExpectedTag);
  EXPECT_EQ(background().tag(), Game::kStrayWrongTag);
  const float y0 = tile(1).position().y;
  wait(1);
  EXPECT_NEAR(tile(1).position().y, y0 - 500, 1);
}

TEST_F(MusicalTiles2Test, TilesTappedInOrderPlayANoteEachAndATileOutOfTurnIsSilent) {
  start();
  fallTo(3, 1100);
  tap(tile(3).position());
  EXPECT_EQ(countPrefix("MN_Notes_"), 0u);
  EXPECT_EQ(tile(1).tag(), Game::kExpectedTag);
  EXPECT_EQ(tile(3).tag(), Game::kOtherTag);
  // The stray-tap sound it set off was cut at once.
  EXPECT_EQ(vel::AudioEngine::instance().liveEffectCount(), 0);

  for (int i = 1; i <= 3; ++i) {
    tap(tile(i).position());
    EXPECT_EQ(countPrefix("MN_Notes_"), static_cast<size_t>(i));
    EXPECT_FLOAT_EQ(shadowScale(i), 1);
    EXPECT_EQ(tile(i % kTiles + 1).tag(), Game::kExpectedTag);
    EXPECT_EQ(tile(i).tag(), Game::kOtherTag);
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
  frames(7);
  EXPECT_EQ(missSpeech(), 1u);

  // The tiles rise 500 units, the background blinks white, red, white, red, white.
  std::vector<vel::Color3B> tints;
  for (int k = 0; k < 5; ++k) {
    tints.push_back(background().color());
    wait(0.1);
  }
  const std::vector<float> risen = heights();
  EXPECT_GT(risen[0], 350);
  const vel::Color3B red{255, 0, 0}, white = vel::Color3B::white();
  EXPECT_EQ(tints, (std::vector<vel::Color3B>{white, red, white, red, white}));
  // The hand presses where the missed tile stands now.
  wait(0.3);
  const vel::Sprite& hand = game()->hints().hand();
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
  EXPECT_EQ(tile(2).tag(), Game::kExpectedTag);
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
  EXPECT_EQ(tile(1).tag(), Game::kOtherTag);
  EXPECT_EQ(tile(2).tag(), Game::kExpectedTag);
  EXPECT_EQ(missSpeech(), 0u);

  // Tile 2 is never tapped: it is missed, not recycled.
  fallTo(2, -100, 5);
  frames(7);
  EXPECT_EQ(missSpeech(), 1u);
  EXPECT_GT(tile(2).position().y, -100);
  EXPECT_LT(tile(2).position().y, 500);
}

TEST_F(MusicalTiles2Test, PlayedInTurnForAMinuteItNeverStops) {
  start();
  int expected = 1;
  for (int f = 0; f < 60 * 60; ++f) {
    vel::Sprite& t = tile(expected);
    if (t.position().y < 600 && t.position().y > 0) {
      tap(t.position());
      expected = expected % kTiles + 1;
    } else {
      frames(1);
    }
  }
  EXPECT_EQ(missSpeech(), 0u);
  EXPECT_GT(countPrefix("MN_Notes_"), 60u);
}

}  // namespace
