/*
 * Presses the buttons of an emoji pairing level and checks the opening, matches, misses, the
 * partner hint and the restart. Two buttons are a pair when their sprites carry the same tag, and
 * pairs reads these from the live board, so the tests work for whatever deal came up. Picks come
 * in twos: the first enlarges its button, and the second either makes both vanish and moves the
 * bar or lets both spring back. Presses count only after the opening, which startAndSettle waits
 * out.
 */
#include "games/puzzles/objects_matching.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"
#include "toolkit/layout.h"

namespace {

using scenetest::burstPoints;
using scenetest::named;
using Game = ObjectsMatching;

constexpr const char* kTap = "button_tap_5.mp3";
constexpr const char* kMiss = "button_press.mp3";

class ObjectsMatchingTest : public scenetest::SceneFixture {
 protected:
  void start() {
    director().runWithScene(Game::createScene());
    frames(1);
  }
  // The opening still ignores presses at about 4.3 s, so the wait goes a little beyond that.
  void startAndSettle() {
    start();
    wait(4.6);
  }
  static Game* game() { return layer<Game>(); }
  static vel::Sprite& button(int k) { return named<vel::Sprite>(*game(), "button" + std::to_string(k)); }
  void press(int k) { tap(Game::kButtonAt[k] + vel::Vec2{12, -8}); }
  // Skips k itself, which would otherwise match its own tag. Buttons count from 1, so 0 is free to
  // mean that there is no twin.
  static int twinOf(int k) {
    for (int i = 1; i <= Game::kButtons; ++i)
      if (i != k && button(i).tag() == button(k).tag()) return i;
    return 0;
  }
  // The seven pairs, each once, in button order of their first member.
  static std::vector<std::pair<int, int>> pairs() {
    std::vector<std::pair<int, int>> out;
    std::set<int> seen;
    for (int k = 1; k <= Game::kButtons; ++k) {
      if (seen.count(k)) continue;
      const int t = twinOf(k);
      // Marks both members, so the pair is not listed again from the other side: if 1 and 9 are
      // twins, (1, 9) is stored at k = 1 and k = 9 is passed over.
      seen.insert({k, t});
      out.emplace_back(k, t);
    }
    return out;
  }
  static float progress() { return game()->panel().getProgressValue(); }
  static vel::Vec2 handAt() { return game()->hints().hand().position(); }
};

TEST_F(ObjectsMatchingTest, TheButtonsPopInAsSevenPairsOfDistinctEmojis) {
  start();
  EXPECT_EQ(button(1).scale(), 0);
  wait(3.5);
  std::multiset<int> values;
  for (int k = 1; k <= Game::kButtons; ++k) {
    EXPECT_FLOAT_EQ(button(k).scale(), 1) << k;
    EXPECT_EQ(button(k).position(), Game::kButtonAt[k]);
    values.insert(button(k).tag());
    EXPECT_GE(button(k).tag(), 1);
    EXPECT_LE(button(k).tag(), Game::kEmojis);
  }
  // Fourteen buttons with every value found exactly twice make seven different emojis.
  for (int v : values) EXPECT_EQ(values.count(v), 2u) << v;
  EXPECT_EQ(count("Xbutton.mp3"), 14u);
}

TEST_F(ObjectsMatchingTest, SevenPairsFillTheBarToExactlyAHundredAndTheLevelStartsAgain) {
  startAndSettle();
  const auto all = pairs();
  ASSERT_EQ(all.size(), 7u);

  // A wrong pair first: it springs back and both stay in play.
  const int a = all[0].first, b = all[1].first;
  press(a);
  EXPECT_FLOAT_EQ(button(a).scale(), 1.2f);
  press(b);
  EXPECT_EQ(count(kMiss), 1u);
  wait(0.5);
  EXPECT_FLOAT_EQ(button(a).scale(), 1);
  EXPECT_FLOAT_EQ(button(b).scale(), 1);
  EXPECT_EQ(progress(), 0);

  Game* first = game();
  int matched = 0;
  for (auto [x, y] : all) {
    press(x);
    press(y);
    ++matched;
    // The seventh pair ends the level, so it skips this wait and the bar is checked for exactly
    // 100 at once.
    if (matched < 7) {
      wait(0.5);
      EXPECT_EQ(button(x).scale(), 0);
      EXPECT_EQ(button(y).scale(), 0);
      EXPECT_NEAR(progress(), Game::kPairStep * static_cast<float>(matched), 1e-3) << matched;
    }
  }
  EXPECT_EQ(progress(), 100.f);
  // Two picks of the wrong pair and fourteen of the seven right ones; a miss plays the tap sound
  // as well as its own.
  EXPECT_EQ(count(kTap), 16u);
  wait(0.3);
  const auto bursts = burstPoints(game()->particles());
  // One burst for each of the seven pairs and a last one for the level.
  ASSERT_EQ(bursts.size(), 8u);
  EXPECT_EQ(bursts.back(), kDesignCentre);

  wait(0.8);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  EXPECT_EQ(progress(), 0);
}

TEST_F(ObjectsMatchingTest, PickingTheFirstButtonAgainOrAMatchedOneDoesNothing) {
  startAndSettle();
  const auto all = pairs();
  const int k = all[0].first;
  press(k);
  // A button has the same tag as itself, so a repeated pick must be ignored, or it would pass for
  // a match.
  press(k);
  EXPECT_EQ(count(kTap), 1u);
  EXPECT_EQ(count(kMiss), 0u);
  press(all[0].second);  // still the second of the pair: a match
  wait(0.6);
  press(k);
  press(all[0].second);
  EXPECT_EQ(count(kTap), 2u);
  EXPECT_NEAR(progress(), Game::kPairStep, 1e-3);
}

TEST_F(ObjectsMatchingTest, ThePartnerHintPointsOnceAtTheTwinOfTheFirstPick) {
  startAndSettle();
  const auto all = pairs();
  // Not button 1's pair: the hand shows the twin of whatever was picked.
  const auto [x, y] = all[1];
  // Picks the later button of the pair, so the hand has to point back to the earlier one.
  press(y);
  EXPECT_EQ(handAt(), Game::kButtonAt[x]);
  press(x);
  EXPECT_EQ(handAt(), Hint::kParkedAt);
  wait(0.6);
  press(all[2].first);
  // The hint has been used up by the first pair, so a new first pick leaves the hand parked.
  EXPECT_EQ(handAt(), Hint::kParkedAt);
}

TEST_F(ObjectsMatchingTest, TouchesDuringTheOpeningAreIgnored) {
  isHintShow = 1;
  start();
  for (double t : {1.0, 2.0, 1.3}) {
    wait(t);
    press(1);
  }
  EXPECT_EQ(count(kTap), 0u);  // 4.3 s: input is on, but the opening still runs
  // The hand is already at button 1 although a press there has no effect yet.
  EXPECT_EQ(handAt(), Game::kButtonAt[1]);
  wait(0.3);
  press(1);
  EXPECT_EQ(count(kTap), 1u);
  const auto speech = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(speech.size(), 1u);
  EXPECT_EQ(speech[0].args.front(), "Match Objects");
}

}  // namespace
