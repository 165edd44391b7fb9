#include "games/puzzles/objects_matching.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/nodes/particle_system.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using scenetest::burstPoints;
using scenetest::named;
using Game = ObjectsMatching;

using vel::Vec2;

// What the child sees: fourteen buttons where they lie, the bar's step per pair, the middle.
constexpr int kButtons = 14;
constexpr int kEmojis = 45;
constexpr Vec2 kButton[kButtons + 1] = {{},         {120, 1048}, {349, 1086}, {600, 1020}, {185, 844},
                                        {373, 871}, {607, 804},  {110, 648},  {337, 606},  {559, 624},
                                        {134, 413}, {377, 419},  {611, 374},  {221, 238},  {451, 220}};
constexpr float kPairStep = 14.2857142857f;
constexpr Vec2 kMiddle{384, 683};
constexpr const char* kSpoken = "Match Objects";
constexpr const char* kTap = "button_tap_5.mp3";
constexpr const char* kMiss = "button_press.mp3";

class ObjectsMatchingTest : public scenetest::SceneFixture {
 protected:
  void start() {
    director().runWithScene(Game::createScene());
    frames(1);
  }
  void startAndSettle() {
    start();
    wait(4.6);
  }
  static Game* game() { return layer<Game>(); }
  // The running game for a test that needs it: none fails the test.
  static Game& playing() { return running<Game>(); }
  static vel::Sprite& button(int k) { return named<vel::Sprite>(playing(), "button" + std::to_string(k)); }
  void press(int k) { tap(kButton[k] + vel::Vec2{12, -8}); }
  static int twinOf(int k) {
    for (int i = 1; i <= kButtons; ++i)
      if (i != k && button(i).tag() == button(k).tag()) return i;
    return 0;
  }
  // The seven pairs, each once, in button order of their first member.
  static std::vector<std::pair<int, int>> pairs() {
    std::vector<std::pair<int, int>> out;
    std::set<int> seen;
    for (int k = 1; k <= kButtons; ++k) {
      if (seen.count(k)) continue;
      const int t = twinOf(k);
      seen.insert({k, t});
      out.emplace_back(k, t);
    }
    return out;
  }
  static float progress() { return playing().panel().getProgressValue(); }
  static vel::Vec2 handAt() { return playing().hints().hand().position(); }
};

TEST_F(ObjectsMatchingTest, TheButtonsPopInAsSevenPairsOfDistinctEmojis) {
  start();
  EXPECT_EQ(button(1).scale(), 0);
  wait(3.5);
  std::multiset<int> values;
  for (int k = 1; k <= kButtons; ++k) {
    EXPECT_FLOAT_EQ(button(k).scale(), 1) << k;
    EXPECT_EQ(button(k).position(), kButton[k]);
    values.insert(button(k).tag());
    ASSERT_EQ(button(k).children().size(), 1u) << k;
    const auto* emoji = dynamic_cast<const vel::Sprite*>(button(k).children().front().get());
    ASSERT_NE(emoji, nullptr) << k;
    EXPECT_EQ(emoji->fileName(), "OM_Emojie_" + std::to_string(button(k).tag()) + ".png") << k;
    EXPECT_GE(button(k).tag(), 1);
    EXPECT_LE(button(k).tag(), kEmojis);
  }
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
    if (matched < 7) {
      wait(0.5);
      EXPECT_EQ(button(x).scale(), 0);
      EXPECT_EQ(button(y).scale(), 0);
      EXPECT_NEAR(progress(), kPairStep * static_cast<float>(matched), 1e-3) << matched;
    }
  }
  EXPECT_EQ(progress(), 100.f);
  EXPECT_EQ(count(kTap), 16u);
  wait(0.3);
  const auto points = burstPoints(playing().particles());
  ASSERT_EQ(points.size(), 8u);
  EXPECT_EQ(points.back(), kMiddle);
  // A small burst over the second button of each pair, the level's over the middle.
  const auto small = burstsOf("EventCompleteParticle.plist");
  ASSERT_EQ(small.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(small[i].at, kButton[all[i].second]) << i;
  ASSERT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 1u);
  EXPECT_EQ(burstsOf("LevelCompleteParticle.plist")[0].at, kMiddle);

  wait(0.6);
  EXPECT_EQ(game(), first) << "the new level waits 1 s";
  wait(0.2);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  EXPECT_EQ(progress(), 0);
}

