#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/nodes/motion_streak.h"
#include "engine/nodes/sprite.h"
#include "engine/widgets/button.h"
#include "furniture/settings_panel.h"
#include "games/arcade/fruit_ninja.h"
#include "tests/games/game_scene_fixture.h"
#include "tests/games/named_nodes.h"

// The cut flags: a cut fruit is only hidden, the tree cannot tell it from one not yet thrown.
struct FruitNinjaProbe {
  static bool isCut(const Lvl_FruitNinja& g, int k) { return g.cut_[k]; }
};

namespace {

using vel::Vec2;
// What the child sees: eleven fruits thrown from below y -400, the trail's tag, the blade parked.
constexpr int kFruits = 11;
constexpr int kTrailTag = 901;
constexpr float kBelowScreen = -400;
constexpr const char* kSpoken = "Cut fruits and Vegetables";

class FruitNinjaTest : public scenetest::SceneFixture {
 protected:
  void start() {
    whichVelmiraLevelSelected = 16;
    director().runWithScene(Lvl_FruitNinja::createScene());
    frames(1);
  }
  static Lvl_FruitNinja& game() { return running<Lvl_FruitNinja>(); }
  // Fruits are numbered 1 to 11.
  static vel::Sprite& piece(const char* name, int k) {
    return scenetest::named<vel::Sprite>(game(), name + std::to_string(k));
  }
  static vel::Sprite& wholeFruit(int k) { return piece("fruit_", k); }
  static vel::Sprite& firstHalf(int k) { return piece("first_half_", k); }
  static vel::Sprite& secondHalf(int k) { return piece("second_half_", k); }
  static vel::Sprite& splash(int k) { return piece("splash_", k); }
  static bool isCut(int k) { return FruitNinjaProbe::isCut(game(), k); }
  static vel::Sprite& blade() { return scenetest::named<vel::Sprite>(game(), "blade"); }
  static vel::MotionStreak* trail() {
    return dynamic_cast<vel::MotionStreak*>(game().childByTag(kTrailTag));
  }
  static bool inFlight(int k) { return wholeFruit(k).numberOfRunningActions() > 0; }
  static bool onScreen(Vec2 p) { return p.x > 150 && p.x < 700 && p.y > 100 && p.y < 1150; }
  static bool anyFruitAt(Vec2 p) {
    for (int k = 1; k <= kFruits; ++k)
      if (wholeFruit(k).boundingBox().containsPoint(p)) return true;
    return false;
  }
  // Steps until some uncut fruit in flight is well inside the screen.
  std::optional<int> waitForFruitOnScreen(double seconds) {
    for (int f = 0; f < seconds * 60; ++f) {
      for (int k = 1; k <= kFruits; ++k)
        if (inFlight(k) && !isCut(k) && onScreen(wholeFruit(k).position())) return k;
      frames(1);
    }
    return std::nullopt;
  }
  std::vector<std::string> spoken() const {
    std::vector<std::string> out;
    for (const auto& call : hostCalls("PlayTextToSpeech")) out.push_back(call.args.at(0));
    return out;
  }
};

// Where a cut sends a half after its 1 s hop, relative to the cut point: one of the three
// directions, the first half to the lower left and the second mirrored.
bool isHalfTarget(Vec2 d, bool swipe) {
  // Positions after a hop are sums of float steps: compare within a small tolerance.
  constexpr float kTolerance = 0.05f;
  auto in = [](float v, float lo, float hi) { return v >= lo - kTolerance && v <= hi + kTolerance; };
  // An exact value is a range of zero width, which still gets the tolerance at both ends.
  auto is = [&](float v, float x) { return in(v, x, x); };
  // Signs are dropped so that one table serves both mirrored halves; expectHalvesAt() checks which
  // side each half went to.
  const float ax = std::abs(d.x), ay = std::abs(d.y);
  if (is(ax, 1100) && is(ay, 0)) return true;
  // A tap sends halves sideways, straight down or steeply down. An offset of (-1150, -1650) passes
  // here but fails for a swipe, whose diagonals reach down only 600 or 1000 to 1200.
  if (!swipe) return (is(ax, 0) && is(ay, 1600)) || (in(ax, 1100, 1200) && in(ay, 1600, 1700));
  return (in(ax, 1100, 1200) && is(ay, 600)) || (in(ax, 1100, 1200) && in(ay, 1000, 1200));
}

// Call it once the 1 s hop is over and with the point of the cut, not the fruit's later position,
// since both offsets are measured from there.
void expectHalvesAt(Lvl_FruitNinja& g, int k, Vec2 p, bool swipe) {
  const Vec2 first = scenetest::named<vel::Sprite>(g, "first_half_" + std::to_string(k)).position() - p;
  const Vec2 second = scenetest::named<vel::Sprite>(g, "second_half_" + std::to_string(k)).position() - p;
  EXPECT_TRUE(isHalfTarget(first, swipe)) << first.x << "," << first.y;
  EXPECT_LE(first.x, 0);
  EXPECT_LE(first.y, 0);
  // The slack equals the widest spread inside one direction, 100 in x and 200 in y, so each half
  // may have its own random offset. Halves sent in different directions still fail: 0 against 600
  // in y is far outside it.
  EXPECT_NEAR(second.x, -first.x, 100);
  EXPECT_NEAR(second.y, -first.y, 200);
  EXPECT_TRUE(isHalfTarget(second, swipe)) << second.x << "," << second.y;
}

TEST_F(FruitNinjaTest, WavesThrowUpToThreeFruitsAndNeverRethrowOneInFlight) {
  start();
  EXPECT_EQ(hostCalls("storeScreenName").back().args, std::vector<std::string>{"FruitNinja"});
  for (int k = 1; k <= kFruits; ++k) EXPECT_FALSE(inFlight(k));

  std::vector<float> highest(kFruits + 1, -1e9f);
  std::vector<bool> wasFlying(kFruits + 1, false);
  int throws = 0;
  for (int f = 0; f < 20 * 60; ++f) {
    frames(1);
    int starts = 0;
    for (int k = 1; k <= kFruits; ++k) {
      vel::Sprite& s = wholeFruit(k);
      ASSERT_LE(s.numberOfRunningActions(), 1u) << "fruit " << k << " thrown again while in flight";
      if (inFlight(k) && !wasFlying[k]) {
        ++starts;
        EXPECT_EQ(s.opacity(), 255);
      }
      if (!inFlight(k) && wasFlying[k]) {
        // Back below the screen where every throw ends.
        EXPECT_FLOAT_EQ(s.position().y, kBelowScreen);
        EXPECT_GT(highest[k], 0) << "fruit " << k << " never rose into the screen";
        highest[k] = -1e9f;
      }
      if (inFlight(k)) highest[k] = std::max(highest[k], s.position().y);
      wasFlying[k] = inFlight(k);
    }
    EXPECT_LE(starts, 3);
    throws += starts;
  }
  // 13 waves in 20 s; a few numbers come up while their fruit still flies.
  EXPECT_GT(throws, 13 * 2);
  EXPECT_LE(throws, 13 * 3);
}

// Every throw moves its fruit up into the screen and back down, whatever its motion type
// (plain, turning, shrinking or growing): watched over many throws, each fruit that flies both
// rises and lands, and the turning and scaling kinds show up.
TEST_F(FruitNinjaTest, EveryThrowMovesItsFruit) {
  start();
  int landed = 0;
  std::vector<bool> flying(kFruits + 1, false), rose(kFruits + 1, false);
  // What each throw did to the fruit's look: turned, shrank towards 0.7, grew back from 0.7.
  std::vector<bool> turns(kFruits + 1), shrinks(kFruits + 1), grows(kFruits + 1);
  std::vector<float> lastScale(kFruits + 1, 1);
  int plain = 0, turning = 0, shrinking = 0, growing = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    frames(1);
    for (int k = 1; k <= kFruits; ++k) {
      vel::Sprite& s = wholeFruit(k);
      if (inFlight(k) && !flying[k]) {
        rose[k] = turns[k] = shrinks[k] = grows[k] = false;
        lastScale[k] = s.scale();
      }
      if (inFlight(k)) {
        rose[k] = rose[k] || s.position().y > 0;
        turns[k] = turns[k] || std::fmod(std::abs(s.rotation()), 360.f) > 1;
        shrinks[k] = shrinks[k] || s.scale() < lastScale[k] - 1e-4f;
        grows[k] = grows[k] || s.scale() > lastScale[k] + 1e-4f;
        lastScale[k] = s.scale();
      }
      if (!inFlight(k) && flying[k]) {
        EXPECT_TRUE(rose[k]) << "fruit " << k << " never rose";
        EXPECT_FALSE(shrinks[k] && grows[k]) << "fruit " << k << " shrank and grew in one throw";
        ++landed;
        plain += !turns[k] && !shrinks[k] && !grows[k];
        turning += turns[k];
        shrinking += shrinks[k];
        growing += grows[k];
      }
      flying[k] = inFlight(k);
    }
  }
  // 40 waves of up to three: about a hundred throws, each kind about a fifth of them.
  EXPECT_GT(landed, 80);
  for (int n : {plain, turning, shrinking, growing}) EXPECT_GT(n, landed / 10) << plain << " " << turning << " " << shrinking << " " << growing;
}

