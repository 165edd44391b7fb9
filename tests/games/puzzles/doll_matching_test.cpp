#include "games/puzzles/doll_matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/base/random.h"
#include "engine/nodes/sprite.h"
#include "furniture/hint.h"
#include "furniture/particle.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using scenetest::burstPoints;
using scenetest::named;

using vel::Vec2;

// What the child sees: the three strips, where their dolls rest and come in from, the middle.
constexpr int kDolls = 15;
constexpr int kCandidates = 4;
constexpr Vec2 kStencil[] = {{}, {154, 613}, {384, 613}, {614, 613}};
constexpr Vec2 kDollRest{384, 613};
constexpr Vec2 kDollFrom[] = {{}, {384, 1683}, {384, -317}, {384, 1683}};
constexpr Vec2 kMiddle{384, 683};
constexpr double kSlideEvery = 0.5;  // strip k starts at k x 0.5 s, for 0.5 s
constexpr double kInputAfter = 3.0;
constexpr const char* kStep = "Xbutton.mp3";
constexpr const char* kSlide = "button_press.mp3";
constexpr const char* kSpoken = "Find the matching Doll";

class DollMatchingTest : public scenetest::SceneFixture {
 protected:
  void start() {
    director().runWithScene(DollMatching::createScene());
    frames(1);
  }
  void startAndSettle() {
    start();
    wait(3.1);
  }
  static DollMatching* game() { return layer<DollMatching>(); }
  // The running game for a test that needs it: none fails the test.
  static DollMatching& playing() { return running<DollMatching>(); }
  static vel::Sprite& doll(int k) { return named<vel::Sprite>(playing(), "doll" + std::to_string(k)); }
  static int target() { return named<vel::Sprite>(playing(), "target").tag(); }
  void tapStrip(int k) { tap(kStencil[k] + Vec2{10, -40}); }
  // Taps strip k until it shows the target; the number of taps.
  int solveStrip(int k) {
    int taps = 0;
    while (doll(k).tag() != target() && taps < kCandidates) {
      tapStrip(k);
      ++taps;
    }
    return taps;
  }
};

TEST_F(DollMatchingTest, ThreeMatchingStripsCelebrateAndANewPuzzleFollows) {
  startAndSettle();
  const int first = target();
  EXPECT_EQ(PrevAnimalPuzzleImage, first);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(doll(k).position(), kDollRest);

  // Each strip sparkles over itself the moment it shows the target, and only then.
  int taps = 0;
  for (int k = 1; k <= 3; ++k) {
    const size_t before = burstPoints(playing().particles()).size();
    if (doll(k).tag() == target()) {
      tapStrip(k);  // away from it first, so the step onto it is seen
      ++taps;
      EXPECT_EQ(burstPoints(playing().particles()).size(), before) << k;
    }
    const int steps = solveStrip(k);
    taps += steps;
    ASSERT_EQ(doll(k).tag(), first) << k;
    const auto bursts = burstPoints(playing().particles());
    ASSERT_EQ(bursts.size(), before + 1) << k;
    EXPECT_EQ(bursts.back(), kStencil[k]) << k;
  }
  ASSERT_LE(taps, 12);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(doll(k).tag(), first);
    EXPECT_EQ(doll(k).fileName(), "DollMatch_" + std::to_string(first) + ".png");
  }
  EXPECT_EQ(count(kStep), static_cast<size_t>(taps));
  // One burst per strip at once, the whole picture's half a second later.
  EXPECT_EQ(burstPoints(playing().particles()).size(), 3u);
  wait(0.45);
  EXPECT_EQ(burstPoints(playing().particles()).size(), 3u) << "the whole picture's burst waits 0.5 s";
  wait(0.1);
  ASSERT_EQ(burstPoints(playing().particles()).size(), 4u);
  EXPECT_EQ(burstPoints(playing().particles()).back(), kMiddle);
  EXPECT_EQ(burstsOf("EventCompleteParticle.plist").size(), 4u) << "all four are the small burst";
  EXPECT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 0u);

  DollMatching* solved = game();
  tapStrip(1);  // input is off until the new puzzle
  EXPECT_EQ(doll(1).tag(), first);
  wait(0.8);
  EXPECT_EQ(game(), solved) << "the new puzzle waits 1.5 s";
  wait(0.2);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), solved);
  EXPECT_NE(target(), first);
  EXPECT_EQ(PrevAnimalPuzzleImage, target());
}

TEST_F(DollMatchingTest, FourTapsBringAStripBackAndATargetStripCanBeLeftAgain) {
  startAndSettle();
  std::vector<int> seen{doll(2).tag()};
  for (int i = 0; i < 4; ++i) {
    tapStrip(2);
    seen.push_back(doll(2).tag());
  }
  // Five values are recorded, the starting one and one after each tap, so the fifth must equal the
  // first.
  EXPECT_EQ(seen.front(), seen.back());
  // The four candidates differ, and one of them is the target.
  std::vector<int> four(seen.begin(), seen.end() - 1);
  // std::unique removes only equal neighbours, hence the sort. It returns the end when there was
  // nothing to remove.
  std::sort(four.begin(), four.end());
  EXPECT_EQ(std::unique(four.begin(), four.end()), four.end());
  EXPECT_NE(std::find(four.begin(), four.end(), target()), four.end());

  solveStrip(2);
  ASSERT_EQ(doll(2).tag(), target());
  // One strip on the target is not locked: the next tap moves it off again.
  tapStrip(2);
  EXPECT_NE(doll(2).tag(), target());
}

