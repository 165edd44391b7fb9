#include "games/arcade/catch_the_fruit_and_vegetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/core/node.h"
#include "engine/nodes/skeleton_node.h"
#include "engine/nodes/sprite.h"
#include "furniture/particle.h"
#include "furniture/settings_panel.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

namespace {

using vel::Vec2;
using Game = CatchTheFruitAndVegetable;
// What the child sees: 25 things, the first 15 good; a thing falling carries tag 1 and is missed
// below y 250; the cart at y 226; the middle.
constexpr int kThings = 25;
constexpr int kGoodThings = 15;
constexpr int kFalling = 1;
constexpr float kMissedBelow = 250;
constexpr Vec2 kMiddle{384, 683};
const std::string kGoodSound = "fallingTools.mp3";
const std::string kWrongSound = "wrong_item1.mp3";
// Half the cart's width at scale 0.75 plus half a falling thing's at scale 0.5, and a margin.
constexpr float kReach = 434 * 0.75f / 2 + 160 * 0.5f / 2;

class CatchTheFruitTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 23;
    director().runWithScene(Game::createScene());
    frames(1);
    finger_ = {384, 226};
    down(finger_);
    frames(1);
  }
  static Game* game() { return layer<Game>(); }
  // The running game for a test that needs it: none fails the test.
  static Game& playing() { return running<Game>(); }
  static vel::Node& node(const std::string& name) { return scenetest::named<vel::Node>(game(), name); }
  static vel::Node& thing(int k) { return node("thing" + std::to_string(k)); }
  static vel::Node& cart() { return node("cart"); }
  static vel::SkeletonNode& girl() { return scenetest::named<vel::SkeletonNode>(cart(), "girl"); }
  static float progress() { return playing().panel().getProgressValue(); }
  static bool falling(int k) { return thing(k).tag() == kFalling; }
  static bool good(int k) { return k <= kGoodThings; }
  size_t goodCatches() const { return count(kGoodSound); }
  size_t wrongCatches() const { return count(kWrongSound); }

  // Things on their way down that the cart can still reach soon.
  static std::vector<int> nearThings() {
    std::vector<int> out;
    for (int k = 1; k <= kThings; ++k)
      if (falling(k) && thing(k).position().y >= kMissedBelow && thing(k).position().y < 700) out.push_back(k);
    std::sort(out.begin(), out.end(), [](int a, int b) { return thing(a).position().y < thing(b).position().y; });
    return out;
  }

  // Slides the cart (a finger move) to where it reaches `target`, if any, while staying clear
  // of every thing in `avoid`.
  void steer(std::optional<int> target, const std::vector<int>& avoid) {
    const float now = cart().position().x;
    auto clear = [&](float x) {
      for (int a : avoid)
        if (std::abs(x - thing(a).position().x) < kReach + 4) return false;
      return true;
    };
    std::optional<float> best;
    for (float x = 102; x <= 648; x += 2) {
      if (!clear(x)) continue;
      const float goal = target ? thing(*target).position().x : now;
      if (!best || std::abs(x - goal) < std::abs(*best - goal)) best = x;
    }
    if (best && *best != now) {
      finger_.x = *best;
      move(finger_);
    }
  }

  // Plays a frame at a time, catching good things while `goodLeft` of them are wanted and
  // wrong ones while `wrongLeft` are, dodging the rest; stops when both are done or time is up.
  void play(size_t goodLeft, size_t wrongLeft, double seconds = 400) {
    const size_t goodAim = goodCatches() + goodLeft, wrongAim = wrongCatches() + wrongLeft;
    for (int f = 0; f < seconds * 60; ++f) {
      if (goodCatches() >= goodAim && wrongCatches() >= wrongAim) return;
      std::optional<int> target;
      std::vector<int> avoid;
      for (int k : nearThings()) {
        const bool wanted = good(k) ? goodCatches() < goodAim : wrongCatches() < wrongAim;
        if (wanted && !target) target = k;
        else if (!wanted) avoid.push_back(k);
      }
      steer(target, avoid);
      frames(1);
    }
    FAIL() << "only " << goodCatches() << " good and " << wrongCatches() << " wrong catches";
  }

  Vec2 finger_;
};