TEST_F(FruitNinjaTest, OneSwipeCutsTwoFruitsInTheSameMove) {
  // Seeded before the scene is created, so that the level draws its throws from a known sequence.
  vel::Random::seed(7);
  start();
  // The finger goes down in the top right corner, outside the onScreen() area, so that the touch
  // begins without cutting and the later move does all the work.
  const Vec2 rest(740, 1340);
  down(rest);
  frames(1);
  ASSERT_FALSE(anyFruitAt(rest));
  ASSERT_EQ(count("FruitNinjaCuttingSound.mp3"), 0u);

  std::optional<std::pair<int, int>> hit;
  Vec2 p;
  for (int f = 0; f < 60 * 60 && !hit; ++f) {
    frames(1);
    // All three loops stop as soon as a pair is found, so the pair and the point still describe
    // the current frame when the finger moves.
    for (int a = 1; a <= kFruits && !hit; ++a)
      for (int b = a + 1; b <= kFruits && !hit; ++b) {
        if (!inFlight(a) || !inFlight(b)) continue;
        const vel::Rect ra = wholeFruit(a).boundingBox(), rb = wholeFruit(b).boundingBox();
        if (!ra.intersectsRect(rb)) continue;
        // The middle of the overlap lies inside both boxes. With x ranges 300 to 420 and 380 to
        // 500, the overlap is 380 to 420 and its middle is 400.
        const Vec2 c((std::max(ra.minX(), rb.minX()) + std::min(ra.maxX(), rb.maxX())) / 2,
                     (std::max(ra.minY(), rb.minY()) + std::min(ra.maxY(), rb.maxY())) / 2);
        if (onScreen(c)) {
          hit = {a, b};
          p = c;
        }
      }
  }
  ASSERT_TRUE(hit) << "no two fruits crossed on screen";
  const auto [a, b] = *hit;
  size_t cutsBefore = 0;
  for (int k = 1; k <= kFruits; ++k) cutsBefore += isCut(k) ? 1u : 0u;
  ASSERT_EQ(cutsBefore, 0u);

  // A single move from the corner to the shared point has to cut both fruits: one blade sound for
  // the move, one cutting sound per fruit.
  move(p);
  frames(1);
  EXPECT_TRUE(isCut(a));
  EXPECT_TRUE(isCut(b));
  EXPECT_EQ(count("FruitNinjaCuttingSound.mp3"), 2u);
  EXPECT_EQ(count("FruitNinjaBladeSound.mp3"), 1u);
  EXPECT_EQ(blade().position(), p);
  for (int k : {a, b}) {
    EXPECT_EQ(wholeFruit(k).opacity(), 0);
    EXPECT_TRUE(inFlight(k)) << "a cut fruit keeps flying, unseen";
    EXPECT_EQ(firstHalf(k).opacity(), 255);
    EXPECT_EQ(secondHalf(k).opacity(), 255);
    EXPECT_GT(splash(k).opacity(), 200);
    EXPECT_GE(splash(k).rotation(), 10);
    EXPECT_LE(splash(k).rotation(), 180);
  }
  wait(1);
  for (int k : {a, b}) expectHalvesAt(game(), k, p, true);
  // Brings the time since the cut to a little over 2 s, by which the splashes have faded out.
  wait(1.1);
  for (int k : {a, b}) EXPECT_EQ(splash(k).opacity(), 0);

  up(p);
  frames(1);
  EXPECT_GT(blade().position().x, 1e9f) << "the blade is parked once the finger is up";
}