TEST_F(DollMatchingTest, TapsDuringTheOpeningChangeNothing) {
  start();
  // The leading 0 is a filler, so that strips 1 to 3 can be used as indices directly.
  const int before[] = {0, doll(1).tag(), doll(2).tag(), doll(3).tag()};
  // Through the slides (0.5 s to 2 s) and the wait for input (3 s).
  for (int round = 0; round < 6; ++round) {
    for (int k = 1; k <= 3; ++k) tapStrip(k);
    wait(0.4);
  }
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(doll(k).tag(), before[k]);
  EXPECT_EQ(count(kStep), 0u);
  // The strips slid in one after the other, each with its sound.
  EXPECT_EQ(count(kSlide), 3u);
  // The rounds waited 2.4 s; one more second passes the 3 s mark, and the same tap now counts.
  wait(1.0);
  tapStrip(1);
  EXPECT_EQ(count(kStep), 1u);
}

TEST_F(DollMatchingTest, NoPuzzleRepeatsTheTargetBeforeItEvenAfterLeaving) {
  for (int visit = 0; visit < 12; ++visit) {
    const int previous = PrevAnimalPuzzleImage;
    vel::Random::seed(static_cast<unsigned>(visit % 3));  // the same draws again and again
    start();
    EXPECT_NE(target(), previous) << visit;
    EXPECT_GE(target(), 1);
    EXPECT_LE(target(), kDolls);
    director().replaceScene(vel::Scene::create());
    frames(1);
  }
}

TEST_F(DollMatchingTest, APuzzleDrawnSolvedIsDrawnAgainWithoutItsSlideSounds) {
  // With seeds 187, 193 and 284 the first draw comes out solved and is drawn again.
  for (unsigned seed : {1u, 187u, 193u, 284u}) {
    sounds.clear();
    // Clears the remembered target, so each seed gives the same draw whichever seed ran before it.
    // Doll numbers begin at 1, so 0 rules none out.
    PrevAnimalPuzzleImage = 0;
    vel::Random::seed(seed);
    start();
    wait(3.1);
    // Three strips give three sounds; slides left over from a discarded draw would push the count
    // higher.
    EXPECT_EQ(count(kSlide), 3u) << seed;
    EXPECT_FALSE(doll(1).tag() == target() && doll(2).tag() == target() && doll(3).tag() == target()) << seed;
    director().replaceScene(vel::Scene::create());
    frames(1);
  }
}

TEST_F(DollMatchingTest, TheFirstVisitShowsTheHintAndSpeaksOnce) {
  isHintShow = 1;
  startAndSettle();
  EXPECT_EQ(isHintShow, 0);
  const auto speech = hostCalls("PlayTextToSpeech");
  ASSERT_EQ(speech.size(), 1u);
  EXPECT_EQ(speech[0].args.front(), kSpoken);
  // The fingertip presses on strip 1.
  EXPECT_EQ(playing().hints().hand().position(), kStencil[1]);
}

TEST_F(DollMatchingTest, NeitherHandNorVoiceBeforeThreeSeconds) {
  isHintShow = 1;
  start();
  wait(kInputAfter - 0.1);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 0u);
  EXPECT_GT(playing().hints().hand().position().distance(kStencil[1]), 100000.f) << "the hand is still parked";
  wait(0.2);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 1u);
  EXPECT_EQ(playing().hints().hand().position(), kStencil[1]);
}

// Strips 1 and 3 come down from above the screen, strip 2 up from below, one every half second,
// each with its sound as it starts.
TEST_F(DollMatchingTest, TheStripsComeInOneByOneFromAboveAndBelow) {
  start();
  double now = 1.0 / 60;
  auto at = [&](double t) {
    wait(t - now);
    now = t;
  };
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(doll(k).position(), kDollFrom[k]) << k;
  for (int k = 1; k <= 3; ++k) {
    at(k * kSlideEvery - 0.05);
    EXPECT_EQ(count(kSlide), static_cast<size_t>(k - 1)) << k;
    EXPECT_EQ(doll(k).position(), kDollFrom[k]) << "strip " << k << " has not started yet";
    at(k * kSlideEvery + 0.1);
    EXPECT_EQ(count(kSlide), static_cast<size_t>(k)) << k;
    // On its way from its own side: down for 1 and 3, up for 2.
    const float y = doll(k).position().y;
    if (k == 2)
      EXPECT_TRUE(y > kDollFrom[2].y && y < kDollRest.y) << y;
    else
      EXPECT_TRUE(y < kDollFrom[k].y && y > kDollRest.y) << k << " " << y;
    EXPECT_EQ(doll(k).position().x, kDollRest.x) << k;
  }
  at(3 * kSlideEvery + kSlideEvery + 0.05);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(doll(k).position(), kDollRest) << k;
  EXPECT_EQ(count(kSlide), 3u);
}


// The panel with the doll to make grows in at the top after 2 s.
TEST_F(DollMatchingTest, TheTargetPanelGrowsInAtTheTopAfterTwoSeconds) {
  start();
  vel::Sprite& panel = named<vel::Sprite>(playing(), "targetPanel");
  EXPECT_EQ(panel.position(), Vec2(385, 1266));
  EXPECT_EQ(panel.fileName(), "Ui_Button.png");
  EXPECT_EQ(target(), named<vel::Sprite>(panel, "target").tag()) << "the doll shown is the one to make";
  EXPECT_EQ(named<vel::Sprite>(panel, "target").fileName(), "DollMatch_" + std::to_string(target()) + ".png");
  wait(1.95);
  EXPECT_FLOAT_EQ(panel.scale(), 0);
  wait(0.35);
  EXPECT_FLOAT_EQ(panel.scale(), 1);
}

}  // namespace