TEST_F(ObjectsMatchingTest, PickingTheFirstButtonAgainOrAMatchedOneDoesNothing) {
  startAndSettle();
  const auto all = pairs();
  const int k = all[0].first;
  press(k);
  press(k);
  EXPECT_EQ(count(kTap), 1u);
  EXPECT_EQ(count(kMiss), 0u);
  press(all[0].second);  // still the second of the pair: a match
  wait(0.6);
  press(k);
  press(all[0].second);
  EXPECT_EQ(count(kTap), 2u);
  EXPECT_NEAR(progress(), kPairStep, 1e-3);
}

TEST_F(ObjectsMatchingTest, ThePartnerHintPointsOnceAtTheTwinOfTheFirstPick) {
  startAndSettle();
  const auto all = pairs();
  // Not button 1's pair: the hand shows the twin of whatever was picked.
  const auto [x, y] = all[1];
  press(y);
  EXPECT_EQ(handAt(), kButton[x]);
  press(x);
  EXPECT_EQ(handAt(), Hint::kParkedAt);
  wait(0.6);
  press(all[2].first);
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
  EXPECT_EQ(handAt(), kButton[1]);
  wait(0.3);
  press(1);
  EXPECT_EQ(count(kTap), 1u);
  const auto speech = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(speech.size(), 1u);
  EXPECT_EQ(speech[0].args.front(), kSpoken);
}

// A match sparkles 0.2 s after the second pick, not at once.
TEST_F(ObjectsMatchingTest, APairSparklesOverItsSecondButtonAfterAFifthOfASecond) {
  startAndSettle();
  const auto [x, y] = pairs()[0];
  press(x);
  press(y);
  const double picked = now() - 1.0 / 60;  // the touch went in the frame before the lift
  wait(0.1);
  EXPECT_EQ(bursts().size(), 0u);
  wait(0.15);
  ASSERT_EQ(burstsOf("EventCompleteParticle.plist").size(), 1u);
  EXPECT_EQ(burstsOf("EventCompleteParticle.plist")[0].at, kButton[y]);
  EXPECT_NEAR(burstsOf("EventCompleteParticle.plist")[0].time - picked, 0.2, 1.5 / 60);
}

// Every deal: seven different emojis from 1 to 45, each on exactly two buttons.
TEST_F(ObjectsMatchingTest, EveryDealIsSevenPairsOfDifferentEmojis) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    vel::Random::seed(seed);
    const auto scene = Game::createScene();
    std::multiset<int> values;
    for (int k = 1; k <= kButtons; ++k) {
      const auto& b = named<vel::Sprite>(*scene, "button" + std::to_string(k));
      EXPECT_EQ(b.position(), kButton[k]) << seed;
      EXPECT_TRUE(b.tag() >= 1 && b.tag() <= kEmojis) << seed << " " << b.tag();
      values.insert(b.tag());
    }
    for (int v : values) EXPECT_EQ(values.count(v), 2u) << "seed " << seed << " emoji " << v;
  }
}

// The progress bar comes down 3 s in, while the buttons are still popping in.
TEST_F(ObjectsMatchingTest, TheProgressBarComesDownThreeSecondsIn) {
  start();
  const vel::Vec2 parked = playing().panel().barBack().position();
  wait(2.9);
  EXPECT_EQ(playing().panel().barBack().position(), parked);
  EXPECT_EQ(playing().panel().barBack().numberOfRunningActions(), 0u);
  wait(0.2);
  EXPECT_EQ(playing().panel().barBack().numberOfRunningActions(), 1u) << "on its way down";
  wait(1.0);
  EXPECT_LT(playing().panel().barBack().position().y, parked.y);
}

}  // namespace