TEST_F(FruitNinjaTest, ACutFruitCannotBeCutAgainInTheSameThrow) {
  start();
  const std::optional<int> found = waitForFruitOnScreen(10);
  ASSERT_TRUE(found);
  const int k = *found;
  const Vec2 p = wholeFruit(k).position();
  tap(p);
  ASSERT_TRUE(isCut(k));
  ASSERT_EQ(count("FruitNinjaCuttingSound.mp3"), 1u);
  frames(59);
  expectHalvesAt(game(), k, p, false);
  // Kept so that a second cut, which would send the halves off again, shows up as a changed
  // position.
  const Vec2 halfAfterHop = firstHalf(k).position();

  // The whole sprite is still flying, invisible: tap it and swipe across it.
  ASSERT_TRUE(inFlight(k));
  // The unseen sprite has flown on since the cut, so the touches aim at where it is now.
  const Vec2 q = wholeFruit(k).position();
  down(q);
  frames(1);
  move(q + Vec2(5, 5));
  frames(1);
  move(q - Vec2(5, 5));
  frames(1);
  up(q);
  frames(1);
  // Other fruits passing there may be cut; this one is not cut again.
  size_t others = 0;
  // Counts cuts of other fruits, so a chance hit on a passing one raises the expected sound count
  // instead of failing the test.
  for (int j = 1; j <= kFruits; ++j) others += (j != k && isCut(j)) ? 1u : 0u;
  EXPECT_EQ(count("FruitNinjaCuttingSound.mp3"), 1u + others);
  EXPECT_EQ(firstHalf(k).position(), halfAfterHop) << "the halves were not sent off again";

  // Its next throw makes it whole and cuttable again.
  for (int f = 0; f < 30 * 60 && (isCut(k) || !onScreen(wholeFruit(k).position())); ++f) frames(1);
  // The loop above waits up to 30 s until the flag is cleared and the fruit is well on screen. The
  // checks below then show that a new throw restores the whole sprite and hides the old halves and
  // splash.
  ASSERT_FALSE(isCut(k));
  EXPECT_EQ(wholeFruit(k).opacity(), 255);
  EXPECT_EQ(firstHalf(k).opacity(), 0);
  EXPECT_EQ(splash(k).opacity(), 0);
  tap(wholeFruit(k).position());
  EXPECT_TRUE(isCut(k));
}