TEST_F(CatchTheFruitTest, TwentyGoodCatchesShowTheRainbowAndRestartOnce) {
  start();
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"Catchfruits"});
  for (int k = 1; k <= kThings; ++k) {
    EXPECT_EQ(thing(k).position(), Vec2(384, 1366));
    EXPECT_EQ(thing(k).tag(), 0);
  }
  EXPECT_EQ(girl().currentAnimationName(), "1_Ideal Happy");

  // Each good catch sparkles where the thing was caught, 0.15 s later, and the thing hops into
  // the cart and is gone from sight.
  for (int n = 1; n <= 19; ++n) {
    const size_t before = bursts().size();
    play(1, 0);
    ASSERT_EQ(goodCatches(), static_cast<size_t>(n));
    EXPECT_FLOAT_EQ(progress(), 5.f * static_cast<float>(n));
    const double caught = now();
    int k = 0;
    for (int j = 1; j <= kGoodThings; ++j)
      if (thing(j).tag() == 0 && thing(j).numberOfRunningActions() > 0 && thing(j).scale() > 0.45f) k = j;
    ASSERT_NE(k, 0) << "no thing on its way into the cart";
    const Vec2 at = thing(k).position();
    wait(0.1);
    EXPECT_EQ(bursts().size(), before) << "catch " << n << ": the burst waits 0.15 s";
    wait(0.1);
    ASSERT_EQ(burstsOf("EventCompleteParticle.plist").size(), static_cast<size_t>(n));
    // Where it was caught: on its drop line (a multiple of 50), a frame's hop from where it is now.
    const Vec2 burstAt = burstsOf("EventCompleteParticle.plist").back().at;
    EXPECT_EQ(std::fmod(burstAt.x, 50.f), 0) << n << " " << burstAt.x;
    EXPECT_NEAR(burstAt.x, at.x, 10) << n;
    EXPECT_NEAR(burstAt.y, at.y, 10) << n;
    EXPECT_NEAR(burstsOf("EventCompleteParticle.plist").back().time - caught, 0.15, 1.5 / 60);
    wait(0.35);
    EXPECT_TRUE(thing(k).scale() == 0 || thing(k).position() == Vec2(384, 1566)) << n << ": still seen";
    EXPECT_TRUE(burstsOf("LevelCompleteParticle.plist").empty());
  }
  EXPECT_EQ(node("rainbow").opacity(), 0);
  EXPECT_EQ(wrongCatches(), 0u);
  wait(0.2);  // the last catch's burst comes 0.15 s after it
  Game* first = game();
  const size_t shown = first->particles().childCount();

  play(1, 0);
  EXPECT_FLOAT_EQ(progress(), 100);
  const double completed = now();
  wait(0.4);
  EXPECT_TRUE(burstsOf("LevelCompleteParticle.plist").empty()) << "the level's burst waits 0.5 s";
  wait(0.2);
  EXPECT_EQ(node("rainbow").opacity(), 255);
  ASSERT_EQ(burstsOf("LevelCompleteParticle.plist").size(), 1u);
  EXPECT_EQ(burstsOf("LevelCompleteParticle.plist")[0].at, kMiddle);
  EXPECT_NEAR(burstsOf("LevelCompleteParticle.plist")[0].time - completed, 0.5, 1.5 / 60);
  EXPECT_EQ(first->particles().childCount(), shown + 2) << "the catch's burst and the level's";
  for (int k = 1; k <= kThings; ++k) EXPECT_FLOAT_EQ(thing(k).scale(), 0) << "thing " << k;

  wait(2.2);
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game(), first) << "the level waits 3 s before it starts again";
  wait(1.7);
  ASSERT_NE(game(), nullptr);
  EXPECT_NE(game(), first);
  EXPECT_FLOAT_EQ(progress(), 0);
  EXPECT_EQ(hostCalls("storeScreenName").size(), 2u);
  wait(1);
  EXPECT_EQ(hostCalls("PlayTextToSpeech").size(), 1u) << "the instruction is for the first visit only";
  EXPECT_EQ(hostCalls("PlayTextToSpeech").front().args.at(0), "Move the cart to catch the fruits and vegetables");
}

TEST_F(CatchTheFruitTest, AWrongCatchGoesBelowZeroAndNeedsOneMoreGoodCatch) {
  start();
  play(0, 1);
  EXPECT_FLOAT_EQ(progress(), 0) << "the bar shows no less than empty";
  EXPECT_EQ(girl().currentAnimationName(), "2_Ideal Sad");
  play(1, 0);
  EXPECT_FLOAT_EQ(progress(), 0) << "-5 + 5";
  EXPECT_EQ(girl().currentAnimationName(), "1_Ideal Happy");
  play(19, 0);
  EXPECT_FLOAT_EQ(progress(), 95);
  wait(0.5);
  EXPECT_EQ(node("rainbow").opacity(), 0);
  play(1, 0);
  EXPECT_FLOAT_EQ(progress(), 100);
  wait(0.5);
  EXPECT_EQ(node("rainbow").opacity(), 255);
}