TEST_F(FruitNinjaTest, TheTrailFollowsTheFingerAndStartsAfreshOnEveryTouch) {
  start();
  vel::MotionStreak* first = trail();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->localZOrder(), 5);
  EXPECT_FLOAT_EQ(first->fadeTime(), 1);
  EXPECT_FLOAT_EQ(first->minSegment(), 3);
  EXPECT_FLOAT_EQ(first->strokeWidth(), 30);

  // Away from the back button in the top-left corner.
  down({200, 1250});
  frames(1);
  for (int i = 1; i <= 10; ++i) {
    move({200 + 20.f * i, 1250});
    frames(1);
  }
  up({400, 1250});
  frames(1);
  ASSERT_NE(trail(), nullptr);
  ASSERT_GE(trail()->pointCount(), 10u);
  ASSERT_NE(trail(), nullptr);
  EXPECT_EQ(trail()->position(), Vec2(400, 1250));

  down({600, 1250});
  frames(1);
  vel::MotionStreak* fresh = trail();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->pointCount(), 1u);
  EXPECT_EQ(fresh->position(), Vec2(600, 1250));
  EXPECT_EQ(fresh->color(), vel::Color3B::white());
  size_t tagged = 0;
  for (const auto& child : game().children()) tagged += child->tag() == kTrailTag ? 1u : 0u;
  EXPECT_EQ(tagged, 1u);
  up({600, 1250});
  frames(1);
}

TEST_F(FruitNinjaTest, TouchesWhileTheExitPopUpShowsNeitherCutNorMoveTheTrail) {
  start();
  const std::optional<int> found = waitForFruitOnScreen(10);
  ASSERT_TRUE(found);
  tap(game().panel().backButton().position());
  ASSERT_TRUE(isExitShow);
  ASSERT_NE(trail(), nullptr);
  const Vec2 trailAt = trail()->position();
  const Vec2 p = wholeFruit(*found).position();
  down(p);
  frames(1);
  move(p + Vec2(4, 4));
  frames(1);
  up(p);
  frames(1);
  EXPECT_FALSE(isCut(*found));
  EXPECT_EQ(count("FruitNinjaCuttingSound.mp3"), 0u);
  ASSERT_NE(trail(), nullptr);
  EXPECT_EQ(trail()->position(), trailAt);
}

TEST_F(FruitNinjaTest, TheInstructionIsSpokenOnEveryEntry) {
  start();
  wait(0.4);
  EXPECT_TRUE(spoken().empty());
  wait(0.2);
  EXPECT_EQ(spoken(), std::vector<std::string>{kSpoken});

  whichVelmiraLevelSelected = 16;
  setting_penal::ReDirectToLevel();
  wait(0.3 + 0.6);
  ASSERT_NE(layer<Lvl_FruitNinja>(), nullptr);
  EXPECT_EQ(spoken(), (std::vector<std::string>{kSpoken, kSpoken}));
}

// Each fruit shows its own pictures: whole, two halves and the splash; the whole ones wait below
// the screen across its width until thrown, the pieces hidden.
TEST_F(FruitNinjaTest, EveryFruitShowsItsOwnPicturesAndWaitsBelowTheScreen) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    vel::Random::seed(seed);
    const auto scene = Lvl_FruitNinja::createScene();
    for (int k = 1; k <= kFruits; ++k) {
      SCOPED_TRACE(k);
      const std::string n = std::to_string(k);
      const auto& whole = scenetest::named<vel::Sprite>(*scene, "fruit_" + n);
      EXPECT_EQ(whole.fileName(), "Fruit" + n + "_4.png");
      EXPECT_EQ(whole.position().y, kBelowScreen);
      EXPECT_TRUE(whole.position().x >= -200 && whole.position().x <= 900) << whole.position().x;
      EXPECT_EQ(whole.opacity(), 255);
      const char* kinds[] = {"first_half_", "second_half_", "splash_"};
      for (int i = 0; i < 3; ++i) {
        const auto& piece = scenetest::named<vel::Sprite>(*scene, kinds[i] + n);
        EXPECT_EQ(piece.fileName(), "Fruit" + n + "_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(piece.opacity(), 0);
      }
    }
  }
}

}  // namespace