TEST_F(CatchTheFruitTest, MissedThingsGoBackAboveTheTreeAndFallAgain) {
  start();
  std::vector<bool> wasFalling(kThings + 1, false), missed(kThings + 1, false);
  std::vector<float> dropX(kThings + 1, 0);
  int misses = 0;
  bool fellAgain = false;
  for (int f = 0; f < 60 * 60; ++f) {
    // Keeps clear of everything it can (two things in the cart's band at once may leave no room).
    steer(std::nullopt, nearThings());
    frames(1);
    for (int k = 1; k <= kThings; ++k) {
      if (falling(k)) {
        const float x = thing(k).position().x;
        EXPECT_TRUE(std::fmod(x, 50.f) == 0 && x >= 100 && x <= 650) << x;
        if (!wasFalling[k] && missed[k]) fellAgain = true;
        if (!wasFalling[k]) dropX[k] = x;
        EXPECT_EQ(x, dropX[k]) << "thing " << k << " dropped again while still falling";
      } else if (wasFalling[k] && thing(k).numberOfRunningActions() == 0) {
        EXPECT_EQ(thing(k).position(), Vec2(384, 1566));
        missed[k] = true;
        ++misses;
      }
      wasFalling[k] = falling(k);
    }
  }
  // A thing drops every 1.5 s and falls 200 a second from 1366 to below 250: about 5.6 s each.
  // In 60 s some 40 drops, and nearly all of the ones that reached the bottom were missed.
  EXPECT_GT(misses, 25);
  EXPECT_TRUE(fellAgain);
  // Only catches moved the score: a miss costs nothing.
  int score = 0;
  for (const std::string& s : sounds) score += s == kGoodSound ? 5 : s == kWrongSound ? -5 : 0;
  EXPECT_FLOAT_EQ(progress(), static_cast<float>(std::max(0, score)));
}

TEST_F(CatchTheFruitTest, CartStopsAtTheEdgesAndFollowsTheFingerAgain) {
  start();
  struct Case {
    float fingerX, afterSnap;
  };
  for (const Case c : {Case{20, 101}, Case{760, 649}, Case{100, 101}, Case{650, 649}}) {
    SCOPED_TRACE(c.fingerX);
    finger_.x = c.fingerX;
    move(finger_);
    frames(2);
    EXPECT_FLOAT_EQ(cart().position().x, c.afterSnap);
    finger_.x = 384;
    move(finger_);
    frames(1);
    EXPECT_FLOAT_EQ(cart().position().x, 384) << "the cart follows again";
  }
}

// Once the level is complete nothing more is caught: a thing left falling beside the cart at
// that moment stops there, and sliding the cart under it celebrates nothing a second time.
TEST_F(CatchTheFruitTest, CompletionRunsOnceEvenWhenTheCartMeetsAStoppedThing) {
  start();
  play(19, 0);
  ASSERT_FLOAT_EQ(progress(), 95);

  // A thing that has never fallen starts 200 below a recycled one, so early in a run pairs 100
  // apart come by. One is placed here: a good thing with another 100 below it, off to the side.
  std::optional<int> upper, lower;
  for (int f = 0; f < 120 * 60 && !upper; ++f) {
    const std::vector<int> near = nearThings();
    for (int up : near) {
      if (!good(up) || thing(up).position().y < 550) continue;
      for (int lo = 1; lo <= kThings && !upper; ++lo)
        if (lo != up && falling(lo) && std::abs(thing(up).position().x - thing(lo).position().x) >= 100) {
          thing(lo).setPositionY(thing(up).position().y - 100);
          upper = up;
          lower = lo;
        }
      if (upper) break;
    }
    if (!upper) steer(std::nullopt, near);
    frames(1);
  }
  ASSERT_TRUE(upper) << "no pair came by";
  for (int f = 0; f < 10 * 60 && goodCatches() < 20; ++f) {
    std::vector<int> avoid;
    for (int k : nearThings())
      if (k != *upper) avoid.push_back(k);
    steer(upper, avoid);
    frames(1);
  }
  ASSERT_EQ(goodCatches(), 20u);
  ASSERT_FLOAT_EQ(progress(), 100);
  Game* first = game();
  const size_t bursts = first->particles().childCount();
  ASSERT_GT(thing(*lower).position().y, kMissedBelow) << "the thing below is still beside the cart";

  // Under the stopped thing before it has shrunk away.
  steer(lower, {});
  frames(10);
  steer(std::nullopt, {});
  EXPECT_EQ(goodCatches(), 20u);
  EXPECT_EQ(wrongCatches(), 0u);
  EXPECT_FLOAT_EQ(progress(), 100);
  wait(1);
  EXPECT_EQ(first->particles().childCount(), bursts + 2) << "the last catch's burst and one level-complete burst";
  for (int k = 1; k <= kThings; ++k) EXPECT_NE(thing(k).tag(), kFalling) << "nothing more falls";
  wait(3);
  EXPECT_EQ(hostCalls("storeScreenName").size(), 2u) << "one restart";
  wait(3);
  EXPECT_EQ(hostCalls("storeScreenName").size(), 2u);
}

}  // namespace
